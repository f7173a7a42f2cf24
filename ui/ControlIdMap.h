#pragma once
// A window's controls by their "id" attribute. Entries outlive detachment;
// a lookup yields the control only while that same control is still live.

#include "ui/ControlRef.h"

#include <cstdint>
#include <map>

class Control;

class ControlIdMap {
public:
    // Replaces any earlier entry for `id`.
    void insert(int32_t id, Control& control);
    // Null when absent, detached or destroyed (also when the address now
    // belongs to another control).
    Control* find(int32_t id) const;

private:
    std::map<int32_t, ControlRef> m_entries;
};
