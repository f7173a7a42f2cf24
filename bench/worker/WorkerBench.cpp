// The whole install worker (startWork running LG.lua over the large
// payload, extractFiles to disk, every message over the bus to a window
// stand-in, the two regsvr32 starts) against decoding the same entries with
// liblzma on one thread, each into a new allocation (the stored ones
// copied). Beside it, each part of the install on its own: the same entries
// through the extraction pool alone, and the two regsvr32 starts. A first
// install into an empty folder and an update over an earlier install are
// two figures. Then the private memory one more first install adds at its
// peak, against the running decoders' dictionaries and state (plus 16 MB
// of buffers and bookkeeping), the archive and the unpacked payload.

#include "bench/BenchSupport.h"
#include "script/ExtractionPool.h"
#include "tests/worker/FilterRegistration.h"
#include "tests/support/MessagePump.h"
#include "runtime/PackedArchive.h"
#include "tests/worker/PayloadFiles.h"
#include "bench/PeakPrivateBytes.h"
#include "bench/RawLzma.h"
#include "runtime/RunableService.h"
#include "tests/worker/ScratchFolder.h"
#include "script/StagingFolder.h"
#include "tests/support/TestSupport.h"
#include "ui/UiSystem.h"
#include "runtime/Utf8.h"
#include "tests/worker/WindowStandIn.h"
#include "script/WorkerScriptHost.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr DWORD kRunTimeoutMs = 600000;
constexpr double kMB = 1024.0 * 1024.0;
constexpr double kBuffersMB = 16.0;

// The entries that LG.lua extracts, and the folders it makes for them.
const wchar_t* const kInstalledEntries[] = {
    L"unins000.exe", L"NorvikAlphaBlend.dll", L"Vidora.ax", L"VidoraUI.exe",
    L"libcurl.dll", L"msvcp110.dll", L"msvcr110.dll", L"Resource/frame_pro.rpk",
    L"Resource/splash/default", L"Resource/style_pro.rpk", L"vddumper.dll",
};
const wchar_t* const kFolders[] = {L"Resource", L"Resource\\splash"};

// A stored entry has no unpacked length: its content is the stored bytes.
size_t contentLength(const PackedArchive::Entry& entry)
{
    return entry.unpackedLength ? entry.unpackedLength : entry.storedLength;
}

// The most decoder memory the pool holds at once: one thread per entry at
// most, each keeping the decoder of the largest entries it takes (liblzma's
// own figure: the dictionary and the decoder's state).
size_t runningDecoders(const PackedArchive& archive, const std::vector<const PackedArchive::Entry*>& entries,
                       unsigned threads)
{
    std::vector<size_t> sizes;
    for (const PackedArchive::Entry* entry : entries)
        if (entry->unpackedLength)
            sizes.push_back(RawLzma::decoderMemory(archive.buffer() + entry->dataOffset, entry->storedLength));
    std::sort(sizes.rbegin(), sizes.rend());
    sizes.resize(std::min<size_t>(sizes.size(), threads));
    size_t total = 0;
    for (size_t size : sizes)
        total += size;
    return total;
}

DWORD WINAPI waitForEvent(void* event)
{
    WaitForSingleObject(static_cast<HANDLE>(event), INFINITE);
    return 0;
}

// The private memory one idle thread with a small stack reservation costs
// here: Wine commits at least 1 MB of stack and its own per-thread memory,
// Windows only the pages in use.
size_t threadCost()
{
    const UniqueHandle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const size_t before = PeakPrivateBytes::current();
    const UniqueHandle thread(
        CreateThread(nullptr, 64 * 1024, waitForEvent, release.get(), STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
    const size_t with = PeakPrivateBytes::current();
    SetEvent(release.get());
    if (thread)
        WaitForSingleObject(thread.get(), INFINITE);
    return with - std::min(before, with);
}

// Questions are cancelled, so a damaged payload ends the run instead of
// retrying for ever.
int answer(const WorkerMessage& message)
{
    return message.code == 5 || message.code == 10 || message.code == 6 ? 2 : 1;
}

double timed(const std::function<void()>& work)
{
    const double start = BenchSupport::nowMs();
    work();
    return BenchSupport::nowMs() - start;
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
    size_t unpackedTotal = 0;
    std::vector<const PackedArchive::Entry*> entries;
    std::vector<ExtractionPool::Job> jobs;
    const ScratchFolder target(L"vidora worker bench");
    for (const wchar_t* name : kInstalledEntries) {
        const PackedArchive::Entry* entry = archive.find(name);
        if (!entry) {
            std::fprintf(stderr, "worker_bench: %s is missing\n", toUtf8(name).c_str());
            return 1;
        }
        entries.push_back(entry);
        jobs.push_back({name, BenchSupport::withBackslashes(target.path() + name)});
        unpackedTotal += contentLength(*entry);
    }

    if (!NvService::RunableService::start() || !UiSystem::initUi()) {
        std::fprintf(stderr, "worker_bench: no runnable service or UI system\n");
        return 1;
    }
    const std::string config = "{installPath=" + WorkerMessage::quoted(toUtf8(target.path())) + "}";
    bool allOk = true;
    auto install = [&] {
        const WindowStandIn window(answer);
        files.resetCounts();
        allOk &= WorkerScriptHost::startWork(L"LG.lua", L"program.lz", config) &&
                 TestSupport::pumpUntil([&] { return files.allReleased(); }, kRunTimeoutMs) &&
                 !window.messages().empty() && window.messages().back().text == "{code=2}";
    };
    auto emptyTarget = [&] {
        FilterRegistration::unregister(target.path() + L"Vidora.ax");
        ScratchFolder::removeTree(target.path());
        CreateDirectoryW(target.path().c_str(), nullptr);
    };
    auto extractOnly = [&] {
        const StagingFolder staging(target.path());
        const std::vector<bool> written = ExtractionPool::run(archive, jobs, staging.path(), ExtractionPool::defaultThreads(),
                                                              [](size_t, bool ok) { return ok; });
        allOk &= std::all_of(written.begin(), written.end(), [](bool ok) { return ok; });
    };
    auto decodeRaw = [&] {
        for (const PackedArchive::Entry* entry : entries) {
            const MallocBuffer out(static_cast<uint8_t*>(std::malloc(contentLength(*entry))));
            const uint8_t* block = archive.buffer() + entry->dataOffset;
            if (!out)
                allOk = false;
            else if (entry->unpackedLength)
                allOk &= RawLzma::decode(block, entry->storedLength, out.get(), entry->unpackedLength);
            else
                std::memcpy(out.get(), block, entry->storedLength);
        }
    };
    // The filter of an install of its own, registered and unregistered as
    // an update does.
    const ScratchFolder filterFolder(L"vidora worker bench filter");
    const std::wstring filter = filterFolder.path() + L"Vidora.ax";
    const MallocBuffer filterBytes(archive.extract(L"Vidora.ax"));
    allOk &= filterBytes && TestSupport::writeFileBytes(filter, filterBytes.get(), archive.find(L"Vidora.ax")->unpackedLength);
    auto regsvr32Twice = [&] {
        FilterRegistration::unregister(filter);
        FilterRegistration::registerModule(filter);
    };

    const std::vector<BenchSupport::Spread> t = BenchSupport::rotate(BenchSupport::kMinRounds, {
        [&] {
            emptyTarget();
            return timed(install);
        },
        [&] {
            if (GetFileAttributesW((target.path() + L"VidoraUI.exe").c_str()) == INVALID_FILE_ATTRIBUTES)
                install();
            return timed(install);
        },
        [&] {
            emptyTarget();
            for (const wchar_t* folder : kFolders)
                CreateDirectoryW((target.path() + folder).c_str(), nullptr);
            return timed(extractOnly);
        },
        [&] { return timed(decodeRaw); },
        [&] { return timed(regsvr32Twice); },
    });
    const BenchSupport::Spread &firstInstall = t[0], &update = t[1], &extracted = t[2], &raw = t[3], &regsvr32 = t[4];

    emptyTarget();
    PeakPrivateBytes sampler;
    install();
    const size_t peak = sampler.peakAdded();
    const size_t perThread = threadCost();
    NvService::RunableService::stop();
    UiSystem::shutdownUi();
    FilterRegistration::unregister(target.path() + L"Vidora.ax");
    FilterRegistration::unregister(filter);
    if (!allOk) {
        std::fprintf(stderr, "worker_bench: a run did not finish its install\n");
        return 1;
    }
    const unsigned threads = ExtractionPool::defaultThreads();
    const double decoders = double(runningDecoders(archive, entries, threads)) / kMB;
    std::printf("# %zu entries, %.1f MB unpacked, archive %.1f MB, %u processors, %u extraction threads\n",
                entries.size(), double(unpackedTotal) / kMB, double(archiveData.size()) / kMB,
                ExtractionPool::processors(), threads);
    // Throughput ratios: raw decoding time over the other side's time.
    BenchSupport::printRatio("install_vs_raw_lzma", raw.median / firstInstall.median, "ms",
                             {{"install", firstInstall}, {"raw_lzma", raw}, {"extract_only", extracted},
                              {"regsvr32", regsvr32}});
    BenchSupport::printRatio("update_vs_raw_lzma", raw.median / update.median, "ms",
                             {{"update", update}, {"raw_lzma", raw}, {"extract_only", extracted}, {"regsvr32", regsvr32}});
    BenchSupport::printRatio("extract_parallel_vs_raw_lzma", raw.median / extracted.median, "ms", extracted,
                             "extract_only", raw, "raw_lzma");
    const double peakMB = double(peak) / kMB;
    // Beside it what one more thread costs here, which is most of the rest.
    BenchSupport::printQuantities("peak_memory_vs_decoders", peakMB / (decoders + kBuffersMB), "MB",
                                  {{"peak_private", peakMB}, {"decoders", decoders},
                                   {"decoders_plus_16", decoders + kBuffersMB},
                                   {"per_thread", double(perThread) / kMB}});
    BenchSupport::printQuantities("peak_memory_vs_archive", peakMB / (double(archiveData.size()) / kMB), "MB",
                                  {{"peak_private", peakMB}, {"archive", double(archiveData.size()) / kMB}});
    BenchSupport::printQuantities("peak_memory_vs_payload", peakMB / (double(unpackedTotal) / kMB), "MB",
                                  {{"peak_private", peakMB}, {"unpacked", double(unpackedTotal) / kMB}});
    return 0;
}
