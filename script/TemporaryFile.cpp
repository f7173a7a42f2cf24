#include "TemporaryFile.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

std::wstring folderOf(const std::wstring& path)
{
    const size_t separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos)
        return L".";
    return path.substr(0, std::max<size_t>(separator, 1));
}

std::wstring withoutTrailingSeparator(std::wstring folder)
{
    if (folder.size() > 1 && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    return folder;
}

bool markForDeletion(HANDLE file, bool deleteOnClose)
{
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = deleteOnClose;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

// A file that did not exist, open and already marked for deletion.
UniqueHandle createMarkedFile(const std::wstring& name)
{
    UniqueHandle file(CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file && !markForDeletion(file.get(), true)) {
        file.reset();
        DeleteFileW(name.c_str());
        SetLastError(ERROR_ACCESS_DENIED);
    }
    return file;
}

// A name only: GetTempFileNameW with a number of our own creates nothing,
// so the file is created once, already open and marked.
UniqueHandle createMarkedFileIn(const std::wstring& folder)
{
    const UINT start = GetTickCount() ^ (GetCurrentThreadId() << 4);
    for (UINT attempt = 0; attempt < 0x100; ++attempt) {
        wchar_t name[MAX_PATH];
        const UINT unique = ((start + attempt * 0x9E37) & 0xFFFF) | 1;
        if (!GetTempFileNameW(folder.c_str(), L"vdx", unique, name))
            return {};
        UniqueHandle file = createMarkedFile(name);
        if (file || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return {};
}

bool renameTo(HANDLE file, const std::wstring& target)
{
    const size_t nameBytes = target.size() * sizeof(wchar_t);
    std::vector<uint8_t> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->FileNameLength = DWORD(nameBytes);
    std::memcpy(rename->FileName, target.c_str(), nameBytes);
    return SetFileInformationByHandle(file, FileRenameInfo, rename, DWORD(buffer.size()));
}

} // namespace

TemporaryFile::TemporaryFile(const std::wstring& target, const std::wstring& stagingFolder) : m_target(target)
{
    m_file = createMarkedFile(target);
    m_inPlace = bool(m_file);
    if (m_inPlace || GetLastError() != ERROR_FILE_EXISTS)
        return;
    m_file = createMarkedFileIn(stagingFolder.empty() ? folderOf(target) : withoutTrailingSeparator(stagingFolder));
}

TemporaryFile::~TemporaryFile() = default;

bool TemporaryFile::write(const void* data, size_t size)
{
    DWORD written = 0;
    return m_file && WriteFile(m_file.get(), data, DWORD(size), &written, nullptr) && written == size;
}

bool TemporaryFile::commit()
{
    if (!m_file)
        return false;
    if (m_inPlace) {
        const bool kept = markForDeletion(m_file.get(), false);
        m_file.reset();
        return kept;
    }
    // A read-only target cannot be replaced; it keeps the attribute when
    // the file is not moved over it.
    const DWORD attributes = GetFileAttributesW(m_target.c_str());
    const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    if (readOnly)
        SetFileAttributesW(m_target.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    // Kept and moved by the open handle in two calls right after each other:
    // only a process ending between them leaves the (complete) file behind.
    const bool moved = markForDeletion(m_file.get(), false) && renameTo(m_file.get(), m_target);
    if (!moved) {
        markForDeletion(m_file.get(), true);
        if (readOnly)
            SetFileAttributesW(m_target.c_str(), attributes);
    }
    m_file.reset();
    return moved;
}
