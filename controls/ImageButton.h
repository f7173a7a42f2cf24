#pragma once
// A push button that draws the image its "img" attribute names, stretched to
// its rectangle, under its style.

#include "controls/Button.h"

class ImageButton : public Button {
public:
    void paint(HDC hdc, const RECT& rect, const RECT& clip) override;
    std::wstring_view className() const override;
};
