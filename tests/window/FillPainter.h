#pragma once
// A stand-in for the style registry: a style named "#aarrggbb" (or "#rrggbb",
// opaque) fills the control's rectangle with that colour, premultiplied, so
// that layered windows show it with its alpha. Notes every fill's clip box.

#include "ui/IStylePainter.h"

#include <vector>

class FillPainter : public IStylePainter {
public:
    void paintStyle(std::wstring_view styleName, HDC hdc, const RECT& rect, Control& control) override;

    std::vector<RECT> clips;
};
