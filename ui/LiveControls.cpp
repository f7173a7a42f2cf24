/*
 * Records attached controls by address together with their serial, so a pointer can be checked by
 * lookup alone.
 */
#include "ui/LiveControls.h"

#include "ui/Control.h"

#include <unordered_map>

namespace {

std::unordered_map<const Control*, uint64_t>& liveControls()
{
    static std::unordered_map<const Control*, uint64_t> controls;
    return controls;
}

} // namespace

void LiveControls::insert(const Control& control)
{
    // Overwrites the serial of any entry already at this address.
    liveControls()[&control] = control.serial();
}

void LiveControls::erase(const Control& control)
{
    liveControls().erase(&control);
}

bool LiveControls::contains(const Control* control)
{
    return liveControls().contains(control);
}

bool LiveControls::contains(const Control* control, uint64_t serial)
{
    const auto& controls = liveControls();
    const auto it = controls.find(control);
    // If the address now belongs to serial 9, a stale reference carrying serial 7 is rejected.
    return it != controls.end() && it->second == serial;
}
