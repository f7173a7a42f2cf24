// Throughput of a whole install-worker run of LG.lua over the large payload
// (startWork, extractFile to disk, every message over the bus to a window
// stand-in) against decoding the same entries with liblzma into memory
// (copying the stored ones); and the private memory one more such run adds
// at its peak, against the archive's size plus its largest entry.

#include "BenchSupport.h"
#include "FilterRegistration.h"
#include "MessagePump.h"
#include "PackedArchive.h"
#include "PayloadFiles.h"
#include "PeakPrivateBytes.h"
#include "RawLzma.h"
#include "RunableService.h"
#include "ScratchFolder.h"
#include "TestSupport.h"
#include "UiSystem.h"
#include "Utf8.h"
#include "WindowStandIn.h"
#include "WorkerScriptHost.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr DWORD kRunTimeoutMs = 600000;

// The entries that LG.lua extracts.
const wchar_t* const kInstalledEntries[] = {
    L"unins000.exe", L"NorvikAlphaBlend.dll", L"Vidora.ax", L"VidoraUI.exe",
    L"libcurl.dll", L"msvcp110.dll", L"msvcr110.dll", L"Resource/frame_pro.rpk",
    L"Resource/splash/default", L"Resource/style_pro.rpk", L"vddumper.dll",
};

// A stored entry has no unpacked length: its content is the stored bytes.
size_t contentLength(const PackedArchive::Entry& entry)
{
    return entry.unpackedLength ? entry.unpackedLength : entry.storedLength;
}

// Questions are cancelled, so a damaged payload ends the run instead of
// retrying for ever.
int answer(const WorkerMessage& message)
{
    return message.code == 5 || message.code == 10 || message.code == 6 ? 2 : 1;
}

} // namespace

int main()
{
    PayloadFiles files;
    files.add(L"LG.lua", WORKER_SCRIPT);
    files.add(L"program.lz", BENCH_ARCHIVE);
    const std::vector<uint8_t> archiveData = TestSupport::readFileBytes(BENCH_ARCHIVE).value_or(std::vector<uint8_t>{});
    const PackedArchive archive = PackedArchive::open(archiveData.data(), archiveData.size());
    if (archiveData.empty() || !archive.intact()) {
        std::fprintf(stderr, "worker_bench: cannot read the archive\n");
        return 1;
    }
    size_t unpackedTotal = 0, largest = 0;
    std::vector<const PackedArchive::Entry*> entries;
    for (const wchar_t* name : kInstalledEntries) {
        const PackedArchive::Entry* entry = archive.find(name);
        if (!entry) {
            std::fprintf(stderr, "worker_bench: %s is missing\n", toUtf8(name).c_str());
            return 1;
        }
        entries.push_back(entry);
        unpackedTotal += contentLength(*entry);
        largest = std::max<size_t>(largest, contentLength(*entry));
    }

    if (!NvService::RunableService::start() || !UiSystem::initUi()) {
        std::fprintf(stderr, "worker_bench: no runnable service or UI system\n");
        return 1;
    }
    const ScratchFolder target(L"vidora worker bench");
    const std::string config = "{installPath=" + WorkerMessage::quoted(toUtf8(target.path())) + "}";
    bool allOk = true;
    auto install = [&] {
        const WindowStandIn window(answer);
        files.resetCounts();
        allOk &= WorkerScriptHost::startWork(L"LG.lua", L"program.lz", config) &&
                 TestSupport::pumpUntil([&] { return files.allReleased(); }, kRunTimeoutMs) &&
                 !window.messages().empty() && window.messages().back().text == "{code=2}";
    };
    std::vector<uint8_t> scratch(largest);
    auto decodeRaw = [&] {
        for (const PackedArchive::Entry* entry : entries) {
            const uint8_t* block = archive.buffer() + entry->dataOffset;
            if (entry->unpackedLength)
                allOk &= RawLzma::decode(block, entry->storedLength, scratch.data(), entry->unpackedLength);
            else
                std::memcpy(scratch.data(), block, entry->storedLength);
        }
    };
    const BenchSupport::Pair t = BenchSupport::alternate(3, install, decodeRaw);
    const size_t before = PeakPrivateBytes::current();
    PeakPrivateBytes sampler;
    install();
    const size_t peak = sampler.peak() - before;
    NvService::RunableService::stop();
    UiSystem::shutdownUi();
    FilterRegistration::unregister(target.path() + L"Vidora.ax");
    if (!allOk) {
        std::fprintf(stderr, "worker_bench: a run did not finish its install\n");
        return 1;
    }
    std::printf("# %zu entries, %.1f MB unpacked, archive %.1f MB\n", entries.size(),
                double(unpackedTotal) / (1024.0 * 1024.0), double(archiveData.size()) / (1024.0 * 1024.0));
    // Throughput ratio: raw decoding time over install time.
    BenchSupport::printRatio("install_vs_raw_lzma", t.b / t.a, "ms", t.a, "install", t.b, "raw_lzma");
    const double mb = 1024.0 * 1024.0;
    const double payload = double(archiveData.size() + largest);
    BenchSupport::printRatio("peak_memory_vs_payload", double(peak) / payload, "MB", double(peak) / mb, "peak_private",
                             payload / mb, "archive_plus_largest");
    return 0;
}
