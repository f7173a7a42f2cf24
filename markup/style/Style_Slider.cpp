/*
 * Splits the slider at the middle of its thumb, draws a bar on either side and the thumb last, on
 * top of both. The control must implement SliderParts, because without a thumb rectangle there is
 * nothing to split at and nothing is drawn.
 */
#include "markup/style/Style_Slider.h"

#include "ui/AttrKeys.h"
#include "markup/graphics/Image.h"
#include "markup/style/SliderParts.h"

#include "ui/Control.h"

namespace {

// `image` between `left` and `right`, centred vertically with its own height.
void drawBar(HDC hdc, Image* image, int left, int right, const RECT& rect, const RECT& borders)
{
    if (!image)
        return;
    const int top = (rect.top + rect.bottom - image->height()) / 2;
    image->drawNineGrid(hdc, RECT{left, top, right, top + image->height()}, borders);
}

} // namespace

void Style_Slider::draw(HDC hdc, const RECT& rect, Control& control)
{
    const auto* slider = dynamic_cast<const SliderParts*>(&control);
    if (!slider)
        return;
    RECT thumb = slider->thumbRect();
    OffsetRect(&thumb, rect.left, rect.top);
    const RECT borders = rectAttrOr(AttrKeys::scaleGrid, RECT{0, 0, 0, 0});
    // A thumb from 40 to 60 gives 50: the track ends and the bar starts there, so the join lies
    // under the thumb.
    const int centre = (thumb.left + thumb.right) / 2;
    drawBar(hdc, imageOf(AttrKeys::barSkin), centre, rect.right, rect, borders);
    drawBar(hdc, imageOf(AttrKeys::trackSkin), rect.left, centre, rect, borders);

    AttrKey thumbSkin = AttrKeys::thumbUpSkin;
    if (isPressed(control))
        thumbSkin = AttrKeys::thumbDownSkin;
    else if (isChecked(control))
        thumbSkin = AttrKeys::thumbOverSkin;
    if (Image* image = imageOf(thumbSkin))
        image->drawStretched(hdc, thumb);
}
