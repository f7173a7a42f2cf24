/*
 * Gives scripts a global createWindow and the methods of the table it returns. A method call
 * passes through windowMethod, which turns the table into a handle number, and windowOf turns that
 * number back into the native window. Timers and message handlers have two halves, a native one
 * and an entry in the script's bookkeeping, and the methods here keep both in step. The native
 * window, not the script table, owns the window object.
 */
#include "script/ScriptWindowObject.h"

#include "script/LuaWindowTimer.h"
#include "script/ScriptBinding.h"
#include "script/ScriptBookkeeping.h"
#include "script/ScriptControlObject.h"
#include "script/ScriptObjects.h"
#include "script/ScriptValues.h"
#include "runtime/SetupSession.h"
#include "ui/window/ShadowedWindow.h"
#include "script/WindowMessageBridge.h"
#include "script/WindowTimerTable.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

namespace ScriptWindowObject {

namespace {

using ScriptObjects::windowMethod;

// The result is dereferenced unchecked, so pass only a nonzero number just obtained from the
// bookkeeping, as windowMethod and showDialog do.
WindowImpl& windowOf(HandleNumber self)
{
    return *objectOfHandleNumber<WindowImpl>(self);
}

int getRoot(lua_State* L, HandleNumber self)
{
    ScriptControlObject::push(L, windowOf(self).root());
    return 1;
}

int getChild(lua_State* L, HandleNumber self)
{
    // The id is cut to 32 bits. A null control reaches the script as nil.
    ScriptControlObject::push(L, windowOf(self).findControl(int32_t(integerArgument(L, 2))));
    return 1;
}

// Screen positions are the system's pixels, as getPosition gives them back,
// not markup units: a point on the screen has no window's DPI to scale by.
int setPosition(lua_State* L, HandleNumber self)
{
    windowOf(self).moveTo(int(integerArgument(L, 2)), int(integerArgument(L, 3)));
    return 0;
}

int getPosition(lua_State* L, HandleNumber self)
{
    const RECT rect = windowOf(self).screenRect();
    lua_pushinteger(L, rect.left);
    lua_pushinteger(L, rect.top);
    return 2;
}

int centerScreen(lua_State*, HandleNumber self)
{
    windowOf(self).centerWindow();
    return 0;
}

int browseForFolder(lua_State* L, HandleNumber self)
{
    // With nothing picked the method returns no value, which a script's assignment reads as nil.
    const std::optional<std::wstring> picked = windowOf(self).browseForFolder(wideArgument(L, 2));
    if (!picked)
        return 0;
    pushWide(L, *picked);
    return 1;
}

// The window is gone when the loop returns: only the result is left.
int showDialog(lua_State* L, HandleNumber self)
{
    HWND owner = nullptr;
    // No owner, nil and a window the script no longer knows all leave the owner null, and the
    // dialog is shown all the same.
    if (!lua_isnoneornil(L, 2))
        if (const HandleNumber ownerHandle = ScriptBookkeeping::queryWindowHandle(L, 2))
            owner = windowOf(ownerHandle).hwnd();
    lua_pushinteger(L, windowOf(self).showDialog(owner));
    return 1;
}

int runHidden(lua_State* L, HandleNumber self)
{
    lua_pushinteger(L, windowOf(self).runHidden());
    return 1;
}

int endDialog(lua_State* L, HandleNumber self)
{
    windowOf(self).endDialog(int(integerArgument(L, 2)));
    return 0;
}

int updateLayout(lua_State*, HandleNumber self)
{
    windowOf(self).updateLayout();
    return 0;
}

int setMessageHandler(lua_State* L, HandleNumber self)
{
    // Stack positions 1 and 2 are the window's table and the handler. The handler is recorded
    // before the window is subscribed, so it is in place when the bridge starts to deliver.
    ScriptBookkeeping::setMessageHandler(L, 1, 2);
    WindowMessageBridge::subscribe(windowOf(self));
    return 0;
}

int setIcon(lua_State* L, HandleNumber self)
{
    // The number is an icon resource id in the running executable: setIcon(101) loads icon 101
    // from it.
    windowOf(self).setIcon(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(integerArgument(L, 2))));
    return 0;
}

int setTitle(lua_State* L, HandleNumber self)
{
    windowOf(self).setTitle(wideArgument(L, 2));
    return 0;
}

// Needs no window: the cursor belongs to the thread.
int setCursor(lua_State* L)
{
    // With a null module the number means a system cursor, such as 32649 for the hand.
    SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(integerArgument(L, 2))));
    return 0;
}

int showWindow(lua_State* L, HandleNumber self)
{
    windowOf(self).show(int(integerArgument(L, 2)));
    return 0;
}

int showMessageBox(lua_State* L, HandleNumber self)
{
    const std::wstring text = wideArgument(L, 2);
    const std::wstring caption = wideArgument(L, 3);
    const UINT style = UINT(integerArgument(L, 4));
    // The window's own box is handed over as a callable. It captures locals by reference, so it
    // must not be kept beyond this call.
    lua_pushinteger(L, SetupSession::showMessage(text, caption,
                                                 [&] { return windowOf(self).showMessageBox(text, caption, style); }));
    return 1;
}

// Starting runs the timer once before the script knows its id; that tick
// finds no entry and calls nothing.
int setTimer(lua_State* L, HandleNumber self)
{
    auto timer = std::make_unique<LuaWindow::LuaWindowTimer>(L);
    timer->setInterval(UINT(integerArgument(L, 2)));
    timer->start();
    // Read before the next line moves the timer away and leaves the pointer null.
    const HandleNumber id = timer->id();
    WindowTimerTable::add(windowOf(self), std::move(timer));
    // Position 3 holds the script's callback. The same id goes to the native table, to the
    // bookkeeping and back to the script, which needs it for killTimer.
    ScriptBookkeeping::setTimer(L, id, 3, self);
    pushHandleNumber(L, id);
    return 1;
}

int killTimer(lua_State* L, HandleNumber self)
{
    // Expects the id that setTimer returned. Both halves are ended: without the second call the
    // script's entry would stay behind after its timer.
    const HandleNumber id = toHandleNumber(L, 2);
    WindowTimerTable::kill(windowOf(self), id);
    ScriptBookkeeping::killTimer(L, id, self);
    return 0;
}

// Wrapped entries do nothing for a table whose window is gone; setCursor stands unwrapped because
// it uses no window. The null pair ends the list, and luaL_setfuncs would read past the array
// without it.
const luaL_Reg windowMethods[] = {
    {"getRoot", windowMethod<getRoot>},
    {"getChild", windowMethod<getChild>},
    {"setPosition", windowMethod<setPosition>},
    {"getPosition", windowMethod<getPosition>},
    {"centerScreen", windowMethod<centerScreen>},
    {"browseForFolder", windowMethod<browseForFolder>},
    {"showDialog", windowMethod<showDialog>},
    {"endDialog", windowMethod<endDialog>},
    {"runHidden", windowMethod<runHidden>},
    {"updateLayout", windowMethod<updateLayout>},
    {"setMessageHandler", windowMethod<setMessageHandler>},
    {"setIcon", windowMethod<setIcon>},
    {"setTitle", windowMethod<setTitle>},
    {"setCursor", setCursor},
    {"showWindow", windowMethod<showWindow>},
    {"showMessageBox", windowMethod<showMessageBox>},
    {"setTimer", windowMethod<setTimer>},
    {"killTimer", windowMethod<killTimer>},
    {nullptr, nullptr},
};

int createWindow(lua_State* L)
{
    // Arguments are counted, not tested: createWindow(layout) gets WS_POPUP, while
    // createWindow(layout, nil) counts as two and gets style 0.
    const DWORD style = lua_gettop(L) >= 2 ? DWORD(integerArgument(L, 2)) : WS_POPUP;
    auto window = std::make_unique<ShadowedWindow>(wideArgument(L, 1));
    // On failure the unique_ptr still owns the object and deletes it, and the script gets no
    // value.
    if (!window->create(0, style, 0, 0, 0, 0, nullptr))
        return 0;
    // From here on the native window owns the object.
    WindowImpl* created = window.release();
    ScriptObjects::pushObjectTable(L, {windowMethods});
    // The new table is on top of the stack, so lua_gettop gives its index. The call must leave it
    // there, as it is also the return value. The number is made from a WindowImpl pointer, the
    // type windowOf converts back to.
    ScriptBookkeeping::addWindow(L, lua_gettop(L), handleNumberOf(created));
    return 1;
}

} // namespace

void registerCreateWindow(lua_State* L)
{
    // Done before the global exists, so that no script can make a window ahead of it.
    ScriptBinding::install();
    lua_pushcfunction(L, createWindow);
    lua_setglobal(L, "createWindow");
}

} // namespace ScriptWindowObject
