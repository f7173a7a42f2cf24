#pragma once
// Children at the positions their "x" and "y" attributes give; negative
// values count back from the right or bottom edge. A canvas asks for no space
// of its own: give it "width" and "height".

#include "ui/Panel.h"

class Canvas : public Panel {
protected:
    SIZE measureOverride(int width, int height) override;
    SIZE arrangeOverride(int width, int height) override;
};
