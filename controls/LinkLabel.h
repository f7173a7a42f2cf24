#pragma once
// A label that opens its web address when pressed, under the hand cursor.
// It takes the mouse, unlike a plain label.

#include "Label.h"

class LinkLabel : public Label {
public:

    LinkLabel();

    // The address comes from markup: only plain http and https addresses
    // are handed to the shell, so a layout cannot run programs, open files
    // or pass switches to the browser.
    static bool isWebAddress(std::wstring_view address);

private:
    void onQueryCursor(Control* sender, Event* event);
    void onLButtonDown(Control* sender, Event* event);
};
