#pragma once
// A push button that markup pairs with an icon-and-text style.

#include "controls/Button.h"

class IconButton : public Button {
public:
    std::wstring_view className() const override;
};
