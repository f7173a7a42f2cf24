// Packed archives: the directory walk, and every entry extracted whole and in
// pieces, which must agree byte for byte.
#include "runtime/FileSystem.h"
#include "runtime/PackedArchive.h"

#include <cstdlib>
#include <cstring>

namespace {

// The whole-entry buffer is as long as the directory claims; past this the
// harness would test the fuzzer's memory limit rather than the reader.
constexpr size_t kLargestWholeEntry = 16 << 20;

void checkEntry(const PackedArchive& archive, const std::wstring& name, const PackedArchive::Entry& entry)
{
    uint8_t window[4096];
    size_t produced = 0;
    const bool whole = entry.unpackedLength <= kLargestWholeEntry;
    size_t length = 0;
    MallocBuffer bytes(whole ? archive.extract(name, &length) : nullptr);
    const bool piecesOk = archive.extractInPieces(name, window, sizeof window, [&](const uint8_t* piece, size_t n) {
        if (bytes && (produced + n > length || std::memcmp(bytes.get() + produced, piece, n) != 0))
            std::abort();
        produced += n;
        return true;
    });
    if (whole && (piecesOk != bool(bytes) || (piecesOk && produced != length)))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const PackedArchive archive = PackedArchive::open(data, size);
    for (const auto& [name, entry] : archive.entries())
        checkEntry(archive, name, entry);
    return 0;
}
