#pragma once
// A scroll bar's track, arrows and thumb, from the part rectangles and
// states that the scroll bar supplies (ScrollBarParts).

#include "markup/style/Style.h"

class Style_ScrollBar : public Style {
public:
    void draw(HDC hdc, const RECT& rect, Control& control) override;
};
