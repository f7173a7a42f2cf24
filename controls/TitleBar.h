#pragma once
// The area that drags its window: a press starts the system's move loop,
// which ends when the button is released. The press is left unconsumed, so
// it goes on to the title bar's ancestors.

#include "ui/Control.h"

class TitleBar : public Control {
public:
    AccessibleRole accessibleRole() const override { return AccessibleRole::TitleBar; }
    TitleBar();

private:
    void onLButtonDown(Control* sender, Event* event);
};
