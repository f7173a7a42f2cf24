/*
 * Creates a memory device context and its pixel bitmap as a pair and hands them to the members
 * only when both exist, so a set m_dc marks a complete surface.
 */
#include "markup/graphics/OffscreenSurface.h"

#include "markup/graphics/DibSection.h"

bool OffscreenSurface::ensure(int width, int height)
{
    if (m_dc && m_width == width && m_height == height)
        return true;
    release();
    UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    uint32_t* pixels = nullptr;
    UniqueGdiObject bitmap = DibSection::create(width, height, pixels);
    if (!dc || !bitmap)
        return false;
    m_previousBitmap = SelectObject(dc.get(), bitmap.get());
    SetBkMode(dc.get(), TRANSPARENT);
    m_dc = std::move(dc);
    m_bitmap = std::move(bitmap);
    m_pixels = pixels;
    m_width = width;
    m_height = height;
    return true;
}

void OffscreenSurface::release()
{
    // GDI does not delete a bitmap that is still selected, so the one the context started with
    // goes back in first.
    if (m_dc && m_previousBitmap)
        SelectObject(m_dc.get(), m_previousBitmap);
    m_previousBitmap = nullptr;
    m_bitmap.reset();
    m_dc.reset();
    m_pixels = nullptr;
    m_width = 0;
    m_height = 0;
}
