/*
 * Paints a skin by enabled, pressed and hover state, then the icon and text by checked state, and
 * the focus mark last.
 */
#include "Style_ToggleIconButton.h"

#include "StyleKeys.h"

void Style_ToggleIconButton::draw(HDC hdc, const RECT& rect, Control& control)
{
    AttrKey skin = StyleKeys::upSkin;
    // A control that is both pressed and under the pointer shows downSkin, since pressed is tested
    // before hover.
    if (!isEnabled(control))
        skin = StyleKeys::disabledSkin;
    else if (isPressed(control))
        skin = StyleKeys::downSkin;
    else if (isHover(control))
        skin = StyleKeys::overSkin;
    paintSkin(hdc, rect, skin);

    const bool checked = isChecked(control);
    drawIconAndText(hdc, rect, control, textOf(control, checked ? StyleKeys::offIcon : StyleKeys::icon),
                    textOf(control, checked ? StyleKeys::offText : StyleKeys::text), textColorOr(0x000000));
    drawFocusMark(hdc, rect, control);
}
