/*
 * Passes the UI system's destruction notices on to the script's bookkeeping. install() registers
 * one static binding; for a window, the native subscription and timers go first, then the script's
 * records by handle.
 */
#include "script/ScriptBinding.h"

#include "script/HandleNumber.h"
#include "script/ScriptBookkeeping.h"
#include "script/ScriptHost.h"
#include "ui/UiSystem.h"
#include "script/WindowMessageBridge.h"
#include "script/WindowTimerTable.h"

void ScriptBinding::install()
{
    static ScriptBinding binding;
    UiSystem::setScriptBinding(&binding);
}

void ScriptBinding::removeControl(const Control* control)
{
    if (lua_State* L = ScriptHost::state())
        ScriptBookkeeping::removeControl(L, handleNumberOf(control));
}

void ScriptBinding::removeWindow(WindowImpl& window)
{
    // Done whether or not a script state is open.
    WindowMessageBridge::unsubscribe(window);
    WindowTimerTable::killAll(window);
    if (lua_State* L = ScriptHost::state()) {
        const HandleNumber handle = handleNumberOf(&window);
        ScriptBookkeeping::removeWindow(L, handle);
        ScriptBookkeeping::removeTimer(L, handle);
    }
}
