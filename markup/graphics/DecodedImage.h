#pragma once
// An image entry decoded to 8-bit R, G, B, A pixels, before it becomes a
// bitmap. A leading 0x01 byte marks an entry whose decoded pixels the image
// keeps; the rest is the image file.

#include <cstddef>
#include <cstdint>
#include <memory>

class DecodedImage {
public:
    struct PixelsDeleter {
        void operator()(uint8_t* pixels) const;
    };
    using Pixels = std::unique_ptr<uint8_t, PixelsDeleter>;

    // Without pixels when the bytes do not decode.
    static DecodedImage decode(const uint8_t* bytes, size_t size);
    // The width and height from the entry's header alone, without decoding
    // its pixels; false when the header does not read as an image.
    static bool readSize(const uint8_t* bytes, size_t size, int& width, int& height);

    explicit operator bool() const { return m_rgba != nullptr; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    bool marked() const { return m_marked; }

    // Each pixel as A << 24 | R << 16 | G << 8 | B, colour premultiplied by
    // alpha, into width × height values; true when a pixel is not opaque.
    bool premultiplyInto(uint32_t* out) const;
    Pixels releasePixels() { return std::move(m_rgba); }

private:
    Pixels m_rgba;
    int m_width = 0;
    int m_height = 0;
    bool m_marked = false;
};
