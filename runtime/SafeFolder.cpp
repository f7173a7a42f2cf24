/*
 * Reads, replaces, renames and deletes files through folder handles, so that a link placed along a
 * path cannot redirect the work. open turns a path into text, starts at the user's profile or the
 * volume root and walks down one name at a time, and each step keeps the handles of the folders
 * above it. Entries are opened relative to their parent's handle by openEntry, which compares the
 * final path with the expected one; removeFileBelow instead opens a whole path and judges where it
 * ended. Deletion and renaming act on the handle already checked, not on the name again.
 */
#include "runtime/SafeFolder.h"

#include <shlobj.h>
#include <winternl.h>

#include <algorithm>
#include <cstdint>
#include <cwctype>

// When set, removeChildren calls this with the folder's final path between listing its names and
// removing them.
void (*SafeFolder::afterListing)(const std::wstring&) = nullptr;

namespace {

// Entries are opened without delete sharing: while we hold one, nobody can
// rename it, delete it or put something else at its name.
constexpr ULONG kNoDeleteSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
// Deeper trees are left in place rather than risking the thread's stack.
constexpr size_t kMaxDepth = 256;
constexpr ACCESS_MASK kFolderAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES;
// DELETE is for markForDeletion, and writing attributes for clearReadOnly.
constexpr ACCESS_MASK kRemoveAccess = DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES;

bool equalIgnoringCase(std::wstring_view a, std::wstring_view b)
{
    return a.size() == b.size()
        && CompareStringOrdinal(a.data(), int(a.size()), b.data(), int(b.size()), TRUE) == CSTR_EQUAL;
}

bool startsWithIgnoringCase(std::wstring_view text, std::wstring_view prefix)
{
    return text.size() >= prefix.size() && equalIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// The length of the volume root at the start of `path` ("C:\",
// "\\server\share\", "\\?\C:\"), or 0.
size_t volumeRootLength(const std::wstring& path)
{
    // The longer prefixes are tried first, as all three begin alike. "C:\a" gives 3 and "\\?\C:\a"
    // gives 7; "\\srv\share\x" gives 12, and so does "\\srv\share", which counts the backslash it
    // lacks.
    size_t start = 0;
    if (startsWithIgnoringCase(path, L"\\\\?\\UNC\\"))
        start = 8;
    else if (startsWithIgnoringCase(path, L"\\\\?\\"))
        start = 4;
    else if (startsWithIgnoringCase(path, L"\\\\"))
        start = 2;
    const bool unc = start == 8 || start == 2;
    if (!unc) {
        const bool drive = path.size() >= start + 2 && iswalpha(path[start]) && path[start + 1] == L':';
        return drive ? start + 3 : 0;
    }
    const size_t server = path.find(L'\\', start);
    if (server == std::wstring::npos || server == start)
        return 0;
    const size_t share = path.find(L'\\', server + 1);
    return share == std::wstring::npos ? path.size() + 1 : share + 1;
}

// A volume root keeps its backslash ("C:\").
std::wstring withoutFinalBackslash(std::wstring path)
{
    while (path.size() > 1 && path.back() == L'\\' && path.size() > volumeRootLength(path))
        path.pop_back();
    return path;
}

// The native calls that open relative to a folder handle and rename into
// one. ntdll is taken at run time, so that the import tables keep naming
// only DLLs the system loads from its own folder.
struct NativeCalls {
    using CreateFile = NTSTATUS(NTAPI*)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES, PIO_STATUS_BLOCK, PLARGE_INTEGER,
                                        ULONG, ULONG, ULONG, ULONG, PVOID, ULONG);
    using SetInformationFile = NTSTATUS(NTAPI*)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG, FILE_INFORMATION_CLASS);
    CreateFile createFile;
    SetInformationFile setInformationFile;
};

const NativeCalls& nativeCalls()
{
    static const NativeCalls calls = [] {
        // ntdll is loaded in every process, so its handle can be fetched without loading it. A
        // function that is not found stays null, which openAt and renameTo test for.
        const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return NativeCalls{
            reinterpret_cast<NativeCalls::CreateFile>(reinterpret_cast<void*>(GetProcAddress(ntdll, "NtCreateFile"))),
            reinterpret_cast<NativeCalls::SetInformationFile>(
                reinterpret_cast<void*>(GetProcAddress(ntdll, "NtSetInformationFile")))};
    }();
    return calls;
}

std::wstring childPath(const std::wstring& folder, std::wstring_view name)
{
    std::wstring path = folder;
    // A volume root such as "C:\" has its backslash already. An empty name yields the folder with
    // a final backslash, which removeFileBelow uses as a prefix.
    if (path.empty() || path.back() != L'\\')
        path.push_back(L'\\');
    return path.append(name);
}

// A single name inside a folder: no separators, no stream, not "." or "..".
bool isPlainName(std::wstring_view name)
{
    return !name.empty() && name != L"." && name != L".." && name.size() < 256
        && name.find_first_of(L"\\/:") == std::wstring_view::npos;
}

std::wstring finalPathOf(HANDLE handle)
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // On success the length leaves out the terminator; when the buffer is too small it is the
        // size needed with it, so the loop grows the buffer and asks again. An empty result means
        // failure.
        const DWORD length =
            GetFinalPathNameByHandleW(handle, path.data(), DWORD(path.size()), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return withoutFinalBackslash(std::move(path));
        }
        path.resize(length);
    }
}

struct OpenResult {
    UniqueHandle handle;
    NTSTATUS status = 0;
};

// `name` in the folder `parent`, relative to its handle; a link at `name` is
// opened itself, not its target, where the system can do that.
OpenResult openAt(HANDLE parent, std::wstring_view name, ACCESS_MASK access, ULONG disposition, ULONG options)
{
    OpenResult result;
    if (!isPlainName(name) || !nativeCalls().createFile) {
        // isMissing does not count this status, so a name that is not allowed is reported as
        // refused and not as absent.
        result.status = NTSTATUS(0xC0000033); // STATUS_OBJECT_NAME_INVALID
        return result;
    }
    UNICODE_STRING text;
    text.Buffer = const_cast<wchar_t*>(name.data());
    // The length is in bytes: isPlainName allows 255 characters, so at most 510, which fits a
    // USHORT. No terminator is needed, so a name may be a slice of a longer path.
    text.Length = text.MaximumLength = USHORT(name.size() * sizeof(wchar_t));
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, parent, nullptr);
    IO_STATUS_BLOCK io{};
    HANDLE opened = nullptr;
    // SYNCHRONIZE goes with FILE_SYNCHRONOUS_IO_NONALERT, which makes later reads and writes on
    // the handle finish before they return.
    result.status = nativeCalls().createFile(&opened, access | SYNCHRONIZE, &attributes, &io, nullptr, FILE_ATTRIBUTE_NORMAL,
                                 kNoDeleteSharing, disposition,
                                 options | FILE_OPEN_REPARSE_POINT | FILE_OPEN_FOR_BACKUP_INTENT | FILE_SYNCHRONOUS_IO_NONALERT,
                                 nullptr, 0);
    if (result.status >= 0)
        result.handle.reset(opened);
    return result;
}

// Other failures, such as denied access or a sharing conflict, mean that something may well be
// there, and callers must not treat the name as free.
bool isMissing(NTSTATUS status)
{
    return status == NTSTATUS(0xC0000034) || status == NTSTATUS(0xC000003A); // name / path not found
}

// An entry opened in a folder and proven to be that entry.
struct Entry {
    UniqueHandle handle;
    std::wstring finalPath;
    DWORD attributes = 0;
    DWORD links = 0;

    bool isLink() const { return attributes & FILE_ATTRIBUTE_REPARSE_POINT; }
    bool isFolder() const { return attributes & FILE_ATTRIBUTE_DIRECTORY; }
};

bool describe(Entry& entry)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(entry.handle.get(), &info))
        return false;
    entry.attributes = info.dwFileAttributes;
    entry.links = info.nNumberOfLinks;
    return true;
}

// Where the system followed a link anyway (Wine opens the target of a host
// symbolic link), the final path gives it away: the entry is then refused.
std::optional<Entry> openEntry(HANDLE parent, const std::wstring& parentPath, std::wstring_view name, ACCESS_MASK access,
                               ULONG disposition, ULONG options, NTSTATUS* status = nullptr)
{
    OpenResult opened = openAt(parent, name, access | FILE_READ_ATTRIBUTES, disposition, options);
    // This is the status of the open alone: when the entry opens but fails the checks below, the
    // caller gets no entry and a success status, which reads as refused.
    if (status)
        *status = opened.status;
    if (!opened.handle)
        return std::nullopt;
    Entry entry{std::move(opened.handle), {}, 0, 0};
    entry.finalPath = finalPathOf(entry.handle.get());
    const std::wstring expected = childPath(parentPath, name);
    // In "\\?\C:\Temp" the name "x" must end up at "\\?\C:\Temp\x". A short name like "PROGRA~1"
    // fails too, as the final path carries the long one; normalized() therefore expands names
    // beforehand.
    if (entry.finalPath.empty() || !equalIgnoringCase(entry.finalPath, expected) || !describe(entry))
        return std::nullopt;
    return entry;
}

// The entry disappears once its last handle closes. A folder that still has children refuses the
// mark and stays.
bool markForDeletion(HANDLE handle)
{
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition);
}

bool clearReadOnly(const Entry& entry)
{
    // Windows refuses to mark a read-only file for deletion, so the attribute has to go first.
    if (!(entry.attributes & FILE_ATTRIBUTE_READONLY))
        return true;
    // Zero times tell the system to leave the times alone. Zero attributes would mean the same, so
    // a file whose only attribute was read-only gets FILE_ATTRIBUTE_NORMAL.
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = entry.attributes & ~DWORD(FILE_ATTRIBUTE_READONLY);
    if (basic.FileAttributes == 0)
        basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    return SetFileInformationByHandle(entry.handle.get(), FileBasicInfo, &basic, sizeof basic);
}

// A file with more than one link is another name of a file that may live
// anywhere: it is left alone.
bool removeOpenedFile(const Entry& entry)
{
    // Tested before clearReadOnly, because all names of a file share its attributes.
    if (entry.links > 1)
        return false;
    return clearReadOnly(entry) && markForDeletion(entry.handle.get());
}

bool renameTo(HANDLE file, HANDLE folder, std::wstring_view name, bool replace)
{
    if (!isPlainName(name) || !nativeCalls().setInformationFile)
        return false;
    std::vector<uint8_t> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = replace;
    // The name is taken relative to this handle, so no path is resolved again on the way to the
    // target.
    info->RootDirectory = folder;
    info->FileNameLength = DWORD(name.size() * sizeof(wchar_t));
    std::copy(name.begin(), name.end(), info->FileName);
    // The Win32 form of this call does not take a folder handle everywhere
    // (Wine's does not); the native one does.
    IO_STATUS_BLOCK io{};
    return nativeCalls().setInformationFile(file, &io, info, ULONG(buffer.size()), FileRenameInformation) >= 0;
}

std::vector<std::wstring> namesIn(HANDLE folder)
{
    std::vector<std::wstring> names;
    // Made of 64-bit units because the entries hold 64-bit fields and need that alignment.
    std::vector<uint64_t> buffer(64 * 1024 / sizeof(uint64_t));
    // The first call starts the listing from the beginning and the later ones continue it. The
    // loop ends when a call fails, at the end or on an error, so the list can be incomplete.
    FILE_INFO_BY_HANDLE_CLASS kind = FileIdBothDirectoryRestartInfo;
    while (GetFileInformationByHandleEx(folder, kind, buffer.data(), DWORD(buffer.size() * sizeof(uint64_t)))) {
        kind = FileIdBothDirectoryInfo;
        const auto* bytes = reinterpret_cast<const uint8_t*>(buffer.data());
        for (;;) {
            const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(bytes);
            const std::wstring_view name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
            if (name != L"." && name != L"..")
                names.emplace_back(name);
            if (entry->NextEntryOffset == 0)
                break;
            bytes += entry->NextEntryOffset;
        }
    }
    return names;
}

void removeEntry(HANDLE parent, const std::wstring& parentPath, std::wstring_view name, size_t depth);

void removeChildren(const Entry& folder, size_t depth)
{
    // All names are collected before the first removal, so that deleting does not disturb the
    // listing. They are only text by then: removeEntry opens and checks each one anew.
    const std::vector<std::wstring> names = namesIn(folder.handle.get());
    if (SafeFolder::afterListing)
        SafeFolder::afterListing(folder.finalPath);
    for (const std::wstring& name : names)
        removeEntry(folder.handle.get(), folder.finalPath, name, depth);
}

void removeEntry(HANDLE parent, const std::wstring& parentPath, std::wstring_view name, size_t depth)
{
    // The kind of entry is not known yet, so the right to list is requested up front; on a file
    // the same bit means reading data.
    std::optional<Entry> entry = openEntry(parent, parentPath, name, kRemoveAccess | FILE_LIST_DIRECTORY, FILE_OPEN, 0);
    if (!entry)
        return;
    // Tested before isFolder, since a junction carries both attributes and must be removed itself,
    // without entering its target.
    if (entry->isLink()) {
        clearReadOnly(*entry);
        markForDeletion(entry->handle.get());
    } else if (entry->isFolder()) {
        if (depth >= kMaxDepth)
            return;
        // Each child's handle is closed when its removeEntry returns, so the folder is empty by
        // the time it is marked. If a child stayed, the mark fails and the folders above stay as
        // well.
        removeChildren(*entry, depth + 1);
        clearReadOnly(*entry);
        markForDeletion(entry->handle.get());
    } else {
        removeOpenedFile(*entry);
    }
}

// The full, long form of `path` without a final backslash; the text only
// finds the components, every check is made on handles.
std::wstring normalized(const std::wstring& path)
{
    std::wstring full(MAX_PATH, L'\0');
    DWORD length = GetFullPathNameW(path.c_str(), DWORD(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.resize(length);
        length = GetFullPathNameW(path.c_str(), DWORD(full.size()), full.data(), nullptr);
    }
    if (length == 0 || length >= full.size())
        return {};
    full.resize(length);
    std::wstring longForm(full.size() + MAX_PATH, L'\0');
    // Fails for a path that does not exist yet; the full path is then used unexpanded.
    length = GetLongPathNameW(full.c_str(), longForm.data(), DWORD(longForm.size()));
    if (length > 0 && length < longForm.size()) {
        longForm.resize(length);
        return withoutFinalBackslash(std::move(longForm));
    }
    return withoutFinalBackslash(std::move(full));
}

std::wstring profileFolder()
{
    wchar_t profile[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, profile)))
        return {};
    return normalized(profile);
}

// The trusted root that holds `path`, as text.
std::wstring trustedRootOf(const std::wstring& path)
{
    const std::wstring profile = profileFolder();
    // The character after the prefix must be a backslash, or "C:\Users\ab" would count as lying in
    // "C:\Users\a". Without a known profile the volume root is used.
    if (!profile.empty() && startsWithIgnoringCase(path, profile)
        && (path.size() == profile.size() || path[profile.size()] == L'\\'))
        return profile;
    const size_t root = volumeRootLength(path);
    return root == 0 ? std::wstring() : path.substr(0, root);
}

// Splits `path` into the folder above it and its last name.
bool splitLast(const std::wstring& path, std::wstring& folder, std::wstring& name)
{
    const std::wstring full = normalized(path);
    const size_t slash = full.find_last_of(L'\\');
    // "C:\a.txt" splits into "C:\" and "a.txt". "C:\" is refused because no name is left, and
    // "\\srv\share" because its last backslash lies inside the volume root.
    if (full.empty() || slash == std::wstring::npos || slash + 1 >= full.size() || slash + 1 < volumeRootLength(full))
        return false;
    folder = full.substr(0, slash + 1);
    name = full.substr(slash + 1);
    return true;
}

} // namespace

std::optional<SafeFolder> SafeFolder::open(const std::wstring& path)
{
    const std::wstring full = normalized(path);
    const std::wstring root = trustedRootOf(full);
    if (root.empty())
        return std::nullopt;
    // The root is the system's own, so the path to it is taken as it is.
    std::wstring rootText = root;
    if (rootText.back() != L'\\')
        rootText.push_back(L'\\');
    // Opened by its path with links followed, and with delete sharing, unlike the folders below
    // it.
    auto rootHandle = std::make_shared<UniqueHandle>(CreateFileW(rootText.c_str(), kFolderAccess | SYNCHRONIZE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!*rootHandle)
        return std::nullopt;
    std::wstring rootFinal = finalPathOf(rootHandle->get());
    if (rootFinal.empty())
        return std::nullopt;
    SafeFolder folder({rootHandle}, std::move(rootFinal));
    // For "C:\a\b" the walk starts at 3 and takes "a", then "b". After a profile root it starts on
    // a backslash, and the empty piece there is skipped.
    size_t start = root.size();
    while (start < full.size()) {
        size_t end = full.find(L'\\', start);
        if (end == std::wstring::npos)
            end = full.size();
        if (end > start) {
            std::optional<SafeFolder> next = folder.folder(std::wstring_view(full).substr(start, end - start));
            if (!next)
                return std::nullopt;
            folder = std::move(*next);
        }
        start = end + 1;
    }
    return folder;
}

std::optional<SafeFolder> SafeFolder::folder(std::wstring_view name, bool create) const
{
    std::optional<Entry> entry =
        openEntry(handle(), m_finalPath, name, kFolderAccess, create ? FILE_OPEN_IF : FILE_OPEN, FILE_DIRECTORY_FILE);
    // The open does not follow a link but returns the link itself, so a junction has to be turned
    // down here.
    if (!entry || entry->isLink() || !entry->isFolder())
        return std::nullopt;
    // The new folder shares ownership of the handles above it, so it may outlive this object, and
    // none of those opened without delete sharing can be renamed while it exists.
    std::vector<std::shared_ptr<UniqueHandle>> chain = m_chain;
    chain.push_back(std::make_shared<UniqueHandle>(std::move(entry->handle)));
    return SafeFolder(std::move(chain), std::move(entry->finalPath));
}

SafeFolder::ReadResult SafeFolder::readFile(std::wstring_view name, size_t limit) const
{
    NTSTATUS status = 0;
    std::optional<Entry> entry = openEntry(handle(), m_finalPath, name, FILE_READ_DATA, FILE_OPEN, 0, &status);
    if (!entry)
        return {isMissing(status) ? ReadStatus::Missing : ReadStatus::Refused, {}};
    if (entry->isLink() || entry->isFolder() || entry->links > 1)
        return {ReadStatus::Refused, {}};
    LARGE_INTEGER size;
    if (!GetFileSizeEx(entry->handle.get(), &size))
        return {ReadStatus::Refused, {}};
    // Checked before any memory is taken; a file of exactly limit bytes is still read.
    if (uint64_t(size.QuadPart) > limit)
        return {ReadStatus::TooLarge, {}};
    std::string bytes(size_t(size.QuadPart), '\0');
    size_t done = 0;
    // Other programs may write to the file meanwhile, so it can turn out shorter than its size
    // said; the bytes are then cut to what was read.
    while (done < bytes.size()) {
        DWORD got = 0;
        if (!ReadFile(entry->handle.get(), bytes.data() + done, DWORD(bytes.size() - done), &got, nullptr) || got == 0)
            break;
        done += got;
    }
    bytes.resize(done);
    return {ReadStatus::Read, std::move(bytes)};
}

bool SafeFolder::replaceFile(std::wstring_view name, std::string_view bytes) const
{
    NTSTATUS status = 0;
    if (std::optional<Entry> present = openEntry(handle(), m_finalPath, name, 0, FILE_OPEN, 0, &status)) {
        if (present->isLink() || present->isFolder() || present->links > 1)
            return false;
    } else if (!isMissing(status)) {
        return false;
    }
    std::optional<Entry> temporary;
    // FILE_CREATE fails on a name that exists, so a file already lying there is never written
    // into. For "a.txt" in process 1234 the first name tried is "~a.txt.1234.0.tmp", the last
    // "~a.txt.1234.15.tmp".
    for (int attempt = 0; attempt < 16 && !temporary; ++attempt) {
        const std::wstring temporaryName = L"~" + std::wstring(name) + L"." + std::to_wstring(GetCurrentProcessId()) + L"."
            + std::to_wstring(attempt) + L".tmp";
        temporary = openEntry(handle(), m_finalPath, temporaryName, GENERIC_WRITE | DELETE, FILE_CREATE,
                              FILE_NON_DIRECTORY_FILE);
    }
    if (!temporary)
        return false;
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        if (!WriteFile(temporary->handle.get(), bytes.data() + done, DWORD(bytes.size() - done), &written, nullptr)
            || written == 0)
            break;
        done += written;
    }
    // The rename comes only after every byte is written, so until then the old file keeps its full
    // contents; on failure the temporary file is deleted.
    if (done == bytes.size() && renameTo(temporary->handle.get(), handle(), name, true))
        return true;
    markForDeletion(temporary->handle.get());
    return false;
}

bool SafeFolder::removeFile(std::wstring_view name) const
{
    std::optional<Entry> entry = openEntry(handle(), m_finalPath, name, kRemoveAccess, FILE_OPEN, FILE_NON_DIRECTORY_FILE);
    if (!entry || entry->isFolder())
        return false;
    // The link goes and its target stays.
    if (entry->isLink())
        return clearReadOnly(*entry) && markForDeletion(entry->handle.get());
    return removeOpenedFile(*entry);
}

void SafeFolder::removeTree(std::wstring_view name) const
{
    // Nothing is reported: whatever cannot be opened or deleted is left in place. The name may
    // also be that of a single file or link.
    removeEntry(handle(), m_finalPath, name, 0);
}

bool SafeFolder::rename(std::wstring_view from, std::wstring_view to) const
{
    std::optional<Entry> entry = openEntry(handle(), m_finalPath, from, DELETE, FILE_OPEN, 0);
    // Without the replace flag the rename fails when the new name is taken. A link is renamed
    // itself.
    return entry && renameTo(entry->handle.get(), handle(), to, false);
}

bool SafeFolder::removeFileBelow(const std::wstring& path, const std::function<bool(std::wstring_view)>& mayRemove) const
{
    // Links on the way are followed here, but one at the last name is opened itself. Holding the
    // handle without delete sharing keeps the file where it was judged until it is marked.
    Entry entry{UniqueHandle(CreateFileW(path.c_str(), kRemoveAccess, kNoDeleteSharing, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr)),
                {}, 0, 0};
    if (!entry.handle || !describe(entry) || entry.isFolder())
        return false;
    entry.finalPath = finalPathOf(entry.handle.get());
    const std::wstring prefix = childPath(m_finalPath, L"");
    // With this folder at "\\?\C:\App", the file "\\?\C:\App\bin\a.dll" is offered to mayRemove as
    // "bin\a.dll". The prefix ends in a backslash, so "\\?\C:\App2" does not match.
    if (entry.finalPath.size() <= prefix.size() || !startsWithIgnoringCase(entry.finalPath, prefix)
        || !mayRemove(std::wstring_view(entry.finalPath).substr(prefix.size())))
        return false;
    return removeOpenedFile(entry);
}

bool SafeFolder::removeFileAt(const std::wstring& path)
{
    std::wstring folderPath, name;
    if (!splitLast(path, folderPath, name))
        return false;
    const std::optional<SafeFolder> folder = open(folderPath);
    return folder && folder->removeFile(name);
}

void SafeFolder::removeTreeAt(const std::wstring& path)
{
    std::wstring folderPath, name;
    // A volume root has no last name, so a call with "C:\" removes nothing.
    if (!splitLast(path, folderPath, name))
        return;
    if (const std::optional<SafeFolder> folder = open(folderPath))
        folder->removeTree(name);
}
