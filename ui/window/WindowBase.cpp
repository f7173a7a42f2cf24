#include "ui/window/WindowBase.h"

#include "ui/window/WindowHandles.h"

#include <unordered_map>

namespace {

std::unordered_map<HWND, WindowBase*>& handleMap()
{
    static std::unordered_map<HWND, WindowBase*> windows;
    return windows;
}

// The window being created and the hook that hands it its handle.
WindowBase* g_pendingWindow = nullptr;
UniqueHook g_creationHook;

bool isOurClass(HWND hwnd)
{
    wchar_t name[32] = {};
    return GetClassNameW(hwnd, name, 32) && wcscmp(name, WindowBase::kClassName) == 0;
}

} // namespace

// Lives on the stack of showDialog; the window may be destroyed from under
// the loop (its owner destroyed, say), and then says so here.
struct WindowBase::ModalState {
    bool destroyed = false;
    int result = 0;
};

WindowBase::~WindowBase()
{
    if (m_modal) {
        m_modal->destroyed = true;
        m_modal->result = m_dialogResult;
    }
    const auto entry = handleMap().find(m_hwnd);
    if (entry == handleMap().end() || entry->second != this)
        return;
    // Deleted while its window still exists: the window must not outlive
    // the object that paints it; unmapped first, it dies with the default
    // procedure.
    handleMap().erase(entry);
    DestroyWindow(m_hwnd);
}

WindowBase* WindowBase::fromHandle(HWND hwnd)
{
    const auto entry = handleMap().find(hwnd);
    return entry != handleMap().end() ? entry->second : nullptr;
}

bool WindowBase::registerClass()
{
    // Registered once for the life of the process.
    static const ATOM atom = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = &WindowBase::sharedWindowProc;
        windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kClassName;
        return RegisterClassExW(&windowClass);
    }();
    return atom != 0;
}

bool WindowBase::create(DWORD exStyle, DWORD style, int x, int y, int width, int height, HWND parent)
{
    if (m_hwnd || !registerClass())
        return false;
    g_pendingWindow = this;
    g_creationHook.reset(SetWindowsHookExW(WH_CBT, &WindowBase::creationHook, nullptr, GetCurrentThreadId()));
    if (!g_creationHook) {
        g_pendingWindow = nullptr;
        return false;
    }
    m_creating = true;
    const HWND created = CreateWindowExW(exStyle, kClassName, nullptr, style, x, y, width, height, parent, nullptr,
                                         nullptr, nullptr);
    m_creating = false;
    g_creationHook.reset();
    g_pendingWindow = nullptr;
    if (!created) {
        m_hwnd = nullptr;
        return false;
    }
    return true;
}

LRESULT CALLBACK WindowBase::creationHook(int code, WPARAM wParam, LPARAM lParam)
{
    const HHOOK hook = g_creationHook.get();
    if (code == HCBT_CREATEWND && g_pendingWindow && isOurClass(reinterpret_cast<HWND>(wParam))) {
        WindowBase* window = std::exchange(g_pendingWindow, nullptr);
        window->m_hwnd = reinterpret_cast<HWND>(wParam);
        handleMap()[window->m_hwnd] = window;
        g_creationHook.reset();
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

LRESULT CALLBACK WindowBase::sharedWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowBase* window = fromHandle(hwnd);
    if (!window)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // Alt+F4 and the system menu send their close requests rather than post
    // them, so the modal loop alone cannot keep them out.
    if (window->isCloseRequest(hwnd, message, wParam)) {
        window->onCloseRequest();
        return 0;
    }
    return window->windowProc(message, wParam, lParam);
}

LRESULT WindowBase::windowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_DESTROY)
        return DefWindowProcW(m_hwnd, message, wParam, lParam);
    handleMap().erase(m_hwnd);
    // A window that fails in WM_CREATE is destroyed inside create, which
    // then reports the failure to a caller that still owns the object.
    if (m_creating)
        m_hwnd = nullptr;
    else
        delete this;
    return 0;
}

bool WindowBase::isCloseRequest(HWND target, UINT message, WPARAM wParam) const
{
    if (!m_modal || target != m_hwnd)
        return false;
    return message == WM_CLOSE || (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE);
}

void WindowBase::endDialog(int code)
{
    m_dialogResult = code;
    PostMessageW(m_hwnd, WM_NULL, 0, 0);
}

int WindowBase::showDialog(HWND owner)
{
    return runDialog(owner, true);
}

int WindowBase::runHidden()
{
    return runDialog(nullptr, false);
}

int WindowBase::runDialog(HWND owner, bool visible)
{
    bool ownerWasEnabled = false;
    if (owner) {
        if (IsIconic(owner))
            ShowWindow(owner, SW_RESTORE);
        ownerWasEnabled = IsWindowEnabled(owner);
        EnableWindow(owner, FALSE);
    }

    ModalState state;
    m_modal = &state;
    m_dialogResult = 0;
    const HWND hwnd = m_hwnd;
    if (visible)
        ShowWindow(hwnd, SW_SHOWNORMAL);
    runModalLoop();

    // The object may be gone already; from here on only `state` and `hwnd`.
    const int result = state.destroyed ? state.result : m_dialogResult;
    if (!state.destroyed)
        m_modal = nullptr;
    if (owner) {
        EnableWindow(owner, ownerWasEnabled);
        SetActiveWindow(owner);
    }
    if (!state.destroyed) {
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
        DestroyWindow(hwnd);
    }
    return result;
}

void WindowBase::runModalLoop()
{
    ModalState& state = *m_modal;
    // The result is looked at before each message is taken, so that no
    // message queued after endDialog is lost.
    while (!state.destroyed && m_dialogResult == 0) {
        MSG message;
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == -1)
            return;
        if (got == 0) {
            // An outer loop must end too.
            PostQuitMessage(int(message.wParam));
            return;
        }
        if (isCloseRequest(message.hwnd, message.message, message.wParam)) {
            onCloseRequest();
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}
