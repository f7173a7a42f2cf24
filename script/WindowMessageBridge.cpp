/*
 * Links the UI event bus to the script's message handlers. A set of windows mirrors the bus
 * subscriptions, and subscribe and unsubscribe touch the bus only when the set changes. For a
 * notification the bus calls deliver, which runs the window's handler in the Lua state and stores
 * its answer in the event for the sender.
 */
#include "script/WindowMessageBridge.h"

#include "ui/Event.h"
#include "script/HandleNumber.h"
#include "script/ScriptBookkeeping.h"
#include "script/ScriptHost.h"
#include "ui/UiSystem.h"
#include "ui/window/WindowImpl.h"

#include <set>

namespace {

std::set<const WindowImpl*>& subscribedWindows()
{
    static std::set<const WindowImpl*> windows;
    return windows;
}

} // namespace

void WindowMessageBridge::subscribe(WindowImpl& window)
{
    if (subscribedWindows().insert(&window).second)
        UiSystem::subscribe(&window, &deliver);
}

void WindowMessageBridge::unsubscribe(WindowImpl& window)
{
    if (subscribedWindows().erase(&window))
        UiSystem::unsubscribe(&window, &deliver);
}

// The text at wParam goes to the script as it is, UTF-8; `result` stays 0
// so that every other window hears the message too.
void WindowMessageBridge::deliver(void* window, uintptr_t, uintptr_t eventArgument)
{
    Event& event = *reinterpret_cast<Event*>(eventArgument);
    lua_State* L = ScriptHost::state();
    // With no script state the event is left untouched, lParam included.
    if (!L)
        return;
    const int top = lua_gettop(L);
    ScriptBookkeeping::pushWindow(L, handleNumberOf(static_cast<WindowImpl*>(window)));
    const char* text = reinterpret_cast<const char*>(event.wParam);
    event.lParam = LPARAM(ScriptBookkeeping::invokeMessageHandler(L, lua_gettop(L), text ? text : ""));
    // Drops whatever the call left, so repeated notifications cannot grow the Lua stack.
    lua_settop(L, top);
}
