/*
 * The serial is read here, while the control must still exist.
 */
#include "ui/ControlRef.h"

#include "ui/Control.h"

ControlRef::ControlRef(Control* control) : m_control(control), m_serial(control ? control->serial() : 0) {}
