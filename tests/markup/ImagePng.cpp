/*
 * Makes PNG files in memory for the image tests: the encoder hands its output to a callback that
 * appends it to a vector, and a finished file can then be copied behind a leading mark byte.
 */
#include "tests/markup/ImagePng.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include <algorithm>

namespace {

void appendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

} // namespace

std::vector<uint8_t> ImagePng::encode(int width, int height, const std::vector<Rgba>& pixels)
{
    std::vector<uint8_t> png;
    // The pixels must number at least width * height, as the encoder is given no length. The last
    // argument is the row stride in bytes.
    stbi_write_png_to_func(appendBytes, &png, width, height, 4, pixels.data(), width * 4);
    return png;
}

std::vector<uint8_t> ImagePng::marked(const std::vector<uint8_t>& png)
{
    // Filled with the mark throughout; the copy then overwrites everything but the first byte.
    std::vector<uint8_t> out(png.size() + 1, 0x01);
    std::copy(png.begin(), png.end(), out.begin() + 1);
    return out;
}
