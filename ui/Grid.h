#pragma once
// Overlay panel: every child is aligned in the whole area, later ones on top.

#include "ui/Panel.h"

class Grid : public Panel {
protected:
    SIZE measureOverride(int width, int height) override;
    SIZE arrangeOverride(int width, int height) override;
};
