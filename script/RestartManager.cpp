/*
 * Asks the Restart Manager which processes use a set of files and turns its answer into executable
 * paths. programsHolding() binds the library at run time, opens a session, registers the files,
 * reads the process list through affectedProcesses() and ends the session; only then does
 * executableOf() look up each path. A failure before the list is complete gives no value, while a
 * process whose path cannot be read is merely left out.
 */
#include "script/RestartManager.h"

#include "runtime/SystemModule.h"
#include "runtime/UniqueHandle.h"

#include <restartmanager.h>
#include <windows.h>

#include <algorithm>

namespace {

using StartSession = DWORD(WINAPI*)(DWORD*, DWORD, WCHAR*);
using EndSession = DWORD(WINAPI*)(DWORD);
using RegisterResources = DWORD(WINAPI*)(DWORD, UINT, LPCWSTR*, UINT, RM_UNIQUE_PROCESS*, UINT, LPCWSTR*);
using GetList = DWORD(WINAPI*)(DWORD, UINT*, UINT*, RM_PROCESS_INFO*, DWORD*);

constexpr int kListAttempts = 4;

// The pointers lead into the loaded module, so they are kept beside its handle and share its
// lifetime.
struct Library {
    UniqueModule module;
    StartSession startSession = nullptr;
    EndSession endSession = nullptr;
    RegisterResources registerResources = nullptr;
    GetList getList = nullptr;

    bool complete() const { return startSession && endSession && registerResources && getList; }
};

// From the system folder only: a library of that name in the setup's own or
// the current folder is never loaded. Systems without it (before Vista) count
// as having no Restart Manager.
Library loadLibrary()
{
    Library library;
    library.module = SystemModule::load(L"rstrtmgr.dll");
    if (!library.module)
        return library;
    HMODULE module = library.module.get();
    library.startSession = SystemModule::function<StartSession>(module, "RmStartSession");
    library.endSession = SystemModule::function<EndSession>(module, "RmEndSession");
    library.registerResources = SystemModule::function<RegisterResources>(module, "RmRegisterResources");
    library.getList = SystemModule::function<GetList>(module, "RmGetList");
    return library;
}

std::wstring executableOf(DWORD processId, const FILETIME& started)
{
    const UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    FILETIME created{}, exited{}, kernel{}, user{};
    // The id may have been given to a new process since the list was made.
    if (!process || !GetProcessTimes(process.get(), &created, &exited, &kernel, &user) ||
        CompareFileTime(&created, &started) != 0)
        return {};
    wchar_t path[MAX_PATH * 2] = {};
    // In: the buffer's capacity in characters. Out: the path's length without the terminator.
    DWORD length = DWORD(std::size(path));
    return QueryFullProcessImageNameW(process.get(), 0, path, &length) ? std::wstring(path, length) : std::wstring();
}

// The list changes while it is read; a few rounds catch up with it.
std::optional<std::vector<RM_PROCESS_INFO>> affectedProcesses(const Library& library, DWORD session)
{
    std::vector<RM_PROCESS_INFO> processes;
    for (int attempt = 0; attempt < kListAttempts; ++attempt) {
        UINT needed = 0;
        // The first round offers no room (count 0), so a non-empty list answers ERROR_MORE_DATA
        // and puts its size in `needed`. With 3 processes, round one resizes to 3 and round two
        // fills them; if a fourth has appeared by then, round three offers 4.
        UINT count = UINT(processes.size());
        DWORD reasons = 0;
        const DWORD result = library.getList(session, &needed, &count, processes.data(), &reasons);
        if (result == ERROR_SUCCESS) {
            // The list may have shrunk since the resize; entries that were not filled are dropped.
            processes.resize(std::min<size_t>(count, processes.size()));
            return processes;
        }
        if (result != ERROR_MORE_DATA)
            return std::nullopt;
        processes.resize(needed);
    }
    return std::nullopt;
}

} // namespace

namespace RestartManager {

std::optional<std::vector<std::wstring>> programsHolding(const std::vector<std::wstring>& files)
{
    const Library library = loadLibrary();
    if (!library.complete())
        return std::nullopt;
    DWORD session = 0;
    WCHAR key[CCH_RM_SESSION_KEY + 1] = {};
    if (library.startSession(&session, 0, key) != ERROR_SUCCESS)
        return std::nullopt;
    std::vector<LPCWSTR> names;
    // Only pointers into `files` are stored, so the strings must stay unchanged until the
    // registration call.
    for (const std::wstring& file : files)
        names.push_back(file.c_str());
    std::optional<std::vector<RM_PROCESS_INFO>> processes;
    if (library.registerResources(session, UINT(names.size()), names.data(), 0, nullptr, 0, nullptr) == ERROR_SUCCESS)
        processes = affectedProcesses(library, session);
    // Reached whether or not registering and listing worked, so a started session is ended before
    // any return.
    library.endSession(session);
    if (!processes)
        return std::nullopt;
    std::vector<std::wstring> programs;
    for (const RM_PROCESS_INFO& process : *processes) {
        const std::wstring path = executableOf(process.Process.dwProcessId, process.Process.ProcessStartTime);
        // Several processes of one program give its path once; the comparison is exact, letter
        // case included.
        if (!path.empty() && std::find(programs.begin(), programs.end(), path) == programs.end())
            programs.push_back(path);
    }
    return programs;
}

} // namespace RestartManager
