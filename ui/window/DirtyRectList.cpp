/*
 * Stores a new rectangle in the cheapest way that fits: ignore it if covered, drop the entries it
 * covers, merge it with a neighbour, or append it. Entries may overlap and their order is not
 * kept.
 */
#include "ui/window/DirtyRectList.h"

#include <algorithm>

namespace {

bool contains(const RECT& outer, const RECT& inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

// Same left and right edges with touching or overlapping vertical extents,
// or the same top and bottom with touching or overlapping horizontal ones.
bool mergeInto(RECT& target, const RECT& rect)
{
    // Rectangles 0,0,100,50 and 0,50,100,80 share both side edges and touch at 50, giving
    // 0,0,100,80.
    if (target.left == rect.left && target.right == rect.right && target.top <= rect.bottom &&
        rect.top <= target.bottom) {
        target.top = std::min(target.top, rect.top);
        target.bottom = std::max(target.bottom, rect.bottom);
        return true;
    }
    if (target.top == rect.top && target.bottom == rect.bottom && target.left <= rect.right &&
        rect.left <= target.right) {
        target.left = std::min(target.left, rect.left);
        target.right = std::max(target.right, rect.right);
        return true;
    }
    return false;
}

} // namespace

DirtyRectList::AddResult DirtyRectList::add(const RECT& rect)
{
    for (int i = 0; i < m_count; ++i)
        if (contains(m_rects[i], rect))
            return AddResult::Covered;
    for (int i = 0; i < m_count;) {
        // The last entry fills the gap, so i stays put to test it too.
        if (contains(rect, m_rects[i]))
            m_rects[i] = m_rects[--m_count];
        else
            ++i;
    }
    for (int i = 0; i < m_count; ++i)
        if (mergeInto(m_rects[i], rect))
            return AddResult::Merged;
    // A drop above would have freed a slot, so Full leaves the list unchanged.
    if (m_count == kCapacity)
        return AddResult::Full;
    m_rects[m_count++] = rect;
    return AddResult::Appended;
}
