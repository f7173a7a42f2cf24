// Writes the binary seeds of the archive and image harnesses: small archives
// in the layout the installer reads, and small PNG files of the kinds the
// skins use. Text seeds are committed as they are.
//   fuzz_seeds OUT_DIR   ->  OUT_DIR/archive/*, OUT_DIR/image/*
#include "tools/lzpack/ArchiveWriter.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

// A file that cannot be opened leaves the stream failed; the write then does nothing and the
// result is false.
bool save(const fs::path& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}

Bytes archiveOf(const std::vector<std::pair<std::u16string, Bytes>>& entries, bool compress)
{
    ArchiveWriter writer;
    for (const auto& [name, bytes] : entries) {
        // The packed block goes in with the original length, which its own size does not give.
        if (compress)
            writer.addCompressed(name, ArchiveWriter::compressBlock(bytes, {}), uint32_t(bytes.size()));
        else
            writer.addStored(name, bytes);
    }
    return writer.finish();
}

bool writeArchives(const fs::path& dir)
{
    const Bytes layout = bytesOf("<Window style=\"bkgnd.xml\" initSize=\"645,450\"><Label text=\"x\"/></Window>");
    const Bytes repeated(3000, 'a');
    // Covers no entries at all, an entry of no bytes, a path with a folder, a packed run and two
    // entries under one name. The first save that fails stops the rest.
    return save(dir / "empty.lz", archiveOf({}, false))
        && save(dir / "stored.lz", archiveOf({{u"frame/main.xml", layout}, {u"empty", {}}}, false))
        && save(dir / "compressed.lz", archiveOf({{u"a.xml", layout}, {u"run.bin", repeated}}, true))
        && save(dir / "same_name_twice.lz", archiveOf({{u"x", bytesOf("first")}, {u"x", bytesOf("second")}}, false));
}

// RGBA pixels of a small gradient; `alpha` makes some pixels translucent.
Bytes pixelsOf(int width, int height, int channels, bool alpha)
{
    // Rows from the top, channels interleaved. With width 5 the alpha values are 0, 51, 102, 153
    // and 204, so none is fully opaque; the other channels wrap at 256, as 280 becomes 24 for x 3,
    // y 2, c 2.
    Bytes pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                pixels.push_back(uint8_t(c == 3 && alpha ? x * 255 / width : (x * 40 + y * 20 + c * 60) & 0xFF));
    return pixels;
}

void appendToBytes(void* context, void* data, int size)
{
    // The context is the vector that pngOf passes in, and appending works whether the data comes
    // in one piece or several.
    auto* out = static_cast<Bytes*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

Bytes pngOf(int width, int height, int channels, bool alpha)
{
    const Bytes pixels = pixelsOf(width, height, channels, alpha);
    Bytes png;
    // Rows are packed without padding, so the stride is width times channels: 12 bytes for the 4
    // by 3 RGB image.
    stbi_write_png_to_func(appendToBytes, &png, width, height, channels, pixels.data(), width * channels);
    return png;
}

bool writeImages(const fs::path& dir)
{
    Bytes marked = pngOf(3, 3, 4, true);
    // One byte ahead of the image moves the PNG signature to offset 1.
    marked.insert(marked.begin(), 0x01);
    return save(dir / "opaque_rgb.png", pngOf(4, 3, 3, false)) && save(dir / "alpha_rgba.png", pngOf(5, 4, 4, true))
        && save(dir / "grey.png", pngOf(2, 6, 1, false)) && save(dir / "grey_alpha.png", pngOf(3, 2, 2, true))
        && save(dir / "marked_entry.bin", marked);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds OUT_DIR\n");
        return 2;
    }
    const fs::path out = argv[1];
    // Opening a file does not create its folder, so both must exist before the writers run.
    fs::create_directories(out / "archive");
    fs::create_directories(out / "image");
    if (!writeArchives(out / "archive") || !writeImages(out / "image")) {
        std::fprintf(stderr, "fuzz_seeds: cannot write below %s\n", argv[1]);
        return 1;
    }
    return 0;
}
