/*
 * Cuts one frame out of an eight-frame strip by the control's state, draws it, and places the text
 * to its right.
 */
#include "markup/style/Style_CheckButtonEx.h"

#include "ui/AttrKeys.h"
#include "markup/graphics/Image.h"

#include "ui/Control.h"

namespace {

// Checked and pressed gives 4 + 2 = 6. Disabled is tested first, then pressed, then hover.
int frameOf(bool checked, bool enabled, bool pressed, bool hover)
{
    const int group = checked ? 4 : 0;
    if (!enabled)
        return group + 3;
    if (pressed)
        return group + 2;
    return group + (hover ? 1 : 0);
}

} // namespace

void Style_CheckButtonEx::draw(HDC hdc, const RECT& rect, Control& control)
{
    // Stays 0 without a strip, and the text then follows the gap alone.
    int stripWidth = 0;
    if (Image* strip = imageOf(AttrKeys::src)) {
        // The cell in the rendering's pixels, drawn at the painting scale.
        const int frameHeight = strip->height() / 8;
        const SIZE drawn = strip->drawnSize();
        const int frame = frameOf(isChecked(control), isEnabled(control), isPressed(control), isHover(control));
        // Source rows count in the strip's own pixels, the target in drawn ones: with height() 160
        // and drawn.cy 240, frame 6 is read from row 120 and its 20 rows become 30.
        strip->drawRegion(hdc, rect.left, rect.top, drawn.cx, drawn.cy / 8, frame * frameHeight, strip->width(),
                          frameHeight);
        stripWidth = drawn.cx;
    }
    RECT textRect = rect;
    textRect.left = rect.left + stripWidth + control.scaled(iconGap() + 2);
    drawDcFontText(hdc, textRect, textOf(control, AttrKeys::text), textColourOr(0xFFFFFF));
    drawFocusMark(hdc, rect, control);
}
