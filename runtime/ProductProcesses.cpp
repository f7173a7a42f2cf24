#include "ProductProcesses.h"

#include "SharedProcessList.h"
#include "UniqueHandle.h"

#include <shlobj.h>
#include <tlhelp32.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr UINT kStoppedExitCode = UINT(-8);
constexpr DWORD kStopWaitMs = 10000;

template <typename Visit>
void forEachProcess(Visit visit)
{
    UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry))
        visit(entry);
}

bool equalsIgnoringCase(std::wstring_view a, std::wstring_view b)
{
    return CompareStringOrdinal(a.data(), int(a.size()), b.data(), int(b.size()), TRUE) == CSTR_EQUAL;
}

std::wstring_view fileNamePart(std::wstring_view path)
{
    const size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring_view::npos ? path : path.substr(cut + 1);
}

std::wstring withBackslashes(std::wstring_view path)
{
    std::wstring out(path);
    std::replace(out.begin(), out.end(), L'/', L'\\');
    return out;
}

bool hasImagePath(HANDLE process, std::wstring_view path)
{
    std::wstring image(32768, L'\0');
    DWORD length = DWORD(image.size());
    if (!QueryFullProcessImageNameW(process, 0, image.data(), &length))
        return false;
    image.resize(length);
    return equalsIgnoringCase(image, path);
}

// Who a process runs as: its token's user and its session.
struct ProcessOwner {
    std::vector<BYTE> user;
    DWORD session = 0;

    bool operator==(const ProcessOwner& other) const
    {
        return session == other.session && EqualSid(PSID(user.data()), PSID(other.user.data()));
    }
};

std::optional<ProcessOwner> ownerOf(HANDLE process)
{
    HANDLE opened = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &opened))
        return std::nullopt;
    UniqueHandle token(opened);
    DWORD size = 0;
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    std::vector<BYTE> user(size);
    if (size == 0 || !GetTokenInformation(token.get(), TokenUser, user.data(), size, &size))
        return std::nullopt;
    ProcessOwner owner;
    if (!ProcessIdToSessionId(GetProcessId(process), &owner.session))
        return std::nullopt;
    // Keep only the SID itself, so that owners compare by value.
    const PSID sid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
    const auto* sidBytes = static_cast<const BYTE*>(sid);
    owner.user.assign(sidBytes, sidBytes + GetLengthSid(sid));
    return owner;
}

void stopProcess(HANDLE process)
{
    if (TerminateProcess(process, kStoppedExitCode))
        WaitForSingleObject(process, kStopWaitMs);
}

// Anyone running at low integrity may write the shared list, and the
// installer runs elevated: an entry reaches only the installer's own user's
// processes in its own session, and a path entry only that executable.
void endListedEntry(const std::wstring& entry, const ProcessOwner& self)
{
    OutputDebugStringW(entry.c_str());
    const std::wstring name(fileNamePart(entry));
    OutputDebugStringW(name.c_str());
    if (name.size() >= MAX_PATH)
        return; // longer than any executable file name
    const bool byPath = name.size() != entry.size();
    const std::wstring path = withBackslashes(entry);
    forEachProcess([&](const PROCESSENTRY32W& candidate) {
        if (!equalsIgnoringCase(candidate.szExeFile, name))
            return;
        UniqueHandle process(OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, candidate.th32ProcessID));
        if (!process || ownerOf(process.get()) != self || (byPath && !hasImagePath(process.get(), path)))
            return;
        TerminateProcess(process.get(), 0);
    });
}

void endProcessesNamed(std::wstring_view name)
{
    forEachProcess([&](const PROCESSENTRY32W& candidate) {
        if (!equalsIgnoringCase(candidate.szExeFile, name))
            return;
        UniqueHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, candidate.th32ProcessID));
        if (process)
            TerminateProcess(process.get(), 0);
    });
}

std::optional<std::wstring> codecsFolder()
{
    wchar_t appData[MAX_PATH];
    if (!SHGetSpecialFolderPathW(nullptr, appData, CSIDL_APPDATA, FALSE))
        return std::nullopt;
    std::wstring folder = withBackslashes(std::wstring(appData) + L"\\Vidora\\codecs");
    if (folder.back() != L'\\')
        folder += L'\\';
    return folder;
}

std::vector<std::wstring> executablesIn(const std::wstring& folder)
{
    std::vector<std::wstring> paths;
    WIN32_FIND_DATAW found;
    UniqueFindHandle find(FindFirstFileW((folder + L"*.exe").c_str(), &found));
    if (!find)
        return paths;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            paths.push_back(folder + found.cFileName);
    } while (FindNextFileW(find.get(), &found));
    return paths;
}

} // namespace

void killProcessesByName(std::wstring_view name)
{
    forEachProcess([&](const PROCESSENTRY32W& candidate) {
        if (!equalsIgnoringCase(candidate.szExeFile, name))
            return;
        UniqueHandle process(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, candidate.th32ProcessID));
        if (process)
            stopProcess(process.get());
    });
}

void killProcessesByPath(std::wstring_view path)
{
    const std::wstring wanted = withBackslashes(path);
    const std::wstring_view name = fileNamePart(wanted);
    forEachProcess([&](const PROCESSENTRY32W& candidate) {
        if (!equalsIgnoringCase(candidate.szExeFile, name))
            return;
        UniqueHandle process(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, candidate.th32ProcessID));
        if (process && hasImagePath(process.get(), wanted))
            stopProcess(process.get());
    });
}

void stopProductDaemons()
{
    // The codecs folder is user-writable: a file dropped there must not make
    // the elevated installer end an unrelated program of the same name.
    if (const auto folder = codecsFolder()) {
        for (const std::wstring& path : executablesIn(*folder)) {
            if (path.find(L"trellod.exe") == std::wstring::npos)
                killProcessesByPath(path);
        }
    }
    killProcessesByName(L"trellod.exe");
}

void killListedProcesses()
{
    wchar_t buffer[SharedProcessList::kUnits] = {};
    const auto self = ownerOf(GetCurrentProcess());
    if (self && readRunningProcessList(buffer)) {
        const std::vector<std::wstring> entries = runningProcessEntries(runningProcessText(buffer));
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
            endListedEntry(*entry, *self);
    }
    endProcessesNamed(L"Vidora.exe");
}
