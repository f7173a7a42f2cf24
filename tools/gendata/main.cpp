// gendata: writes deterministic test and benchmark files.
//   gendata DIR NAME:KIND:SIZE...
// KIND is text (compressible prose-like lines), random (incompressible),
// zeros, or binary (a mix: code-like runs with some noise). SIZE takes K or M.
// The same arguments always produce the same bytes.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The + 1 turns a seed of 0 into state 1. A state of 0 would stay 0 through every shift and XOR,
// and next() would then return nothing but zeros.
struct Rng {
    uint64_t state;
    explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    // Three shift-and-XOR steps advance the state, and the new state is also the result. From
    // state 1 they give 8193, 8257 and then 1082269761.
    uint64_t next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
};

// FNV-1a over the bytes of the name. Neither kind nor size enters the seed, so for one name and
// kind a smaller file is a prefix of a larger one.
uint64_t seedOf(const std::string& name)
{
    uint64_t h = 1469598103934665603ull;
    // Reading the bytes as unsigned keeps the hash the same whether plain char is signed or not.
    for (unsigned char c : name)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

const char* const kWords[] = {"vidora", "camera", "stream", "frame", "codec", "filter", "setup", "window",
                              "render", "buffer", "audio", "video", "scene", "light", "live", "the",
                              "and", "of", "to", "with", "capture", "device", "encode", "output"};

void fillText(std::vector<uint8_t>& out, size_t size, Rng& rng)
{
    // Whole words are added until the size is reached or passed, then the excess is cut. For size
    // 10, "vidora " and "camera " make 14 bytes and leave "vidora cam".
    while (out.size() < size) {
        const char* w = kWords[rng.next() % (sizeof kWords / sizeof *kWords)];
        out.insert(out.end(), w, w + std::char_traits<char>::length(w));
        out.push_back(rng.next() % 11 == 0 ? '\n' : ' ');
    }
    out.resize(size);
}

void fillRandom(std::vector<uint8_t>& out, size_t size, Rng& rng)
{
    out.resize(size);
    for (size_t i = 0; i < size; i += 8) {
        const uint64_t v = rng.next();
        // Shifting takes the low byte first on any machine, whatever its byte order. The second
        // bound stops the last draw early: size 10 uses two draws, and only two bytes of the
        // second.
        for (size_t k = 0; k < 8 && i + k < size; ++k)
            out[i + k] = uint8_t(v >> (k * 8));
    }
}

// Repeating instruction-like patterns with noise: compresses about 2:1 to 4:1.
void fillBinary(std::vector<uint8_t>& out, size_t size, Rng& rng)
{
    std::vector<uint8_t> motif(256);
    fillRandom(motif, motif.size(), rng);
    out.reserve(size);
    while (out.size() < size) {
        // start is 0 to 191 and len 16 to 79, so a run could end at 270, past the 256-byte motif;
        // the min below stops it there. At least 16 bytes are added per pass, so the loop ends.
        const size_t start = rng.next() % 192, len = 16 + rng.next() % 64;
        out.insert(out.end(), motif.begin() + start, motif.begin() + std::min(start + len, motif.size()));
        for (int k = int(rng.next() % 6); k > 0; --k)
            out.push_back(uint8_t(rng.next()));
    }
    out.resize(size);
}

bool parseSize(const std::string& text, size_t& size)
{
    // Only a capital K or M counts, and nothing may follow it: "64K" gives 65536, while "64KB" and
    // "64k" fail.
    char* end = nullptr;
    size = std::strtoull(text.c_str(), &end, 10);
    if (end == text.c_str())
        return false;
    if (*end == 'K')
        size *= 1024, ++end;
    else if (*end == 'M')
        size *= 1024 * 1024, ++end;
    return *end == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: gendata DIR NAME:KIND:SIZE...  (KIND: text, random, zeros, binary)\n";
        return 2;
    }
    const fs::path dir = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string entry = argv[i];
        // Splitting from the right lets a name contain colons itself. In "x/y.txt:text:4K", a is
        // 12 and b is 7, so the kind is the 4 characters from index 8.
        const size_t a = entry.rfind(':'), b = a == std::string::npos ? a : entry.rfind(':', a - 1);
        size_t size = 0;
        if (b == std::string::npos || !parseSize(entry.substr(a + 1), size)) {
            // Entries are handled one at a time, so files from earlier entries are already on disk
            // when a bad one ends the run.
            std::cerr << "gendata: bad entry '" << entry << "'\n";
            return 2;
        }
        const std::string name = entry.substr(0, b), kind = entry.substr(b + 1, a - b - 1);
        Rng rng(seedOf(name));
        std::vector<uint8_t> bytes;
        if (kind == "text")
            fillText(bytes, size, rng);
        else if (kind == "random")
            fillRandom(bytes, size, rng);
        else if (kind == "binary")
            fillBinary(bytes, size, rng);
        else if (kind == "zeros")
            bytes.assign(size, 0);
        else {
            std::cerr << "gendata: unknown kind '" << kind << "'\n";
            return 2;
        }
        const fs::path target = dir / name;
        fs::create_directories(target.parent_path());
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // A failed open leaves the stream in a failed state, so this one test covers opening,
        // writing and flushing.
        if (!out.flush()) {
            std::cerr << "gendata: cannot write '" << target.string() << "'\n";
            return 1;
        }
    }
    return 0;
}
