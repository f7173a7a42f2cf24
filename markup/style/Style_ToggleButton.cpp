/*
 * Reduces the control's state to one skin key, draws that skin if there is one, and adds the focus
 * mark either way.
 */
#include "markup/style/Style_ToggleButton.h"

#include "ui/AttrKeys.h"
#include "markup/graphics/Image.h"

void Style_ToggleButton::draw(HDC hdc, const RECT& rect, Control& control)
{
    using K = AttrKeys;
    // The keys go in by position: the checked four first, each four as disabled, down, over, up.
    const AttrKey skin = checkStateKey(control, K::checkedDisabledSkin, K::checkedDownSkin, K::checkedOverSkin,
                                       K::checkedUpSkin, K::disabledSkin, K::downSkin, K::overSkin, K::upSkin);
    if (Image* image = imageOf(skin))
        image->drawStretched(hdc, rect);
    drawFocusMark(hdc, rect, control);
}
