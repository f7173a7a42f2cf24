#pragma once
// A push button: captured on press, it posts Click when the left button is
// released over it. Its state lives in the flag word only; it paints the
// style its "style" attribute names.

#include "ui/Control.h"

class Button : public Control {
public:
    Button();

    std::wstring_view className() const override;
    AccessibleRole accessibleRole() const override { return AccessibleRole::PushButton; }

private:
    void onLButtonUp(Control* sender, Event* event);
};
