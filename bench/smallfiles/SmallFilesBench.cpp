// Many small files: every entry of a 10,000-entry archive of 4 KB files
// unpacked by extractFile from a worker script started with startWork,
// against a bare loop of CreateFileW, WriteFile and CloseHandle writing the
// same bytes into the same folder. The build fills that folder with the
// files beforehand, so both sides replace files that are there (an install
// over an earlier one) and every run starts alike: under Wine each new name
// costs a search of the whole folder, milliseconds in a folder this size.

#include "BenchSupport.h"
#include "FileSystem.h"
#include "PackedArchive.h"
#include "PayloadFiles.h"
#include "RunableService.h"
#include "ScratchFolder.h"
#include "MessagePump.h"
#include "TestSupport.h"
#include "UniqueHandle.h"
#include "WorkerMessage.h"
#include "Utf8.h"
#include "WorkerScriptHost.h"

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

bool writeBare(const std::wstring& path, const std::vector<uint8_t>& bytes)
{
    const UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file && WriteFile(file.get(), bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
}

// The worker script: every name the C++ side lists, one extractFile each.
std::string extractScript(const std::vector<File>& files)
{
    std::string script = "local names = {\n";
    for (const File& file : files)
        script += "  " + WorkerMessage::quoted(toUtf8(file.name)) + ",\n";
    script += "}\nfor _, name in ipairs(names) do\n"
              "  extractFile(name, config.installPath .. name)\n"
              "end\n";
    return script;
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
    const std::string config = "{installPath=" + WorkerMessage::quoted(toUtf8(target)) + "}";

    bool allOk = true;
    auto viaWorker = [&] {
        payload.resetCounts();
        allOk &= WorkerScriptHost::startWork(L"extract.lua", L"program.lz", config) &&
                 TestSupport::pumpUntil([&] { return payload.allReleased(); }, kRunTimeoutMs);
    };
    auto bareWrites = [&] {
        for (const File& file : files)
            allOk &= writeBare(target + file.name, file.bytes);
    };
    const BenchSupport::Pair t = BenchSupport::alternate(3, viaWorker, bareWrites, BenchSupport::kNoWarmUp);
    const bool written = sameBytesOnDisk(target, files) &&
                         ScratchFolder::filesUnder(target).size() == files.size();
    NvService::RunableService::stop();
    if (!allOk || !written) {
        std::fprintf(stderr, "small_files_bench: a run did not write every file\n");
        return 1;
    }
    std::printf("# %zu entries of %zu bytes, archive %.1f MB\n", files.size(), files.front().bytes.size(),
                double(archiveData.size()) / (1024.0 * 1024.0));
    // Time ratio: worker time over bare time (lower is better).
    BenchSupport::printRatio("small_files_vs_bare_writes", t.a / t.b, "ms", t.a, "extract_file", t.b, "bare_writes");
    return 0;
}
