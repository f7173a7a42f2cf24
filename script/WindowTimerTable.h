#pragma once
// The script timers of every script window, owned here from setTimer until
// killTimer or the window's destruction. UI thread only.

#include "script/HandleNumber.h"
#include "script/LuaWindowTimer.h"

#include <map>
#include <memory>
#include <vector>

class WindowImpl;

class WindowTimerTable {
public:
    // Takes the timer; it keeps running.
    static void add(const WindowImpl& window, std::unique_ptr<LuaWindow::LuaWindowTimer> timer);
    // Stops and destroys the window's timer with that id; false when the
    // window has none such.
    static bool kill(const WindowImpl& window, HandleNumber timerId);
    // Stops and destroys all of the window's timers.
    static void killAll(const WindowImpl& window);

private:
    using Timers = std::vector<std::unique_ptr<LuaWindow::LuaWindowTimer>>;
    static std::map<const WindowImpl*, Timers>& table();
};
