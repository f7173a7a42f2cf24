/*
 * Keeps ControlRefs rather than plain pointers, which makes get() the liveness test of every
 * lookup.
 */
#include "ui/ControlIdMap.h"

void ControlIdMap::insert(int32_t id, Control& control)
{
    m_entries[id] = ControlRef(&control);
}

Control* ControlIdMap::find(int32_t id) const
{
    const auto it = m_entries.find(id);
    return it == m_entries.end() ? nullptr : it->second.get();
}
