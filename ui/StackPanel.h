#pragma once
// Children in a column ("orientation" vertical, the default) or a row
// ("horizontal"), each as long as it asks to be.

#include "ui/Panel.h"

class StackPanel : public Panel {
protected:
    SIZE measureOverride(int width, int height) override;
    SIZE arrangeOverride(int width, int height) override;

private:
    bool isHorizontal() const;
};
