#pragma once
// An inert strip drawn by its style. Mouse-transparent.

#include "ui/Control.h"

class Seperator : public Control {
public:
    Seperator() { setFlag(ControlFlag::MouseTransparent, true); }
};
