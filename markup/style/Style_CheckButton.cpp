/*
 * Draws the icon that matches the control's state, then starts the text after the width which that
 * icon really took.
 */
#include "markup/style/Style_CheckButton.h"

#include "ui/AttrKeys.h"
#include "markup/graphics/Image.h"

#include "ui/Control.h"

void Style_CheckButton::draw(HDC hdc, const RECT& rect, Control& control)
{
    using K = AttrKeys;
    const AttrKey iconKey = checkStateKey(control, K::checkedDisabledIcon, K::checkedDownIcon, K::checkedOverIcon,
                                          K::checkedUpIcon, K::disabledIcon, K::downIcon, K::overIcon, K::upIcon);
    // Without the state's icon the text keeps its place after an empty one.
    int iconWidth = 0;
    const int inset = control.scaled(2);
    if (Image* icon = imageOf(iconKey)) {
        const SIZE drawn = icon->drawnSize();
        // Centred on the rectangle's middle: between top 10 and bottom 40 an icon 16 high starts
        // at (50 - 16) / 2 = 17.
        icon->draw(hdc, rect.left + inset, (rect.top + rect.bottom - drawn.cy) / 2);
        iconWidth = drawn.cx;
    }
    RECT textRect = rect;
    textRect.left = rect.left + inset + iconWidth + control.scaled(iconGap());
    drawDcFontText(hdc, textRect, textOf(control, K::text), textColourOr(0xFFFFFF));
    drawFocusMark(hdc, rect, control);
}
