#include "ExtractFile.h"

#include "UniqueHandle.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <new>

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

// Large enough that writes cost little per byte, small enough to stay in the
// processor's cache between decoding and writing.
constexpr size_t kWindowBytes = 256 * 1024;

// Decodes the entry piece by piece straight into the file, so that no entry
// is ever held whole in memory.
bool writeEntry(const PackedArchive& archive, const std::wstring& entryName, const PackedArchive::Entry& entry,
                const std::wstring& path)
{
    const UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    const size_t windowLength = std::min<size_t>(kWindowBytes, entry.unpackedLength);
    const std::unique_ptr<uint8_t[]> window(new (std::nothrow) uint8_t[std::max<size_t>(windowLength, 1)]);
    if (!window)
        return false;
    return archive.extractInPieces(entryName, window.get(), windowLength, [&](const uint8_t* piece, size_t length) {
        DWORD written = 0;
        return WriteFile(file.get(), piece, DWORD(length), &written, nullptr) && written == length;
    });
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
    const PackedArchive::Entry* entry = archive.find(entryName);
    if (!entry)
        return false;
    const std::wstring temporary = createTemporaryBeside(target);
    if (temporary.empty())
        return false;
    if (writeEntry(archive, entryName, *entry, temporary) && moveOver(temporary, target))
        return true;
    DeleteFileW(temporary.c_str());
    return false;
}
