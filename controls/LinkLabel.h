#pragma once
// A label that opens its web address when pressed, under the hand cursor.
// It takes the mouse, unlike a plain label. The address comes from markup:
// only plain http and https addresses are opened (WebAddress), so a layout
// cannot run programs, open files or pass switches to the browser.

#include "controls/Label.h"

class LinkLabel : public Label {
public:
    AccessibleRole accessibleRole() const override { return AccessibleRole::Link; }

    LinkLabel();

private:
    void onQueryCursor(Control* sender, Event* event);
    void onLButtonDown(Control* sender, Event* event);
};
