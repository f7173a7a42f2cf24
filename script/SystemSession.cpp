// The setup run: its command line, log and exit code.

#include "runtime/ExitCode.h"
#include "runtime/ResultChannel.h"
#include "script/ScriptValues.h"
#include "runtime/SetupLog.h"
#include "runtime/SetupSession.h"
#include "script/SystemFunctions.h"

#include <optional>

namespace SystemFunctions {

// A table of the options: the upper-case name to its value, or to true for
// an option without "=".
int getCommandLine(lua_State* L)
{
    lua_newtable(L);
    for (const CommandLine::Option& option : SetupSession::commandLine().options()) {
        pushWide(L, option.name);
        if (option.value)
            pushWide(L, *option.value);
        else
            lua_pushboolean(L, true);
        lua_settable(L, -3);
    }
    return 1;
}

int writeLog(lua_State* L)
{
    size_t length = 0;
    const char* text = lua_isstring(L, 1) ? lua_tolstring(L, 1, &length) : "";
    SetupLog::writeUtf8(std::string_view(text, length));
    return 0;
}

// Nothing while no log is open.
int getLogPath(lua_State* L)
{
    const std::wstring path = SetupLog::path();
    if (path.empty())
        return 0;
    pushWide(L, path);
    return 1;
}

int setExitCode(lua_State* L)
{
    SetupSession::setExitCode(int(integerArgument(L, 1)));
    return 0;
}

int getExitCode(lua_State* L)
{
    lua_pushinteger(L, SetupSession::exitCode());
    return 1;
}

// Runs a program that reports its result before it ends (a copy of this
// one) and waits for that result; nothing when it could not start.
int runAndWait(lua_State* L)
{
    const std::optional<int> result = ResultChannel::runAndWait(wideArgument(L, 1), wideArgument(L, 2));
    if (!result)
        return 0;
    lua_pushinteger(L, *result);
    return 1;
}

int isSilent(lua_State* L)
{
    lua_pushboolean(L, SetupSession::silent());
    return 1;
}

void registerExitCodes(lua_State* L)
{
    lua_newtable(L);
    for (const ExitCode::Name& name : ExitCode::kNames) {
        lua_pushinteger(L, name.code);
        lua_setfield(L, -2, name.name);
    }
    lua_setglobal(L, "exitCode");
}

} // namespace SystemFunctions
