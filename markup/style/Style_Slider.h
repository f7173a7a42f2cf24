#pragma once
// A slider's bar (right of the thumb), filled track (left of it) and thumb,
// from the thumb rectangle that the slider supplies (SliderParts).

#include "markup/style/Style.h"

class Style_Slider : public Style {
public:
    void draw(HDC hdc, const RECT& rect, Control& control) override;
};
