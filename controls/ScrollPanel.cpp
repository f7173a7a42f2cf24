/*
 * Lays out one content child with the scroll bars it needs and moves it as they scroll. Each
 * arrangement throws the old bars away, decides which are needed while measuring the content,
 * creates them, places the content and then restores the earlier positions. Scrolling runs through
 * the bar: its Notify event reaches onBarNotify, which asks for a new position with
 * EnsurePosition, and the bar calls back into scrollContent if that position changed.
 */
#include "controls/ScrollPanel.h"

#include "controls/ScrollBar.h"

#include "ui/AttrKeys.h"
#include "ui/EnumWords.h"
#include "ui/EventId.h"
#include "ui/LayoutLimits.h"

#include <algorithm>

Control* ScrollPanel::content() const
{
    Control* first = firstChild();
    // The content has to be the first child. With no content a bar may come first, which is why
    // the bars are ruled out here.
    return first && first != m_verticalBar && first != m_horizontalBar ? first : nullptr;
}

int ScrollPanel::verticalBarThickness() const
{
    const SIZE bar = ScrollBar::imageSize(ScrollBar::kVerticalStyle, AttrKeys::barSkin, dpi());
    return bar.cx > 0 ? bar.cx : scaled(kDefaultThickness);
}

int ScrollPanel::horizontalBarThickness() const
{
    const SIZE bar = ScrollBar::imageSize(ScrollBar::kHorizontalStyle, AttrKeys::barSkin, dpi());
    return bar.cy > 0 ? bar.cy : scaled(kDefaultThickness);
}

std::unique_ptr<ScrollBar> ScrollPanel::makeScrollBar()
{
    return std::make_unique<ScrollBar>();
}

void ScrollPanel::removeBars()
{
    // Both members are cleared before the first removal, so code that runs during it finds no bar
    // through them.
    for (ScrollBar* bar : {std::exchange(m_verticalBar, nullptr), std::exchange(m_horizontalBar, nullptr)})
        if (bar)
            removeChild(*bar);
}

// Which bars the content needs in (width, height). A mode that is not
// "never" measures as "auto"; "always" shows its bar whatever the content.
void ScrollPanel::decideBars(int width, int height, int32_t vertical, int32_t horizontal)
{
    const int32_t never = EnumWords::never.asInt();
    m_verticalShown = vertical == EnumWords::always.asInt();
    m_horizontalShown = horizontal == EnumWords::always.asInt();
    Control* inner = content();
    if (!inner)
        return;
    const int verticalThickness = verticalBarThickness();
    const int horizontalThickness = horizontalBarThickness();
    if (vertical != never && horizontal != never) {
        // Measured without limits, since the content can scroll both ways. One bar may call for
        // the other: in a view of 200 by 100 with bars 16 thick, content of 250 by 90 needs the
        // horizontal bar, and the 84 left in height then calls for the vertical one.
        const SIZE size = inner->measure(kUnboundedSize, kUnboundedSize);
        if (size.cx > width) {
            m_horizontalShown = true;
            m_verticalShown = m_verticalShown || size.cy > height - horizontalThickness;
        } else if (size.cy > height) {
            m_verticalShown = true;
            m_horizontalShown = m_horizontalShown || size.cx > width - verticalThickness;
        }
    } else if (horizontal != never) {
        m_horizontalShown = m_horizontalShown || inner->measure(kUnboundedSize, height).cx > width;
        // The bar takes height from the view, so the content is measured again for what is left,
        // and arrangeOverride then reads the matching desired size. With "always" the first
        // measure is skipped and only this one runs.
        if (m_horizontalShown)
            inner->measure(kUnboundedSize, height - horizontalThickness);
    } else if (vertical != never) {
        m_verticalShown = m_verticalShown || inner->measure(width, kUnboundedSize).cy > height;
        if (m_verticalShown)
            inner->measure(width - verticalThickness, kUnboundedSize);
    } else {
        inner->measure(width, height);
    }
}

ScrollBar* ScrollPanel::addBar(bool vertical, const RECT& area)
{
    std::unique_ptr<ScrollBar> made = makeScrollBar();
    made->setVertical(vertical);
    made->addHandler(EventId::Notify, this, Delegate::forEvent<&ScrollPanel::onNotify>());
    auto* bar = static_cast<ScrollBar*>(addChild(std::move(made)));
    // Arranged at once, because the arrow rectangles that the thumb and hit testing rely on are
    // set there.
    bar->measure(area.right - area.left, area.bottom - area.top);
    bar->arrange(area.left, area.top, area.right, area.bottom);
    return bar;
}

SIZE ScrollPanel::arrangeOverride(int width, int height)
{
    // Read before removeBars, since the new bars start at 0.
    const int verticalPosition = m_verticalBar ? m_verticalBar->position() : 0;
    const int horizontalPosition = m_horizontalBar ? m_horizontalBar->position() : 0;
    removeBars();
    decideBars(width, height, intAttrOr(AttrKeys::scrollvertical, EnumWords::automatic.asInt()),
               intAttrOr(AttrKeys::scrollhorizontal, EnumWords::never.asInt()));

    // A bar's thickness comes off the view, so a width of 300 with a vertical bar of 16 leaves
    // 284. When both bars show, each stops at the view's edge and the corner between them stays
    // free.
    const int viewWidth = width - (m_verticalShown ? verticalBarThickness() : 0);
    const int viewHeight = height - (m_horizontalShown ? horizontalBarThickness() : 0);
    if (m_verticalShown)
        m_verticalBar = addBar(true, {viewWidth, 0, width, viewHeight});
    if (m_horizontalShown)
        m_horizontalBar = addBar(false, {0, viewHeight, viewWidth, height});

    m_contentRect = {0, 0, viewWidth, viewHeight};
    if (Control* inner = content()) {
        const SIZE desired = inner->desiredSize();
        // The content gets at least the whole view, so a range is never below its page; when the
        // two are equal the bar has nothing to scroll.
        m_contentRect = {0, 0, std::max<int>(desired.cx, viewWidth), std::max<int>(desired.cy, viewHeight)};
        inner->arrange(m_contentRect.left, m_contentRect.top, m_contentRect.right, m_contentRect.bottom);
    }
    if (m_verticalBar) {
        m_verticalBar->setRange(m_contentRect.bottom - m_contentRect.top);
        m_verticalBar->setPage(viewHeight);
        // A new bar is at 0, so this moves nothing and only brings its enabled state in line with
        // the range and page just set.
        m_verticalBar->EnsurePosition(m_verticalBar->position());
    }
    if (m_horizontalBar) {
        m_horizontalBar->setRange(m_contentRect.right - m_contentRect.left);
        m_horizontalBar->setPage(viewWidth);
        m_horizontalBar->EnsurePosition(m_horizontalBar->position());
    }
    // Scrolling survives a re-layout, clamped to the new range.
    if (m_verticalBar)
        m_verticalBar->EnsurePosition(verticalPosition);
    if (m_horizontalBar)
        m_horizontalBar->EnsurePosition(horizontalPosition);
    return {width, height};
}

void ScrollPanel::relayout()
{
    const RECT& area = rect();
    if (!isLive() || IsRectEmpty(&area))
        return;
    // Runs the arrangement directly at the current size, leaving the panel's own rectangle as it
    // is.
    arrangeOverride(area.right - area.left, area.bottom - area.top);
    invalidate(false);
}

void ScrollPanel::scrollContent()
{
    Control* inner = content();
    if (!inner)
        return;
    const int dx = m_horizontalBar ? m_horizontalBar->position() : 0;
    const int dy = m_verticalBar ? m_verticalBar->position() : 0;
    // Offsets start from the unscrolled rectangle, so they do not add up over calls: content from
    // 0 to 500 at vertical position 120 lies from -120 to 380. Its size stays the same.
    inner->arrange(m_contentRect.left - dx, m_contentRect.top - dy, m_contentRect.right - dx,
                   m_contentRect.bottom - dy);
    invalidate(false);
}

// Requests may overshoot, as EnsurePosition clamps them: with range 500 and page 200, a page down
// from 150 asks for 350 and ends at 300.
void ScrollPanel::onBarNotify(ScrollBar& bar, int code, int position)
{
    switch (code) {
    case ScrollBar::LineUp:
        return bar.EnsurePosition(bar.position() - scaled(kLineStep));
    case ScrollBar::LineDown:
        return bar.EnsurePosition(bar.position() + scaled(kLineStep));
    case ScrollBar::PageUp:
        return bar.EnsurePosition(bar.position() - bar.page());
    case ScrollBar::PageDown:
        return bar.EnsurePosition(bar.position() + bar.page());
    case ScrollBar::ThumbTrack:
        return bar.EnsurePosition(position);
    default:
        return;
    }
}

void ScrollPanel::onNotify(Control* sender, Event* event)
{
    // Only this panel's own bars get through, which is what makes the cast to ScrollBar valid.
    if (sender && (sender == m_verticalBar || sender == m_horizontalBar))
        onBarNotify(static_cast<ScrollBar&>(*sender), int(event->wParam), int(event->lParam));
}
