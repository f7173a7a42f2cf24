#pragma once
// A button that shows "icon" and "text", or "offIcon" and "offText" while
// checked, over a disabled, pressed, hover or normal skin.

#include "markup/style/Style.h"

class Style_ToggleIconButton : public Style {
public:
    void draw(HDC hdc, const RECT& rect, Control& control) override;
};
