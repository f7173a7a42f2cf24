/*
 * Publishes the native system functions to scripts as globals, driven by one table. An entry that
 * isn't logged is registered directly; a logged one is wrapped in a closure over loggedCall, which
 * runs the real function and writes one line about the call. The describe functions turn stack
 * values into text for that line and leave the stack as it was. The script sees the same arguments
 * and results either way.
 */
#include "script/SystemLibrary.h"

#include "runtime/SetupLog.h"
#include "script/SystemFunctions.h"
#include "runtime/Utf8.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace {

// The order of the script interface. The standard libraries are open
// already, so this print replaces theirs. Functions that change the system
// or start a program are logged with their arguments and results.
struct Function {
    // Serves as the global's name and as the start of its log line.
    const char* name;
    lua_CFunction function;
    // Logged arguments appear in full, strings included, so consider what a function is given
    // before setting this.
    bool logged;
};

// A new function needs an entry here and its declaration in SystemFunctions. For a logged entry
// the name matters too: with the prefix "reg", a number as first argument is described as a
// registry root.
constexpr Function kFunctions[] = {
    {"sleep", SystemFunctions::sleep, false},
    {"killProcess", SystemFunctions::killProcess, true},
    {"removeFile", SystemFunctions::removeFile, true},
    {"moveFile", SystemFunctions::moveFile, true},
    {"copyFile", SystemFunctions::copyFile, true},
    {"removeDirectory", SystemFunctions::removeDirectory, true},
    {"createDirectory", SystemFunctions::createDirectory, true},
    {"shellExecuteEx", SystemFunctions::shellExecuteEx, true},
    {"fileExists", SystemFunctions::fileExists, false},
    {"print", SystemFunctions::print, false},
    {"getAppDataFolder", SystemFunctions::getAppDataFolder, false},
    {"getProgramFolder", SystemFunctions::getProgramFolder, false},
    {"getTempFolder", SystemFunctions::getTempFolder, false},
    {"getDesktopFolder", SystemFunctions::getDesktopFolder, false},
    {"getStartMenuFolder", SystemFunctions::getStartMenuFolder, false},
    {"createShortCut", SystemFunctions::createShortCut, true},
    {"reboot", SystemFunctions::reboot, true},
    {"volumeExists", SystemFunctions::volumeExists, false},
    {"directoryEmpty", SystemFunctions::directoryEmpty, false},
    {"setCurrentDirectory", SystemFunctions::setCurrentDirectory, true},
    {"isWOW32", SystemFunctions::isWOW32, false},
    {"isProcessRunning", SystemFunctions::isProcessRunning, false},
    {"showMessageBox", SystemFunctions::showMessageBox, false},
    {"getProcessPath", SystemFunctions::getProcessPath, false},
    {"regQueryString", SystemFunctions::regQueryString, false},
    {"regQueryInteger", SystemFunctions::regQueryInteger, false},
    {"regWriteString", SystemFunctions::regWriteString, true},
    {"regWriteInteger", SystemFunctions::regWriteInteger, true},
    {"regDeleteValue", SystemFunctions::regDeleteValue, true},
    {"regDeleteSubKey", SystemFunctions::regDeleteSubKey, true},
    {"markRestart", SystemFunctions::markRestart, true},
    {"releaseMutex", SystemFunctions::releaseMutex, true},
    {"setEnvVar", SystemFunctions::setEnvVar, true},
    {"isVista", SystemFunctions::isVista, false},
    {"isWin8", SystemFunctions::isWin8, false},
    {"getRunningProcess", SystemFunctions::getRunningProcess, false},
    {"killRunningProcess", SystemFunctions::killRunningProcess, true},
    {"getSystemFolder", SystemFunctions::getSystemFolder, false},
    {"removeFileAtReboot", SystemFunctions::removeFileAtReboot, true},
    {"getEnvVar", SystemFunctions::getEnvVar, false},
    {"regDeleteEmptyKey", SystemFunctions::regDeleteEmptyKey, true},
    {"createPrivateCopy", SystemFunctions::createPrivateCopy, true},
    {"createSecuredDirectory", SystemFunctions::createSecuredDirectory, true},
    {"openWebAddress", SystemFunctions::openWebAddress, true},
    {"beginUpdate", SystemFunctions::beginUpdate, true},
    {"backUpFile", SystemFunctions::backUpFile, true},
    {"backUpFiles", SystemFunctions::backUpFiles, false},
    {"recordComServer", SystemFunctions::recordComServer, true},
    {"rollbackUpdate", SystemFunctions::rollbackUpdate, true},
    {"commitUpdate", SystemFunctions::commitUpdate, true},
    {"getFreeDiskSpace", SystemFunctions::getFreeDiskSpace, false},
    {"getArchiveEntries", SystemFunctions::getArchiveEntries, false},
    {"compareVersions", SystemFunctions::compareVersions, false},
    {"getProgramsHolding", SystemFunctions::getProgramsHolding, false},
    {"getCommandLine", SystemFunctions::getCommandLine, false},
    {"isSilent", SystemFunctions::isSilent, false},
    {"writeLog", SystemFunctions::writeLog, false},
    {"getLogPath", SystemFunctions::getLogPath, false},
    {"setExitCode", SystemFunctions::setExitCode, true},
    {"getExitCode", SystemFunctions::getExitCode, false},
    {"runAndWait", SystemFunctions::runAndWait, true},
};

// The registry roots by name, for the registry functions' first argument.
std::string describeRoot(lua_Integer value)
{
    const struct {
        HKEY root;
        const char* name;
    } roots[] = {{HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},
                 {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
                 {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},
                 {HKEY_USERS, "HKEY_USERS"}};
    // The root handles are compared as signed 32-bit values, so the result is the same in 32-bit
    // and 64-bit builds. HKEY_LOCAL_MACHINE, 0x80000002, matches -2147483646 but not 2147483650; a
    // value without a match is logged as a plain number.
    for (const auto& root : roots)
        if (value == lua_Integer(int32_t(reinterpret_cast<intptr_t>(root.root))))
            return root.name;
    return std::to_string(value);
}

std::string describeValue(lua_State* L, int index, bool isRoot)
{
    // The exact type is tested because lua_isstring would accept numbers too, and lua_tolstring
    // would then change an argument into a string before the real function sees it.
    switch (lua_type(L, index)) {
    case LUA_TSTRING: {
        size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        // The quotes set the string "5" apart from the number 5. Quotes inside the text are not
        // escaped.
        std::string quoted(1, '"');
        quoted.append(text, length).push_back('"');
        return quoted;
    }
    case LUA_TNUMBER:
        if (isRoot)
            return describeRoot(lua_tointeger(L, index));
        return std::to_string(lua_tointeger(L, index));
    case LUA_TBOOLEAN:
        return lua_toboolean(L, index) ? "true" : "false";
    // Tables, functions and nil appear only as their type name.
    default:
        return luaL_typename(L, index);
    }
}

std::string describeValues(lua_State* L, int first, int last, bool firstIsRoot)
{
    std::string text;
    // Both ends are included. With last below first the text is empty, so a call without arguments
    // is logged as "name()".
    for (int i = first; i <= last; ++i) {
        if (i > first)
            text += ", ";
        text += describeValue(L, i, firstIsRoot && i == first);
    }
    return text;
}

// Runs the function in upvalue 1 and logs "name(arguments) -> results"; a
// false first result comes with the system's last error.
int loggedCall(lua_State* L)
{
    const char* name = lua_tostring(L, lua_upvalueindex(2));
    // Compared letter by letter from the front, so a shorter name stops at its terminating zero
    // and nothing beyond it is read.
    const bool registry = name[0] == 'r' && name[1] == 'e' && name[2] == 'g';
    const int arguments = lua_gettop(L);
    // Described now because the call takes the arguments off the stack.
    std::string line = std::string(name) + "(" + describeValues(L, 1, arguments, registry) + ")";
    lua_pushvalue(L, lua_upvalueindex(1));
    // lua_call wants the function below its arguments, so it moves from the top to position 1.
    lua_insert(L, 1);
    // Cleared so that an error left by earlier work is not blamed on this function.
    SetLastError(ERROR_SUCCESS);
    lua_call(L, arguments, LUA_MULTRET);
    // Read at once, before building or writing the line can change it.
    const DWORD error = GetLastError();
    // The function and its arguments are gone by now, so everything on the stack is a result.
    const int results = lua_gettop(L);
    if (results > 0)
        line += " -> " + describeValues(L, 1, results, false);
    // Only false and nil count as failure. A first result of 0 is true in Lua, and a function
    // without results is not treated as failed.
    const bool failed = results > 0 && !lua_toboolean(L, 1);
    if (failed && error != ERROR_SUCCESS)
        line += ": error " + toUtf8(SetupLog::describeError(error));
    SetupLog::writeUtf8(line);
    // The results are still on the stack, untouched, and go to the script as they are.
    return results;
}

} // namespace

void registerSystemLibrary(lua_State* L)
{
    for (const Function& function : kFunctions) {
        lua_pushcfunction(L, function.function);
        if (function.logged) {
            // The push order fixes the upvalues loggedCall reads: the function is 1 and the name
            // is 2. lua_pushcclosure takes both off and leaves the closure, so lua_setglobal finds
            // one value on top in either case.
            lua_pushstring(L, function.name);
            lua_pushcclosure(L, loggedCall, 2);
        }
        lua_setglobal(L, function.name);
    }
    SystemFunctions::registerRegistryRoots(L);
    SystemFunctions::registerExitCodes(L);
}
