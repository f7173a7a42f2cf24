/*
 * Lays out children one after another along a single axis. Measuring offers each child unbounded
 * length along the stack and the panel's own extent across it. Arranging then places the children
 * edge to edge by their desiredSize.
 */
#include "ui/StackPanel.h"

#include "ui/AttrKeys.h"
#include "ui/EnumWords.h"
#include "ui/LayoutLimits.h"

#include <algorithm>

bool StackPanel::isHorizontal() const
{
    return intAttrOr(AttrKeys::orientation, EnumWords::vertical.asInt()) == EnumWords::horizontal.asInt();
}

// The result may exceed the space on offer.
SIZE StackPanel::measureOverride(int width, int height)
{
    const bool horizontal = isHorizontal();
    SIZE total{0, 0};
    for (Control* child = firstChild(); child; child = child->next()) {
        if (horizontal) {
            // Children of 50x20 and 30x40 in a row give 80x40: widths add up, the tallest sets the
            // height.
            const SIZE desired = child->measure(kUnboundedSize, height);
            total.cx += desired.cx;
            total.cy = std::max(total.cy, desired.cy);
        } else {
            const SIZE desired = child->measure(width, kUnboundedSize);
            total.cx = std::max(total.cx, desired.cx);
            total.cy += desired.cy;
        }
    }
    return total;
}

SIZE StackPanel::arrangeOverride(int width, int height)
{
    const bool horizontal = isHorizontal();
    int offset = 0;
    for (Control* child = firstChild(); child; child = child->next()) {
        const SIZE desired = child->desiredSize();
        if (horizontal) {
            // The last two arguments are edges, not extents: a child 30 wide at offset 50 spans 50
            // to 80.
            child->arrange(offset, 0, offset + desired.cx, height);
            offset += desired.cx;
        } else {
            child->arrange(0, offset, width, offset + desired.cy);
            offset += desired.cy;
        }
    }
    return {width, height};
}
