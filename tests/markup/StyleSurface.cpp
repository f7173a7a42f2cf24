/*
 * Paints a memory bitmap in one colour and inspects its pixels after a test has drawn through
 * dc(). Each query reads through at(), which brings pending GDI output into memory first.
 * Coordinates are not clipped, so callers stay within the surface.
 */
#include "tests/markup/StyleSurface.h"

#include "runtime/UniqueHandle.h"

#include <algorithm>

StyleSurface::StyleSurface(int width, int height, uint32_t background) : m_background(background)
{
    m_surface.ensure(width, height);
    // COLORREF keeps red in the low byte, so the channels are swapped: 0x102030 becomes
    // 0x00302010.
    UniqueGdiObject brush(CreateSolidBrush(RGB(background >> 16, (background >> 8) & 0xFF, background & 0xFF)));
    RECT all{0, 0, width, height};
    FillRect(dc(), &all, static_cast<HBRUSH>(brush.get()));
    SetBkMode(dc(), TRANSPARENT);
}

uint32_t StyleSurface::at(int x, int y) const
{
    // GDI may batch drawing calls; without the flush the pixel memory could still hold the old
    // contents.
    GdiFlush();
    return m_surface.pixels()[y * m_surface.width() + x] & 0xFFFFFF;
}

bool StyleSurface::filled(const RECT& rect, uint32_t rgb) const
{
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if (at(x, y) != rgb)
                return false;
    return true;
}

RECT StyleSurface::boundsOf(uint32_t rgb) const
{
    // Starts inverted so that the first match sets all four edges: a single pixel at (3, 5) gives
    // {3, 5, 4, 6}.
    RECT bounds{m_surface.width(), m_surface.height(), 0, 0};
    for (int y = 0; y < m_surface.height(); ++y)
        for (int x = 0; x < m_surface.width(); ++x)
            if (at(x, y) == rgb) {
                bounds.left = std::min<LONG>(bounds.left, x);
                bounds.top = std::min<LONG>(bounds.top, y);
                bounds.right = std::max<LONG>(bounds.right, x + 1);
                bounds.bottom = std::max<LONG>(bounds.bottom, y + 1);
            }
    return bounds;
}

int StyleSurface::countOf(uint32_t rgb) const
{
    int count = 0;
    for (int y = 0; y < m_surface.height(); ++y)
        for (int x = 0; x < m_surface.width(); ++x)
            count += at(x, y) == rgb;
    return count;
}
