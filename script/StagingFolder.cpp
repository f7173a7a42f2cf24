#include "StagingFolder.h"

#include <windows.h>

namespace {

constexpr wchar_t kStagingName[] = L".vidora-staging";

void hide(HANDLE folder, const BY_HANDLE_FILE_INFORMATION& info)
{
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = info.dwFileAttributes | FILE_ATTRIBUTE_HIDDEN;
    SetFileInformationByHandle(folder, FileBasicInfo, &basic, sizeof basic);
}

// The folder itself, never what a link there points to; it may not be
// renamed or deleted by anyone else while the handle is open.
UniqueHandle openOwnFolder(const std::wstring& path)
{
    UniqueHandle folder(CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_ADD_FILE | FILE_WRITE_ATTRIBUTES | DELETE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!folder || !GetFileInformationByHandle(folder.get(), &info))
        return {};
    const bool plainFolder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                             !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
    if (!plainFolder)
        return {};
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
    m_folder = openOwnFolder(path);
    if (m_folder)
        m_path = path + L'\\';
}

StagingFolder::~StagingFolder()
{
    if (m_folder)
        removeWhenClosed(m_folder.get());
}
