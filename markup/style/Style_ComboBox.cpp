/*
 * Layers the drop button and then the text over the base skin.
 */
#include "markup/style/Style_ComboBox.h"

#include "ui/AttrKeys.h"
#include "markup/graphics/Image.h"

void Style_ComboBox::draw(HDC hdc, const RECT& rect, Control& control)
{
    Style::draw(hdc, rect, control);
    RECT textRect = rect;
    if (Image* button = imageOf(AttrKeys::dropBtn)) {
        button->draw(hdc, rect.right - button->width(), (rect.top + rect.bottom - button->height()) / 2);
        // Keeps the text 2 pixels clear of the button; without the image it may run to the right
        // edge.
        textRect.right -= button->width() + 2;
    }
    textRect.left += 12;
    drawDcFontText(hdc, textRect, textOf(control, AttrKeys::text), 0x000000);
}
