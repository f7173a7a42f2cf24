/*
 * Paints one skin over the whole rectangle without consulting the control.
 */
#include "markup/style/Style_Background.h"

#include "ui/AttrKeys.h"

void Style_Background::draw(HDC hdc, const RECT& rect, Control&)
{
    paintSkin(hdc, rect, AttrKeys::img);
}
