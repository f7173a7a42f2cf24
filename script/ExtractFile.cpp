#include "ExtractFile.h"

#include "FileSystem.h"
#include "UniqueHandle.h"

#include <windows.h>

#include <algorithm>

namespace {

std::wstring folderOf(const std::wstring& path)
{
    const size_t separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos)
        return L".";
    return path.substr(0, std::max<size_t>(separator, 1));
}

// A new empty file in the target's folder, so that the final move stays on
// one volume; empty when the folder cannot take one.
std::wstring createTemporaryBeside(const std::wstring& target)
{
    wchar_t path[MAX_PATH];
    if (!GetTempFileNameW(folderOf(target).c_str(), L"vdx", 0, path))
        return {};
    return path;
}

bool writeWholeFile(const std::wstring& path, const uint8_t* data, size_t size)
{
    const UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    DWORD written = 0;
    return WriteFile(file.get(), data, DWORD(size), &written, nullptr) && written == size;
}

// The target keeps its read-only attribute when it cannot be replaced.
bool moveOver(const std::wstring& from, const std::wstring& target)
{
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    if (readOnly)
        SetFileAttributesW(target.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if (MoveFileExW(from.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    if (readOnly)
        SetFileAttributesW(target.c_str(), attributes);
    return false;
}

} // namespace

bool extractFile(const PackedArchive& archive, std::wstring entryName, const std::wstring& target)
{
    std::replace(entryName.begin(), entryName.end(), L'\\', L'/');
    size_t size = 0;
    const MallocBuffer data(archive.extract(entryName, &size));
    if (!data)
        return false;
    const std::wstring temporary = createTemporaryBeside(target);
    if (temporary.empty())
        return false;
    if (writeWholeFile(temporary, data.get(), size) && moveOver(temporary, target))
        return true;
    DeleteFileW(temporary.c_str());
    return false;
}
