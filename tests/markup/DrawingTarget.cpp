/*
 * Gives tests an off-screen bitmap to draw on: the constructor fills it with one colour if the
 * surface could be made, GDI paints through its device context, and both readers then look
 * straight into the pixel memory.
 */
#include "tests/markup/DrawingTarget.h"

#include <algorithm>

DrawingTarget::DrawingTarget(int width, int height, uint32_t background) : m_background(background)
{
    if (m_surface.ensure(width, height))
        std::fill_n(m_surface.pixels(), size_t(width) * size_t(height), background);
}

uint32_t DrawingTarget::at(int x, int y) const
{
    // GDI may hold drawing calls back in a batch, so they are flushed before the bitmap's memory
    // is read directly.
    GdiFlush();
    return m_surface.pixels()[size_t(y) * size_t(m_surface.width()) + size_t(x)];
}

bool DrawingTarget::untouched() const
{
    GdiFlush();
    const uint32_t* pixels = m_surface.pixels();
    return std::all_of(pixels, pixels + size_t(m_surface.width()) * size_t(m_surface.height()),
                       [this](uint32_t pixel) { return pixel == m_background; });
}
