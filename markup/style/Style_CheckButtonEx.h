#pragma once
// A check box from one "src" strip of eight frames (unchecked normal, hover,
// pressed, disabled, then the same checked) drawn at the top-left corner.

#include "markup/style/Style.h"

class Style_CheckButtonEx : public Style {
public:
    void draw(HDC hdc, const RECT& rect, Control& control) override;
};
