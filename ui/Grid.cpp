/*
 * Stacks all children in one shared area: the panel asks for the largest child size and gives
 * every child the full rectangle.
 */
#include "ui/Grid.h"

#include <algorithm>

SIZE Grid::measureOverride(int width, int height)
{
    SIZE largest{0, 0};
    for (Control* child = firstChild(); child; child = child->next()) {
        const SIZE desired = child->measure(width, height);
        // The axes are independent: children of 100x20 and 40x60 make 100x60.
        largest.cx = std::max(largest.cx, desired.cx);
        largest.cy = std::max(largest.cy, desired.cy);
    }
    return largest;
}

SIZE Grid::arrangeOverride(int width, int height)
{
    for (Control* child = firstChild(); child; child = child->next())
        child->arrange(0, 0, width, height);
    return {width, height};
}
