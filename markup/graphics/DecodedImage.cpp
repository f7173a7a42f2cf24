/*
 * Turns an entry's bytes into RGBA pixels and those into the premultiplied values a bitmap takes.
 * Decoding and the size query both go through imageFileOf, so they treat the leading mark alike.
 */
#include "markup/graphics/DecodedImage.h"

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

#include <climits>

namespace {

// First byte of an entry whose decoded pixels stay with the image.
constexpr uint8_t kMarkedEntry = 0x01;

// For R, G, B, A of 200, 100, 50, 128 the colours become 100, 50 and 25, giving 0x80643219.
// hasAlpha is set but not cleared, so one flag can gather the answer over a whole image.
uint32_t premultipliedPixel(const uint8_t* rgba, bool& hasAlpha)
{
    uint32_t r = rgba[0];
    uint32_t g = rgba[1];
    uint32_t b = rgba[2];
    const uint32_t a = rgba[3];
    if (a < 255) {
        hasAlpha = true;
        r = r * a / 255;
        g = g * a / 255;
        b = b * a / 255;
    }
    return a << 24 | r << 16 | g << 8 | b;
}

// Skips the mark; false when no image file can follow.
bool imageFileOf(const uint8_t*& bytes, size_t& size, bool& marked)
{
    marked = size > 0 && bytes[0] == kMarkedEntry;
    if (marked) {
        ++bytes;
        --size;
    }
    // The decoder takes the length as an int, so a longer entry is refused before the casts below.
    return size > 0 && size <= INT_MAX;
}

} // namespace

void DecodedImage::PixelsDeleter::operator()(uint8_t* pixels) const
{
    stbi_image_free(pixels);
}

DecodedImage DecodedImage::decode(const uint8_t* bytes, size_t size)
{
    DecodedImage image;
    if (!imageFileOf(bytes, size, image.m_marked))
        return image;
    int channels = 0;
    // Asking for 4 channels gives RGBA whatever the file holds; channels receives the file's own
    // count and is not used.
    image.m_rgba.reset(stbi_load_from_memory(bytes, int(size), &image.m_width, &image.m_height, &channels, 4));
    if (!image.m_rgba)
        image.m_width = image.m_height = 0;
    return image;
}

bool DecodedImage::readSize(const uint8_t* bytes, size_t size, int& width, int& height)
{
    bool marked = false;
    int channels = 0;
    // The width and height count only when this returns true.
    return imageFileOf(bytes, size, marked) && stbi_info_from_memory(bytes, int(size), &width, &height, &channels) != 0;
}

bool DecodedImage::premultiplyInto(uint32_t* out) const
{
    bool hasAlpha = false;
    // Widened before multiplying, so the product is not computed as an int. The size outlives
    // releasePixels, so this must run before the pixels are released.
    const size_t pixelCount = size_t(m_width) * size_t(m_height);
    for (size_t i = 0; i < pixelCount; ++i)
        out[i] = premultipliedPixel(m_rgba.get() + i * 4, hasAlpha);
    return hasAlpha;
}
