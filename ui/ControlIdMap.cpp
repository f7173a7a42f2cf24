#include "ControlIdMap.h"

#include "Control.h"
#include "LiveControls.h"

void ControlIdMap::insert(int32_t id, Control& control)
{
    m_entries[id] = {&control, control.serial()};
}

Control* ControlIdMap::find(int32_t id) const
{
    const auto it = m_entries.find(id);
    if (it == m_entries.end() || !LiveControls::contains(it->second.control, it->second.serial))
        return nullptr;
    return it->second.control;
}
