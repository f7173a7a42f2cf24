/*
 * Holds a picture as a 32-bit bitmap and draws it whole, stretched or as a nine-grid. decode makes
 * the bitmap at once, while load reads only the size and keeps the entry for decodeEntry to turn
 * into pixels later. Drawing selects the bitmap into m_source and ends in blit, which picks the
 * GDI call. Three measures meet here: bitmap pixels, logical units, which are bitmap pixels
 * divided by m_scale percent, and drawn pixels at the drawing DPI.
 */
#include "markup/graphics/Image.h"

#include "markup/graphics/DecodedImage.h"
#include "markup/graphics/DibSection.h"
#include "ui/DpiScale.h"
#include "ui/UiSystem.h"

namespace {

// Negative for an inverted rectangle, which hasArea relies on to reject it.
int extentOf(const RECT& rect, bool horizontal)
{
    return horizontal ? rect.right - rect.left : rect.bottom - rect.top;
}

bool hasArea(const RECT& rect)
{
    return extentOf(rect, true) > 0 && extentOf(rect, false) > 0;
}

} // namespace

Image::~Image()
{
    // Members are destroyed after this body, so the bitmap leaves the shared context before its
    // handle is deleted.
    m_source.deselect(static_cast<HBITMAP>(m_bitmap.get()));
}

bool Image::decode(const uint8_t* bytes, size_t size)
{
    // An entry left by an earlier load must not be decoded later over this picture.
    m_pendingEntry.reset();
    return decodeInto(bytes, size);
}

bool Image::load(MallocBuffer entry, size_t size)
{
    m_pendingEntry.reset();
    // Success means only that the header was readable. The pixels can still fail to decode, and
    // decodeEntry then sets the size back to 0.
    if (!entry || !DecodedImage::readSize(entry.get(), size, m_width, m_height)) {
        m_width = m_height = 0;
        return false;
    }
    m_pendingEntry = std::move(entry);
    m_pendingSize = size;
    return true;
}

void Image::decodeEntry() const
{
    // Taken into a local, so the file's bytes are released on return whether or not they decode.
    const MallocBuffer entry = std::move(m_pendingEntry);
    if (!decodeInto(entry.get(), m_pendingSize))
        m_width = m_height = 0;
}

bool Image::decodeInto(const uint8_t* bytes, size_t size) const
{
    DecodedImage decoded = DecodedImage::decode(bytes, size);
    if (!decoded)
        return false;
    m_width = decoded.width();
    m_height = decoded.height();
    uint32_t* out = nullptr;
    m_bitmap = DibSection::create(m_width, m_height, out);
    if (!m_bitmap)
        return false;
    // Must come before releasePixels, which takes away the pixels this reads.
    m_hasAlpha = decoded.premultiplyInto(out);
    if (decoded.marked())
        m_pixels = decoded.releasePixels();
    return true;
}

void Image::drawRegion(HDC hdc, int x, int y, int width, int height, int sourceY, int sourceWidth, int sourceHeight) const
{
    // Selected anew for each draw, because another image may have used m_source in between.
    HDC source = bitmap() ? m_source.select(bitmap()) : nullptr;
    if (source)
        blit(hdc, source, {x, y, x + width, y + height}, {0, sourceY, sourceWidth, sourceY + sourceHeight}, true);
}

// m_scale is a percentage: a bitmap 48 pixels wide at 200 is 24 logical units wide.
SIZE Image::logicalSize() const
{
    return {MulDiv(m_width, 100, m_scale), MulDiv(m_height, 100, m_scale)};
}

SIZE Image::drawnSize() const
{
    const SIZE logical = logicalSize();
    return {DpiScale::apply(logical.cx, DpiScale::drawing()), DpiScale::apply(logical.cy, DpiScale::drawing())};
}

void Image::draw(HDC hdc, int x, int y) const
{
    const SIZE drawn = drawnSize();
    drawRegion(hdc, x, y, drawn.cx, drawn.cy, 0, m_width, m_height);
}

// The rectangle is used as given; neither the DPI nor m_scale changes it.
void Image::drawStretched(HDC hdc, const RECT& rect) const
{
    drawRegion(hdc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0, m_width, m_height);
}

void Image::drawNineGrid(HDC hdc, const RECT& rect, const RECT& borders) const
{
    HDC source = bitmap() ? m_source.select(bitmap()) : nullptr;
    if (!source)
        return;
    const LONG L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    // The borders are logical, so they are converted twice: by the DPI for the destination and by
    // m_scale for the bitmap. A border of 4 at m_scale 150 covers 6 bitmap pixels.
    const RECT on = DpiScale::apply(borders, DpiScale::drawing());
    const LONG gl = on.left, gt = on.top, gr = on.right, gb = on.bottom;
    const LONG sl = MulDiv(borders.left, m_scale, 100), st = MulDiv(borders.top, m_scale, 100);
    const LONG sr = MulDiv(borders.right, m_scale, 100), sb = MulDiv(borders.bottom, m_scale, 100);
    const LONG W = m_width, H = m_height;
    // scaled is false only for a corner whose drawn and bitmap sizes agree, which can be copied
    // pixel for pixel.
    struct Piece {
        RECT destination;
        RECT source;
        bool scaled;
    };
    // Centre first, then clockwise from the top-left corner.
    const Piece pieces[] = {
        {{L + gl, T + gt, R - gr, B - gb}, {sl, st, W - sr, H - sb}, true},
        {{L, T, L + gl, T + gt}, {0, 0, sl, st}, on.left != sl || on.top != st},
        {{L + gl, T, R - gr, T + gt}, {sl, 0, W - sr, st}, true},
        {{R - gr, T, R, T + gt}, {W - sr, 0, W, st}, on.right != sr || on.top != st},
        {{R - gr, T + gt, R, B - gb}, {W - sr, st, W, H - sb}, true},
        {{R - gr, B - gb, R, B}, {W - sr, H - sb, W, H}, on.right != sr || on.bottom != sb},
        {{L + gl, B - gb, R - gr, B}, {sl, H - sb, W - sr, H}, true},
        {{L, B - gb, L + gl, B}, {0, H - sb, sl, H}, on.left != sl || on.bottom != sb},
        {{L, T + gt, L + gl, B - gb}, {0, st, sl, H - sb}, true},
    };
    // In a target 10 wide with drawn borders of 6 and 6 the centre would run from 6 to 4; blit
    // drops such pieces and the corners overlap.
    for (const Piece& piece : pieces)
        blit(hdc, source, piece.destination, piece.source, piece.scaled);
}

void Image::blit(HDC hdc, HDC source, const RECT& destination, const RECT& sourceRect, bool scaled) const
{
    // A negative extent would mirror, and a source outside the bitmap reads
    // pixels the picture does not have.
    if (!hasArea(destination) || !hasArea(sourceRect) || sourceRect.left < 0 || sourceRect.top < 0
        || sourceRect.right > m_width || sourceRect.bottom > m_height)
        return;
    const int dx = destination.left, dy = destination.top;
    const int dw = extentOf(destination, true), dh = extentOf(destination, false);
    const int sx = sourceRect.left, sy = sourceRect.top;
    const int sw = extentOf(sourceRect, true), sh = extentOf(sourceRect, false);
    // AC_SRC_ALPHA expects premultiplied colour, which is how decodeInto stored it. AlphaBlend
    // stretches by itself, so scaled plays no part on this path.
    if (m_hasAlpha) {
        // Without AlphaBlend a translucent layer is left out rather than
        // drawn opaque over what lies below.
        if (UiSystem::AlphaBlendFunction alphaBlend = UiSystem::alphaBlend())
            alphaBlend(hdc, dx, dy, dw, dh, source, sx, sy, sw, sh, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
        return;
    }
    if (!scaled) {
        BitBlt(hdc, dx, dy, dw, dh, source, sx, sy, SRCCOPY);
        return;
    }
    // Both directions must hold their size or grow: 20 by 10 into 30 by 8 loses rows and takes the
    // path below.
    if (dw >= sw && dh >= sh) {
        StretchBlt(hdc, dx, dy, dw, dh, source, sx, sy, sw, sh, SRCCOPY);
        return;
    }
    // The default mode merges the dropped pixels into black when shrinking.
    const int previousMode = SetStretchBltMode(hdc, COLORONCOLOR);
    StretchBlt(hdc, dx, dy, dw, dh, source, sx, sy, sw, sh, SRCCOPY);
    // The mode belongs to the caller's context, so it is put back after the call.
    SetStretchBltMode(hdc, previousMode);
}
