#pragma once
// A toggle button that markup pairs with an icon-and-text style.

#include "ToggleButton.h"

class ToggleIconButton : public ToggleButton {
public:
    std::wstring_view className() const override;
};
