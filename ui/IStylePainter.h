#pragma once
// Draws a control through the style its "style" attribute names. The style
// registry implements it; without one, styled controls draw nothing.

#include <windows.h>

#include <string_view>

class Control;

class IStylePainter {
public:
    virtual ~IStylePainter() = default;

    // Does nothing when no style of that name can be had.
    virtual void paintStyle(std::wstring_view styleName, HDC hdc, const RECT& rect, Control& control) = 0;
};
