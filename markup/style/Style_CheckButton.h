#pragma once
// A check box: one of eight icons by checked, enabled, pressed and hover, at
// its own size on the left, the text after it in the device context's font.

#include "markup/style/Style.h"

class Style_CheckButton : public Style {
public:
    void draw(HDC hdc, const RECT& rect, Control& control) override;
};
