/*
 * Calls the script's global bookkeeping functions by name and turns their results into C++ values.
 * Each function after createRegistryTables() builds a Call, which pushes the global, appends the
 * arguments in the order written and runs it protected. Those that take stack indices make them
 * absolute first, because the values Call pushes would shift relative ones. Results are popped,
 * except by the push functions, which leave one value for their caller. createRegistryTables() has
 * to come first, or the registry lookups pass nil instead of a table.
 */
#include "script/ScriptBookkeeping.h"

#include "script/ScriptValues.h"
#include "runtime/SetupLog.h"
#include "runtime/Utf8.h"

#include <windows.h>

namespace ScriptBookkeeping {

namespace {

// One call of a script-defined global: pushes the function (read raw, so a
// metatable on the globals cannot intervene), then the arguments, and runs it
// protected. Stack indices given to value() must be absolute.
class Call {
public:
    Call(lua_State* L, const char* function) : m_L(L), m_function(function)
    {
        // The stack grows to [globals], then [globals, name], then [globals, function], and the
        // remove leaves just [function]. A missing global leaves nil here, which shows up as an
        // error only when the call runs.
        lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
        lua_pushstring(L, function);
        lua_rawget(L, -2);
        lua_remove(L, -2);
    }

    Call& registryTable(const char* name)
    {
        lua_getfield(m_L, LUA_REGISTRYINDEX, name);
        return argument();
    }
    Call& value(int index)
    {
        lua_pushvalue(m_L, index);
        return argument();
    }
    Call& handle(HandleNumber handle)
    {
        pushHandleNumber(m_L, handle);
        return argument();
    }
    Call& number(lua_Number number)
    {
        lua_pushnumber(m_L, number);
        return argument();
    }
    Call& text(std::string_view text)
    {
        // Passed with its length, so embedded zero characters survive and no terminator is needed.
        lua_pushlstring(m_L, text.data(), text.size());
        return argument();
    }

    void run() { call(0); }

    // Leaves exactly one value on the stack.
    void runForValue() { call(1); }

    // Gives 0, which names nothing, when the function returns a non-number and also when it fails,
    // since call() then leaves nil to read.
    HandleNumber runForHandle()
    {
        call(1);
        const HandleNumber result = toHandleNumber(m_L, -1);
        lua_pop(m_L, 1);
        return result;
    }

    lua_Integer runForInteger()
    {
        call(1);
        const lua_Integer result = lua_tointeger(m_L, -1);
        lua_pop(m_L, 1);
        return result;
    }

    // Follows Lua's truth rules: only nil and false give false, so a function that returns 0
    // counts as true. A failed call gives false.
    bool runForBoolean()
    {
        call(1);
        const bool result = lua_toboolean(m_L, -1);
        lua_pop(m_L, 1);
        return result;
    }

private:
    // The count must match the values pushed, since lua_pcall finds the function just below that
    // many arguments.
    Call& argument()
    {
        ++m_arguments;
        return *this;
    }

    void call(int results)
    {
        // Function and arguments are gone from the stack either way. On failure the error message
        // is popped and `results` nils take the place of the answers, so runForHandle() and its
        // kin still have one value to read and pop.
        if (lua_pcall(m_L, m_arguments, results, 0) == LUA_OK)
            return;
        reportError();
        for (int i = 0; i < results; ++i)
            lua_pushnil(m_L);
    }

    void reportError()
    {
        // Copied out before the pop, after which Lua may free the message.
        const std::wstring line = toWide(m_function) + L": " + wideArgument(m_L, -1) + L"\n";
        lua_pop(m_L, 1);
        OutputDebugStringW(line.c_str());
        SetupLog::write(L"script error in " + line);
    }

    lua_State* m_L;
    // Not copied: the callers pass string literals, which outlive the call.
    const char* m_function;
    int m_arguments = 0;
};

} // namespace

void createRegistryTables(lua_State* L)
{
    lua_newtable(L);
    lua_setfield(L, LUA_REGISTRYINDEX, kWindowTable);
    lua_newtable(L);
    lua_setfield(L, LUA_REGISTRYINDEX, kTimerTable);
    // The outer table is at -1 until an inner one is pushed on it; it is then at -2, where
    // lua_rawseti stores the inner table and pops it.
    lua_createtable(L, 2, 0);
    lua_newtable(L);
    lua_rawseti(L, -2, 1);
    lua_newtable(L);
    lua_rawseti(L, -2, 2);
    lua_setfield(L, LUA_REGISTRYINDEX, kControlTable);
}

void addControl(lua_State* L, int object, HandleNumber handle)
{
    // With five values on the stack, -1 becomes 5 and still names the object once Call has pushed
    // the function and the table.
    object = lua_absindex(L, object);
    Call(L, "lua_addControl").registryTable(kControlTable).value(object).handle(handle).run();
}

void removeControl(lua_State* L, HandleNumber handle)
{
    Call(L, "lua_removeControl").registryTable(kControlTable).handle(handle).run();
}

void pushControl(lua_State* L, HandleNumber handle)
{
    Call(L, "lua_queryControl").registryTable(kControlTable).handle(handle).runForValue();
}

HandleNumber queryControlHandle(lua_State* L, int object)
{
    object = lua_absindex(L, object);
    return Call(L, "lua_queryControlHandle").registryTable(kControlTable).value(object).runForHandle();
}

void pushControlDispatcher(lua_State* L, int object)
{
    object = lua_absindex(L, object);
    Call(L, "lua_queryControlDispatcher").registryTable(kControlTable).value(object).runForValue();
}

void addWindow(lua_State* L, int object, HandleNumber handle)
{
    object = lua_absindex(L, object);
    Call(L, "lua_addWindow").registryTable(kWindowTable).value(object).handle(handle).run();
}

void removeWindow(lua_State* L, HandleNumber handle)
{
    Call(L, "lua_removeWindow").registryTable(kWindowTable).handle(handle).run();
}

void pushWindow(lua_State* L, HandleNumber handle)
{
    Call(L, "lua_queryWindow").registryTable(kWindowTable).handle(handle).runForValue();
}

HandleNumber queryWindowHandle(lua_State* L, int object)
{
    object = lua_absindex(L, object);
    return Call(L, "lua_queryWindowHandle").registryTable(kWindowTable).value(object).runForHandle();
}

void setMessageHandler(lua_State* L, int object, int function)
{
    object = lua_absindex(L, object);
    function = lua_absindex(L, function);
    Call(L, "lua_setMessageHandler").registryTable(kWindowTable).value(object).value(function).run();
}

lua_Integer invokeMessageHandler(lua_State* L, int object, std::string_view message)
{
    object = lua_absindex(L, object);
    return Call(L, "lua_invokeMessageHandler").registryTable(kWindowTable).value(object).text(message).runForInteger();
}

void setTimer(lua_State* L, HandleNumber timer, int function, HandleNumber window)
{
    function = lua_absindex(L, function);
    Call(L, "lua_setTimer").registryTable(kTimerTable).handle(timer).value(function).handle(window).run();
}

void killTimer(lua_State* L, HandleNumber timer, HandleNumber window)
{
    Call(L, "lua_killTimer").registryTable(kTimerTable).handle(timer).handle(window).run();
}

void removeTimer(lua_State* L, HandleNumber window)
{
    // The window's handle is the sole key passed; which timer records belong to it is the script's
    // to decide.
    Call(L, "lua_removeTimer").registryTable(kTimerTable).handle(window).run();
}

void onTimer(lua_State* L, HandleNumber timer)
{
    Call(L, "lua_onTimer").registryTable(kTimerTable).handle(timer).run();
}

bool addHandler(lua_State* L, int handlerTable, lua_Integer eventId, int function)
{
    handlerTable = lua_absindex(L, handlerTable);
    function = lua_absindex(L, function);
    // The id goes over as a lua_Number; with an integral value it indexes a Lua table just as the
    // integer does.
    return Call(L, "lua_addHandler").value(handlerTable).number(lua_Number(eventId)).value(function).runForBoolean();
}

bool removeHandler(lua_State* L, int handlerTable, lua_Integer eventId, int function)
{
    handlerTable = lua_absindex(L, handlerTable);
    function = lua_absindex(L, function);
    return Call(L, "lua_removeHandler").value(handlerTable).number(lua_Number(eventId)).value(function).runForBoolean();
}

bool invokeHandlers(lua_State* L, int handlerTable, int sender, lua_Integer eventId, lua_Number wParam,
                    lua_Number lParam)
{
    handlerTable = lua_absindex(L, handlerTable);
    sender = lua_absindex(L, sender);
    return Call(L, "lua_invokeHandlers")
        .value(handlerTable)
        .value(sender)
        .number(lua_Number(eventId))
        .number(wParam)
        .number(lParam)
        .runForBoolean();
}

} // namespace ScriptBookkeeping
