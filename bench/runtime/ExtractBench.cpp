// Throughput of PackedArchive::extract against decoding the same LZMA
// streams with liblzma directly, each into a new allocation of its own as
// extract makes, so that both sides fault in the same fresh pages.

#include "bench/BenchSupport.h"
#include "runtime/FileSystem.h"
#include "runtime/PackedArchive.h"
#include "bench/RawLzma.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Loads the whole archive into memory, lists its entries that have an unpacked length, then times
// two loops over that same list: one through the archive class, one through RawLzma on the entry's
// bytes in the buffer. Both loops free each result before the next entry, so allocation and
// release are timed on both sides. A failure in a loop only clears a shared flag, which is checked
// after the last round, before a ratio is printed.
std::vector<uint8_t> readWholeFile(const wchar_t* path)
{
    std::vector<uint8_t> bytes;
    FILE* f = _wfopen(path, L"rb");
    if (!f)
        return bytes;
    uint8_t chunk[1 << 16];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    return bytes;
}

} // namespace

int main()
{
    const std::vector<uint8_t> buffer = readWholeFile(BENCH_PAYLOAD);
    const PackedArchive archive = PackedArchive::open(buffer.data(), buffer.size());
    if (buffer.empty() || !archive.intact()) {
        std::fprintf(stderr, "extract_bench: cannot read the archive\n");
        return 1;
    }

    size_t unpackedTotal = 0;
    std::vector<const PackedArchive::Entry*> compressed;
    std::vector<std::wstring> names;
    for (const auto& [name, entry] : archive.entries()) {
        // Skipped for both sides, so that they decode the same entries.
        if (!entry.unpackedLength)
            continue;
        compressed.push_back(&entry);
        names.push_back(name);
        unpackedTotal += entry.unpackedLength;
    }
    bool allOk = true;

    auto viaArchive = [&] {
        for (const std::wstring& name : names) {
            MallocBuffer data(archive.extract(name));
            allOk &= bool(data);
        }
    };
    auto viaLiblzma = [&] {
        for (const auto* entry : compressed) {
            const MallocBuffer out(static_cast<uint8_t*>(std::malloc(entry->unpackedLength)));
            // A failed allocation short-circuits here and counts as a failed decode.
            allOk &= out && RawLzma::decode(buffer.data() + entry->dataOffset, entry->storedLength, out.get(),
                                            entry->unpackedLength);
        }
    };
    const BenchSupport::Pair t = BenchSupport::alternate(BenchSupport::kMinRounds, viaArchive, viaLiblzma);
    if (!allOk) {
        std::fprintf(stderr, "extract_bench: an entry failed to decode\n");
        return 1;
    }
    const double mb = double(unpackedTotal) / (1024.0 * 1024.0);
    // The packed size is that of the whole archive file, skipped entries included.
    std::printf("# %zu compressed entries, %.1f MB unpacked, %.1f MB packed\n", names.size(), mb,
                double(buffer.size()) / (1024.0 * 1024.0));
    // Throughput ratio: raw time over extract time.
    BenchSupport::printRatio("extract_vs_raw_lzma", t.b.median / t.a.median, "ms", t.a, "extract", t.b, "raw_lzma");
    return 0;
}
