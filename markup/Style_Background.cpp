/*
 * Paints one skin over the rectangle, whatever the control's state.
 */
#include "Style_Background.h"

#include "StyleKeys.h"

void Style_Background::draw(HDC hdc, const RECT& rect, Control&)
{
    paintSkin(hdc, rect, StyleKeys::img);
}
