/*
 * Maintains a doubly linked list of owned children and carries painting, hit testing and
 * attachment down to them. Child rectangles are relative to the panel, so painting adds the
 * parent's origin on the way down and hit testing subtracts it. Painting first searches from the
 * top for a child that hides everything beneath it.
 */
#include "ui/Panel.h"

#include "ui/SavedDcState.h"

Panel::Panel()
{
    setFlag(ControlFlag::IsPanel, true);
}

Panel::~Panel()
{
    // Unlinking moves m_lastChild back, which advances the loop, and leaves the child without a
    // parent by the time its destructor runs.
    while (Control* child = m_lastChild) {
        unlink(*child);
        delete child;
    }
}

namespace {

// The child's rectangle on the device, for a parent drawn at `parentRect`.
RECT deviceRectOf(const Control& child, const RECT& parentRect)
{
    // A child at (10, 5) in a parent drawn at (100, 200) lands at (110, 205).
    RECT device = child.rect();
    OffsetRect(&device, parentRect.left, parentRect.top);
    return device;
}

} // namespace

void Panel::paint(HDC hdc, const RECT& rect, const RECT& clip)
{
    Control* first = topCoveringChild(rect, clip);
    if (!first) {
        Control::paint(hdc, rect, clip);
        // Nothing covers the clip, so the panel's own look goes down first and then every child.
        first = m_firstChild;
    }
    for (Control* child = first; child; child = child->next())
        paintChild(*child, hdc, rect, clip);
}

bool Panel::coversOpaquely(const RECT& rect, const RECT& area)
{
    return topCoveringChild(rect, area) != nullptr;
}

Control* Panel::topCoveringChild(const RECT& rect, const RECT& area) const
{
    for (Control* child = m_lastChild; child; child = child->prev()) {
        if (!child->isShown())
            continue;
        const RECT device = deviceRectOf(*child, rect);
        RECT inside;
        // The child must contain the whole area and also vouch for its opacity. A nested panel
        // answers by running this same search on its own children. An empty area is covered by
        // nobody, since IntersectRect fails.
        if (IntersectRect(&inside, &device, &area) && EqualRect(&inside, &area) && child->coversOpaquely(device, area))
            return child;
    }
    return nullptr;
}

void Panel::paintChild(Control& child, HDC hdc, const RECT& parentRect, const RECT& clip)
{
    if (!child.isShown())
        return;
    const RECT device = deviceRectOf(child, parentRect);
    RECT visible;
    if (!IntersectRect(&visible, &device, &clip))
        return;
    // The clip already set on the context contains `visible`, so
    // intersecting with it selects exactly `visible`.
    SavedDcState saved(hdc);
    IntersectClipRect(hdc, visible.left, visible.top, visible.right, visible.bottom);
    child.paint(hdc, device, visible);
}

Control* Panel::hitTest(int x, int y)
{
    // An invisible or mouse-transparent panel hides its whole subtree.
    if (!Control::hitTest(x, y))
        return nullptr;
    // The point arrives in the parent's coordinates: x = 50 in a panel whose left is 20 becomes 30
    // for its children.
    const int innerX = x - rect().left;
    const int innerY = y - rect().top;
    for (Control* child = m_lastChild; child; child = child->prev())
        if (Control* hit = child->hitTest(innerX, innerY))
            return hit;
    // No child was hit, so the panel itself takes the point.
    return this;
}

std::wstring_view Panel::className() const
{
    return L"Panel";
}

Control* Panel::addChild(std::unique_ptr<Control> owned)
{
    Control* child = owned.release();
    child->m_prev = m_lastChild;
    child->m_next = nullptr;
    if (m_lastChild)
        m_lastChild->m_next = child;
    else
        m_firstChild = child;
    m_lastChild = child;
    child->m_parent = this;
    ++m_childCount;
    // Attaching waits until the child is fully linked, so its parent and siblings are already in
    // place.
    if (IControlWindow* host = window())
        child->attach(*host);
    return child;
}

std::unique_ptr<Control> Panel::removeChild(Control& child)
{
    if (child.m_parent != this)
        return nullptr;
    // Detaching comes before unlinking, while the child can still reach its parent.
    if (isLive())
        child.detach();
    unlink(child);
    return std::unique_ptr<Control>(&child);
}

Control* Panel::childAt(int index) const
{
    if (index < 0)
        return nullptr;
    Control* child = m_firstChild;
    // An index past the end runs the walk off the list and gives null.
    for (; child && index > 0; --index)
        child = child->next();
    return child;
}

// A missing neighbour means the panel's own end pointer is updated instead, so removing an only
// child nulls both ends. The child is neither detached nor freed here.
void Panel::unlink(Control& child)
{
    (child.m_prev ? child.m_prev->m_next : m_firstChild) = child.m_next;
    (child.m_next ? child.m_next->m_prev : m_lastChild) = child.m_prev;
    child.m_prev = nullptr;
    child.m_next = nullptr;
    child.m_parent = nullptr;
    --m_childCount;
}
