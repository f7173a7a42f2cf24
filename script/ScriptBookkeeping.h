#pragma once
// The host's calls into the bookkeeping functions that every script of the
// UI state defines (lua_addControl, lua_queryWindow, ...). The host keeps no
// record of script objects itself: each call passes the registry table the
// script keeps its records in, or a control's handler table.
//
// Object, function and table arguments are stack indices of the caller's
// values; handles are handle numbers. A call whose function is missing or
// raises an error is reported to the debugger output and answers as if the
// function had returned nothing, so that no error unwinds native frames.

#include "script/HandleNumber.h"

#include <lua.hpp>

#include <string_view>

namespace ScriptBookkeeping {

inline constexpr const char* kWindowTable = "__window";
inline constexpr const char* kTimerTable = "__timer";
inline constexpr const char* kControlTable = "__control";

// Creates the three registry tables: __window and __timer empty, __control
// holding two empty tables at index 1 and 2.
void createRegistryTables(lua_State* L);

void addControl(lua_State* L, int object, HandleNumber handle);
void removeControl(lua_State* L, HandleNumber handle);
// Pushes the control's object, or nil.
void pushControl(lua_State* L, HandleNumber handle);
HandleNumber queryControlHandle(lua_State* L, int object);
// Pushes the control's handler table, or nil.
void pushControlDispatcher(lua_State* L, int object);

void addWindow(lua_State* L, int object, HandleNumber handle);
void removeWindow(lua_State* L, HandleNumber handle);
// Pushes the window's object, or nil.
void pushWindow(lua_State* L, HandleNumber handle);
HandleNumber queryWindowHandle(lua_State* L, int object);
void setMessageHandler(lua_State* L, int object, int function);
// The handler's answer to a worker message; non-numbers give 0.
lua_Integer invokeMessageHandler(lua_State* L, int object, std::string_view message);

void setTimer(lua_State* L, HandleNumber timer, int function, HandleNumber window);
void killTimer(lua_State* L, HandleNumber timer, HandleNumber window);
void removeTimer(lua_State* L, HandleNumber window);
void onTimer(lua_State* L, HandleNumber timer);

// True when `function` is the first handler for the event id.
bool addHandler(lua_State* L, int handlerTable, lua_Integer eventId, int function);
// True when no handler is left for the event id.
bool removeHandler(lua_State* L, int handlerTable, lua_Integer eventId, int function);
// True when a handler reported the event as handled.
bool invokeHandlers(lua_State* L, int handlerTable, int sender, lua_Integer eventId, lua_Number wParam,
                    lua_Number lParam);

} // namespace ScriptBookkeeping
