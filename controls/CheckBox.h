#pragma once
// A check box: flips Checked on every click and paints "checkbox.xml" unless
// its "style" attribute names another style.

#include "controls/Button.h"

class CheckBox : public Button {
public:
    CheckBox();

    void paint(HDC hdc, const RECT& rect, const RECT& clip) override;
    std::wstring_view className() const override;
    AccessibleRole accessibleRole() const override { return AccessibleRole::CheckButton; }

private:
    void onClick(Control* sender, Event* event);
};
