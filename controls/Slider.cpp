/*
 * Turns presses, drags and wheel turns into a clamped value, and that value back into a thumb
 * position for painting and hover. Every input path ends in setValue, which ignores an unchanged
 * value and otherwise stores it, repaints and raises the event last. One thumb image, looked up
 * from the current style on each call, sizes the control, the thumb and the track, so that drawing
 * and dragging agree.
 */
#include "controls/Slider.h"

#include "ui/AttrKeys.h"
#include "ui/EnumWords.h"
#include "ui/EventId.h"
#include "ui/IControlWindow.h"
#include "ui/IStylePainter.h"
#include "markup/loader/MarkupSystem.h"
#include "markup/style/Style.h"
#include "ui/UiSystem.h"

#include <algorithm>

Slider::Slider()
{
    setFlag(ControlFlag::RepaintOnMouse | ControlFlag::CaptureOnPress | ControlFlag::PressClearsFocus |
                ControlFlag::WheelInput,
            true);
    addHandler(EventId::LButtonDown, this, Delegate::forEvent<&Slider::onLButtonDown>());
    addHandler(EventId::MouseMove, this, Delegate::forEvent<&Slider::onMouseMove>());
    addHandler(EventId::MouseLeave, this, Delegate::forEvent<&Slider::onMouseLeave>());
    addHandler(EventId::MouseWheel, this, Delegate::forEvent<&Slider::onMouseWheel>());
}

void Slider::setValue(int value)
{
    // A cursor dragged past either end of the track gives a value below 0 or above the maximum;
    // the clamp pins it to that end.
    value = std::clamp(value, 0, m_maximum);
    if (value == m_value)
        return;
    m_value = value;
    // Before the event: its handlers may delete the slider.
    invalidate(false);
    Event changed{EventId::ValueChange, EventRouting::Direct, 0, 0, 0};
    raiseEvent(changed);
}

bool Slider::isVertical() const
{
    return intAttrOr(AttrKeys::orientation, EnumWords::horizontal.asInt()) == EnumWords::vertical.asInt();
}

std::wstring_view Slider::styleName() const
{
    std::wstring_view name;
    MarkupSystem* markup = MarkupSystem::instance();
    // A style attribute for which getStyle finds nothing counts as absent, and the default name is
    // used.
    if (findTextAttr(AttrKeys::style, name) && markup && markup->getStyle(name))
        return name;
    return kDefaultStyle;
}

Image* Slider::thumbImage() const
{
    MarkupSystem* markup = MarkupSystem::instance();
    Style* style = markup ? markup->getStyle(styleName()) : nullptr;
    std::wstring_view name;
    if (!style || !style->findTextAttr(AttrKeys::thumbUpSkin, name))
        return nullptr;
    return markup->resourceRegistry().getImage(name);
}

SIZE Slider::thumbSize(const Image& thumb) const
{
    // The picture's size in markup units, whichever rendering was picked.
    const SIZE logical = thumb.logicalSize();
    return {scaled(logical.cx), scaled(logical.cy)};
}

// The thumb travels the length less twice its half, the same span that valueAtCursor divides by. A
// slider 210 long with a thumb of 10 has a travel of 200, so value 50 of 100 puts the thumb at
// 100. Without an image the thumb has no length, and no point lies in it.
RECT Slider::thumbRect() const
{
    const Image* thumb = thumbImage();
    const int width = rect().right - rect().left;
    const int height = rect().bottom - rect().top;
    const SIZE size = thumb ? thumbSize(*thumb) : SIZE{0, 0};
    const int thumbWidth = size.cx;
    const int thumbHeight = size.cy;
    if (isVertical()) {
        const int top = (height - 2 * (thumbHeight / 2)) * m_value / m_maximum;
        return {0, top, width, top + thumbHeight};
    }
    const int left = (width - 2 * (thumbWidth / 2)) * m_value / m_maximum;
    return {left, 0, left + thumbWidth, height};
}

bool Slider::valueAtCursor(int& value) const
{
    const Image* thumb = thumbImage();
    RECT area;
    if (!thumb || !windowRect(area))
        return false;
    const POINT cursor = window()->cursorClientPos();
    const bool vertical = isVertical();
    const SIZE size = thumbSize(*thumb);
    const int half = (vertical ? size.cy : size.cx) / 2;
    const int start = (vertical ? area.top : area.left) + half;
    const int end = (vertical ? area.bottom : area.right) - half;
    if (end <= start)
        return false;
    const int along = vertical ? cursor.y : cursor.x;
    // Widened to 64 bits so that the product can't overflow. For a length of 210 and a thumb of
    // 10, a cursor 105 along gives (105 - 5) * 100 / 200 = 50.
    value = int(int64_t(along - start) * m_maximum / (end - start));
    return true;
}

void Slider::paint(HDC hdc, const RECT& rect, const RECT&)
{
    if (IStylePainter* painter = UiSystem::stylePainter())
        painter->paintStyle(styleName(), hdc, rect, *this);
}

SIZE Slider::measureOverride(int width, int height)
{
    const Image* thumb = thumbImage();
    if (!thumb)
        return {width, height};
    const SIZE size = thumbSize(*thumb);
    return isVertical() ? SIZE{size.cx, height} : SIZE{width, size.cy};
}

void Slider::onLButtonDown(Control*, Event* event)
{
    event->result = 1;
    int value;
    if (valueAtCursor(value))
        setValue(value);
}

void Slider::onMouseMove(Control*, Event*)
{
    // During a drag only the value follows the cursor. Nothing touches the slider after setValue,
    // whose handlers may delete it.
    if (hasFlag(ControlFlag::Captured)) {
        int value;
        if (valueAtCursor(value))
            setValue(value);
        return;
    }
    RECT area;
    if (!windowRect(area))
        return;
    RECT thumb = thumbRect();
    OffsetRect(&thumb, area.left, area.top);
    setFlag(ControlFlag::Checked, PtInRect(&thumb, window()->cursorClientPos()) != FALSE);
    invalidate(false);
}

void Slider::onMouseLeave(Control*, Event*)
{
    setFlag(ControlFlag::Checked, false);
}

void Slider::onMouseWheel(Control*, Event* event)
{
    if (!hasFlag(ControlFlag::WheelInput))
        return;
    IControlWindow* host = window();
    if (!host)
        return;
    // Brings the thumb's hover state up to date where it will lie. Asked for
    // first: a ValueChange handler may delete the slider.
    host->refreshHover();
    // A standard wheel notch is 120, so it moves the value by 120 / 60 = 2.
    setValue(m_value + GET_WHEEL_DELTA_WPARAM(event->wParam) / kWheelStep);
}
