#pragma once
// The process-wide set of controls attached to a window. Pointers that come
// from scripts or posted messages are checked here before they are touched.
// Each entry carries the control's serial number: the pools reuse a freed
// control's address at once, and a serial tells the new control from the old.
// UI thread only.

#include <cstdint>

class Control;

class LiveControls {
public:
    static void insert(const Control& control);
    static void erase(const Control& control);

    // Neither dereferences `control`, which may be stale.
    static bool contains(const Control* control);
    static bool contains(const Control* control, uint64_t serial);
};
