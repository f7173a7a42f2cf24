/*
 * Paints the base skin, then passes the control's icon and text on to the shared layout, which
 * draws over it.
 */
#include "markup/style/Style_IconButton.h"

#include "ui/AttrKeys.h"

void Style_IconButton::draw(HDC hdc, const RECT& rect, Control& control)
{
    Style::draw(hdc, rect, control);
    drawIconAndText(hdc, rect, control, textOf(control, AttrKeys::icon), textOf(control, AttrKeys::text),
                    textColourOr(0x000000));
}
