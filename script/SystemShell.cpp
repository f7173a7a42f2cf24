// The shell: starting programs, shortcuts, special folders, message boxes.

#include "runtime/ComObjects.h"
#include "script/ScriptValues.h"
#include "runtime/SetupSession.h"
#include "script/SystemFunctions.h"
#include "runtime/UniqueHandle.h"
#include "runtime/WebAddress.h"

#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <string>

namespace {

// Starts programs, opens web addresses, saves shortcuts, finds folders and shows message boxes for
// scripts. A started program's handle passes from shellExecuteEx to pushProgramOutcome, which
// waits at most this many milliseconds and then closes it. The folder lookups end in pushFolder,
// which turns a failed or oversized answer into no result.
constexpr DWORD kProgramWaitMs = 5000;

int pushFolder(lua_State* L, const wchar_t* path, UINT length)
{
    // GetTempPathW and GetSystemDirectoryW return 0 on failure and the needed size when the buffer
    // is too small, so at 260 or more the path was not delivered.
    if (length == 0 || length >= MAX_PATH)
        return 0;
    pushWide(L, std::wstring_view(path, length));
    return 1;
}

int pushSpecialFolder(lua_State* L, int csidl)
{
    wchar_t path[MAX_PATH];
    // TRUE creates the folder when it is missing.
    if (!SHGetSpecialFolderPathW(nullptr, path, csidl, TRUE))
        return 0;
    return pushFolder(L, path, UINT(wcslen(path)));
}

// The result of a program started with SEE_MASK_NOCLOSEPROCESS: true and its
// exit code when it ends within the wait, false while it still runs.
int pushProgramOutcome(lua_State* L, HANDLE started)
{
    const UniqueHandle process(started);
    if (!process) {
        // Handed to a program that was running already: nothing to wait for.
        lua_pushboolean(L, true);
        return 1;
    }
    // Only the wait gives up after five seconds; the program keeps running. A failed wait also
    // gives false.
    if (WaitForSingleObject(process.get(), kProgramWaitMs) != WAIT_OBJECT_0) {
        lua_pushboolean(L, false);
        return 1;
    }
    lua_pushboolean(L, true);
    DWORD exitCode = 0;
    if (!GetExitCodeProcess(process.get(), &exitCode))
        return 1;
    // Exit codes are unsigned here: a program that ends with -8 gives 4294967288.
    lua_pushnumber(L, lua_Number(exitCode));
    return 2;
}

bool saveShortcut(const std::wstring& target, const std::wstring& linkFile)
{
    // Declared first and so destroyed last: COM has to stay initialized until both interface
    // owners below are gone.
    const ComInitialization com;
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return false;
    const UniqueComInterface<IShellLinkW> linkOwner(link);
    link->SetPath(target.c_str());
    IPersistFile* file = nullptr;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))))
        return false;
    const UniqueComInterface<IPersistFile> fileOwner(file);
    return SUCCEEDED(file->Save(linkFile.c_str(), TRUE));
}

} // namespace

namespace SystemFunctions {

int shellExecuteEx(lua_State* L)
{
    // Named locals, because info holds bare pointers into these strings while ShellExecuteExW
    // runs.
    const std::wstring file = wideArgument(L, 1);
    const std::wstring parameters = wideArgument(L, 2);
    const std::wstring verb = wideArgument(L, 3);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = ULONG(integerArgument(L, 5)) | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = verb.c_str();
    info.lpFile = file.c_str();
    info.lpParameters = parameters.c_str();
    info.nShow = int(integerArgument(L, 4));
    if (!ShellExecuteExW(&info)) {
        lua_pushboolean(L, false);
        return 1;
    }
    // hProcess is filled in only when the script's mask asked for it. A mask of 0 gives true at
    // once, a mask of 64 goes on to the wait.
    if (!(info.fMask & SEE_MASK_NOCLOSEPROCESS)) {
        lua_pushboolean(L, true);
        return 1;
    }
    return pushProgramOutcome(L, info.hProcess);
}

int openWebAddress(lua_State* L)
{
    lua_pushboolean(L, WebAddress::open(wideArgument(L, 1)));
    return 1;
}

int createShortCut(lua_State* L)
{
    lua_pushboolean(L, saveShortcut(wideArgument(L, 1), wideArgument(L, 2)));
    return 1;
}

int getAppDataFolder(lua_State* L)
{
    return pushSpecialFolder(L, CSIDL_APPDATA);
}

int getProgramFolder(lua_State* L)
{
    return pushSpecialFolder(L, CSIDL_PROGRAM_FILES);
}

// The desktop shared by all users, whereas getAppDataFolder answers for the current user.
int getDesktopFolder(lua_State* L)
{
    return pushSpecialFolder(L, CSIDL_COMMON_DESKTOPDIRECTORY);
}

int getStartMenuFolder(lua_State* L)
{
    return pushSpecialFolder(L, CSIDL_COMMON_PROGRAMS);
}

int getTempFolder(lua_State* L)
{
    wchar_t path[MAX_PATH];
    return pushFolder(L, path, GetTempPathW(MAX_PATH, path));
}

int getSystemFolder(lua_State* L)
{
    wchar_t path[MAX_PATH];
    return pushFolder(L, path, GetSystemDirectoryW(path, MAX_PATH));
}

// The arguments are text, caption and flags, in that order; the integer from showMessage goes back
// to the script unchanged.
int showMessageBox(lua_State* L)
{
    const std::wstring text = wideArgument(L, 1);
    const std::wstring caption = wideArgument(L, 2);
    lua_pushinteger(L, SetupSession::showMessage(nullptr, text, caption, UINT(integerArgument(L, 3))));
    return 1;
}

} // namespace SystemFunctions
