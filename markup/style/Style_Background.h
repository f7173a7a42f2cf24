#pragma once
// The window's or a panel's background: the "img" skin, no states.

#include "markup/style/Style.h"

class Style_Background : public Style {
public:
    void draw(HDC hdc, const RECT& rect, Control& control) override;
};
