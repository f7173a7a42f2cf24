/*
 * Stretches one of eight skins, chosen by state, over the rectangle and draws the focus mark on
 * top.
 */
#include "Style_ToggleButton.h"

#include "Image.h"
#include "StyleKeys.h"

void Style_ToggleButton::draw(HDC hdc, const RECT& rect, Control& control)
{
    using K = StyleKeys;
    // The keys are matched to states by position, so their order here matters.
    const AttrKey skin = checkStateKey(control, K::checkedDisabledSkin, K::checkedDownSkin, K::checkedOverSkin,
                                       K::checkedUpSkin, K::disabledSkin, K::downSkin, K::overSkin, K::upSkin);
    // A state without an image paints no skin, but the focus mark still follows.
    if (Image* image = imageOf(skin))
        image->drawStretched(hdc, rect);
    drawFocusMark(hdc, rect, control);
}
