#pragma once
// Children docked to the edges by their "dock" attribute, in order; the last
// child fills what is left, whatever its "dock".

#include "ui/Panel.h"

class DockPanel : public Panel {
protected:
    SIZE measureOverride(int width, int height) override;
    SIZE arrangeOverride(int width, int height) override;
};
