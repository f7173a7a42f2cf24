/*
 * Finds and ends running programs of the product by walking process snapshots. One group of
 * functions matches by file name or full path and waits for each process it ends. The other starts
 * from the shared running-process list and acts on a process only if it has the installer's own
 * user and session and its image lies in a product folder. Image names are compared first, so that
 * just the likely candidates are opened, and a process that cannot be opened is passed over.
 */
#include "runtime/ProductProcesses.h"

#include "runtime/SharedProcessList.h"
#include "runtime/UniqueHandle.h"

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
    // Process32FirstW fails unless the size is set beforehand.
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry))
        visit(entry);
}

bool equalsIgnoringCase(std::wstring_view a, std::wstring_view b)
{
    // Ordinal comparison does not depend on the user's locale, which suits file names.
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

std::optional<std::wstring> imagePathOf(HANDLE process)
{
    // Roomy enough for long paths beyond MAX_PATH; the call then reports the length without the
    // NUL, and the string is cut to it.
    std::wstring image(32768, L'\0');
    DWORD length = DWORD(image.size());
    if (!QueryFullProcessImageNameW(process, 0, image.data(), &length))
        return std::nullopt;
    image.resize(length);
    return image;
}

bool hasImagePath(HANDLE process, std::wstring_view path)
{
    const auto image = imagePathOf(process);
    // An image path that cannot be read counts as no match, so the process is left running.
    return image && equalsIgnoringCase(*image, path);
}

// Who a process runs as: its token's user and its session.
struct ProcessOwner {
    // A self-contained copy of the SID's bytes, valid after the token buffer it came from is gone.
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
    // The first call only asks for the needed size; it is expected to fail, and a size still at 0
    // means that the query itself went wrong.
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

// The handle needs PROCESS_TERMINATE and also SYNCHRONIZE for the wait. Termination is
// asynchronous, so waiting gives the process time to be gone and its files to be released; after
// the limit the caller simply goes on.
void stopProcess(HANDLE process)
{
    if (TerminateProcess(process, kStoppedExitCode))
        WaitForSingleObject(process, kStopWaitMs);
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

// `folder` must end with a backslash, because the pattern and the file names are appended to it
// directly. A missing folder gives an empty result.
std::vector<std::wstring> executablesIn(const std::wstring& folder)
{
    std::vector<std::wstring> paths;
    WIN32_FIND_DATAW found;
    UniqueFindHandle find(FindFirstFileW((folder + L"*.exe").c_str(), &found));
    if (!find)
        return paths;
    do {
        // A directory may also be named like *.exe.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            paths.push_back(folder + found.cFileName);
    } while (FindNextFileW(find.get(), &found));
    return paths;
}

std::wstring withTrailingBackslash(std::wstring folder)
{
    if (!folder.empty() && folder.back() != L'\\')
        folder += L'\\';
    return folder;
}

// Where the product's programs live: the install folder and the codecs
// folder of its data.
class ProductPlaces {
public:
    explicit ProductPlaces(std::wstring_view installFolder)
    {
        // An empty install folder is left out; as a prefix it would match the image of every
        // process.
        if (!installFolder.empty())
            m_folders.push_back(withTrailingBackslash(withBackslashes(installFolder)));
        if (const auto codecs = codecsFolder())
            m_folders.push_back(*codecs);
    }

    bool contain(std::wstring_view image) const
    {
        return std::any_of(m_folders.begin(), m_folders.end(), [&](const std::wstring& folder) {
            return image.size() > folder.size() && equalsIgnoringCase(image.substr(0, folder.size()), folder);
        });
    }

private:
    std::vector<std::wstring> m_folders;
};

// Calls `visit` with every process of the installer's own user and session
// that `entry` names and whose image lies in the product's places.
template <typename Visit>
void forEachListedProcess(const std::wstring& entry, const ProductPlaces& places, const ProcessOwner& self, Visit visit)
{
    const std::wstring name(fileNamePart(entry));
    if (name.size() >= MAX_PATH)
        return; // longer than any executable file name
    // An entry with a folder part must match by full path: C:\V\a.exe has 10 characters and its
    // name 5, so they differ. For a bare a.exe the sizes are equal and the name is enough.
    const bool byPath = name.size() != entry.size();
    const std::wstring path = withBackslashes(entry);
    forEachProcess([&](const PROCESSENTRY32W& candidate) {
        if (!equalsIgnoringCase(candidate.szExeFile, name))
            return;
        // These rights do not include SYNCHRONIZE, so a visitor cannot wait on the handle, which
        // is also closed once the visitor returns.
        UniqueHandle process(OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, candidate.th32ProcessID));
        // An owner that cannot be determined compares unequal to self, so such a process is
        // skipped.
        if (!process || ownerOf(process.get()) != self)
            return;
        const auto image = imagePathOf(process.get());
        if (!image || !places.contain(*image) || (byPath && !equalsIgnoringCase(*image, path)))
            return;
        visit(process.get());
    });
}

std::vector<std::wstring> listedEntries()
{
    wchar_t buffer[SharedProcessList::kUnits] = {};
    // A list that cannot be read is treated as empty, not as an error.
    if (!readRunningProcessList(buffer))
        return {};
    return runningProcessEntries(runningProcessText(buffer));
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
    // Windows reports image paths with backslashes, so the wanted path is brought to that form
    // before the comparison.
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

std::vector<std::wstring> runningListedEntries(std::wstring_view installFolder)
{
    // Without its own identity the installer cannot tell whose processes it sees, so it reports
    // none.
    const auto self = ownerOf(GetCurrentProcess());
    if (!self)
        return {};
    const ProductPlaces places(installFolder);
    std::vector<std::wstring> running;
    for (const std::wstring& entry : listedEntries()) {
        bool found = false;
        forEachListedProcess(entry, places, *self, [&](HANDLE) { found = true; });
        // An entry is reported once however many processes match it, in the order of the list;
        // stale entries with no process drop out.
        if (found)
            running.push_back(entry);
    }
    return running;
}

// Ends the processes without waiting for them, so some may still be shutting down on return.
void killListedProcesses(std::wstring_view installFolder)
{
    const auto self = ownerOf(GetCurrentProcess());
    if (!self)
        return;
    const ProductPlaces places(installFolder);
    const std::vector<std::wstring> entries = listedEntries();
    // Goes from the last entry to the first.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        OutputDebugStringW(entry->c_str());
        OutputDebugStringW(std::wstring(fileNamePart(*entry)).c_str());
        forEachListedProcess(*entry, places, *self, [](HANDLE process) { TerminateProcess(process, 0); });
    }
    // Runs even when the list is empty or unreadable. The bare name matches in any product folder,
    // and the owner and folder checks still apply.
    forEachListedProcess(L"Vidora.exe", places, *self, [](HANDLE process) { TerminateProcess(process, 0); });
}
