#include "script/StagingFolder.h"

#include <windows.h>

namespace {

constexpr wchar_t kStagingName[] = L".vidora-staging";

void hide(HANDLE folder, const BY_HANDLE_FILE_INFORMATION& info)
{
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = info.dwFileAttributes | FILE_ATTRIBUTE_HIDDEN;
    SetFileInformationByHandle(folder, FileBasicInfo, &basic, sizeof basic);
}

// The folder itself, never what a link there points to. Opened to keep, it
// may not be renamed or deleted by anyone else while the handle is open (and
// under Wine nothing in it may be deleted either); opened to look, it may.
UniqueHandle openOwnFolder(const std::wstring& path, bool keep)
{
    const DWORD access = keep ? FILE_LIST_DIRECTORY | FILE_ADD_FILE | FILE_WRITE_ATTRIBUTES | DELETE : FILE_LIST_DIRECTORY;
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | (keep ? 0 : FILE_SHARE_DELETE);
    UniqueHandle folder(CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!folder || !GetFileInformationByHandle(folder.get(), &info))
        return {};
    const bool plainFolder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                             !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
    if (!plainFolder)
        return {};
    if (keep)
        hide(folder.get(), info);
    return folder;
}

// Removed when its handle closes, if it is empty by then (a file left in it
// by a process that ended between keeping and moving it keeps it). Only at
// the end: nothing can be created in a folder whose deletion is pending.
void removeWhenClosed(HANDLE folder)
{
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    SetFileInformationByHandle(folder, FileDispositionInfo, &disposition, sizeof disposition);
}

// What an earlier process left (files written for an update that ended
// before they were moved into place). Names only, each deleted as itself: a
// link is removed, never followed.
void removeLeftovers(const std::wstring& folder)
{
    WIN32_FIND_DATAW found;
    const UniqueFindHandle search(FindFirstFileW((folder + L"\\*").c_str(), &found));
    if (!search)
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            DeleteFileW((folder + L"\\" + found.cFileName).c_str());
    } while (FindNextFileW(search.get(), &found));
}

bool isLink(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

} // namespace

StagingFolder::StagingFolder(std::wstring installFolder)
{
    if (installFolder.empty())
        return;
    if (installFolder.back() != L'\\' && installFolder.back() != L'/')
        installFolder += L'\\';
    const std::wstring path = installFolder + kStagingName;
    // A link planted under the name is removed (the link, not its target)
    // and replaced by a folder of our own.
    if (isLink(path) && !RemoveDirectoryW(path.c_str()))
        DeleteFileW(path.c_str());
    CreateDirectoryW(path.c_str(), nullptr);
    if (const UniqueHandle looked = openOwnFolder(path, false))
        removeLeftovers(path);
    m_folder = openOwnFolder(path, true);
    if (m_folder)
        m_path = path + L'\\';
}

StagingFolder::~StagingFolder()
{
    if (m_folder)
        removeWhenClosed(m_folder.get());
}
