// Many small files: every entry of a 10,000-entry archive of 4 KB files
// unpacked by extractFiles from a worker script started with startWork,
// against a bare loop of CreateFileW, WriteFile and CloseHandle writing the
// same bytes, as two pairs doing the same work:
// - a first install: both sides create every file in an empty folder;
// - an update: both sides replace the files of a folder that the build
//   filled beforehand.
// Under Wine each new name costs a search of the whole folder, milliseconds
// in a folder this size, which is what the two pairs tell apart.

#include "bench/BenchSupport.h"
#include "script/ExtractionPool.h"
#include "runtime/FileSystem.h"
#include "runtime/PackedArchive.h"
#include "tests/worker/PayloadFiles.h"
#include "runtime/RunableService.h"
#include "tests/worker/ScratchFolder.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestSupport.h"
#include "runtime/UniqueHandle.h"
#include "tests/worker/WorkerMessage.h"
#include "runtime/Utf8.h"
#include "script/WorkerScriptHost.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr DWORD kRunTimeoutMs = 600000;

struct File {
    std::wstring name;
    std::vector<uint8_t> bytes;
};

std::vector<File> unpackAll(const PackedArchive& archive)
{
    std::vector<File> files;
    for (const auto& [name, entry] : archive.entries()) {
        size_t size = 0;
        const MallocBuffer data(archive.extract(name, &size));
        if (data)
            files.push_back({name, std::vector<uint8_t>(data.get(), data.get() + size)});
    }
    return files;
}

bool writeBare(const std::wstring& path, const std::vector<uint8_t>& bytes, DWORD disposition)
{
    const UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file && WriteFile(file.get(), bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
}

// The worker script: every name the C++ side lists, in one batch.
std::string extractScript(const std::vector<File>& files)
{
    std::string script = "local names = {\n";
    for (const File& file : files)
        script += "  " + WorkerMessage::quoted(toUtf8(file.name)) + ",\n";
    script += "}\nextractFiles(names, config.installPath)\n";
    return script;
}

std::string configFor(const std::wstring& folder)
{
    return "{installPath=" + WorkerMessage::quoted(toUtf8(folder)) + "}";
}

bool sameBytesOnDisk(const std::wstring& folder, const std::vector<File>& files)
{
    for (const File& file : files) {
        if (TestSupport::readFileBytes(folder + file.name) != file.bytes)
            return false;
    }
    return true;
}

} // namespace

int main()
{
    const std::vector<uint8_t> archiveData = TestSupport::readFileBytes(BENCH_ARCHIVE).value_or(std::vector<uint8_t>{});
    const PackedArchive archive = PackedArchive::open(archiveData.data(), archiveData.size());
    const std::vector<File> files = unpackAll(archive);
    if (archiveData.empty() || !archive.intact() || files.size() != archive.entries().size()) {
        std::fprintf(stderr, "small_files_bench: cannot read the archive\n");
        return 1;
    }
    if (!NvService::RunableService::start()) {
        std::fprintf(stderr, "small_files_bench: no runnable service\n");
        return 1;
    }
    const ScratchFolder scripts(L"vidora small files script");
    const std::wstring target = BENCH_TARGET;
    const std::string script = extractScript(files);
    TestSupport::writeFileBytes(scripts.path() + L"extract.lua", script.data(), script.size());
    PayloadFiles payload;
    payload.add(L"extract.lua", scripts.path() + L"extract.lua");
    payload.add(L"program.lz", BENCH_ARCHIVE);
    const std::wstring fresh = scripts.path() + L"fresh\\";
    // An empty folder for a first install, made before the clock starts.
    auto emptyFolder = [&] {
        ScratchFolder::removeTree(fresh);
        CreateDirectoryW(fresh.c_str(), nullptr);
    };

    bool allOk = true;
    auto viaWorker = [&](const std::wstring& folder) {
        payload.resetCounts();
        const double start = BenchSupport::nowMs();
        allOk &= WorkerScriptHost::startWork(L"extract.lua", L"program.lz", configFor(folder)) &&
                 TestSupport::pumpUntil([&] { return payload.allReleased(); }, kRunTimeoutMs);
        return BenchSupport::nowMs() - start;
    };
    auto bareWrites = [&](const std::wstring& folder, DWORD disposition) {
        const double start = BenchSupport::nowMs();
        for (const File& file : files)
            allOk &= writeBare(folder + file.name, file.bytes, disposition);
        return BenchSupport::nowMs() - start;
    };
    bool newOk = true;
    const std::vector<BenchSupport::Spread> t = BenchSupport::rotate(BenchSupport::kMinRounds, {
        [&] {
            emptyFolder();
            const double ms = viaWorker(fresh);
            newOk &= sameBytesOnDisk(fresh, files) && ScratchFolder::filesUnder(fresh).size() == files.size();
            return ms;
        },
        [&] {
            emptyFolder();
            return bareWrites(fresh, CREATE_NEW);
        },
        [&] { return viaWorker(target); },
        [&] { return bareWrites(target, CREATE_ALWAYS); },
    });
    const bool written = newOk && sameBytesOnDisk(target, files) &&
                         ScratchFolder::filesUnder(target).size() == files.size();
    ScratchFolder::removeTree(fresh);
    NvService::RunableService::stop();
    if (!allOk || !written) {
        std::fprintf(stderr, "small_files_bench: a run did not write every file\n");
        return 1;
    }
    std::printf("# %zu entries of %zu bytes, archive %.1f MB, %u processors\n", files.size(),
                files.front().bytes.size(), double(archiveData.size()) / (1024.0 * 1024.0),
                ExtractionPool::processors());
    // Time ratios: worker time over bare time (lower is better).
    BenchSupport::printRatio("small_files_new_vs_bare_new", t[0].median / t[1].median, "ms", t[0], "extract_files",
                             t[1], "bare_new");
    BenchSupport::printRatio("small_files_update_vs_bare_overwrite", t[2].median / t[3].median, "ms", t[2],
                             "extract_files", t[3], "bare_overwrite");
    return 0;
}
