// Our install of the large payload (install_host: the real LG.lua through
// startWork in a process of its own) against NSIS 3 installers holding the
// same files, non-solid and solid, installed silently with /S /D= in the
// same Wine prefix: whole processes from start to exit, alternating, each
// into an emptied folder. Also the payload sizes: the part of our archive
// that holds those files against the installers' size beyond an empty one.

#include "bench/BenchSupport.h"
#include "tests/product/ChildProcess.h"
#include "tests/worker/FilterRegistration.h"
#include "runtime/PackedArchive.h"
#include "tests/worker/ScratchFolder.h"
#include "tests/support/TestSupport.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr DWORD kRunTimeoutMs = 600000;

std::vector<std::wstring> installedEntries()
{
    std::vector<std::wstring> names;
    const std::wstring list = INSTALLED_ENTRIES;
    for (size_t start = 0; start <= list.size();) {
        const size_t end = std::min(list.find(L',', start), list.size());
        names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// What an archive of just these entries would take: their data blocks,
// their directory records, the terminator and the trailer.
size_t archiveBytesOf(const PackedArchive& archive, const std::vector<std::wstring>& names)
{
    size_t bytes = 8;
    for (const std::wstring& name : names) {
        const PackedArchive::Entry* entry = archive.find(name);
        if (!entry)
            return 0;
        bytes += entry->storedLength + 16 + (name.size() + 1) * 2;
    }
    return bytes;
}

size_t fileSize(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return size_t(data.nFileSizeLow);
}

// The time from process start to exit; negative when it failed.
double timedRun(const std::wstring& program, const std::wstring& arguments)
{
    const double start = BenchSupport::nowMs();
    ChildProcess process;
    if (!process.start(program, arguments) || process.waitForExit(kRunTimeoutMs) != 0u)
        return -1;
    return BenchSupport::nowMs() - start;
}

bool sameFiles(const std::wstring& a, const std::wstring& b)
{
    const std::vector<std::wstring> files = ScratchFolder::filesUnder(a);
    if (files.empty() || files != ScratchFolder::filesUnder(b))
        return false;
    return std::all_of(files.begin(), files.end(), [&](const std::wstring& name) {
        return TestSupport::readFileBytes(a + name) == TestSupport::readFileBytes(b + name);
    });
}

} // namespace

int main()
{
    const std::wstring nsisDir = BenchSupport::withBackslashes(NSIS_DIR) + L"\\";
    const std::vector<uint8_t> archiveData = TestSupport::readFileBytes(BENCH_ARCHIVE).value_or(std::vector<uint8_t>{});
    const PackedArchive archive = PackedArchive::open(archiveData.data(), archiveData.size());
    const size_t ours = archiveBytesOf(archive, installedEntries());
    const size_t empty = fileSize(nsisDir + L"nsis_empty.exe");
    const size_t plain = fileSize(nsisDir + L"nsis_plain.exe");
    const size_t solid = fileSize(nsisDir + L"nsis_solid.exe");
    if (!ours || !empty || plain <= empty || solid <= empty) {
        std::fprintf(stderr, "nsis_bench: the archive or an installer is missing\n");
        return 1;
    }

    const ScratchFolder oursTarget(L"vidora bench ours");
    const ScratchFolder plainTarget(L"vidora bench nsis");
    const ScratchFolder solidTarget(L"vidora bench nsis solid");
    bool allOk = true;
    auto install = [&](const std::wstring& program, const std::wstring& arguments, const std::wstring& target) {
        ScratchFolder::removeTree(target);
        const double ms = timedRun(program, arguments);
        allOk &= ms >= 0;
        return ms;
    };
    const std::wstring archivePath = BenchSupport::withBackslashes(BENCH_ARCHIVE);
    // A quoted argument may not end with one backslash, which would escape the quote.
    const std::wstring oursArguments = L"\"" + archivePath + L"\" \"" + oursTarget.path() + L"\\\"";
    auto nsisArguments = [](const ScratchFolder& target) {
        return L"/S /D=" + target.path().substr(0, target.path().size() - 1);
    };
    const std::vector<BenchSupport::Spread> t = BenchSupport::rotate(BenchSupport::kMinRounds, {
        [&] { return install(BenchSupport::withBackslashes(INSTALL_HOST), oursArguments, oursTarget.path()); },
        [&] { return install(nsisDir + L"nsis_plain.exe", nsisArguments(plainTarget), plainTarget.path()); },
        [&] { return install(nsisDir + L"nsis_solid.exe", nsisArguments(solidTarget), solidTarget.path()); },
    });
    const bool alike = sameFiles(oursTarget.path(), plainTarget.path()) && sameFiles(oursTarget.path(), solidTarget.path());
    for (const ScratchFolder* target : {&oursTarget, &plainTarget, &solidTarget})
        FilterRegistration::unregister(target->path() + L"Vidora.ax");
    if (!allOk || !alike) {
        std::fprintf(stderr, "nsis_bench: an install failed or the installs differ\n");
        return 1;
    }
    const double mb = 1024.0 * 1024.0;
    // Against the faster and the smaller NSIS installer (lower is better).
    BenchSupport::printRatio("install_vs_nsis", t[0].median / std::min(t[1].median, t[2].median), "ms",
                             {{"ours", t[0]}, {"nsis", t[1]}, {"nsis_solid", t[2]}});
    BenchSupport::printQuantities("payload_size_vs_nsis", double(ours) / double(std::min(plain, solid) - empty), "MB",
                                  {{"ours", ours / mb}, {"nsis", (plain - empty) / mb}, {"nsis_solid", (solid - empty) / mb}});
    return 0;
}
