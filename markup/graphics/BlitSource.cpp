/*
 * Keeps one bitmap selected between blits, so that drawing the same image again needs no new
 * selection.
 */
#include "markup/graphics/BlitSource.h"

BlitSource::BlitSource() : m_dc(CreateCompatibleDC(nullptr)) {}

BlitSource::~BlitSource()
{
    // The context's own bitmap goes back in before the context is deleted.
    if (m_selected)
        SelectObject(m_dc.get(), m_ownBitmap);
}

HDC BlitSource::select(HBITMAP bitmap)
{
    if (!m_dc)
        return nullptr;
    if (bitmap != m_selected) {
        HGDIOBJ previous = SelectObject(m_dc.get(), bitmap);
        if (!previous)
            return nullptr;
        // Only the first selection displaces the context's own bitmap. Selecting A and then B
        // returns A the second time, which must not be saved here.
        if (!m_selected)
            m_ownBitmap = previous;
        m_selected = bitmap;
    }
    return m_dc.get();
}

void BlitSource::deselect(HBITMAP bitmap)
{
    if (!bitmap || bitmap != m_selected)
        return;
    SelectObject(m_dc.get(), m_ownBitmap);
    m_selected = nullptr;
}
