// Processes: by executable path, the installer's own, the shared list.

#include "runtime/ProductProcesses.h"
#include "script/ScriptValues.h"
#include "script/SystemFunctions.h"
#include "runtime/UniqueHandle.h"

#include <psapi.h>
#include <tlhelp32.h>

#include <string>

namespace {

constexpr DWORD kQueryAccess = PROCESS_QUERY_INFORMATION | PROCESS_VM_READ;
constexpr DWORD kTerminateAccess = SYNCHRONIZE | kQueryAccess | PROCESS_TERMINATE;
constexpr UINT kTerminatedExitCode = UINT(-8);
constexpr DWORD kTerminationWaitMs = 10000;

std::wstring mainModulePath(HANDLE process)
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameExW(process, nullptr, path, MAX_PATH);
    return std::wstring(path, length);
}

// Calls `visit` with every process that can be opened with `access` and
// whose main module path equals `path` ignoring case, until it returns false.
template <typename Visit>
void forEachProcessAt(const std::wstring& path, DWORD access, Visit visit)
{
    UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        UniqueHandle process(OpenProcess(access, FALSE, entry.th32ProcessID));
        if (!process)
            continue;
        const std::wstring modulePath = mainModulePath(process.get());
        if (modulePath.empty() || lstrcmpiW(modulePath.c_str(), path.c_str()) != 0)
            continue;
        if (!visit(process.get()))
            return;
    }
}

} // namespace

namespace SystemFunctions {

int killProcess(lua_State* L)
{
    forEachProcessAt(wideArgument(L, 1), kTerminateAccess, [](HANDLE process) {
        if (TerminateProcess(process, kTerminatedExitCode))
            WaitForSingleObject(process, kTerminationWaitMs);
        return true;
    });
    return 0;
}

int isProcessRunning(lua_State* L)
{
    bool found = false;
    forEachProcessAt(wideArgument(L, 1), kQueryAccess, [&found](HANDLE) {
        found = true;
        return false;
    });
    if (!found)
        return 0;
    lua_pushboolean(L, true);
    return 1;
}

int getProcessPath(lua_State* L)
{
    const std::wstring path = mainModulePath(GetCurrentProcess());
    if (path.empty())
        return 0;
    pushWide(L, path);
    return 1;
}

// The entries of the shared list that name a program of the product running
// from the install folder (the argument) or the codecs folder, each followed
// by ";"; nothing when there is none.
int getRunningProcess(lua_State* L)
{
    std::wstring text;
    for (const std::wstring& entry : runningListedEntries(wideArgument(L, 1)))
        text += entry + L";";
    if (text.empty())
        return 0;
    pushWide(L, text);
    return 1;
}

int killRunningProcess(lua_State* L)
{
    killListedProcesses(wideArgument(L, 1));
    return 0;
}

} // namespace SystemFunctions
