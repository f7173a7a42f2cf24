/*
 * Chooses a skin by state and paints nothing else.
 */
#include "markup/style/Style_Edit.h"

#include "ui/AttrKeys.h"

void Style_Edit::draw(HDC hdc, const RECT& rect, Control& control)
{
    AttrKey skin = AttrKeys::upSkin;
    // Tested before hover, so a disabled edit does not light up under the pointer.
    if (!isEnabled(control))
        skin = AttrKeys::disabledSkin;
    else if (isHover(control))
        skin = AttrKeys::overSkin;
    paintSkin(hdc, rect, skin);
}
