#include "script/ControlEventBridge.h"

#include "ui/Control.h"
#include "script/ScriptBookkeeping.h"
#include "script/ScriptControlObject.h"
#include "script/ScriptHost.h"

void ControlEventBridge::subscribe(Control& control, int32_t eventId)
{
    control.addHandler(eventId, &control, &deliver);
}

void ControlEventBridge::unsubscribe(Control& control, int32_t eventId)
{
    control.removeHandler(eventId, &control, &deliver);
}

// The handlers are those of the control the bridge sits on, which for a
// routed event is an ancestor of the sender; they all see the sender.
void ControlEventBridge::deliver(void* owner, uintptr_t senderArgument, uintptr_t eventArgument)
{
    lua_State* L = ScriptHost::state();
    if (!L)
        return;
    Event& event = *reinterpret_cast<Event*>(eventArgument);
    const int top = lua_gettop(L);
    ScriptControlObject::push(L, reinterpret_cast<Control*>(senderArgument));
    const int sender = lua_gettop(L);
    ScriptControlObject::push(L, static_cast<Control*>(owner));
    ScriptBookkeeping::pushControlDispatcher(L, lua_gettop(L));
    const int handlers = lua_gettop(L);
    const bool handled = ScriptBookkeeping::invokeHandlers(L, handlers, sender, event.id, lua_Number(event.wParam),
                                                           lua_Number(event.lParam));
    event.result = handled ? 1 : 0;
    lua_settop(L, top);
}
