#pragma once
// A 32-bit memory surface filled with one colour, with a transparent text
// background, whose pixels the style tests read back as 0x00RRGGBB.

#include "markup/graphics/OffscreenSurface.h"

#include <cstdint>

class StyleSurface {
public:
    StyleSurface(int width, int height, uint32_t background = 0x102030);

    HDC dc() const { return m_surface.dc(); }
    uint32_t at(int x, int y) const;
    // True when every pixel of `rect` has colour `rgb`.
    bool filled(const RECT& rect, uint32_t rgb) const;
    // The smallest rectangle holding every pixel of colour `rgb` (empty when
    // there is none).
    RECT boundsOf(uint32_t rgb) const;
    int countOf(uint32_t rgb) const;
    // True when no pixel differs from the background.
    bool untouched() const { return countOf(m_background) == m_surface.width() * m_surface.height(); }

private:
    OffscreenSurface m_surface;
    uint32_t m_background;
};
