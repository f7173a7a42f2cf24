/*
 * Has the base class paint first, so that the text lands on the skin.
 */
#include "markup/style/Style_Button.h"

#include "ui/AttrKeys.h"

void Style_Button::draw(HDC hdc, const RECT& rect, Control& control)
{
    Style::draw(hdc, rect, control);
    drawButtonText(hdc, rect, control);
}
