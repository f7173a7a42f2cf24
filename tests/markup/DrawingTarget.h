#pragma once
// A surface filled with one background colour, whose pixels the tests read
// back as 0xAARRGGBB values.

#include "markup/graphics/OffscreenSurface.h"

#include <cstdint>

class DrawingTarget {
public:
    DrawingTarget(int width, int height, uint32_t background);

    HDC dc() const { return m_surface.dc(); }
    uint32_t at(int x, int y) const;
    // True when no pixel differs from the background.
    bool untouched() const;

private:
    OffscreenSurface m_surface;
    uint32_t m_background;
};
