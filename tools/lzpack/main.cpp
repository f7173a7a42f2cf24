// lzpack: writes, lists and unpacks the installer's packed archives.

#include "tools/lzpack/ArchiveWriter.h"
#include "runtime/FileSystem.h"
#include "runtime/PackedArchive.h"

#include <lzma.h>

#include <fnmatch.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char kUsage[] =
    "usage:\n"
    "  lzpack pack OUT.lz DIR [DIR...] [options]\n"
    "      Packs every regular file below each DIR; entry names are relative to\n"
    "      their DIR with \"/\" separators. A name found in a later DIR is written\n"
    "      again after the earlier one, and readers take the later record.\n"
    "      --store GLOB     store matching entries as they are (repeatable;\n"
    "                       '*' stores everything); an entry that LZMA\n"
    "                       does not make smaller is stored too\n"
    "      --preset N[e]    LZMA preset 0..9, 'e' for extreme (default 6)\n"
    "      --dict SIZE      LZMA dictionary size in bytes, K or M suffix\n"
    "                       (default: the preset's, never more than an entry needs)\n"
    "      --jobs N         compress on N threads (default: all cores)\n"
    "  lzpack list ARCHIVE\n"
    "      Prints name, stored size and unpacked size (0: stored) per entry.\n"
    "  lzpack extract ARCHIVE DIR\n"
    "      Unpacks every entry below DIR.\n";

// Returns the exit code, so a command can report and leave in one statement. 1 means the work
// failed; usageError gives 2 for a bad command line.
int fail(const std::string& message)
{
    std::cerr << "lzpack: " << message << "\n";
    return 1;
}

int usageError(const std::string& message)
{
    std::cerr << "lzpack: " << message << "\n\n" << kUsage;
    return 2;
}

// An empty file gives an empty vector, not nullopt, so callers can tell it from one that cannot be
// opened.
std::optional<std::vector<uint8_t>> readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

// Opening is not checked on its own: a failed open leaves the stream failed, and the test after
// flush reports it together with write errors.
bool writeFile(const fs::path& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return bool(out.flush());
}

// Decodes one character per pass and returns nullopt for a bad lead byte, a missing continuation
// byte or a sequence cut off by the end of the string.
std::optional<std::u16string> utf8ToUtf16(const std::string& in)
{
    std::u16string out;
    for (size_t i = 0; i < in.size();) {
        const auto c = uint8_t(in[i]);
        // The top bits of the lead byte give the number of bytes that follow: 110 means one, 1110
        // two, 11110 three. A stray continuation byte matches none of them and gives -1.
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= in.size())
            return std::nullopt;
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or
        // three extra bytes. E2 82 AC starts as 0x02, becomes 0x82 and ends as 0x20AC.
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto cc = uint8_t(in[i + k]);
            if ((cc & 0xC0) != 0x80)
                return std::nullopt;
            cp = cp << 6 | (cc & 0x3F);
        }
        i += extra + 1;
        // Code points above 0xFFFF need a surrogate pair. 0x1F600 leaves 0xF600 after the
        // subtraction, which splits into D83D and DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
    }
    return out;
}

std::string utf16ToUtf8(const std::wstring& in)
{
    std::string out;
    for (size_t i = 0; i < in.size(); ++i) {
        // Each wchar_t is taken as one UTF-16 unit, and the mask keeps 16 bits whatever the width
        // of wchar_t.
        uint32_t cp = uint32_t(in[i]) & 0xFFFF;
        // A high surrogate is joined only with a low one right behind it: D83D DE00 becomes
        // 0x1F600. An unpaired surrogate stays as it is and is written as three bytes below.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < in.size()) {
            const uint32_t low = uint32_t(in[i + 1]) & 0xFFFF;
            if (low >= 0xDC00 && low < 0xE000) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | cp >> 6));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | cp >> 12));
            out.push_back(char(0x80 | (cp >> 6 & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            // 0x1F600 comes out as F0 9F 98 80.
            out.push_back(char(0xF0 | cp >> 18));
            out.push_back(char(0x80 | (cp >> 12 & 0x3F)));
            out.push_back(char(0x80 | (cp >> 6 & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// Reads the --dict value. Comparing the whole rest of the text means nothing may follow the
// suffix: "64M" gives 67108864, "64MB" gives nullopt.
std::optional<uint32_t> parseSize(const std::string& text)
{
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (end == text.c_str())
        return std::nullopt;
    unsigned long long scale = 1;
    if (std::strcmp(end, "K") == 0 || std::strcmp(end, "k") == 0)
        scale = 1024;
    else if (std::strcmp(end, "M") == 0 || std::strcmp(end, "m") == 0)
        scale = 1024 * 1024;
    else if (*end)
        return std::nullopt;
    // The upper bound is 1 GiB plus 512 MiB, or 1536M, which also keeps the result within 32 bits.
    if (value * scale < LZMA_DICT_SIZE_MIN || value * scale > (1ull << 30) + (1ull << 29))
        return std::nullopt;
    return uint32_t(value * scale);
}

std::optional<uint32_t> parsePreset(const std::string& text)
{
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return std::nullopt;
    if (text.size() == 1)
        return uint32_t(text[0] - '0');
    // The extreme mode is a flag bit beside the level, so "9e" becomes 9 | LZMA_PRESET_EXTREME.
    if (text.size() == 2 && text[1] == 'e')
        return uint32_t(text[0] - '0') | LZMA_PRESET_EXTREME;
    return std::nullopt;
}

// One file on its way into the archive. collectFiles sets name and path, pack sets store, and a
// worker in compressJobs fills in the rest.
struct PackJob {
    std::string name; // UTF-8, "/" separators
    fs::path path;
    bool store = false;
    std::vector<uint8_t> block;
    // Stays 0 when block holds the file's own bytes; pack chooses between addStored and
    // addCompressed by it.
    uint32_t unpackedLength = 0;
    bool failed = false;
};

// Appends the regular files below dir to jobs, and leaves jobs untouched if walking the tree
// fails. Folders get no entry of their own, so empty ones are not recorded.
bool collectFiles(const fs::path& dir, std::vector<PackJob>& jobs)
{
    std::error_code ec;
    std::vector<PackJob> found;
    // An error while advancing lands in ec and ends the loop, so ec must be tested afterwards to
    // tell a finished walk from a broken one.
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file())
            continue;
        PackJob job;
        job.name = fs::relative(it->path(), dir).generic_string();
        job.path = it->path();
        found.push_back(std::move(job));
    }
    if (ec)
        return false;
    // Directory iteration has no fixed order; sorting makes the entry order repeatable. Only this
    // folder's files are sorted, so those of a later DIR still come after those of an earlier one.
    std::sort(found.begin(), found.end(), [](const PackJob& a, const PackJob& b) { return a.name < b.name; });
    jobs.insert(jobs.end(), found.begin(), found.end());
    return true;
}

void compressJobs(std::vector<PackJob>& jobs, const LzmaSettings& settings, unsigned threads)
{
    // Each increment hands one index to one thread, so no two workers touch the same job. jobs
    // needs no lock as long as the vector is not resized while they run.
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next++) < jobs.size();) {
            PackJob& job = jobs[i];
            auto bytes = readFile(job.path);
            if (!bytes || bytes->size() > ArchiveWriter::kMaxArchiveBytes) {
                job.failed = true;
                continue;
            }
            // Empty files must leave here: compression reports failure by an empty block, and an
            // unpacked length of 0 means stored anyway.
            if (job.store || bytes->empty()) {
                job.block = std::move(*bytes);
                continue;
            }
            job.block = ArchiveWriter::compressBlock(*bytes, settings);
            job.failed = job.block.empty();
            // Data that LZMA cannot shrink is stored: smaller, and read without decoding.
            if (job.block.size() >= bytes->size())
                job.block = std::move(*bytes);
            else
                job.unpackedLength = uint32_t(bytes->size());
        }
    };
    std::vector<std::thread> pool;
    // Threads beyond the number of jobs find the counter past the end and return at once.
    for (unsigned t = 0; t < std::max(1u, threads); ++t)
        pool.emplace_back(work);
    // The workers use next, jobs and settings by reference, so all must finish before this
    // function returns and pack reads the results.
    for (auto& t : pool)
        t.join();
}

// Reads the options, gathers all files, compresses them in parallel and then writes them in one
// thread. OUT.lz is opened only after every entry has been added, so an earlier failure leaves an
// existing file there untouched.
int pack(const std::vector<std::string>& args)
{
    LzmaSettings settings;
    std::vector<std::string> storeGlobs, positional;
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    // Options and paths may be mixed in any order. A repeated option replaces its earlier value,
    // except --store, which collects its globs.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--store" && hasValue) {
            storeGlobs.push_back(args[++i]);
        } else if (a == "--preset" && hasValue) {
            auto preset = parsePreset(args[++i]);
            if (!preset)
                return usageError("bad --preset '" + args[i] + "' (0..9, optionally followed by e)");
            settings.preset = *preset;
        } else if (a == "--dict" && hasValue) {
            auto size = parseSize(args[++i]);
            if (!size)
                return usageError("bad --dict '" + args[i] + "' (4K to 1536M)");
            settings.dictionarySize = *size;
        } else if (a == "--jobs" && hasValue) {
            // strtoul gives 0 for text without a leading number, so "abc" is refused by the same
            // test as "0".
            threads = unsigned(std::strtoul(args[++i].c_str(), nullptr, 10));
            if (threads == 0)
                return usageError("bad --jobs '" + args[i] + "'");
        } else if (a.rfind("--", 0) == 0) {
            // An option that lacks its value also ends up here, because the branches above require
            // hasValue.
            return usageError("unknown or incomplete option '" + a + "'");
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() < 2)
        return usageError("pack needs OUT.lz and at least one DIR");

    std::vector<PackJob> jobs;
    for (size_t i = 1; i < positional.size(); ++i) {
        if (!fs::is_directory(positional[i]))
            return fail("'" + positional[i] + "' is not a folder");
        if (!collectFiles(positional[i], jobs))
            return fail("cannot read folder '" + positional[i] + "'");
    }
    // With flags of 0, fnmatch lets '*' match '/' as well, so "*.png" also covers "img/a.png".
    for (PackJob& job : jobs)
        job.store = std::any_of(storeGlobs.begin(), storeGlobs.end(),
                                [&](const std::string& g) { return fnmatch(g.c_str(), job.name.c_str(), 0) == 0; });
    compressJobs(jobs, settings, threads);

    ArchiveWriter writer;
    // Entries are added in job order, not in the order the threads finished, so --jobs does not
    // change the order of the archive.
    for (PackJob& job : jobs) {
        if (job.failed)
            return fail("cannot read or compress '" + job.path.string() + "'");
        auto name = utf8ToUtf16(job.name);
        if (!name)
            return fail("entry name is not UTF-8: '" + job.name + "'");
        const bool added = job.unpackedLength ? writer.addCompressed(*name, job.block, job.unpackedLength)
                                              : writer.addStored(*name, job.block);
        if (!added)
            return fail("entry '" + job.name + "' does not fit the format (name of 1 to 1023 characters, archive under 2 GiB)");
    }
    const auto archive = writer.finish();
    if (!writeFile(positional[0], archive.data(), archive.size()))
        return fail("cannot write '" + positional[0] + "'");
    return 0;
}

// An archive file read whole, with its index over the bytes it keeps.
struct ArchiveFile {
    // index is opened on this buffer's address, so the vector must not be resized or replaced
    // afterwards. Moving the struct keeps the buffer where it is; copying it would give the new
    // vector another one.
    std::vector<uint8_t> bytes;
    PackedArchive index;
};

// Empty `error` on success.
ArchiveFile openArchiveFile(const std::string& path, std::string& error)
{
    ArchiveFile file;
    auto bytes = readFile(path);
    if (!bytes) {
        error = "cannot read '" + path + "'";
        return file;
    }
    file.bytes = std::move(*bytes);
    // The bytes must already be in their final vector here, as open receives their address.
    file.index = PackedArchive::open(file.bytes.data(), file.bytes.size());
    if (!file.index.intact())
        error = "'" + path + "' is not a packed archive or is damaged";
    return file;
}

int list(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        return usageError("list needs exactly one ARCHIVE");
    std::string error;
    const ArchiveFile file = openArchiveFile(args[0], error);
    if (!error.empty())
        return fail(error);
    // The converted name is a temporary that lives until printf returns, so its c_str() stays
    // valid for the call.
    for (const auto& [name, entry] : file.index.entries())
        std::printf("%s\t%u\t%u\n", utf16ToUtf8(name).c_str(), entry.storedLength, entry.unpackedLength);
    return 0;
}

// Entry names come from the archive: never let one leave the target folder.
bool isSafeRelativeName(const std::string& name)
{
    // Backslashes and colons are refused on every platform, because Windows reads them as
    // separators and drive marks.
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos || name.find(':') != std::string::npos)
        return false;
    size_t start = 0;
    // The <= lets a trailing slash show up as an empty last part: for "a/" the second pass starts
    // at 2, equal to the size, and returns false. For "a/b" start becomes 4 and the loop ends.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

// A bad entry does not stop the run: it is reported, the others are still unpacked, and status
// keeps the 1 from fail as the exit code.
int extract(const std::vector<std::string>& args)
{
    if (args.size() != 2)
        return usageError("extract needs ARCHIVE and DIR");
    std::string error;
    const ArchiveFile file = openArchiveFile(args[0], error);
    if (!error.empty())
        return fail(error);
    const PackedArchive& archive = file.index;
    int status = 0;
    for (const auto& [wname, entry] : archive.entries()) {
        const std::string name = utf16ToUtf8(wname);
        // Must come before the path is joined: operator/ drops the left side when the right side
        // is absolute, so a name with a leading slash would replace DIR altogether.
        if (!isSafeRelativeName(name)) {
            status = fail("skipping unsafe entry name '" + name + "'");
            continue;
        }
        size_t size = 0;
        MallocBuffer data(archive.extract(wname, &size));
        if (!data) {
            status = fail("entry '" + name + "' is damaged");
            continue;
        }
        const fs::path target = fs::path(args[1]) / name;
        std::error_code ec;
        // The error code is not looked at here, since a folder that could not be made shows up as
        // a failed writeFile.
        fs::create_directories(target.parent_path(), ec);
        if (!writeFile(target, data.get(), size))
            status = fail("cannot write '" + target.string() + "'");
    }
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return usageError("no command given");
    const std::string command = args[0];
    // Drops the command word, so each command sees its own arguments from index 0.
    args.erase(args.begin());
    if (command == "--help" || command == "-h" || command == "help") {
        // Requested help goes to standard output with exit code 0, while usageError prints the
        // same text to standard error.
        std::cout << kUsage;
        return 0;
    }
    if (command == "pack")
        return pack(args);
    if (command == "list")
        return list(args);
    if (command == "extract")
        return extract(args);
    return usageError("unknown command '" + command + "'");
}
