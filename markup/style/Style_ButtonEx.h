#pragma once
// One "src" strip of four frames stacked vertically (normal, hover, pressed,
// disabled), stretched to the control, then the text as a button's.

#include "markup/style/Style.h"

class Style_ButtonEx : public Style {
public:
    void draw(HDC hdc, const RECT& rect, Control& control) override;
};
