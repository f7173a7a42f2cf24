/*
 * Keeps the running script timers in one static map, keyed by window address. add hands a timer
 * over, and kill and killAll take timers out of the map before stopping and destroying them. A
 * window without timers has no entry.
 */
#include "script/WindowTimerTable.h"

#include <algorithm>

std::map<const WindowImpl*, WindowTimerTable::Timers>& WindowTimerTable::table()
{
    static std::map<const WindowImpl*, Timers> timers;
    return timers;
}

void WindowTimerTable::add(const WindowImpl& window, std::unique_ptr<LuaWindow::LuaWindowTimer> timer)
{
    table()[&window].push_back(std::move(timer));
}

bool WindowTimerTable::kill(const WindowImpl& window, HandleNumber timerId)
{
    const auto entry = table().find(&window);
    if (entry == table().end())
        return false;
    Timers& timers = entry->second;
    const auto found = std::find_if(timers.begin(), timers.end(), [&](const auto& timer) { return timer->id() == timerId; });
    if (found == timers.end())
        return false;
    // Out of the list before it goes: a timer dies stopped, and the list
    // must not hold it meanwhile.
    std::unique_ptr<LuaWindow::LuaWindowTimer> timer = std::move(*found);
    timers.erase(found);
    // `timers` refers into this entry and must not be used after the erase.
    if (timers.empty())
        table().erase(entry);
    timer->stop();
    return true;
}

void WindowTimerTable::killAll(const WindowImpl& window)
{
    const auto entry = table().find(&window);
    if (entry == table().end())
        return;
    // Stopping works on a local list, so a call back into this table meanwhile cannot upset the
    // loop.
    Timers timers = std::move(entry->second);
    table().erase(entry);
    for (auto& timer : timers)
        timer->stop();
}
