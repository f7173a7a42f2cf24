/*
 * Paints the disabled, hover or up skin, the first that applies in that order.
 */
#include "Style_Edit.h"

#include "StyleKeys.h"

void Style_Edit::draw(HDC hdc, const RECT& rect, Control& control)
{
    AttrKey skin = StyleKeys::upSkin;
    if (!isEnabled(control))
        skin = StyleKeys::disabledSkin;
    else if (isHover(control))
        skin = StyleKeys::overSkin;
    paintSkin(hdc, rect, skin);
}
