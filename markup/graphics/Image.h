#pragma once
// A decoded skin picture: a top-down 32-bit DIB section whose pixels are
// B, G, R, A bytes with colour premultiplied by alpha, so every paint blits
// it without conversion. Opaque pictures are drawn with copying blits, the
// others through AlphaBlend. Images are shared: get them from the resource
// registry, which decodes each entry once, when it is first drawn.

#include "markup/graphics/BlitSource.h"
#include "markup/graphics/DecodedImage.h"
#include "runtime/FileSystem.h"
#include "runtime/UniqueHandle.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>

class Image {
public:
    explicit Image(BlitSource& source) : m_source(source) {}
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Decodes an image entry; a leading 0x01 byte marks one whose decoded
    // RGBA pixels are kept. False leaves the image without a
    // bitmap, and every draw then draws nothing.
    bool decode(const uint8_t* bytes, size_t size);
    // Keeps an image entry and reads only its size: the pixels are decoded
    // when the image is first drawn or its bitmap, alpha or pixels are asked
    // for, so a picture that is only measured is never decoded. False when
    // the header does not read; the image then draws nothing. One whose
    // pixels then fail to decode draws nothing either, and its size is 0.
    bool load(MallocBuffer entry, size_t size);

    HBITMAP bitmap() const
    {
        decodePending();
        return static_cast<HBITMAP>(m_bitmap.get());
    }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // The scale (percent) the picture was rendered at; 100 by default.
    int scale() const { return m_scale; }
    void setScale(int percent) { m_scale = percent > 0 ? percent : 100; }
    // The size in 96-DPI units, and the size drawn at the painting DPI.
    SIZE logicalSize() const;
    SIZE drawnSize() const;
    // True when at least one pixel is not fully opaque.
    bool hasAlpha() const
    {
        decodePending();
        return m_hasAlpha;
    }
    // True when every pixel is drawn, fully opaque.
    bool opaque() const { return bitmap() && !m_hasAlpha; }
    // The decoded R, G, B, A bytes of a marked entry; null for the others.
    const uint8_t* pixels() const
    {
        decodePending();
        return m_pixels.get();
    }

    // Source rows sourceY .. sourceY + sourceHeight, columns 0 .. sourceWidth,
    // onto (x, y, width, height). States stacked vertically share one image.
    void drawRegion(HDC hdc, int x, int y, int width, int height, int sourceY, int sourceWidth, int sourceHeight) const;
    void draw(HDC hdc, int x, int y) const;
    void drawStretched(HDC hdc, const RECT& rect) const;
    // Corners unscaled, edges stretched along their length, centre both ways;
    // `borders` holds the left, top, right and bottom border widths in 96-DPI
    // units, scaled with the picture on the source side and to the painting
    // DPI on the screen side. Pieces with no positive extent are skipped.
    void drawNineGrid(HDC hdc, const RECT& rect, const RECT& borders) const;

private:
    // Decoding fills in what the const accessors show; the image looks the
    // same before and after, only slower to draw the first time.
    bool decodeInto(const uint8_t* bytes, size_t size) const;
    void decodePending() const
    {
        if (m_pendingEntry)
            decodeEntry();
    }
    void decodeEntry() const;
    void blit(HDC hdc, HDC source, const RECT& destination, const RECT& sourceRect, bool scaled) const;

    BlitSource& m_source;
    mutable MallocBuffer m_pendingEntry;
    size_t m_pendingSize = 0;
    mutable UniqueGdiObject m_bitmap;
    mutable DecodedImage::Pixels m_pixels;
    mutable int m_width = 0;
    mutable int m_height = 0;
    int m_scale = 100;
    mutable bool m_hasAlpha = false;
};
