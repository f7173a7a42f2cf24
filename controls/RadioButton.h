#pragma once
// A radio button: a click checks it, and clicking a checked one does nothing.
// It unchecks no other button; scripts keep a group exclusive. It always
// paints "radiobutton.xml".

#include "controls/Button.h"

class RadioButton : public Button {
public:
    RadioButton();

    void paint(HDC hdc, const RECT& rect, const RECT& clip) override;
    std::wstring_view className() const override;
    AccessibleRole accessibleRole() const override { return AccessibleRole::RadioButton; }

private:
    void onClick(Control* sender, Event* event);
};
