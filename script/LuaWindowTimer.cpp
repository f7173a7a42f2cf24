#include "script/LuaWindowTimer.h"

#include "script/ScriptBookkeeping.h"

namespace LuaWindow {

void LuaWindowTimer::onTimer()
{
    // The script may kill this very timer from its callback: nothing of
    // `this` is touched after the call.
    ScriptBookkeeping::onTimer(m_state, id());
}

} // namespace LuaWindow
