/*
 * Builds a PNG file in memory, without a compression library. The encoder turns the pixels into
 * filtered RGB rows, wraps them in a zlib stream of stored blocks and writes the signature and
 * three chunks in the order the format demands: IHDR, IDAT, IEND. Each chunk carries its own CRC,
 * and the zlib stream ends in an Adler-32 sum of the raw rows.
 */
#include "tests/markup/LoaderPreviewPng.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The value is inverted on entry and on return, so a result can be passed back as crc to continue
// over more data.
uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0)
{
    // Built on the first call and kept: entry n is the remainder of the byte n after eight shift
    // steps.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> entries{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void putBigEndian(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

// The length counts the data alone, while the CRC covers type and data. That is why the two are
// joined before the sum is taken.
void putChunk(std::vector<uint8_t>& out, std::string_view type, const std::vector<uint8_t>& data)
{
    putBigEndian(out, uint32_t(data.size()));
    std::vector<uint8_t> typed(type.begin(), type.end());
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    putBigEndian(out, crc32(typed.data(), typed.size()));
}

// A zlib stream of stored blocks.
std::vector<uint8_t> storedZlib(const std::vector<uint8_t>& raw)
{
    std::vector<uint8_t> out{0x78, 0x01};
    // The two Adler-32 sums. Reducing them at every byte keeps both below 65521, so they cannot
    // overflow.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    size_t offset = 0;
    // The body runs at least once, so empty input still gives the one final block a valid stream
    // needs.
    do {
        // A stored block holds at most 65535 bytes because its length field has 16 bits. 70000
        // bytes become blocks of 65535 and 4465.
        const size_t length = std::min<size_t>(raw.size() - offset, 65535);
        const bool last = offset + length == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(uint8_t(length));
        out.push_back(uint8_t(length >> 8));
        // The length is followed by its complement, low byte first: 4465 is 0x1171, written as 71
        // 11 8E EE.
        out.push_back(uint8_t(~length));
        out.push_back(uint8_t(~length >> 8));
        out.insert(out.end(), raw.begin() + offset, raw.begin() + offset + length);
        offset += length;
    } while (offset < raw.size());
    putBigEndian(out, (b << 16) | a);
    return out;
}

} // namespace

std::vector<uint8_t> LoaderPreviewPng::encode(int width, int height, const uint32_t* bgraPixels)
{
    // Filter byte 0 before every row of R, G, B (the surface's alpha is not
    // the picture's: GDI leaves it 0 where it paints).
    std::vector<uint8_t> raw;
    // Three bytes per pixel and one filter byte per row: 645 by 400 needs 400 * 1936 = 774400
    // bytes.
    raw.reserve(size_t(height) * (size_t(width) * 3 + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = bgraPixels[size_t(y) * width + x];
            raw.push_back(uint8_t(pixel >> 16));
            raw.push_back(uint8_t(pixel >> 8));
            raw.push_back(uint8_t(pixel));
        }
    }
    std::vector<uint8_t> header;
    putBigEndian(header, uint32_t(width));
    putBigEndian(header, uint32_t(height));
    // Eight bits per channel, colour type 2 (RGB without alpha), then the standard compression and
    // filter methods and no interlacing.
    header.insert(header.end(), {8, 2, 0, 0, 0});

    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", storedZlib(raw));
    putChunk(png, "IEND", {});
    return png;
}
