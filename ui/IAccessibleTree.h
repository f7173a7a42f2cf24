#pragma once
// The accessible view of a window's control tree, for screen readers and
// other assistive tools. The controls library implements it, since only it
// knows what each control is; without one, windows answer no accessibility
// requests.

#include "ui/Control.h"

#include <windows.h>

class IAccessibleTree {
public:
    virtual ~IAccessibleTree() = default;

    // The child id of `control` in the window's accessibility events: its
    // serial number, negated so that it is never taken for a child's index.
    static LONG childIdOf(const Control& control) { return -LONG(control.serial()); }

    // The answer to WM_GETOBJECT for the client area of `window`, whose
    // control tree is rooted at `root`; 0 when there is none to give.
    virtual LRESULT clientObject(HWND window, Control& root, WPARAM wParam) = 0;
};
