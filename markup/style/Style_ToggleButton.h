#pragma once
// A two-state button: eight skins by checked, enabled, pressed and hover,
// stretched to the control. No text.

#include "markup/style/Style.h"

class Style_ToggleButton : public Style {
public:
    void draw(HDC hdc, const RECT& rect, Control& control) override;
};
