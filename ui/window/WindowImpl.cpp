/*
 * Routes a skinned window's messages to handlers and turns its control tree into pixels, with the
 * tooltip and the blinking caret on top of that. Creation reads the DPI, attaches the tree and
 * takes the layout's size; the resulting WM_SIZE sizes the back buffer and lays out the controls.
 * Invalidation then follows one of two paths: an ordinary window collects it in the system's
 * update region and paints in onPaint, a layered one collects dirty rectangles that flush paints
 * and pushes. Both paths draw through paintInto, so they share the back buffer, the DPI and the
 * caret state. The root must be set before the window is created.
 */
#include "ui/window/WindowImpl.h"

#include "ui/AttrKeys.h"
#include "ui/DpiScale.h"
#include "ui/IAccessibleTree.h"
#include "ui/Control.h"
#include "ui/EventId.h"
#include "ui/IScriptControlBinding.h"
#include "markup/loader/ResourceRegistry.h"
#include "ui/SavedDcState.h"
#include "runtime/SystemModule.h"
#include "ui/UiSystem.h"
#include "ui/window/WindowHandles.h"
#include "ui/WindowLayout.h"

namespace {

// The skin's font for all text unless a control selects its own.
void selectDefaultFont(HDC hdc, int dpi)
{
    // Without a registry or a "Default" font the DC simply keeps the font it already has.
    if (ResourceRegistry* resources = ResourceRegistry::current())
        if (HFONT font = resources->getFont(L"Default", dpi))
            SelectObject(hdc, font);
}

} // namespace

// The system's blink interval is read once, here; a later change of that setting does not reach
// this window's timer.
WindowImpl::WindowImpl() : m_caretTimer(*this, GetCaretBlinkTime()) {}

// The tree has to be detached here, because the base destructor unmaps the handle before it
// destroys the window, so WM_DESTROY no longer reaches onDestroy.
WindowImpl::~WindowImpl()
{
    // Normally WM_DESTROY has detached the tree; a window that never got
    // that far detaches it here.
    if (m_root && m_root->isLive())
        m_root->detach();
    m_caretTimer.stop();
}

void WindowImpl::setRoot(std::unique_ptr<Control> root)
{
    m_root = std::move(root);
}

// A case that returns keeps its message from the default processing; one that breaks out of the
// switch lets the default run after the work done here.
LRESULT WindowImpl::windowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return onCreate();
    case WM_DESTROY:
        // This comes before the base call because that call deletes the object, unless create is
        // still running. No member may be touched after it.
        onDestroy();
        return WindowBase::windowProc(message, wParam, lParam);
    case WM_SIZE:
        onSize(wParam, lParam);
        return 0;
    case WM_DPICHANGED:
        onDpiChanged(wParam, lParam);
        return 0;
    case WM_PAINT:
        onPaint();
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased, so the system does not fill it and cause flicker
        // before the buffer is copied over it.
        return 1;
    case WM_PRINTCLIENT:
        onPrintClient(reinterpret_cast<HDC>(wParam), lParam);
        return 0;
    case WM_NOTIFY:
        return onNotify(lParam);
    case kFlushMessage:
        flush();
        return 0;
    case WM_GETOBJECT:
        // Only the low 32 bits count: OBJID_CLIENT is negative, and a 64-bit lParam may arrive
        // without its sign extended. A zero answer falls through to the default processing.
        if (LONG(lParam) == OBJID_CLIENT && m_root)
            if (IAccessibleTree* tree = UiSystem::accessibleTree())
                if (const LRESULT answer = tree->clientObject(hwnd(), *m_root, wParam))
                    return answer;
        break;
    case WM_IME_STARTCOMPOSITION:
        onImeStartComposition();
        break;
    case WM_LBUTTONDOWN:
        onLButtonDown(wParam, lParam);
        return 0;
    case WM_LBUTTONUP:
        onLButtonUp(wParam, lParam);
        return 0;
    case WM_RBUTTONDOWN:
        hideTooltip();
        onButton(EventId::PrevRButtonDown, EventId::RButtonDown, wParam, lParam);
        return 0;
    case WM_RBUTTONUP:
        onButton(EventId::PrevRButtonUp, EventId::RButtonUp, wParam, lParam);
        return 0;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        onDoubleClick(message, wParam, lParam);
        return 0;
    case WM_MOUSEWHEEL:
        onMouseWheel(wParam, lParam);
        return 0;
    case WM_MOUSEMOVE:
        onMouseMove(wParam, lParam);
        return 0;
    case WM_MOUSELEAVE:
        onMouseLeave(wParam, lParam);
        return 0;
    case WM_MOUSEHOVER:
        onMouseHover(lParam);
        return 0;
    case WM_SETCURSOR:
        if (onSetCursor())
            return TRUE;
        break;
    case WM_KEYDOWN:
        // Tab belongs to the window, as in a dialog, even inside a text box.
        if (wParam == VK_TAB)
            moveFocus(GetKeyState(VK_SHIFT) < 0);
        else if (!onKey(EventId::PrevKeyDown, EventId::KeyDown, wParam, lParam))
            onDialogKey(wParam, lParam);
        return 0;
    case WM_KEYUP:
        onKey(EventId::PrevKeyUp, EventId::KeyUp, wParam, lParam);
        return 0;
    case WM_CHAR:
        onKey(EventId::PrevKeyPress, EventId::KeyPress, wParam, lParam);
        return 0;
    case WM_KILLFOCUS:
        onKillFocus();
        break;
    case WM_ACTIVATE: {
        // The default processing gives the window the keyboard focus, so it runs before a
        // control's focus is restored. The test below takes all of wParam: activation while
        // minimized sets the high word and restores nothing.
        const LRESULT result = WindowBase::windowProc(message, wParam, lParam);
        // Keyboard (or programmatic) activation only: a click brings its own
        // focus rules.
        if (wParam == WA_ACTIVE && m_savedFocus)
            setFocus(m_savedFocus);
        return result;
    }
    case WM_CAPTURECHANGED:
        onCaptureChanged();
        return 0;
    case WM_SHOWWINDOW:
        onShowWindow(wParam);
        break;
    case WM_SYSCOMMAND:
        // The system uses the low four bits itself, so they are masked off: 0xF032, from a double
        // click on a caption, becomes 0xF030, which is SC_MAXIMIZE.
        if ((wParam & 0xFFF0) == SC_MAXIMIZE || (wParam & 0xFFF0) == SC_RESTORE)
            refreshHover();
        break;
    default:
        break;
    }
    return WindowBase::windowProc(message, wParam, lParam);
}

LRESULT WindowImpl::onCreate()
{
    // Returning -1 from WM_CREATE makes the window's creation fail, so create returns false and
    // the caller still owns this object.
    if (!m_root)
        return -1;
    m_dpi = DpiScale::ofWindow(hwnd());
    m_root->attach(*this);
    updateLayout();
    const RECT client = clientRect();
    applyRoundCorner(client.right, client.bottom);
    if (m_layered) {
        // UpdateLayeredWindow needs this style. The other extended style bits are read back and
        // kept.
        SetWindowLongW(hwnd(), GWL_EXSTYLE, GetWindowLongW(hwnd(), GWL_EXSTYLE) | WS_EX_LAYERED);
        m_root->invalidate(false);
    }
    return 0;
}

void WindowImpl::onDestroy()
{
    // The tooltip, an owned window, is already gone.
    if (m_tooltipWindow && !IsWindow(m_tooltipWindow.get()))
        m_tooltipWindow.release();
    m_caretTimer.stop();
    if (m_root)
        m_root->detach();
    if (IScriptControlBinding* binding = UiSystem::scriptBinding())
        binding->removeWindow(*this);
}

void WindowImpl::updateLayout()
{
    if (!m_root || !m_root->isLive())
        return;
    const SIZE size = WindowLayout::sizeWindow(*m_root);
    // A changed size sends WM_SIZE before this call returns, so the back buffer and the controls'
    // layout are up to date afterwards.
    SetWindowPos(hwnd(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void WindowImpl::onDpiChanged(WPARAM wParam, LPARAM lParam)
{
    // The new DPI must be stored before the window is resized, since the WM_SIZE sent from within
    // SetWindowPos already lays out with it. A high word of 144 gives 144; zero falls back to the
    // base value.
    m_dpi = HIWORD(wParam) ? int(HIWORD(wParam)) : DpiScale::kBase;
    const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
    SetWindowPos(hwnd(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // The layout's own size at the new DPI wins over the suggestion's.
    updateLayout();
    const RECT client = clientRect();
    applyRoundCorner(client.right, client.bottom);
    if (m_root)
        m_root->invalidate(false);
}

void WindowImpl::onSize(WPARAM wParam, LPARAM lParam)
{
    // A minimized window reports a size of zero; the buffer and the layout keep their last real
    // size instead.
    if (wParam == SIZE_MINIMIZED)
        return;
    const int width = LOWORD(lParam);
    const int height = HIWORD(lParam);
    m_backBuffer.ensure(width, height);
    applyRoundCorner(width, height);
    if (m_root && m_root->isLive())
        WindowLayout::resize(*m_root, width, height);
}

void WindowImpl::applyRoundCorner(int width, int height)
{
    SIZE corner;
    if (!m_root || !m_root->findSizeAttr(AttrKeys::roundCorner, corner))
        return;
    corner = {m_root->scaled(corner.cx), m_root->scaled(corner.cy)};
    // The region leaves out its right and bottom edges, so a window of 300 by 200 passes 301 and
    // 201 to keep its last column and row.
    UniqueGdiObject region(CreateRoundRectRgn(0, 0, width + 1, height + 1, corner.cx, corner.cy));
    // Once set, the region belongs to the system, which also deletes the
    // one it replaces.
    if (region && SetWindowRgn(hwnd(), static_cast<HRGN>(region.get()), TRUE))
        region.release();
}

RECT WindowImpl::clientRect() const
{
    RECT client{};
    GetClientRect(hwnd(), &client);
    return client;
}

POINT WindowImpl::cursorClientPos() const
{
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(hwnd(), &cursor);
    return cursor;
}

void WindowImpl::paintInto(HDC hdc, const RECT& clip)
{
    SavedDcState saved(hdc);
    const DpiScale::Drawing drawing(m_dpi);
    // IntersectClipRect can only narrow a clip, so one left over from earlier drawing has to be
    // removed first.
    SelectClipRgn(hdc, nullptr);
    IntersectClipRect(hdc, clip.left, clip.top, clip.right, clip.bottom);
    selectDefaultFont(hdc, m_dpi);
    m_root->paint(hdc, m_root->rect(), clip);
    // Drawn last so that it lies over the controls, and still cut to the clip.
    drawCaret(hdc);
}

void WindowImpl::onPaint()
{
    // BeginPaint has to run even when nothing is drawn below: it validates the update region, and
    // without that the system would keep sending WM_PAINT.
    ScopedPaint paint(hwnd());
    const HDC buffer = m_backBuffer.dc();
    if (m_layered || !buffer || !m_root || !paint.dc())
        return;
    const RECT& area = paint.area();
    paintInto(buffer, area);
    BitBlt(paint.dc(), area.left, area.top, area.right - area.left, area.bottom - area.top, buffer, area.left,
           area.top, SRCCOPY);
}

void WindowImpl::onPrintClient(HDC hdc, LPARAM options)
{
    if (!(options & PRF_CLIENT) || !m_root)
        return;
    // The DC belongs to the sender, so its state is put back at the end. The tree paints straight
    // into it, without the back buffer and without the caret.
    SavedDcState saved(hdc);
    const DpiScale::Drawing drawing(m_dpi);
    selectDefaultFont(hdc, m_dpi);
    SetBkMode(hdc, TRANSPARENT);
    m_root->paint(hdc, m_root->rect(), clientRect());
}

void WindowImpl::invalidateRect(const RECT& rect)
{
    if (!m_layered) {
        InvalidateRect(hwnd(), &rect, FALSE);
        return;
    }
    // A full list is painted and pushed early to make room, and the rectangle that found no place
    // is then added again.
    if (m_dirtyRects.add(rect) == DirtyRectList::AddResult::Full) {
        flush();
        m_dirtyRects.add(rect);
    }
}

void WindowImpl::requestFlush(bool now)
{
    // Sending paints before this returns; posting lets further invalidations gather, so one flush
    // can cover them together.
    if (now)
        SendMessageW(hwnd(), kFlushMessage, 0, 0);
    else
        PostMessageW(hwnd(), kFlushMessage, 0, 0);
}

void WindowImpl::flush()
{
    if (!m_layered) {
        // Sends WM_PAINT directly if the update region is not empty, rather than waiting for the
        // message queue to run dry.
        UpdateWindow(hwnd());
        return;
    }
    const HDC buffer = m_backBuffer.dc();
    if (m_dirtyRects.empty() || !buffer || !m_root)
        return;
    // Painting may invalidate again; that waits for the next flush.
    const std::vector<RECT> dirty(m_dirtyRects.rects().begin(), m_dirtyRects.rects().end());
    m_dirtyRects.clear();
    for (const RECT& rect : dirty)
        paintInto(buffer, rect);

    RECT window;
    GetWindowRect(hwnd(), &window);
    POINT position{window.left, window.top};
    // The whole window is pushed although only the dirty parts were repainted; the buffer still
    // holds the rest from earlier flushes.
    SIZE size{window.right - window.left, window.bottom - window.top};
    POINT source{0, 0};
    // The constant alpha applies to the window as a whole and multiplies with each pixel's own
    // when per-pixel alpha is on: 128 and 128 give about 64 of 255.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, m_alpha, BYTE(m_perPixelAlpha ? AC_SRC_ALPHA : 0)};
    UpdateLayeredWindow(hwnd(), nullptr, &position, &size, buffer, &source, 0, &blend, ULW_ALPHA);
}

void WindowImpl::createTooltip()
{
    // Loaded from the system folder rather than imported: an import would be
    // looked for beside the program first, before any code of ours runs.
    static const UniqueModule commonControls = SystemModule::load(L"comctl32.dll");
    // Runs once per process and remembers a failure too; after one, showTooltip finds no window
    // and returns quietly.
    static const bool classesReady = [] {
        using InitFunction = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
        const auto init = commonControls
            ? SystemModule::function<InitFunction>(commonControls.get(), "InitCommonControlsEx") : nullptr;
        INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_WIN95_CLASSES};
        return init && init(&classes) != FALSE;
    }();
    if (!classesReady)
        return;
    m_tooltipWindow.reset(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                          WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                          CW_USEDEFAULT, CW_USEDEFAULT, hwnd(), nullptr, nullptr, nullptr));
    if (!m_tooltipWindow)
        return;
    m_toolInfo = {};
    // The shorter structure size is accepted by older common controls as well, which reject the
    // full one.
    m_toolInfo.cbSize = TTTOOLINFOW_V2_SIZE;
    m_toolInfo.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
    m_toolInfo.hwnd = hwnd();
    m_toolInfo.uId = reinterpret_cast<UINT_PTR>(m_tooltipWindow.get());
    // The tip asks for its text with TTN_GETDISPINFOW, which onNotify answers, so a new text needs
    // no update of the tool.
    m_toolInfo.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(m_tooltipWindow.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&m_toolInfo));
}

void WindowImpl::showTooltip(std::wstring_view text)
{
    m_tooltipText = text;
    if (!m_tooltipWindow)
        createTooltip();
    const HWND tooltip = m_tooltipWindow.get();
    // A tip already on screen stays where it is; only the stored text has changed by then.
    if (!tooltip || IsWindowVisible(tooltip))
        return;
    POINT cursor{};
    GetCursorPos(&cursor);
    // An estimate: the tip must not run past the right edge of the screen.
    const int width = DpiScale::apply(int(m_tooltipText.size()) * 14, m_dpi);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int x = cursor.x;
    // On a screen 1920 wide, a cursor at 1850 and a width of 140 would reach 1992, so x becomes
    // 1778.
    if (x + width + 2 > screenWidth)
        x = screenWidth - width - 2;
    SendMessageW(tooltip, TTM_TRACKPOSITION, 0, MAKELPARAM(x, cursor.y + DpiScale::apply(19, m_dpi)));
    SendMessageW(tooltip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&m_toolInfo));
}

void WindowImpl::hideTooltip()
{
    const HWND tooltip = m_tooltipWindow.get();
    if (tooltip && IsWindowVisible(tooltip))
        SendMessageW(tooltip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&m_toolInfo));
}

LRESULT WindowImpl::onNotify(LPARAM lParam)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->hwndFrom != m_tooltipWindow.get() || header->code != TTN_GETDISPINFOW)
        return 0;
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
    // The tip is lent the member's own buffer, which therefore has to outlast this message; a
    // local string would not do. The null instance below marks it as text rather than a resource.
    info->lpszText = m_tooltipText.data();
    info->hinst = nullptr;
    return 0;
}

void WindowImpl::setCaretSize(int width, int height)
{
    if (width == m_caretWidth && height == m_caretHeight)
        return;
    // A shown caret of the old size is painted over.
    if (m_caretVisible)
        invalidateCaret();
    // The flush posted above runs later and draws the new size clipped to the old rectangle; a
    // larger caret shows in full after the next showCaret or blink.
    m_caretWidth = width;
    m_caretHeight = height;
}

void WindowImpl::drawCaret(HDC hdc) const
{
    if (!m_caretVisible)
        return;
    const RECT caret = caretRect();
    SetDCBrushColor(hdc, kCaretColour);
    FillRect(hdc, &caret, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void WindowImpl::invalidateCaret()
{
    invalidateRect(caretRect());
    PostMessageW(hwnd(), kFlushMessage, 0, 0);
}

void WindowImpl::showCaret(int x, int y)
{
    // The old place is marked before the coordinates change, because caretRect is computed from
    // them. Moving a caret of width 1 from x 10 to 18 marks 10 to 11, then 18 to 19.
    if (m_caretVisible)
        invalidateCaret();
    m_caretX = x;
    m_caretY = y;
    m_caretVisible = true;
    invalidateCaret();
    // Starting runs one blink at once: a caret that was not blinking yet
    // goes dark and lights up one interval later.
    m_caretTimer.start();
}

void WindowImpl::hideCaret()
{
    m_caretVisible = false;
    invalidateCaret();
    ScopedImeContext ime(hwnd());
    // Drops an unfinished composition, so its text does not arrive after the caret has gone.
    if (ime.get())
        ImmNotifyIME(ime.get(), NI_COMPOSITIONSTR, CPS_CANCEL, 0);
    m_caretTimer.stop();
}

void WindowImpl::toggleCaret()
{
    m_caretVisible = !m_caretVisible;
    invalidateCaret();
}

void WindowImpl::onImeStartComposition()
{
    // The timer, not m_caretVisible, tells whether a caret is in use: visibility is false during
    // the dark half of each blink.
    if (!m_caretTimer.active())
        return;
    ScopedImeContext ime(hwnd());
    if (!ime.get())
        return;
    COMPOSITIONFORM form{};
    form.dwStyle = CFS_POINT;
    form.ptCurrentPos = {m_caretX, m_caretY};
    ImmSetCompositionWindow(ime.get(), &form);
}
