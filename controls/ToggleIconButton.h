#pragma once
// A toggle button that markup pairs with an icon-and-text style.

#include "controls/ToggleButton.h"

class ToggleIconButton : public ToggleButton {
public:
    std::wstring_view className() const override;
};
