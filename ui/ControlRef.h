#pragma once
// A control remembered with its serial number, for the steps after a
// handler has run: the handler may have detached or destroyed the control,
// and the pools hand a freed control's address to the next one at once.
// UI thread only.

#include "ui/LiveControls.h"

#include <cstdint>

class Control;

class ControlRef {
public:
    ControlRef() = default;
    // Null refers to nothing.
    explicit ControlRef(Control* control);
    ControlRef(Control* control, uint64_t serial) : m_control(control), m_serial(serial) {}

    // The control while it is that same one and attached to a window; null
    // otherwise.
    Control* get() const { return isLive() ? m_control : nullptr; }
    bool isLive() const { return m_control && LiveControls::contains(m_control, m_serial); }

    uint64_t serial() const { return m_serial; }

private:
    Control* m_control = nullptr;
    uint64_t m_serial = 0;
};
