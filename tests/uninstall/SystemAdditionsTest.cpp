// The system functions the uninstaller brought: deletion at boot, reading an
// environment variable, removing a registry key left empty; and the removal
// list, which must stay the installer's payload list.

#include "tests/uninstall/PendingBootOperations.h"
#include "script/SystemLibrary.h"
#include "tests/support/TestSupport.h"
#include "runtime/UniqueHandle.h"
#include "tests/uninstall/Utf8Text.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Used by ScriptState's unique_ptr, so the Lua state closes together with the object that owns it.
struct StateCloser {
    void operator()(lua_State* L) const { lua_close(L); }
};

// A state with the standard and system libraries; run() leaves the chunk's
// first result on the stack.
class ScriptState {
public:
    ScriptState() : m_state(luaL_newstate())
    {
        luaL_openlibs(L());
        registerSystemLibrary(L());
    }
    lua_State* L() const { return m_state.get(); }

    // Clearing the stack first means that index -1 is this chunk's result and not one left by an
    // earlier run. A chunk that returns nothing leaves nil there. When loading or running fails,
    // the top of the stack is the error message, which is reported as a test failure.
    bool run(const std::string& chunk)
    {
        lua_settop(L(), 0);
        if (luaL_loadstring(L(), chunk.c_str()) != LUA_OK || lua_pcall(L(), 0, 1, 0) != LUA_OK) {
            ADD_FAILURE() << lua_tostring(L(), -1);
            return false;
        }
        return true;
    }
    bool isNil() const { return lua_isnil(L(), -1); }
    // A result of another type, nil included, reads as false here.
    bool boolean() const { return lua_isboolean(L(), -1) && lua_toboolean(L(), -1); }
    // lua_isstring also accepts numbers, so a result of 5000 reads as "5000".
    std::string text() const { return lua_isstring(L(), -1) ? lua_tostring(L(), -1) : "<not a string>"; }

private:
    std::unique_ptr<lua_State, StateCloser> m_state;
};

// Makes a Lua literal: C:\a becomes "C:\\a", quotes included. Going byte by byte suits UTF-8,
// where no byte of a longer character equals a backslash or a quote. Line breaks are not escaped,
// so the text must not hold any.
std::string luaString(const std::wstring& text)
{
    std::string quoted = "\"";
    for (const char c : utf8Text(text)) {
        if (c == '\\' || c == '"')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// GetTempPathW ends the path with a backslash, so callers append a file name directly.
std::wstring tempFolder()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    return temp;
}

TEST(RemoveFileAtReboot, SchedulesTheFileForDeletionAtTheNextBootAndLeavesItInPlace)
{
    // Declared first so that the list is saved before the script adds to it. Its destructor takes
    // the new entry out again at the end of the test.
    const PendingBootOperations pending;
    const std::wstring file = tempFolder() + L"uninstall 删除 at boot.txt";
    ASSERT_TRUE(TestSupport::writeFileBytes(file, "held", 4));
    ScriptState script;
    ASSERT_TRUE(script.run("return removeFileAtReboot(" + luaString(file) + ")"));
    EXPECT_TRUE(script.boolean());
    EXPECT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(PendingBootOperations::deletes(file));
    DeleteFileW(file.c_str());
}

TEST(RemoveFileAtReboot, AnEmptyPathSchedulesNothing)
{
    const PendingBootOperations pending;
    // Comparing the whole list catches a new entry whatever path it names.
    const std::vector<std::wstring> before = PendingBootOperations::entries();
    ScriptState script;
    ASSERT_TRUE(script.run("return removeFileAtReboot('')"));
    EXPECT_FALSE(script.boolean());
    EXPECT_EQ(PendingBootOperations::entries(), before);
}

TEST(GetEnvVar, ReadsWhatThisProcessSetOrInheritedAndNothingForAnUnsetName)
{
    ScriptState script;
    // Two layers of escaping: four backslashes here are two in the Lua source and one in the
    // value. The folder name also checks that text outside ASCII and a space survive the round
    // trip.
    ASSERT_TRUE(script.run("setEnvVar('VIDORA_TEST_FOLDER', 'C:\\\\安装 目录\\\\') return getEnvVar('VIDORA_TEST_FOLDER')"));
    EXPECT_EQ(script.text(), "C:\\安装 目录\\");
    ASSERT_TRUE(script.run("return getEnvVar('VIDORA_TEST_NEVER_SET')"));
    EXPECT_TRUE(script.isNil());
    // Longer than any fixed buffer a reader might use.
    ASSERT_TRUE(script.run("setEnvVar('VIDORA_TEST_LONG', string.rep('x', 5000)) return #getEnvVar('VIDORA_TEST_LONG')"));
    EXPECT_EQ(script.text(), "5000");
    // The variables belong to the test process, so they are removed (a null value does that)
    // before later tests can see them.
    SetEnvironmentVariableW(L"VIDORA_TEST_FOLDER", nullptr);
    SetEnvironmentVariableW(L"VIDORA_TEST_LONG", nullptr);
}

TEST(RegDeleteEmptyKey, RemovesOnlyAKeyWithNeitherValuesNorSubkeys)
{
    const std::wstring base = L"Software\\VidoraUninstallTest";
    struct Case {
        const char* name;
        const char* fill; // a chunk that fills the key K
        bool removed;
    };
    const Case cases[] = {
        {"empty", "", true},
        {"default value", "regWriteString(HKEY_CURRENT_USER, K, '', 'x')", false},
        {"named value", "regWriteInteger(HKEY_CURRENT_USER, K, 'n', 1)", false},
        {"subkey", "regWriteString(HKEY_CURRENT_USER, K .. '\\\\sub', 'v', 'x')", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptState script;
        // Put before both chunks because a Lua local ends with its chunk.
        const std::string key = "local K = " + luaString(base + L"\\key") + " ";
        // Writing a value creates the key, and deleting that value leaves the key there but empty.
        // The case's own chunk then fills it.
        ASSERT_TRUE(script.run(key + "regWriteString(HKEY_CURRENT_USER, K, 'gone', 'x') "
                               "regDeleteValue(HKEY_CURRENT_USER, K, 'gone') " + c.fill));
        ASSERT_TRUE(script.run(key + "regDeleteEmptyKey(HKEY_CURRENT_USER, K)"));
        HKEY opened = nullptr;
        // `opened` stays null when the key is gone, so `exists` tells whether the call removed it.
        const bool exists = RegOpenKeyExW(HKEY_CURRENT_USER, (base + L"\\key").c_str(), 0, KEY_READ, &opened) == ERROR_SUCCESS;
        const UniqueRegKey keep(opened);
        EXPECT_EQ(exists, !c.removed);
        // Clears the base key with all that is below it, so the next case does not find this one's
        // values.
        RegDeleteTreeW(HKEY_CURRENT_USER, base.c_str());
    }
    ScriptState script;
    ASSERT_TRUE(script.run("regDeleteEmptyKey(HKEY_CURRENT_USER, 'Software\\\\VidoraUninstallNoSuchKey') "
                           "regDeleteEmptyKey(HKEY_CURRENT_USER, '') return true"));
    HKEY opened = nullptr;
    // Neither a missing key nor an empty name may cost the user the Software key.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &opened), ERROR_SUCCESS);
    const UniqueRegKey keep(opened);
}

// The operations of a built worker script (its generated release chunk), as
// "kind name" lines.
std::string operationsOf(const std::wstring& script)
{
    const auto bytes = TestSupport::readFileBytes(script);
    if (!bytes)
        return "<unreadable>";
    const std::string text(bytes->begin(), bytes->end());
    const size_t start = text.find("local release = {");
    // Looks for a closing brace at the very start of a line, which passes over the indented braces
    // of nested tables. The "+ 2" below keeps that line break and brace in the chunk.
    const size_t end = text.find("\n}", start);
    if (start == std::string::npos || end == std::string::npos)
        return "<no release table>";
    // The table is run as Lua instead of being parsed here, and a few lines added after it turn
    // the entries into text. An entry {1, "unins000.exe"} becomes "1 unins000.exe".
    ScriptState state;
    const std::string chunk = text.substr(start, end + 2 - start)
        + " local lines = {} for _, o in ipairs(release.operations) do lines[#lines + 1] = o[1] .. ' ' .. o[2] end"
          " return table.concat(lines, '\\n')";
    return state.run(chunk) ? state.text() : "<does not run>";
}

// What the uninstaller removes is what the installer unpacks, its own file first.
TEST(RemovalList, IsTheInstallersPayloadList)
{
    const std::string installed = operationsOf(INSTALLER_WORKER);
    // Tests that the text starts with this line. It also rules out a marker such as
    // "<unreadable>", which could otherwise compare equal on both sides below.
    EXPECT_EQ(installed.rfind("1 unins000.exe\n", 0), 0u) << installed;
    EXPECT_EQ(operationsOf(UNINSTALLER_WORKER), installed);
}

} // namespace
