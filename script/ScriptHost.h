#pragma once
// The interpreter state of the setup-window script, on the main thread.
// Start-up calls start() and then runScript(L"UI.lua"), which returns when
// the script ends and closes the state.

#include <lua.hpp>

#include <string_view>

class ScriptHost {
public:
    // A new state with the standard libraries, the system library and the
    // registry tables of the bookkeeping protocol. False only when no state
    // could be created. A state still open is closed first.
    static bool start();

    // Runs the named script from activeFileSystem, shows a compile or run
    // error under "错误", then closes the state. True when the script ran to
    // its end; false also when there is no state or no such script.
    static bool runScript(std::wstring_view name);

    // Closes the state if it is open.
    static void close();

    // The open state, or null before start() and after runScript().
    static lua_State* state() { return s_state; }

private:
    static lua_State* s_state;
};
