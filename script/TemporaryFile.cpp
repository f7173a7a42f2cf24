#include "script/TemporaryFile.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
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

// A file that did not exist, open and, when `mark`, already marked for
// deletion.
UniqueHandle createNewFile(const std::wstring& name, bool mark)
{
    UniqueHandle file(CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file && mark && !markForDeletion(file.get(), true)) {
        file.reset();
        DeleteFileW(name.c_str());
        SetLastError(ERROR_ACCESS_DENIED);
    }
    return file;
}

// Names from one counter for the whole process, so that files written at
// the same moment, or waiting to be moved into place, never take turns at
// the same name (each try at a taken name costs a call to the file system).
std::wstring nextTemporaryName(const std::wstring& folder)
{
    static std::atomic<uint32_t> counter{GetTickCount() ^ (GetCurrentProcessId() << 16)};
    wchar_t name[16];
    std::swprintf(name, std::size(name), L"vdx%08x.tmp", unsigned(counter++));
    const bool separated = !folder.empty() && (folder.back() == L'\\' || folder.back() == L'/');
    return folder + (separated ? L"" : L"\\") + name;
}

// The file is created once, already open; a name someone else took is
// passed over.
UniqueHandle createNewFileIn(const std::wstring& folder, bool mark)
{
    for (int attempt = 0; attempt < 0x100; ++attempt) {
        const std::wstring name = nextTemporaryName(folder);
        UniqueHandle file = createNewFile(name, mark);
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
    m_file = createNewFile(target, true);
    m_inPlace = bool(m_file);
    if (m_inPlace || GetLastError() != ERROR_FILE_EXISTS)
        return;
    // In the staging folder a file needs no mark of its own: whatever a
    // process leaves there, the folder's next use removes.
    m_marked = stagingFolder.empty();
    m_file = createNewFileIn(m_marked ? folderOf(target) : withoutTrailingSeparator(stagingFolder), m_marked);
}

TemporaryFile::~TemporaryFile()
{
    if (m_file && !m_marked && !m_committed)
        markForDeletion(m_file.get(), true);
}

bool TemporaryFile::write(const void* data, size_t size)
{
    DWORD written = 0;
    return m_file && WriteFile(m_file.get(), data, DWORD(size), &written, nullptr) && written == size;
}

// A read-only target cannot be replaced: it loses the attribute for the
// move, and keeps it when the file is not moved over it.
bool TemporaryFile::moveOverReadOnlyTarget()
{
    const DWORD attributes = GetFileAttributesW(m_target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY) ||
        !SetFileAttributesW(m_target.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY))
        return false;
    if (renameTo(m_file.get(), m_target))
        return true;
    SetFileAttributesW(m_target.c_str(), attributes);
    return false;
}

bool TemporaryFile::commit()
{
    if (!m_file)
        return false;
    if (m_inPlace) {
        m_committed = markForDeletion(m_file.get(), false);
        return m_committed;
    }
    // A marked file is kept and moved by the open handle in two calls right
    // after each other: only a process ending between them leaves the
    // (complete) file behind. A file that is not moved goes when it closes.
    const bool kept = !m_marked || markForDeletion(m_file.get(), false);
    m_marked = !kept;
    m_committed = kept && (renameTo(m_file.get(), m_target) || moveOverReadOnlyTarget());
    return m_committed;
}
