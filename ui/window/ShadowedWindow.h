#pragma once
// A script window: a skinned window whose tree comes from a layout file, with
// a click-through shadow frame (ProxyWindow) around it that follows every
// move, resize, show and hide. The frame is owned by this window, so the
// system keeps it above; its layout leaves the area over the window clear.

#include "ui/window/WindowImpl.h"

#include <string>
#include <string_view>

class ProxyWindow;

class ShadowedWindow : public WindowImpl {
public:
    // How far the frame reaches beyond the window on each side.
    static constexpr RECT kShadowExtent{20, 14, 16, 21};
    static constexpr const wchar_t* kProxyLayoutName = L"proxywindow.xml";

    explicit ShadowedWindow(std::wstring_view layoutName);

    // Places the frame around the window and has it repaint.
    void repositionProxy();
    // Null until the window is created, and when the frame could not be.
    ProxyWindow* proxy() const { return m_proxy; }
    const std::wstring& layoutName() const { return m_layoutName; }

protected:
    LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT onCreateShadowed();
    RECT proxyRect() const;

    // Not owning: the frame deletes itself with its native window.
    ProxyWindow* m_proxy = nullptr;
    std::wstring m_layoutName;
};
