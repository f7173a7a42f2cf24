/*
 * Measures children without limit and then gives each a slot of exactly its desired size, so
 * neither pass fits children to the canvas.
 */
#include "ui/Canvas.h"

#include "ui/AttrKeys.h"
#include "ui/LayoutLimits.h"

SIZE Canvas::measureOverride(int, int)
{
    for (Control* child = firstChild(); child; child = child->next())
        child->measure(kUnboundedSize, kUnboundedSize);
    return {0, 0};
}

SIZE Canvas::arrangeOverride(int width, int height)
{
    for (Control* child = firstChild(); child; child = child->next()) {
        const int32_t x = child->scaled(child->intAttrOr(AttrKeys::x, 0));
        const int32_t y = child->scaled(child->intAttrOr(AttrKeys::y, 0));
        // In a canvas 200 wide, x = -30 at 96 DPI puts the left edge at 170.
        const int left = x < 0 ? width + x : x;
        const int top = y < 0 ? height + y : y;
        const SIZE desired = child->desiredSize();
        child->arrange(left, top, left + desired.cx, top + desired.cy);
    }
    return {width, height};
}
