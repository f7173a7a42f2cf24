/*
 * Creates the shadow frame while handling the window's own WM_CREATE and then mirrors the window's
 * messages onto it. Moves and resizes recompute the frame's rectangle from the window's current
 * one, and showing or hiding is copied across. A frame that cannot be made does not stop the
 * window: m_proxy stays null and the handlers skip it.
 */
#include "ui/window/ShadowedWindow.h"

#include "ui/Control.h"
#include "ui/DpiScale.h"
#include "markup/loader/MarkupSystem.h"
#include "ui/window/ProxyWindow.h"

#include <memory>

ShadowedWindow::ShadowedWindow(std::wstring_view layoutName) : m_layoutName(layoutName) {}

LRESULT ShadowedWindow::windowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return onCreateShadowed();
    case WM_MOVE:
        repositionProxy();
        return 0;
    case WM_SIZE:
        repositionProxy();
        break;
    case WM_SHOWWINDOW:
        // Shown without activation, so the frame does not take the focus from the window.
        if (m_proxy)
            ShowWindow(m_proxy->hwnd(), wParam ? SW_SHOWNOACTIVATE : SW_HIDE);
        break;
    case WM_DESTROY:
        // The frame, an owned window, is destroyed (and gone) by now.
        m_proxy = nullptr;
        break;
    default:
        break;
    }
    return WindowImpl::windowProc(message, wParam, lParam);
}

LRESULT ShadowedWindow::onCreateShadowed()
{
    if (MarkupSystem* markup = MarkupSystem::instance())
        setRoot(markup->layoutLoader().loadLayout(m_layoutName));
    // Returning -1 from WM_CREATE makes the system destroy the window and fail its creation.
    if (onCreate() != 0)
        return -1;

    auto proxy = std::make_unique<ProxyWindow>(kProxyLayoutName);
    const RECT frame = proxyRect();
    const DWORD visible = IsWindowVisible(hwnd()) ? WS_VISIBLE : 0;
    // Ownership is given up once the native window exists; otherwise the unique_ptr deletes the
    // frame.
    if (proxy->root() && proxy->create(WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT, WS_POPUP | visible, frame.left,
                                       frame.top, frame.right - frame.left, frame.bottom - frame.top, hwnd()))
        m_proxy = proxy.release();
    repositionProxy();
    return 0;
}

RECT ShadowedWindow::proxyRect() const
{
    RECT frame{};
    GetWindowRect(hwnd(), &frame);
    const RECT extent = DpiScale::apply(kShadowExtent, dpi());
    // With unscaled extents, a window from 100,100 to 500,400 gets a frame from 80,86 to 516,421.
    return {frame.left - extent.left, frame.top - extent.top, frame.right + extent.right, frame.bottom + extent.bottom};
}

void ShadowedWindow::repositionProxy()
{
    if (!m_proxy)
        return;
    const RECT frame = proxyRect();
    SetWindowPos(m_proxy->hwnd(), nullptr, frame.left, frame.top, frame.right - frame.left,
                 frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
    PostMessageW(m_proxy->hwnd(), kFlushMessage, 0, 0);
}
