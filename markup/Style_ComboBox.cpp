/*
 * Draws the base style first, then the dropBtn image at the right edge and the text in the room
 * that is left.
 */
#include "Style_ComboBox.h"

#include "Image.h"
#include "StyleKeys.h"

void Style_ComboBox::draw(HDC hdc, const RECT& rect, Control& control)
{
    Style::draw(hdc, rect, control);
    RECT textRect = rect;
    if (Image* button = imageOf(StyleKeys::dropBtn)) {
        button->draw(hdc, rect.right - button->width(), (rect.top + rect.bottom - button->height()) / 2);
        // A 20 pixel button takes 22 off the text's right side.
        textRect.right -= button->width() + 2;
    }
    textRect.left += 12;
    drawDcFontText(hdc, textRect, textOf(control, StyleKeys::text), 0x000000);
}
