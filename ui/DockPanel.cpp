/*
 * Lays children out against the panel's edges in two passes that walk them in the same order.
 * Measuring adds up what the docked children use on each axis; arranging then gives each child a
 * strip cut from the space its predecessors left. The arrange pass reads the desired sizes the
 * measure pass produced, so measuring has to come first.
 */
#include "ui/DockPanel.h"

#include "ui/AttrKeys.h"
#include "ui/EnumWords.h"

#include <algorithm>

namespace {

enum class Edge { Left, Top, Right, Bottom, Other };

// Without a "dock" attribute a child docks left; a word that is no edge
// counts as none of them (measure adds nothing for it, arrange docks it to
// the bottom).
Edge dockEdge(const Control& child)
{
    int32_t dock;
    if (!child.findIntAttr(AttrKeys::dock, dock) || dock == EnumWords::left.asInt())
        return Edge::Left;
    if (dock == EnumWords::top.asInt())
        return Edge::Top;
    if (dock == EnumWords::right.asInt())
        return Edge::Right;
    if (dock == EnumWords::bottom.asInt())
        return Edge::Bottom;
    return Edge::Other;
}

} // namespace

SIZE DockPanel::measureOverride(int width, int height)
{
    int usedWidth = 0, usedHeight = 0, maxWidth = 0, maxHeight = 0;
    for (Control* child = firstChild(); child; child = child->next()) {
        // Each child is offered only what earlier ones left over, never less than 0. A child with
        // an unknown dock word is measured too, because arranging needs its desired size.
        const SIZE desired = child->measure(std::max(width - usedWidth, 0), std::max(height - usedHeight, 0));
        switch (dockEdge(*child)) {
        case Edge::Left:
        case Edge::Right:
            // A side child needs its height on top of the rows already used. A left child of 30x20
            // followed by a top child of 50x10 gives a width of max(30, 30 + 50) = 80 and a height
            // of max(10, 20) = 20.
            maxHeight = std::max<int>(maxHeight, usedHeight + desired.cy);
            usedWidth += desired.cx;
            break;
        case Edge::Top:
        case Edge::Bottom:
            maxWidth = std::max<int>(maxWidth, usedWidth + desired.cx);
            usedHeight += desired.cy;
            break;
        case Edge::Other:
            break;
        }
    }
    return {std::max(usedWidth, maxWidth), std::max(usedHeight, maxHeight)};
}

SIZE DockPanel::arrangeOverride(int width, int height)
{
    int usedLeft = 0, usedTop = 0, usedRight = 0, usedBottom = 0;
    for (Control* child = firstChild(); child; child = child->next()) {
        RECT slot{usedLeft, usedTop, width - usedRight, height - usedBottom};
        const SIZE desired = child->desiredSize();
        // The last child keeps the whole remaining slot, so neither its dock nor its desired size
        // counts here. Visibility is not looked at: a hidden last child still takes that place.
        if (child->next()) {
            switch (dockEdge(*child)) {
            case Edge::Left:
                slot.right = usedLeft + desired.cx;
                usedLeft += desired.cx;
                break;
            case Edge::Top:
                slot.bottom = usedTop + desired.cy;
                usedTop += desired.cy;
                break;
            case Edge::Right:
                usedRight += desired.cx;
                // Keeps the slot from starting left of the space already taken. With width 100, 80
                // used on the left and a child 30 wide, it runs from 80 to 110, keeping its width
                // and passing the panel's edge.
                slot.left = std::max(usedLeft, width - usedRight);
                slot.right = slot.left + desired.cx;
                break;
            case Edge::Bottom:
            case Edge::Other:
                usedBottom += desired.cy;
                slot.top = std::max(usedTop, height - usedBottom);
                slot.bottom = slot.top + desired.cy;
                break;
            }
        }
        child->arrange(slot.left, slot.top, slot.right, slot.bottom);
    }
    return {width, height};
}
