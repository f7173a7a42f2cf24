#pragma once
// A memory device context holding a top-down 32-bit DIB section, with a
// transparent background mode: the window host's back buffer. It is rebuilt
// only when its size changes.

#include "runtime/UniqueHandle.h"

#include <windows.h>

#include <cstdint>

class OffscreenSurface {
public:
    OffscreenSurface() = default;
    ~OffscreenSurface() { release(); }
    OffscreenSurface(const OffscreenSurface&) = delete;
    OffscreenSurface& operator=(const OffscreenSurface&) = delete;

    // Keeps the surface when it already has exactly that size. False, with
    // the surface released, when it cannot be created.
    bool ensure(int width, int height);
    void release();

    HDC dc() const { return m_dc.get(); }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Row after row from the top, `width` B, G, R, A pixels each; null when
    // there is no surface. Flush GDI (GdiFlush) before reading.
    uint32_t* pixels() const { return m_pixels; }

private:
    UniqueMemoryDc m_dc;
    UniqueGdiObject m_bitmap;
    HGDIOBJ m_previousBitmap = nullptr;
    uint32_t* m_pixels = nullptr;
    int m_width = 0;
    int m_height = 0;
};
