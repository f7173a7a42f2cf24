#pragma once
// Window objects: createWindow makes a script window (a shadowed window with
// the tree of a layout) and returns the table through which the script shows,
// moves and ends it, asks the user things, hears the worker and runs timers.

#include <lua.hpp>

namespace ScriptWindowObject {

// The global createWindow; also has the UI system tell the script host of
// destroyed controls and windows.
void registerCreateWindow(lua_State* L);

} // namespace ScriptWindowObject
