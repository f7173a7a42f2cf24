/*
 * Lays out tab headers in a strip, gives the rest to their pages and switches between them.
 * Measuring has to come first: it moves the pages into the child list and records the strip
 * thickness, from which arranging sets the strip and content rectangles. Painting, hit testing and
 * the slide read those rectangles. All pages are arranged, but only the selected one is painted
 * and can be hit. Selecting raises events whose handlers may delete the control, so the code
 * checks for that before it goes on.
 */
#include "controls/TabControl.h"

#include "controls/TabItem.h"

#include "ui/AttrKeys.h"
#include "ui/ControlRef.h"
#include "ui/EnumWords.h"
#include "ui/EventId.h"

#include <algorithm>

namespace {

// Headers are the TabItem children; the pages placed after them are not.
TabItem* asItem(Control* child)
{
    return dynamic_cast<TabItem*>(child);
}

template <typename Visit>
void forEachItem(const Panel& tabs, Visit visit)
{
    // The next child is read after the visit, so pages that placeContents appends during the walk
    // are met too, and the cast passes over them.
    for (Control* child = tabs.firstChild(); child; child = child->next())
        if (TabItem* item = asItem(child))
            visit(*item);
}

// Spins on the high-resolution counter: a sleep would overshoot a 10 ms frame
// by a whole scheduler tick.
void waitUntil(LONGLONG deadline)
{
    LARGE_INTEGER now;
    do
        QueryPerformanceCounter(&now);
    while (now.QuadPart < deadline);
}

} // namespace

TabControl::Placement TabControl::placement() const
{
    const int32_t word = intAttrOr(AttrKeys::tabPlacement, EnumWords::top.asInt());
    if (word == EnumWords::top.asInt())
        return Placement::Top;
    if (word == EnumWords::left.asInt())
        return Placement::Left;
    return Placement::Other;
}

int TabControl::indexOf(const TabItem* item) const
{
    int index = 0;
    for (Control* child = firstChild(); child; child = child->next(), ++index)
        if (child == item)
            return index;
    return -1;
}

void TabControl::placeContents()
{
    forEachItem(*this, [this](TabItem& item) {
        if (std::unique_ptr<Control> page = item.releaseContentToPlace())
            addChild(std::move(page));
    });
}

SIZE TabControl::measureOverride(int width, int height)
{
    if (!firstChild())
        return {0, 0};
    placeContents();
    m_stripThickness = scaled(intAttrOr(AttrKeys::tabHeight, 0));
    const Placement where = placement();
    if (where == Placement::Other)
        return {0, 0};
    return measureItems(width, height, where == Placement::Top);
}

// Headers add up along the strip, while the pages share one area, so only the largest extent
// counts. Three headers 60 wide on a strip 24 thick, with a largest page of 200 by 100, need
// max(180, 200) by 100 + 24, that is 200 by 124.
SIZE TabControl::measureItems(int width, int height, bool alongTop)
{
    const int t = m_stripThickness;
    LONG headers = 0;
    SIZE largest{0, 0};
    forEachItem(*this, [&](TabItem& item) {
        const SIZE header = alongTop ? item.measure(width, t) : item.measure(t, height);
        headers += alongTop ? header.cx : header.cy;
        if (Control* page = item.content()) {
            const SIZE size = alongTop ? page->measure(width, height - t) : page->measure(width - t, height);
            largest = {std::max(largest.cx, size.cx), std::max(largest.cy, size.cy)};
        }
    });
    if (alongTop)
        return {std::max(headers, largest.cx), largest.cy + t};
    return {t + largest.cx, std::max(headers, largest.cy)};
}

SIZE TabControl::arrangeOverride(int width, int height)
{
    // With nothing selected yet, the first child is chosen if it is a tab. There is no old tab
    // then, so select doesn't slide; the content rectangle is set only further down.
    if (!m_selected) {
        const ControlRef self(this);
        select(asItem(firstChild()));
        if (!self.isLive())
            return {width, height};
    }
    const int t = m_stripThickness;
    const Placement where = placement();
    if (where == Placement::Top) {
        m_stripRect = {0, 0, width, t};
        m_contentRect = {0, t, width, height};
    } else if (where == Placement::Left) {
        m_stripRect = {0, 0, t, height};
        m_contentRect = {t, 0, width, height};
    } else {
        m_stripRect = m_contentRect = {};
        return {width, height};
    }
    arrangeHeaders(where);
    arrangeContents();
    return {width, height};
}

void TabControl::arrangeHeaders(Placement where)
{
    const int t = m_stripThickness;
    int offset = 0;
    forEachItem(*this, [&](TabItem& item) {
        const SIZE size = item.desiredSize();
        if (where == Placement::Top) {
            item.arrange(offset, 0, offset + size.cx, t);
            offset += size.cx;
        } else {
            item.arrange(0, offset, t, offset + size.cy);
            offset += size.cy;
        }
    });
}

void TabControl::arrangeContents()
{
    const RECT& area = m_contentRect;
    forEachItem(*this, [&](TabItem& item) {
        if (Control* page = item.content())
            page->arrange(area.left, area.top, area.right, area.bottom);
    });
}

void TabControl::select(TabItem* item)
{
    if (item == m_selected || (item && item->parent() != this))
        return;
    const ControlRef self(this);
    // Taken while m_selected still names the old tab, to tell later which way to slide; -1 when
    // there was none.
    const int oldIndex = indexOf(m_selected);
    if (TabItem* old = m_selected) {
        const ControlRef deselected(old);
        old->setFlag(ControlFlag::Checked, false);
        Event lost{EventId::ValueChange, EventRouting::Direct};
        old->raiseEvent(lost);
        if (!self.isLive())
            return;
        if (deselected.isLive())
            old->invalidate(true);
    }
    // Changed only after the old tab's event, so handlers of that event still find the old tab
    // selected, though no longer checked.
    m_selected = item;
    if (item) {
        item->setFlag(ControlFlag::Checked, true);
        Event changed{EventId::ValueChange, EventRouting::Direct};
        raiseEvent(changed);
        if (!self.isLive())
            return;
        // A handler may have chosen another tab meanwhile: that one stands.
        Control* page = m_selected == item ? item->content() : nullptr;
        // The first selection and a left strip change pages without a slide; the closing
        // invalidate is enough for them.
        if (page && oldIndex >= 0 && placement() == Placement::Top)
            slide(*page, indexOf(item) > oldIndex);
    }
    invalidate(false);
}

// Blocks the thread for the whole slide, ten steps of 10 ms, so select returns after about 100 ms.
// With a width of 200 the offsets run from 200 through 180 down to 20 when moving left, and from
// -200 through -180 up to -20 when moving right.
void TabControl::slide(Control& page, bool towardLeft)
{
    LARGE_INTEGER frequency;
    LARGE_INTEGER start;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    const RECT& area = m_contentRect;
    const int w = area.right - area.left;
    for (int step = 0; step < kSlideSteps; ++step) {
        // Toward the left the page starts one width to the right and closes
        // in; toward the right it starts one width to the left.
        const int offset = towardLeft ? (kSlideSteps - step) * w / kSlideSteps : step * w / kSlideSteps - w;
        page.arrange(area.left + offset, area.top, area.right + offset, area.bottom);
        page.invalidate(true);
        // Each deadline counts from the start, so a slow step shortens the next wait instead of
        // delaying all later steps.
        waitUntil(start.QuadPart + frequency.QuadPart * kSlideStepMs * (step + 1) / 1000);
    }
    // The last step stops a tenth of the width short; this puts the page exactly in place.
    page.arrange(area.left, area.top, area.right, area.bottom);
    invalidate(false);
}

void TabControl::paint(HDC hdc, const RECT& rect, const RECT& clip)
{
    RECT strip = m_stripRect;
    OffsetRect(&strip, rect.left, rect.top);
    Control::paint(hdc, strip, clip);
    forEachItem(*this, [&](TabItem& item) { Panel::paintChild(item, hdc, rect, clip); });
    if (m_selected && m_selected->content())
        Panel::paintChild(*m_selected->content(), hdc, rect, clip);
}

Control* TabControl::hitTest(int x, int y)
{
    if (!Control::hitTest(x, y))
        return nullptr;
    // The tabs' rectangles are in this control's own space.
    const POINT local{x - rect().left, y - rect().top};
    if (PtInRect(&m_stripRect, local)) {
        // The item itself is returned, not what its own hitTest found inside it, so the whole
        // header acts as one target.
        for (Control* child = lastChild(); child; child = child->prev())
            if (TabItem* item = asItem(child); item && item->hitTest(local.x, local.y))
                return item;
        return this;
    }
    if (!m_selected)
        return this;
    Control* page = m_selected->content();
    return page ? page->hitTest(local.x, local.y) : nullptr;
}
