// The window as a whole, for the scripts and controls that move, title or
// centre it, and the system services that want it as their owner.

#include "ui/window/WindowImpl.h"

#include "ui/Control.h"
#include "ui/DpiScale.h"
#include "ui/IAccessibleTree.h"
#include "ui/window/CentredOverOwner.h"
#include "ui/window/TextClipboard.h"

#include <shlobj.h>

namespace {

// The screen centre lies half this far below the window's centre, in 96-DPI
// units.
constexpr int kCentreLift = 100;

// SHBrowseForFolderW hands its item list to the caller, who must free it with the COM task
// allocator; a plain delete would be the wrong heap.
struct CoTaskMemDeleter {
    void operator()(void* memory) const { CoTaskMemFree(memory); }
};
using UniqueIdList = std::unique_ptr<ITEMIDLIST, CoTaskMemDeleter>;

} // namespace

// Null when the control has no window or its window is not a WindowImpl, so the result needs a
// check.
WindowImpl* WindowImpl::hosting(const Control& control)
{
    return dynamic_cast<WindowImpl*>(control.window());
}

POINT WindowImpl::clientToScreen(POINT point) const
{
    ClientToScreen(hwnd(), &point);
    return point;
}

// Posted, not sent, so the hover is worked out again from the message queue and not inside the
// caller, which may be halfway through a change.
void WindowImpl::refreshHover()
{
    PostMessageW(hwnd(), WM_MOUSEMOVE, 0, cursorLParam());
}

void WindowImpl::setCursor(LPCWSTR systemCursor)
{
    SetCursor(LoadCursorW(nullptr, systemCursor));
}

void WindowImpl::announceValueChange(const Control& control)
{
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, hwnd(), OBJID_CLIENT, IAccessibleTree::childIdOf(control));
}

void WindowImpl::runMoveLoop()
{
    // The loop runs inside this call; the window may be gone afterwards, so
    // nothing of it is touched then.
    SendMessageW(hwnd(), WM_SYSCOMMAND, kDragMoveCommand, 0);
}

bool WindowImpl::copyToClipboard(std::wstring_view text)
{
    return TextClipboard::copy(hwnd(), text);
}

std::optional<std::wstring> WindowImpl::clipboardText(size_t maxChars)
{
    return TextClipboard::read(hwnd(), maxChars);
}

RECT WindowImpl::screenRect() const
{
    RECT rect{};
    GetWindowRect(hwnd(), &rect);
    return rect;
}

void WindowImpl::moveTo(int x, int y)
{
    SetWindowPos(hwnd(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Centres on the primary monitor. At 96 DPI, a window 600 high on a screen 1080 high gets y =
// (1080 - 600 - 100) / 2 = 190, which is 50 above the exact centre of 240.
void WindowImpl::centerWindow()
{
    const RECT rect = screenRect();
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    moveTo((GetSystemMetrics(SM_CXSCREEN) - width) / 2,
           (GetSystemMetrics(SM_CYSCREEN) - height - DpiScale::apply(kCentreLift, m_dpi)) / 2);
}

void WindowImpl::setTitle(std::wstring_view title)
{
    // A string_view need not end in a null character, which WM_SETTEXT requires. The copy lasts
    // long enough because SendMessageW returns only after the text is handled.
    const std::wstring terminated(title);
    SendMessageW(hwnd(), WM_SETTEXT, 0, LPARAM(terminated.c_str()));
}

// The window does not take ownership: the icon must stay valid for as long as the window uses it.
void WindowImpl::setIcon(HICON icon)
{
    SendMessageW(hwnd(), WM_SETICON, ICON_SMALL, LPARAM(icon));
    SendMessageW(hwnd(), WM_SETICON, ICON_BIG, LPARAM(icon));
}

void WindowImpl::show(int command)
{
    ShowWindow(hwnd(), command);
}

int WindowImpl::showMessageBox(std::wstring_view text, std::wstring_view caption, UINT type)
{
    const std::wstring terminatedText(text);
    const std::wstring terminatedCaption(caption);
    // Named so that it lives until the box has closed; an unnamed temporary would be gone before
    // MessageBoxW runs.
    const CentredOverOwner centred(hwnd());
    return MessageBoxW(hwnd(), terminatedText.c_str(), terminatedCaption.c_str(), type);
}

// Returns nullopt when the user cancels and also when the picked item has no file system path.
std::optional<std::wstring> WindowImpl::browseForFolder(std::wstring_view title)
{
    const std::wstring terminatedTitle(title);
    BROWSEINFOW info{};
    info.hwndOwner = hwnd();
    info.lpszTitle = terminatedTitle.c_str();
    info.ulFlags = BIF_NEWDIALOGSTYLE | BIF_RETURNONLYFSDIRS;
    const CentredOverOwner centred(hwnd());
    const UniqueIdList picked(SHBrowseForFolderW(&info));
    // SHGetPathFromIDListW takes no length and expects room for MAX_PATH characters. The buffer is
    // read only after that call succeeds.
    wchar_t path[MAX_PATH];
    if (!picked || !SHGetPathFromIDListW(picked.get(), path))
        return std::nullopt;
    return std::wstring(path);
}
