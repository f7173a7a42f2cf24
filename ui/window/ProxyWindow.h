#pragma once
// The decorative frame around a shadowed window: a layered window with
// per-pixel alpha that shows a layout (normally a soft shadow) and lets the
// mouse through. Its tree is loaded at construction.

#include "ui/window/WindowImpl.h"

#include <string>
#include <string_view>

class ProxyWindow : public WindowImpl {
public:
    explicit ProxyWindow(std::wstring_view layoutName);

    const std::wstring& layoutName() const { return m_layoutName; }

private:
    std::wstring m_layoutName;
};
