/*
 * Paints a scroll bar from back to front: the track first, then the arrows and the thumb if the
 * control also implements ScrollBarParts. The parts are given relative to the control's corner, so
 * they are moved to the painting rectangle before drawing. A missing image is skipped and the rest
 * is still drawn.
 */
#include "markup/style/Style_ScrollBar.h"

#include "ui/AttrKeys.h"
#include "markup/graphics/Image.h"
#include "markup/style/ScrollBarParts.h"

#include "ui/Control.h"

namespace {

// A part at left 0, top 20 of a bar painted at 100, 50 lands at 100, 70.
RECT movedBy(RECT part, const RECT& rect)
{
    OffsetRect(&part, rect.left, rect.top);
    return part;
}

// Pressed and hover belong to the single arrow, enabled to the whole bar, so one arrow can look
// pressed while the other stays normal.
AttrKey arrowSkin(const ScrollBarParts::Part& part, bool enabled, AttrKey disabled, AttrKey down, AttrKey over,
                  AttrKey up)
{
    if (!enabled)
        return disabled;
    if (part.pressed)
        return down;
    return part.hover ? over : up;
}

} // namespace

void Style_ScrollBar::draw(HDC hdc, const RECT& rect, Control& control)
{
    using K = AttrKeys;
    paintSkin(hdc, rect, K::barSkin);
    const auto* bar = dynamic_cast<const ScrollBarParts*>(&control);
    if (!bar)
        return;
    const bool enabled = isEnabled(control);

    const ScrollBarParts::Part up = bar->upArrow();
    if (Image* image = imageOf(arrowSkin(up, enabled, K::upArrowDisabledSkin, K::upArrowDownSkin, K::upArrowOverSkin,
                                         K::upArrowUpSkin)))
        image->drawStretched(hdc, movedBy(up.rect, rect));
    const ScrollBarParts::Part down = bar->downArrow();
    if (Image* image = imageOf(arrowSkin(down, enabled, K::downArrowDisabledSkin, K::downArrowDownSkin,
                                         K::downArrowOverSkin, K::downArrowUpSkin)))
        image->drawStretched(hdc, movedBy(down.rect, rect));
    // A disabled bar keeps its track and arrows but shows no thumb.
    if (!enabled)
        return;

    const ScrollBarParts::Part thumb = bar->thumb();
    AttrKey skin = K::thumbUpSkin, icon = K::thumbUpIcon;
    if (thumb.pressed)
        skin = K::thumbDownSkin, icon = K::thumbDownIcon;
    else if (thumb.hover)
        skin = K::thumbOverSkin, icon = K::thumbOverIcon;
    RECT thumbRect = movedBy(thumb.rect, rect);
    // Takes one pixel off the left and right sides; the icon below is centred in this narrowed
    // rectangle.
    InflateRect(&thumbRect, -1, 0);
    if (Image* image = imageOf(skin))
        image->drawNineGrid(hdc, thumbRect, rectAttrOr(K::thumbScaleGrid, RECT{0, 0, 0, 0}));
    if (Image* image = imageOf(icon)) {
        const SIZE drawn = image->drawnSize();
        image->draw(hdc, (thumbRect.left + thumbRect.right - drawn.cx) / 2, (thumbRect.top + thumbRect.bottom - drawn.cy) / 2);
    }
}
