#pragma once
// A button that flips its Checked state on every click.

#include "controls/Button.h"

class ToggleButton : public Button {
public:
    ToggleButton();

    std::wstring_view className() const override;
    AccessibleRole accessibleRole() const override { return AccessibleRole::CheckButton; }

private:
    void onClick(Control* sender, Event* event);
};
