/*
 * Keeps the single interpreter state of the main script and takes it through its whole life.
 * start() builds the state and fills it with libraries and tables; runScript() feeds it one text
 * from activeFileSystem and closes it on every path. Each run therefore needs its own start()
 * before it.
 */
#include "script/ScriptHost.h"

#include "runtime/FileSystem.h"
#include "script/ScriptBookkeeping.h"
#include "script/ScriptWindowObject.h"
#include "runtime/SetupLog.h"
#include "runtime/SetupSession.h"
#include "script/SystemLibrary.h"
#include "runtime/Utf8.h"
#include "script/WorkerScriptHost.h"

#include <windows.h>

#include <string>

lua_State* ScriptHost::s_state = nullptr;

namespace {

std::wstring errorText(lua_State* L)
{
    // lua_isstring also accepts numbers, so error(5) is reported as "5"; a thrown table is
    // reported by its type alone.
    if (lua_isstring(L, -1))
        return toWide(lua_tostring(L, -1));
    return L"(error object is a " + toWide(luaL_typename(L, -1)) + L" value)";
}

// The chunk is named after its own text, so that messages begin with the
// start of the script.
bool runChunk(lua_State* L, const char* text)
{
    const int top = lua_gettop(L);
    // A failed load skips the call, and either failure leaves its message on top, where errorText
    // looks for it.
    const bool ran = luaL_loadstring(L, text) == LUA_OK && lua_pcall(L, 0, LUA_MULTRET, 0) == LUA_OK;
    if (!ran) {
        const std::wstring error = errorText(L);
        SetupLog::write(L"script error: " + error);
        SetupSession::showMessage(nullptr, error, L"错误", MB_OK);
    }
    // Drops the script's return values or the error message.
    lua_settop(L, top);
    return ran;
}

} // namespace

bool ScriptHost::start()
{
    close();
    s_state = luaL_newstate();
    if (!s_state)
        return false;
    luaL_openlibs(s_state);
    registerSystemLibrary(s_state);
    ScriptWindowObject::registerCreateWindow(s_state);
    ScriptBookkeeping::createRegistryTables(s_state);
    WorkerScriptHost::registerStartWork(s_state);
    return true;
}

bool ScriptHost::runScript(std::wstring_view name)
{
    bool ran = false;
    if (s_state && activeFileSystem) {
        size_t size = 0;
        uint8_t* script = activeFileSystem->read(name, &size);
        if (script) {
            ran = runChunk(s_state, reinterpret_cast<const char*>(script));
            activeFileSystem->release(script);
        }
    }
    close();
    return ran;
}

void ScriptHost::close()
{
    if (s_state)
        lua_close(s_state);
    s_state = nullptr;
}
