#pragma once
// The four-state skin, then the control's text centred in its font, white
// unless "textColor" says otherwise.

#include "markup/style/Style.h"

class Style_Button : public Style {
public:
    void draw(HDC hdc, const RECT& rect, Control& control) override;
};
