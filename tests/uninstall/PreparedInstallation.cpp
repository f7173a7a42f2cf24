/*
 * Puts the product on the machine in three steps: copy the payload tree, run a Lua script that
 * registers it, and write a small user data file. create() chains them in that order and stops at
 * the first that fails. The copy must come first because the script has regsvr32 load files from
 * the target folder. The script calls the functions that registerSystemLibrary() adds to its Lua
 * state and takes the folder and the two options as arguments.
 */
#include "tests/uninstall/PreparedInstallation.h"

#include "script/SystemLibrary.h"
#include "tests/support/TestSupport.h"
#include "runtime/UniqueHandle.h"
#include "tests/uninstall/Utf8Text.h"

#include <lua.hpp>
#include <shlobj.h>

#include <memory>

namespace {

// What the setup window's registration writes, for `path` (ending with a
// backslash), with the options `logon` and `player`; the worker's filter
// registration comes first, as in an installation.
constexpr const char kRegistration[] = R"LUA(
local path, logon, player = ...
local PRODUCT, PROGRAM = "NorvikVidora", "VidoraUI.exe"
local regsvr32 = getSystemFolder() .. "\\regsvr32.exe"
shellExecuteEx(regsvr32, "/s \"" .. path .. "Vidora.ax\"", "open", 0, 64)
regWriteString(HKEY_CURRENT_USER, "Software\\" .. PRODUCT, "InstallPath", path)
regWriteString(HKEY_CURRENT_USER, "Software\\" .. PRODUCT, "Run", path .. PROGRAM)
regWriteString(HKEY_CURRENT_USER, "Software\\" .. PRODUCT, "Version", "4.2.0.99")
regWriteInteger(HKEY_CURRENT_USER, "Software\\" .. PRODUCT, "New", 1)
local policy = "SOFTWARE\\Microsoft\\Internet Explorer\\Low Rights\\ElevationPolicy\\{C961E6E2-8E2B-4E34-A0C4-5C4BE335209F}"
regWriteString(HKEY_LOCAL_MACHINE, policy, "AppName", PROGRAM)
regWriteString(HKEY_LOCAL_MACHINE, policy, "AppPath", path)
regWriteInteger(HKEY_LOCAL_MACHINE, policy, "Policy", 524291)
local command = "\"" .. path .. PROGRAM .. "\" \"%1\""
regWriteString(HKEY_CLASSES_ROOT, "vuviv", "", "URL:Norvik直播专用链")
regWriteString(HKEY_CLASSES_ROOT, "vuviv", "URL Protocol", path .. PROGRAM)
regWriteString(HKEY_CLASSES_ROOT, "vuviv\\shell\\open\\command", "", command)
if player then
    regWriteString(HKEY_CLASSES_ROOT, ".flv", "", "nvflv")
    regWriteString(HKEY_CLASSES_ROOT, "nvflv\\shell\\open\\command", "", command)
    regWriteString(HKEY_CLASSES_ROOT, ".m4a", "", "nvm4a")
    regWriteString(HKEY_CLASSES_ROOT, "nvm4a\\shell\\open\\command", "", command)
end
if logon then
    regWriteString(HKEY_CURRENT_USER, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "NorvikZEde Daemon",
        getAppDataFolder() .. "\\Vidora\\codecs\\trellod.exe")
end
local uninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" .. PRODUCT
regWriteString(HKEY_LOCAL_MACHINE, uninstall, "DisplayIcon", "\"" .. path .. PROGRAM .. "\"")
regWriteString(HKEY_LOCAL_MACHINE, uninstall, "DisplayName", PRODUCT)
regWriteString(HKEY_LOCAL_MACHINE, uninstall, "DisplayVersion", "4.2.0.99")
regWriteString(HKEY_LOCAL_MACHINE, uninstall, "Publisher", "Norvik Interactive Co., Ltd.")
regWriteString(HKEY_LOCAL_MACHINE, uninstall, "UninstallString", "\"" .. path .. "unins000.exe\"")
regWriteString(HKEY_LOCAL_MACHINE, uninstall, "QuietUninstallString", "\"" .. path .. "unins000.exe\" /S")
regWriteString(HKEY_LOCAL_MACHINE, uninstall, "InstallLocation", path)
regWriteString(HKEY_LOCAL_MACHINE, uninstall, "URLInfoAbout", "https://www.norvik-vidora.cn/")
shellExecuteEx(regsvr32, "/s \"" .. path .. "vddumper.dll\"", "open", 0, 64)
local menu = getStartMenuFolder() .. "\\" .. PRODUCT
createDirectory(menu)
local made = createShortCut(path .. PROGRAM, menu .. "\\" .. PRODUCT .. ".lnk")
made = createShortCut(path .. "unins000.exe", menu .. "\\卸载 " .. PRODUCT .. ".lnk") and made
made = createShortCut(path .. PROGRAM, getDesktopFolder() .. "\\" .. PRODUCT .. ".lnk") and made
return made
)LUA";

// Lets the unique_ptr close the Lua state on each way out of registerProduct(), the early return
// included.
struct StateCloser {
    void operator()(lua_State* L) const { lua_close(L); }
};

// Both paths must end with a backslash because names are appended directly: "P\" and the folder
// "codecs" give "P\codecs\". A target folder that exists already is accepted, but CreateDirectoryW
// makes only the last part of a path, so the parent has to be there.
bool copyTree(const std::wstring& from, const std::wstring& to)
{
    CreateDirectoryW(to.c_str(), nullptr);
    WIN32_FIND_DATAW found;
    UniqueFindHandle find(FindFirstFileW((from + L"*").c_str(), &found));
    if (!find)
        return false;
    bool copied = true;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        // The copy stands left of `&& copied`, so the remaining files are still tried after a
        // failure, while one failure is enough to make the final result false. FALSE lets
        // CopyFileW replace a file that is already there.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            copied = copyTree(from + name + L"\\", to + name + L"\\") && copied;
        else
            copied = CopyFileW((from + name).c_str(), (to + name).c_str(), FALSE) && copied;
    } while (FindNextFileW(find.get(), &found));
    return copied;
}

bool registerProduct(const std::wstring& folder, PreparedInstallation::Options options)
{
    const std::unique_ptr<lua_State, StateCloser> state(luaL_newstate());
    lua_State* L = state.get();
    luaL_openlibs(L);
    registerSystemLibrary(L);
    if (luaL_loadstring(L, kRegistration) != LUA_OK)
        return false;
    // The arguments are pushed in the order in which the script's first line unpacks them: path,
    // logon, player. Swapping the two booleans would raise no error but would register the wrong
    // option.
    const std::string path = utf8Text(folder);
    lua_pushlstring(L, path.data(), path.size());
    lua_pushboolean(L, options.launchAtLogon);
    lua_pushboolean(L, options.defaultPlayer);
    // Three arguments go in and one result comes out. That result is the script's `made`, true
    // only if all three shortcuts were created. An error inside the script makes lua_pcall return
    // something other than LUA_OK, and so gives false too.
    return lua_pcall(L, 3, 1, 0) == LUA_OK && lua_toboolean(L, -1);
}

std::wstring appDataFolder()
{
    // The buffer starts zeroed, so a failed lookup gives an empty string.
    wchar_t path[MAX_PATH] = {};
    SHGetSpecialFolderPathW(nullptr, path, CSIDL_APPDATA, FALSE);
    return path;
}

} // namespace

// This must stay inside the settings folder that create() makes, since create() writes the file
// through this path.
std::wstring PreparedInstallation::userDataFile()
{
    return appDataFolder() + L"\\Vidora\\settings\\medialist.json";
}

bool PreparedInstallation::create(const std::wstring& folder, Options options)
{
    // Makes the missing parent folders as well, so one call covers both "Vidora" and "settings". A
    // folder that exists already is no obstacle, as the result is not looked at.
    SHCreateDirectoryExW(nullptr, (appDataFolder() + L"\\Vidora\\settings").c_str(), nullptr);
    const char settings[] = "{\"list\":[]}";
    // The array ends with a zero that does not belong in the file: sizeof is 12, so 11 bytes are
    // written.
    return copyTree(PRODUCT_PAYLOAD_DIR, folder) && registerProduct(folder, options)
        && TestSupport::writeFileBytes(userDataFile(), settings, sizeof settings - 1);
}
