#include "script/UpdateBackup.h"

#include <sddl.h>
#include <windows.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Machine-wide, so only administrators can name a folder for the next start
// to roll back: one value per install folder whose update has not finished,
// holding the COM servers to register again after a rollback ("|" between
// them, which no path holds). They are kept here and not in the journal:
// a journal in a folder that users may change could name any module for
// this elevated program to load.
constexpr const wchar_t* kRecordParentKey = L"Software\\VidoraSetup";
constexpr const wchar_t* kRecordKey = L"Software\\VidoraSetup\\InterruptedUpdates";
constexpr REGSAM kRecordView = KEY_WOW64_32KEY;

// Full control for the system and administrators, nothing for anyone else,
// and nothing inherited from an install folder that users may write to.
constexpr const wchar_t* kBackupFolderAccess = L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";

constexpr DWORD kRegistrationTimeoutMs = 30000;

// Journal kinds.
constexpr const wchar_t* kMoved = L"moved"; // relative path, moved into the backup
constexpr const wchar_t* kNew = L"new";     // relative path that did not exist

// The journal of an update that succeeded is renamed: a rename, which the
// file system records in order with the deletions that follow it, so the
// mark is on disk whenever they are, without a flush after the payload was
// written.
constexpr const wchar_t* kCommittedName = L"journal.done";

std::wstring withSlash(std::wstring folder)
{
    std::replace(folder.begin(), folder.end(), L'/', L'\\');
    if (!folder.empty() && folder.back() != L'\\')
        folder += L'\\';
    return folder;
}

// The names an update's backup folder may have: the plain one, or, while a
// file of an earlier backup is still in use until the next boot, a numbered
// one beside it.
constexpr int kBackupNames = 10;

std::wstring backupFolderName(int number)
{
    return number == 0 ? std::wstring(UpdateBackup::kFolderName)
                       : std::wstring(UpdateBackup::kFolderName) + L"." + std::to_wstring(number);
}

std::wstring lower(std::wstring text)
{
    CharLowerBuffW(text.data(), DWORD(text.size()));
    return text;
}

DWORD attributesOf(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str());
}

bool exists(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES;
}

bool isLink(DWORD attributes)
{
    return exists(attributes) && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool isFolder(DWORD attributes)
{
    return exists(attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A relative path below the install folder: no empty, "." or ".." part, no
// drive or stream colon, and never the backup folder itself.
bool isSafeRelative(const std::wstring& relative)
{
    if (relative.empty() || relative.find(L':') != std::wstring::npos)
        return false;
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find(L'\\', start);
        if (end == std::wstring::npos)
            end = relative.size();
        const std::wstring part = relative.substr(start, end - start);
        if (part.empty() || part == L"." || part == L"..")
            return false;
        if (start == 0 && lower(part).rfind(lower(UpdateBackup::kFolderName), 0) == 0)
            return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::wstring> relativeInside(const std::wstring& installFolder, std::wstring path)
{
    std::replace(path.begin(), path.end(), L'/', L'\\');
    while (!path.empty() && path.back() == L'\\')
        path.pop_back();
    if (path.size() <= installFolder.size() || lower(path.substr(0, installFolder.size())) != lower(installFolder))
        return std::nullopt;
    std::wstring relative = path.substr(installFolder.size());
    if (!isSafeRelative(relative))
        return std::nullopt;
    return relative;
}

// True when no folder between `root` and the last part of `relative` is a
// junction or symbolic link, so that a step on the path stays below `root`.
bool reachedWithoutLinks(const std::wstring& root, const std::wstring& relative)
{
    for (size_t at = relative.find(L'\\'); at != std::wstring::npos; at = relative.find(L'\\', at + 1))
        if (isLink(attributesOf(root + relative.substr(0, at))))
            return false;
    return true;
}

void createParentsInside(const std::wstring& root, const std::wstring& relative)
{
    for (size_t at = relative.find(L'\\'); at != std::wstring::npos; at = relative.find(L'\\', at + 1))
        CreateDirectoryW((root + relative.substr(0, at)).c_str(), nullptr);
}

void removeReadOnly(const std::wstring& path, DWORD attributes)
{
    if (exists(attributes) && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
}

// Open without delete sharing: nobody can rename or remove the folder (and
// so swap it for a link) while the handle is held.
UniqueHandle lockFolder(const std::wstring& folder)
{
    UniqueHandle handle(CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!handle || !GetFileInformationByHandle(handle.get(), &info) || !isFolder(info.dwFileAttributes) ||
        isLink(info.dwFileAttributes))
        return {};
    return handle;
}

UniqueHandle createBackupFolder(const std::wstring& folder)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kBackupFolderAccess, SDDL_REVISION_1, &descriptor,
                                                              nullptr))
        return {};
    const UniqueLocalMemory owned(descriptor);
    SECURITY_ATTRIBUTES security{sizeof security, descriptor, FALSE};
    // Fails when anything (a planted folder or link) already has the name.
    if (!CreateDirectoryW(folder.c_str(), &security))
        return {};
    SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_HIDDEN);
    return lockFolder(folder);
}

// Something left at the backup folder's name that is not a live update's:
// a link is removed itself, never entered.
void clearBackupName(const std::wstring& folder)
{
    const DWORD attributes = attributesOf(folder);
    if (isLink(attributes) || (exists(attributes) && !isFolder(attributes))) {
        SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!RemoveDirectoryW(folder.c_str()))
            DeleteFileW(folder.c_str());
    }
}

UniqueRegKey openRecord(bool create)
{
    HKEY key = nullptr;
    const REGSAM access = KEY_QUERY_VALUE | KEY_SET_VALUE | kRecordView;
    const LONG result = create ? RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRecordKey, 0, nullptr, 0, access, nullptr, &key, nullptr)
                               : RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRecordKey, 0, access, &key);
    return UniqueRegKey(result == ERROR_SUCCESS ? key : nullptr);
}

bool addRecord(const std::wstring& installFolder)
{
    const UniqueRegKey key = openRecord(true);
    return key && RegSetValueExW(key.get(), installFolder.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(L""),
                                 sizeof(wchar_t)) == ERROR_SUCCESS;
}

bool isEmptyKey(const wchar_t* path)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_QUERY_VALUE | kRecordView, &opened) != ERROR_SUCCESS)
        return false;
    const UniqueRegKey key(opened);
    DWORD subkeys = 0, values = 0;
    return RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                            nullptr, nullptr, nullptr) == ERROR_SUCCESS
        && subkeys == 0 && values == 0;
}

// The record's keys go with its last value, so that a finished update leaves
// the machine's registry as it was.
void removeEmptyRecordKeys()
{
    for (const wchar_t* path : {kRecordKey, kRecordParentKey}) {
        if (!isEmptyKey(path) || RegDeleteKeyExW(HKEY_LOCAL_MACHINE, path, kRecordView, 0) != ERROR_SUCCESS)
            return;
    }
}

void removeRecord(const std::wstring& installFolder)
{
    if (const UniqueRegKey key = openRecord(false))
        RegDeleteValueW(key.get(), installFolder.c_str());
    removeEmptyRecordKeys();
}

std::vector<std::wstring> recordedComServers(const std::wstring& installFolder)
{
    std::vector<std::wstring> modules;
    const UniqueRegKey key = openRecord(false);
    DWORD type = 0, bytes = 0;
    if (!key || RegQueryValueExW(key.get(), installFolder.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
        type != REG_SZ)
        return modules;
    std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key.get(), installFolder.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(text.data()),
                         &bytes) != ERROR_SUCCESS)
        return modules;
    text.resize(wcsnlen(text.c_str(), text.size()));
    size_t start = 0;
    for (size_t end = text.find(L'|'); start < text.size(); end = text.find(L'|', start)) {
        if (end == std::wstring::npos)
            end = text.size();
        if (end > start)
            modules.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return modules;
}

// Flushed, as the journal is: the next step unregisters the server.
bool addComServerToRecord(const std::wstring& installFolder, const std::wstring& module)
{
    std::wstring text;
    for (const std::wstring& recorded : recordedComServers(installFolder))
        text += recorded + L"|";
    text += module;
    const UniqueRegKey key = openRecord(false);
    return key &&
           RegSetValueExW(key.get(), installFolder.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          DWORD((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS &&
           RegFlushKey(key.get()) == ERROR_SUCCESS;
}

std::vector<std::wstring> recordedFolders()
{
    std::vector<std::wstring> folders;
    const UniqueRegKey key = openRecord(false);
    for (DWORD index = 0; key; ++index) {
        wchar_t name[MAX_PATH * 2] = {};
        DWORD length = DWORD(std::size(name));
        if (RegEnumValueW(key.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        folders.emplace_back(name, length);
    }
    return folders;
}

void registerComServer(const std::wstring& module)
{
    if (isFolder(attributesOf(module)) || !exists(attributesOf(module)))
        return;
    wchar_t system[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    if (!length || length >= MAX_PATH)
        return;
    const std::wstring program = std::wstring(system) + L"\\regsvr32.exe";
    std::wstring commandLine = L"\"" + program + L"\" /s \"" + module + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, system,
                        &startup, &started))
        return;
    const UniqueHandle process(started.hProcess);
    const UniqueHandle thread(started.hThread);
    WaitForSingleObject(process.get(), kRegistrationTimeoutMs);
}

// Deletes a file now, or at the next boot when a program still has it open.
bool deleteNowOrAtReboot(const std::wstring& path, DWORD attributes)
{
    removeReadOnly(path, attributes);
    if (isFolder(attributes) ? RemoveDirectoryW(path.c_str()) : DeleteFileW(path.c_str()))
        return true;
    return MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

// The backup folder and everything in it, children before their folder;
// links inside are removed themselves. The journal goes last but one, so a
// journal is there as long as backed-up files are.
void removeBackupFolder(const std::wstring& folder, const std::wstring& journal, UniqueHandle lock)
{
    struct Walk {
        static void below(const std::wstring& dir, const std::wstring& skip)
        {
            WIN32_FIND_DATAW entry;
            const UniqueFindHandle find(FindFirstFileW((dir + L"*").c_str(), &entry));
            if (!find)
                return;
            do {
                const std::wstring name = entry.cFileName;
                if (name == L"." || name == L"..")
                    continue;
                const std::wstring path = dir + name;
                if (lower(path) == lower(skip))
                    continue;
                if (isFolder(entry.dwFileAttributes) && !isLink(entry.dwFileAttributes))
                    below(path + L"\\", skip);
                deleteNowOrAtReboot(path, entry.dwFileAttributes);
            } while (FindNextFileW(find.get(), &entry));
        }
    };
    Walk::below(folder, journal);
    deleteNowOrAtReboot(journal, attributesOf(journal));
    lock.reset();
    deleteNowOrAtReboot(folder, attributesOf(folder));
}

// A path the update added: a file, or a folder (a link to one is removed
// itself). A folder that holds something else stays.
bool removeAdded(const std::wstring& path, DWORD attributes)
{
    removeReadOnly(path, attributes);
    if (!isFolder(attributes))
        return DeleteFileW(path.c_str());
    return RemoveDirectoryW(path.c_str()) || GetLastError() == ERROR_DIR_NOT_EMPTY;
}

// Removes what the update added and puts back what it moved away, in the
// reverse order of the journal.
bool restore(const std::wstring& installFolder, const std::wstring& backup, const std::vector<UpdateJournal::Line>& lines)
{
    bool complete = true;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        const std::wstring& relative = line->argument;
        if ((line->kind != kMoved && line->kind != kNew) || !isSafeRelative(relative) ||
            !reachedWithoutLinks(installFolder, relative))
            continue;
        const std::wstring target = installFolder + relative;
        const DWORD present = attributesOf(target);
        if (line->kind == kNew) {
            if (exists(present) && !removeAdded(target, present))
                complete = false;
            continue;
        }
        const std::wstring saved = backup + relative;
        // Not in the backup: the move never happened and the file is still
        // the earlier one.
        if (!exists(attributesOf(saved)))
            continue;
        if (exists(present) && !isFolder(present))
            removeReadOnly(target, present);
        createParentsInside(installFolder, relative);
        if (!MoveFileExW(saved.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
            complete = false;
    }
    return complete;
}


} // namespace

std::unique_ptr<UpdateBackup> UpdateBackup::begin(std::wstring installFolder)
{
    installFolder = withSlash(std::move(installFolder));
    if (installFolder.size() < 4 || !isFolder(attributesOf(installFolder)) || !recoverFolder(installFolder))
        return nullptr;
    // Recorded before the backup folder exists: a process killed at any
    // point after leaves a folder that the next start finds.
    if (!addRecord(installFolder))
        return nullptr;
    // An earlier backup whose files are in use until the next boot keeps
    // its name; this one takes the next free one.
    UniqueHandle lock;
    std::wstring folderName;
    for (int number = 0; number < kBackupNames && !lock; ++number) {
        folderName = installFolder + backupFolderName(number);
        clearBackupName(folderName);
        lock = createBackupFolder(folderName);
    }
    if (!lock) {
        removeRecord(installFolder);
        return nullptr;
    }
    const std::wstring folder = folderName + L"\\";
    UpdateJournal journal = UpdateJournal::create(folder + kJournalName);
    if (!journal.valid()) {
        journal.close();
        removeBackupFolder(folder, folder + kJournalName, std::move(lock));
        removeRecord(installFolder);
        return nullptr;
    }
    return std::unique_ptr<UpdateBackup>(
        new UpdateBackup(std::move(installFolder), folder, std::move(lock), std::move(journal)));
}

UpdateBackup::UpdateBackup(std::wstring installFolder, std::wstring backupFolder, UniqueHandle folderLock,
                           UpdateJournal journal)
    : m_installFolder(std::move(installFolder)), m_backupFolder(std::move(backupFolder)),
      m_folderLock(std::move(folderLock)), m_journal(std::move(journal))
{
}

// An update that is dropped unfinished is rolled back: the setup ended
// before the update reported success.
UpdateBackup::~UpdateBackup()
{
    if (!m_finished)
        rollback();
}

bool UpdateBackup::recoverFolder(std::wstring installFolder)
{
    installFolder = withSlash(std::move(installFolder));
    bool recovered = true;
    bool rolledBack = false;
    for (int number = 0; number < kBackupNames; ++number) {
        const Recovery result = recoverBackup(installFolder, installFolder + backupFolderName(number) + L"\\");
        recovered = recovered && result != Recovery::Failed;
        rolledBack = rolledBack || result == Recovery::RolledBack;
    }
    if (!recovered)
        return false;
    // The files are back; so is the registration that the update removed.
    if (rolledBack)
        for (const std::wstring& module : recordedComServers(installFolder))
            registerComServer(module);
    removeRecord(installFolder);
    return true;
}

UpdateBackup::Recovery UpdateBackup::recoverBackup(const std::wstring& installFolder, const std::wstring& folder)
{
    const std::wstring journalPath = folder + kJournalName;
    // Without the trailing backslash, which would follow a link.
    const std::wstring folderName = folder.substr(0, folder.size() - 1);
    const DWORD attributes = attributesOf(folderName);
    if (!exists(attributes) || isLink(attributes) || !isFolder(attributes))
        return Recovery::Nothing;
    UniqueHandle lock = lockFolder(folderName);
    if (!lock)
        return Recovery::Failed;
    // Exclusive: a running update keeps its journal open for writing.
    UniqueHandle journal(CreateFileW(journalPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    // Killed before the journal was made, the folder holds nothing yet.
    if (!journal && GetLastError() != ERROR_FILE_NOT_FOUND)
        return Recovery::Failed;
    const std::vector<UpdateJournal::Line> lines = journal ? UpdateJournal::read(journal.get()) : std::vector<UpdateJournal::Line>();
    const std::wstring committed = folder + kCommittedName;
    const bool succeeded = !journal && exists(attributesOf(committed));
    if (!succeeded && !restore(installFolder, folder, lines))
        return Recovery::Failed;
    journal.reset();
    removeBackupFolder(folder, succeeded ? committed : journalPath, std::move(lock));
    return succeeded ? Recovery::Completed : Recovery::RolledBack;
}

void UpdateBackup::recoverInterrupted()
{
    for (const std::wstring& folder : recordedFolders())
        recoverFolder(folder);
}

// What a path needs before the update replaces it.
UpdateBackup::Step UpdateBackup::stepFor(const std::wstring& path) const
{
    const std::optional<std::wstring> relative = relativeInside(m_installFolder, path);
    if (!relative || !reachedWithoutLinks(m_installFolder, *relative))
        return {Step::Refused, {}};
    if (m_recorded.count(lower(*relative)))
        return {Step::Nothing, *relative};
    const DWORD attributes = attributesOf(m_installFolder + *relative);
    if (!exists(attributes))
        return {Step::RecordNew, *relative};
    if (isFolder(attributes) && !isLink(attributes))
        return {Step::Nothing, *relative};
    return {Step::Move, *relative};
}

size_t UpdateBackup::backUp(const std::vector<std::wstring>& paths)
{
    if (m_finished)
        return 0;
    std::vector<Step> steps;
    std::vector<UpdateJournal::Line> lines;
    for (const std::wstring& path : paths) {
        const Step step = stepFor(path);
        if (step.kind == Step::Refused)
            break;
        if (step.kind == Step::RecordNew)
            lines.push_back({kNew, step.relative});
        else if (step.kind == Step::Move)
            lines.push_back({kMoved, step.relative});
        steps.push_back(step);
    }
    if (!lines.empty() && !m_journal.append(lines))
        return 0;
    size_t done = 0;
    for (const Step& step : steps) {
        if (step.kind == Step::Move) {
            createParentsInside(m_backupFolder, step.relative);
            const std::wstring target = m_installFolder + step.relative;
            if (!MoveFileExW(target.c_str(), (m_backupFolder + step.relative).c_str(), 0))
                break;
        }
        m_recorded.insert(lower(step.relative));
        ++done;
    }
    return done;
}

bool UpdateBackup::recordComServer(const std::wstring& module)
{
    return !m_finished && !module.empty() && module.find(L'|') == std::wstring::npos &&
           addComServerToRecord(m_installFolder, module);
}

bool UpdateBackup::rollback()
{
    if (m_finished)
        return false;
    m_finished = true;
    m_journal.close();
    m_folderLock.reset();
    return recoverFolder(m_installFolder);
}

bool UpdateBackup::commit()
{
    if (m_finished)
        return false;
    m_journal.close();
    const std::wstring committed = m_backupFolder + kCommittedName;
    if (!MoveFileExW((m_backupFolder + kJournalName).c_str(), committed.c_str(), 0))
        return false;
    m_finished = true;
    removeBackupFolder(m_backupFolder, committed, std::move(m_folderLock));
    removeRecord(m_installFolder);
    return true;
}
