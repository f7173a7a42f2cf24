#pragma once
// A top-down 32-bit device-independent bitmap whose pixels the caller may
// write directly, B, G, R, A bytes per pixel.

#include "runtime/UniqueHandle.h"

#include <windows.h>

#include <cstdint>

class DibSection {
public:
    // Null (and `pixels` null) when the size is not positive or too large,
    // or the bitmap cannot be had.
    static UniqueGdiObject create(int width, int height, uint32_t*& pixels);
};
