/*
 * Turns mouse input into Notify events and keeps hover and press state in one set of bits. A press
 * records the part under the cursor; arrows and track then repeat through the timer, while a thumb
 * drag turns each mouse move into a requested position. The owner answers through EnsurePosition,
 * which stores the clamped value and has a parent ScrollPanel move its content. Thumb, track and
 * hit testing all derive from the arrow rectangles set in arrangeOverride, so layout has to come
 * first.
 */
#include "controls/ScrollBar.h"

#include "ui/DpiScale.h"

#include "controls/ScrollPanel.h"

#include "ui/AttrKeys.h"
#include "ui/EventId.h"
#include "ui/IStylePainter.h"
#include "markup/graphics/Image.h"
#include "markup/loader/MarkupSystem.h"
#include "markup/style/Style.h"
#include "ui/UiSystem.h"

#include <algorithm>

namespace {

bool contains(const RECT& rect, POINT point)
{
    return PtInRect(&rect, point) != FALSE;
}

} // namespace

ScrollBar::ScrollBar()
{
    setFlag(ControlFlag::RepaintOnMouse | ControlFlag::CaptureOnPress, true);
    addHandler(EventId::LButtonDown, this, Delegate::forEvent<&ScrollBar::onLButtonDown>());
    addHandler(EventId::MouseMove, this, Delegate::forEvent<&ScrollBar::onMouseMove>());
    addHandler(EventId::LostCapture, this, Delegate::forEvent<&ScrollBar::onLostCapture>());
    addHandler(EventId::MouseLeave, this, Delegate::forEvent<&ScrollBar::onMouseLeave>());
    addHandler(EventId::LButtonUp, this, Delegate::forEvent<&ScrollBar::onLButtonUp>());
}

ScrollBar::~ScrollBar()
{
    m_timer.stop();
}

void ScrollBar::EnsurePosition(int position)
{
    if (!isLive()) {
        OutputDebugStringW(L"ScrollBar::EnsurePosition UnExpected Error.\n");
        return;
    }
    const bool scrollable = m_page < m_range;
    // Done before the early return for an unchanged position, so a new range or page updates the
    // enabled state even when the bar stays where it is.
    if (hasFlag(ControlFlag::Enabled) != scrollable) {
        setFlag(ControlFlag::Enabled, scrollable);
        invalidate(false);
    }
    if (!scrollable)
        position = 0;
    // With range 500 and page 200 the limits are 0 and 300, so a request for 350 ends at 300.
    position = std::min(std::max(position, 0), std::max(m_range - m_page, 0));
    if (position == m_position)
        return;
    // Stored before the panel is called, because scrollContent reads the position back from the
    // bar.
    m_position = position;
    if (auto* panel = dynamic_cast<ScrollPanel*>(parent()))
        panel->scrollContent();
    invalidate(false);
}

std::wstring_view ScrollBar::styleName() const
{
    std::wstring_view name;
    MarkupSystem* markup = MarkupSystem::instance();
    // A style attribute that names no loaded style falls back to the default for the bar's
    // direction.
    if (findTextAttr(AttrKeys::style, name) && markup && markup->getStyle(name))
        return name;
    return m_vertical ? kVerticalStyle : kHorizontalStyle;
}

SIZE ScrollBar::imageSize(std::wstring_view styleName, AttrKey skin, int dpi)
{
    MarkupSystem* markup = MarkupSystem::instance();
    Style* style = markup ? markup->getStyle(styleName) : nullptr;
    std::wstring_view name;
    if (!style || !style->findTextAttr(skin, name))
        return {0, 0};
    const Image* image = markup->resourceRegistry().getImage(name);
    if (!image)
        return {0, 0};
    const SIZE logical = image->logicalSize();
    return {DpiScale::apply(logical.cx, dpi), DpiScale::apply(logical.cy, dpi)};
}

// Centres the arrows across the bar and pins them to its two ends. An arrow without an image gets
// an empty rectangle, and the track then reaches to that end of the bar.
SIZE ScrollBar::arrangeOverride(int width, int height)
{
    const SIZE up = imageSize(styleName(), AttrKeys::upArrowUpSkin, dpi());
    const SIZE down = imageSize(styleName(), AttrKeys::downArrowUpSkin, dpi());
    if (m_vertical) {
        const int upLeft = (width - up.cx) / 2;
        const int downLeft = (width - down.cx) / 2;
        m_upArrow = {upLeft, 0, upLeft + up.cx, up.cy};
        m_downArrow = {downLeft, height - down.cy, downLeft + down.cx, height};
    } else {
        const int upTop = (height - up.cy) / 2;
        const int downTop = (height - down.cy) / 2;
        m_upArrow = {0, upTop, up.cx, upTop + up.cy};
        m_downArrow = {width - down.cx, downTop, width, downTop + down.cy};
    }
    return {width, height};
}

int ScrollBar::trackStart() const
{
    return m_vertical ? m_upArrow.bottom : m_upArrow.right;
}

int ScrollBar::trackLength() const
{
    return (m_vertical ? m_downArrow.top : m_downArrow.left) - trackStart();
}

RECT ScrollBar::thumbRect() const
{
    // Also asked of a bar that a script enabled with nothing to scroll.
    if (m_range <= 0 || m_page >= m_range)
        return {};
    const int track = trackLength();
    // The length is the page's share of the track, with a minimum that keeps it easy to grab. For
    // range 1000, page 200 and track 300 it is 200 * 300 / 1000 + 1 = 61, if the scaled minimum is
    // smaller.
    const int length = std::max(int(int64_t(m_page) * track / m_range) + 1, scaled(kMinThumbLength));
    // Spreads the positions over the track left free by the thumb, so the last position puts its
    // end exactly at the track's end. Continuing the example, position 400 gives 239 * 400 / 800 =
    // 119 past the track start, and position 800 gives 239.
    const int start = trackStart() + int(int64_t(track - length) * m_position / (m_range - m_page));
    const RECT& area = rect();
    if (m_vertical)
        return {0, start, area.right - area.left, start + length};
    return {start, 0, start + length, area.bottom - area.top};
}

// The first flag is the hover bit and the second the pressed bit, four places higher; downArrow
// and thumb are built the same way.
ScrollBarParts::Part ScrollBar::upArrow() const
{
    return {m_upArrow, (m_state & UpArrow) != 0, (m_state & (UpArrow << 4)) != 0};
}

ScrollBarParts::Part ScrollBar::downArrow() const
{
    return {m_downArrow, (m_state & DownArrow) != 0, (m_state & (DownArrow << 4)) != 0};
}

ScrollBarParts::Part ScrollBar::thumb() const
{
    return {thumbRect(), (m_state & Thumb) != 0, (m_state & (Thumb << 4)) != 0};
}

uint32_t ScrollBar::partAt(POINT point) const
{
    if (contains(m_upArrow, point))
        return UpArrow << 4;
    if (contains(m_downArrow, point))
        return DownArrow << 4;
    const RECT thumbArea = thumbRect();
    // Without a thumb the track does not react, and only the arrows can be hit.
    if (IsRectEmpty(&thumbArea))
        return 0;
    if (contains(thumbArea, point))
        return Thumb << 4;
    // The track areas take their extent across the bar from the up arrow, not from the full bar.
    const RECT before = m_vertical ? RECT{m_upArrow.left, m_upArrow.bottom, m_upArrow.right, thumbArea.top}
                                   : RECT{m_upArrow.right, m_upArrow.top, thumbArea.left, m_upArrow.bottom};
    if (contains(before, point))
        return TrackBefore << 4;
    const RECT after = m_vertical ? RECT{m_upArrow.left, thumbArea.bottom, m_upArrow.right, m_downArrow.top}
                                  : RECT{thumbArea.right, m_upArrow.top, m_downArrow.left, m_upArrow.bottom};
    return contains(after, point) ? TrackAfter << 4 : 0;
}

uint32_t ScrollBar::partUnderCursor() const
{
    POINT cursor;
    return cursorPos(cursor) ? partAt(cursor) : 0;
}

void ScrollBar::setState(uint32_t state)
{
    if (state == m_state)
        return;
    m_state = state;
    invalidate(false);
}

void ScrollBar::notify(int code, int position)
{
    Event event{EventId::Notify, EventRouting::Direct, WPARAM(code), LPARAM(position)};
    raiseEvent(event);
}

void ScrollBar::repeatPress()
{
    switch (pressedPart()) {
    case UpArrow << 4:
        notify(LineUp, 0);
        break;
    case DownArrow << 4:
        notify(LineDown, 0);
        break;
    // Paging goes on only while the cursor is still on the pressed side of the thumb, so it pauses
    // once the thumb arrives under the cursor.
    case TrackBefore << 4:
        if (partUnderCursor() == TrackBefore << 4)
            notify(PageUp, 0);
        break;
    case TrackAfter << 4:
        if (partUnderCursor() == TrackAfter << 4)
            notify(PageDown, 0);
        break;
    default:
        break;
    }
}

void ScrollBar::endPress()
{
    m_timer.stop();
    setState(m_state & ~PressedBits);
}

void ScrollBar::onLButtonDown(Control*, Event* event)
{
    event->result = 1;
    POINT cursor;
    if (!cursorPos(cursor))
        return;
    const uint32_t part = partAt(cursor);
    // The pressed part has to be recorded before the timer starts, since the first tick comes from
    // within start and repeatPress looks the part up.
    setState((m_state & ~PressedBits) | part);
    if (part == Thumb << 4) {
        const RECT thumbArea = thumbRect();
        // The distance from the cursor back to the thumb's start; adding it during the drag keeps
        // the grabbed point under the cursor.
        m_dragOffset = m_vertical ? thumbArea.top - cursor.y : thumbArea.left - cursor.x;
    } else if (part) {
        // Starting ticks once at once; the handler may delete the bar.
        m_timer.start();
    }
}

void ScrollBar::onLButtonUp(Control*, Event*)
{
    endPress();
}

void ScrollBar::onMouseMove(Control*, Event*)
{
    POINT cursor;
    if (!cursorPos(cursor))
        return;
    const uint32_t pressed = pressedPart();
    if (!pressed) {
        // partAt returns pressed codes, and shifting by four gives the hover bit: 0x40 for the
        // thumb becomes 0x4.
        setState((m_state & ~HoverBits) | (partAt(cursor) >> 4));
        return;
    }
    if (pressed == Thumb << 4) {
        const RECT thumbArea = thumbRect();
        const int free = trackLength() - (m_vertical ? thumbArea.bottom - thumbArea.top
                                                     : thumbArea.right - thumbArea.left);
        // A thumb that fills the track has nowhere to go, and the division below needs a positive
        // value.
        if (free <= 0)
            return;
        const int along = (m_vertical ? cursor.y : cursor.x) + m_dragOffset - trackStart();
        // The inverse of thumbRect: with 239 free pixels and range - page at 800, a thumb start
        // 119 along the track asks for 800 * 119 / 239 = 398. Dragging past an end gives a value
        // outside the range, which EnsurePosition clamps.
        notify(ThumbTrack, int(int64_t(m_range - m_page) * along / free));
        return;
    }
    // Leaving the pressed part only pauses the repeat; the pressed bit stays, so moving back onto
    // the part starts it again.
    if (partAt(cursor) != pressed)
        m_timer.stop();
    else if (!m_timer.active())
        m_timer.start();
}

void ScrollBar::onLostCapture(Control*, Event*)
{
    // Capture can go without a button-up, so the press ends here too; ending it twice changes
    // nothing.
    endPress();
}

void ScrollBar::onMouseLeave(Control*, Event*)
{
    setState(m_state & ~(UpArrow | DownArrow | Thumb));
}

void ScrollBar::paint(HDC hdc, const RECT& rect, const RECT&)
{
    if (IStylePainter* painter = UiSystem::stylePainter())
        painter->paintStyle(styleName(), hdc, rect, *this);
}

std::wstring_view ScrollBar::className() const
{
    return L"Control";
}
