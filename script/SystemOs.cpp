// The installer's process and the operating system.

#include "runtime/InstallerMutex.h"
#include "runtime/RestartMarker.h"
#include "script/ScriptValues.h"
#include "script/SystemFunctions.h"
#include "script/SystemLibrary.h"
#include "runtime/UniqueHandle.h"

#include <string>

namespace {

// Gives scripts pauses, debug output, environment variables, Windows version checks and a restart.
// The script functions return how many results they pushed, so returning 0 hands the script
// nothing. The restart goes through this process-wide pointer, so a replacement has to be set
// before reboot runs.
ExitWindowsCall s_exitWindows = ExitWindowsEx;

// Programs that hang are ended, the others may still save their data.
constexpr UINT kRebootFlags = EWX_REBOOT | EWX_FORCEIFHUNG;
constexpr DWORD kRebootReason =
    SHTDN_REASON_MAJOR_APPLICATION | SHTDN_REASON_MINOR_INSTALLATION | SHTDN_REASON_FLAG_PLANNED;

void enableShutdownPrivilege(HANDLE token)
{
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid);
    AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
}

OSVERSIONINFOW systemVersion()
{
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof(version);
    GetVersionExW(&version);
    return version;
}

bool isNtAfterXp(const OSVERSIONINFOW& version)
{
    return version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion > 5;
}

} // namespace

void setExitWindowsCall(ExitWindowsCall call)
{
    s_exitWindows = call ? call : ExitWindowsEx;
}

namespace SystemFunctions {

int sleep(lua_State* L)
{
    // The conversion to unsigned turns -1 into INFINITE, a sleep that never ends.
    Sleep(DWORD(integerArgument(L, 1)));
    return 0;
}

int print(lua_State* L)
{
    OutputDebugStringW(wideArgument(L, 1).c_str());
    return 0;
}

int reboot(lua_State*)
{
    HANDLE opened = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &opened)) {
        MessageBoxW(nullptr, L"重启电脑失败，原因：提升权限失败。请手动重启电脑。", nullptr, MB_OK);
        return 0;
    }
    const UniqueHandle token(opened);
    enableShutdownPrivilege(token.get());
    // A privilege that could not be enabled surfaces here as a failed call, and the error number
    // goes into the message.
    if (s_exitWindows(kRebootFlags, kRebootReason))
        return 0;
    const std::wstring message =
        L"重启电脑失败，原因：" + std::to_wstring(int(GetLastError())) + L"。 请手动重启电脑。";
    MessageBoxW(nullptr, message.c_str(), nullptr, MB_OK);
    return 0;
}

int isWOW32(lua_State* L)
{
    wchar_t folder[MAX_PATH];
    // The call fails with this error on 32-bit Windows, so true means a 32-bit system. The error
    // is read only after a result of 0, because a success may leave an older one in place.
    lua_pushboolean(L, GetSystemWow64DirectoryW(folder, MAX_PATH) == 0 &&
                           GetLastError() == ERROR_CALL_NOT_IMPLEMENTED);
    return 1;
}

int markRestart(lua_State*)
{
    writeRestartMarker();
    return 0;
}

int releaseMutex(lua_State*)
{
    InstallerMutex::release();
    return 0;
}

int setEnvVar(lua_State* L)
{
    // Changes this process's environment only; programs it starts later inherit it by default.
    SetEnvironmentVariableW(wideArgument(L, 1).c_str(), wideArgument(L, 2).c_str());
    return 0;
}

// The variable as this process sees it (set here or inherited); nothing when
// it is not set.
int getEnvVar(lua_State* L)
{
    const std::wstring name = wideArgument(L, 1);
    // Without a buffer the call returns the size including the terminator, with one the length
    // without it: "abc" gives 4, then 3. A variable set to empty text gives 1, then 0, and so
    // counts as not set.
    std::wstring value(GetEnvironmentVariableW(name.c_str(), nullptr, 0), L'\0');
    if (value.empty())
        return 0;
    const DWORD length = GetEnvironmentVariableW(name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0 || length >= value.size())
        return 0;
    value.resize(length);
    pushWide(L, value);
    return 1;
}

int isVista(lua_State* L)
{
    lua_pushboolean(L, isNtAfterXp(systemVersion()));
    return 1;
}

int isWin8(lua_State* L)
{
    const OSVERSIONINFOW version = systemVersion();
    // Version 6.1 (Windows 7) gives false, 6.2 gives true.
    lua_pushboolean(L, isNtAfterXp(version) && version.dwMinorVersion > 1);
    return 1;
}

} // namespace SystemFunctions
