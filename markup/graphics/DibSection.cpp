/*
 * Creates the bitmap and hands back both its owner and a pointer to its pixels. That pointer is
 * valid only as long as the bitmap lives.
 */
#include "markup/graphics/DibSection.h"

#include <climits>

UniqueGdiObject DibSection::create(int width, int height, uint32_t*& pixels)
{
    pixels = nullptr;
    // Counted in 64 bits: 30000 by 30000 needs 3,600,000,000 bytes, which an int cannot hold, and
    // is refused below.
    const int64_t byteCount = int64_t(width) * height * 4;
    if (width <= 0 || height <= 0 || byteCount > INT_MAX)
        return UniqueGdiObject();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory, the order in which decoded pixels
    // arrive.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = DWORD(byteCount);
    void* bits = nullptr;
    UniqueGdiObject bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits)
        return UniqueGdiObject();
    pixels = static_cast<uint32_t*>(bits);
    return bitmap;
}
