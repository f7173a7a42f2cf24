#pragma once
// An edit box's frame: disabled, hover or normal skin. The edit draws its
// own text.

#include "markup/style/Style.h"

class Style_Edit : public Style {
public:
    void draw(HDC hdc, const RECT& rect, Control& control) override;
};
