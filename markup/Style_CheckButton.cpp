/*
 * Draws an icon chosen by state at the left, the text beside it and the focus mark last.
 */
#include "Style_CheckButton.h"

#include "AttrKeys.h"
#include "Image.h"

void Style_CheckButton::draw(HDC hdc, const RECT& rect, Control& control)
{
    using K = AttrKeys;
    const AttrKey iconKey = checkStateKey(control, K::checkedDisabledIcon, K::checkedDownIcon, K::checkedOverIcon,
                                          K::checkedUpIcon, K::disabledIcon, K::downIcon, K::overIcon, K::upIcon);
    // Without the state's icon the text keeps its place after an empty one.
    int iconWidth = 0;
    // Centred vertically: between 10 and 30 a 16 pixel icon starts at (40 - 16) / 2 = 12.
    if (Image* icon = imageOf(iconKey)) {
        icon->draw(hdc, rect.left + 2, (rect.top + rect.bottom - icon->height()) / 2);
        iconWidth = icon->width();
    }
    RECT textRect = rect;
    // A 16 pixel icon and a gap of 4 start the text at rect.left + 22; without an icon it starts
    // at 6.
    textRect.left = rect.left + 2 + iconWidth + iconGap();
    drawDcFontText(hdc, textRect, textOf(control, K::text), textColourOr(0xFFFFFF));
    drawFocusMark(hdc, rect, control);
}
