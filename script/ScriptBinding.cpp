#include "ScriptBinding.h"

#include "HandleNumber.h"
#include "ScriptBookkeeping.h"
#include "ScriptHost.h"
#include "UiSystem.h"
#include "WindowMessageBridge.h"
#include "WindowTimerTable.h"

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
    WindowMessageBridge::unsubscribe(window);
    WindowTimerTable::killAll(window);
    if (lua_State* L = ScriptHost::state()) {
        const HandleNumber handle = handleNumberOf(&window);
        ScriptBookkeeping::removeWindow(L, handle);
        ScriptBookkeeping::removeTimer(L, handle);
    }
}
