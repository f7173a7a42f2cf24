#pragma once
// The four-state skin, the "dropBtn" image on the right and the text in
// black in the device context's font.

#include "markup/style/Style.h"

class Style_ComboBox : public Style {
public:
    void draw(HDC hdc, const RECT& rect, Control& control) override;
};
