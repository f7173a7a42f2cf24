#pragma once
// Layout of a window's root: the size a new window takes from its layout, and
// the relayout when its client area changes.

#include <windows.h>

class Control;

class WindowLayout {
public:
    // The root's "initSize" if it has one, else what it asks for when offered
    // 1024 by 768 (both at the window's DPI); the root is measured and
    // arranged in that size, which the window then takes.
    static SIZE sizeWindow(Control& root);
    // Relayouts only when the client size differs from the root's extent;
    // asks for a repaint of the whole root in any case.
    static void resize(Control& root, int clientWidth, int clientHeight);

    static constexpr SIZE kDefaultOffer{1024, 768};
};
