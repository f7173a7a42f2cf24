#pragma once
// The four-state skin, then the control's "icon" beside, before or above
// its text as "textPlacement" says.

#include "markup/style/Style.h"

class Style_IconButton : public Style {
public:
    void draw(HDC hdc, const RECT& rect, Control& control) override;
};
