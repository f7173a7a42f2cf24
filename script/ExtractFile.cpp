#include "ExtractFile.h"

#include "TemporaryFile.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

// Large enough that writes cost little per byte, small enough to stay in the
// processor's cache between decoding and writing.
constexpr size_t kWindowBytes = 256 * 1024;

// Decodes the entry piece by piece straight into the file, so that no entry
// is ever held whole in memory.
bool writeEntry(const PackedArchive& archive, const std::wstring& entryName, const PackedArchive::Entry& entry,
                TemporaryFile& file)
{
    const size_t windowLength = std::min<size_t>(kWindowBytes, entry.unpackedLength);
    const std::unique_ptr<uint8_t[]> window(new (std::nothrow) uint8_t[std::max<size_t>(windowLength, 1)]);
    if (!window)
        return false;
    return archive.extractInPieces(entryName, window.get(), windowLength,
                                   [&](const uint8_t* piece, size_t length) { return file.write(piece, length); });
}

} // namespace

bool extractFile(const PackedArchive& archive, std::wstring entryName, const std::wstring& target)
{
    std::replace(entryName.begin(), entryName.end(), L'\\', L'/');
    const PackedArchive::Entry* entry = archive.find(entryName);
    if (!entry)
        return false;
    TemporaryFile file(target);
    return file.valid() && writeEntry(archive, entryName, *entry, file) && file.commit();
}
