/*
 * Paints a skin for the interaction state, then the icon and text for the checked state, then the
 * focus mark.
 */
#include "markup/style/Style_ToggleIconButton.h"

#include "ui/AttrKeys.h"

void Style_ToggleIconButton::draw(HDC hdc, const RECT& rect, Control& control)
{
    AttrKey skin = AttrKeys::upSkin;
    // The first match wins: disabled, then pressed, then hover.
    if (!isEnabled(control))
        skin = AttrKeys::disabledSkin;
    else if (isPressed(control))
        skin = AttrKeys::downSkin;
    else if (isHover(control))
        skin = AttrKeys::overSkin;
    paintSkin(hdc, rect, skin);

    // Checked swaps only the icon and text; the skin above does not depend on it.
    const bool checked = isChecked(control);
    drawIconAndText(hdc, rect, control, textOf(control, checked ? AttrKeys::offIcon : AttrKeys::icon),
                    textOf(control, checked ? AttrKeys::offText : AttrKeys::text), textColourOr(0x000000));
    drawFocusMark(hdc, rect, control);
}
