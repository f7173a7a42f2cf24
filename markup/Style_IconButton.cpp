/*
 * Lets the base style paint first, then puts the control's own icon and text over it.
 */
#include "Style_IconButton.h"

#include "StyleKeys.h"

void Style_IconButton::draw(HDC hdc, const RECT& rect, Control& control)
{
    Style::draw(hdc, rect, control);
    drawIconAndText(hdc, rect, control, textOf(control, StyleKeys::icon), textOf(control, StyleKeys::text),
                    textColorOr(0x000000));
}
