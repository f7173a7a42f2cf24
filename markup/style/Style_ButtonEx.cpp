/*
 * Picks one frame of a vertical strip by the control's state and draws text and focus mark over
 * it, even when there is no strip.
 */
#include "markup/style/Style_ButtonEx.h"

#include "ui/AttrKeys.h"
#include "markup/graphics/Image.h"

namespace {

// Disabled wins over pressed, and pressed over hover.
int frameOf(bool enabled, bool pressed, bool hover)
{
    if (!enabled)
        return 3;
    if (pressed)
        return 2;
    return hover ? 1 : 0;
}

} // namespace

void Style_ButtonEx::draw(HDC hdc, const RECT& rect, Control& control)
{
    if (Image* strip = imageOf(AttrKeys::src)) {
        // In a strip 80 pixels high a frame has 20 rows, and pressed starts at row 2 * 20 = 40.
        const int frameHeight = strip->height() / 4;
        const int frame = frameOf(isEnabled(control), isPressed(control), isHover(control));
        strip->drawRegion(hdc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                          frame * frameHeight, strip->width(), frameHeight);
    }
    drawButtonText(hdc, rect, control);
    drawFocusMark(hdc, rect, control);
}
