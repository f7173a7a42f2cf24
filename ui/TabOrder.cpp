/*
 * Walks the control tree depth first and answers questions about what the walk meets. next gathers
 * the tab stops into a fresh list on each call, so no order is stored that could go stale; marked
 * keeps the first match. Both give null for a root that is not live.
 */
#include "ui/TabOrder.h"

#include "ui/Control.h"
#include "ui/ControlFlag.h"
#include "ui/Panel.h"

#include <algorithm>
#include <vector>

namespace {

// Calls `visit` on every shown, enabled control in document order; hidden
// branches are skipped whole.
template <typename Visit>
void forEachReachable(Control& control, Visit&& visit)
{
    if (!control.isShown())
        return;
    // A disabled panel is not visited itself, but the walk still goes on to its children.
    if (control.hasFlag(ControlFlag::Enabled))
        visit(control);
    if (!control.hasFlag(ControlFlag::IsPanel))
        return;
    for (Control* child = static_cast<Panel&>(control).firstChild(); child; child = child->next())
        forEachReachable(*child, visit);
}

} // namespace

bool TabOrder::isReachable(const Control& control)
{
    return control.isLive() && control.hasFlag(ControlFlag::Enabled) && control.isShownWithParents();
}

Control* TabOrder::next(Control& root, const Control* from, bool backwards)
{
    std::vector<Control*> stops;
    if (root.isLive())
        forEachReachable(root, [&stops](Control& control) {
            if (control.hasFlag(ControlFlag::TabStop))
                stops.push_back(&control);
        });
    if (stops.empty())
        return nullptr;
    const auto found = std::find(stops.begin(), stops.end(), from);
    if (found == stops.end())
        return backwards ? stops.back() : stops.front();
    const size_t index = size_t(found - stops.begin());
    const size_t count = stops.size();
    // Adding count before subtracting keeps the unsigned index from wrapping below zero: with 3
    // stops, backwards from 0 gives (0 + 3 - 1) % 3 = 2.
    return stops[backwards ? (index + count - 1) % count : (index + 1) % count];
}

Control* TabOrder::marked(Control& root, AttrKey key)
{
    Control* result = nullptr;
    if (root.isLive())
        forEachReachable(root, [&result, key](Control& control) {
            // The walk cannot be cut short, so later matches are ignored here.
            if (!result && control.intAttrOr(key, 0) == 1)
                result = &control;
        });
    return result;
}
