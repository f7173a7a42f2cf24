/*
 * Turns a style name that spells a colour into pixels written straight into the bitmap selected in
 * the target DC. The name is parsed first and the clip worked out next, so a name that is no
 * colour, or an empty overlap, leaves both the surface and the recorded clips untouched.
 */
#include "tests/window/FillPainter.h"

#include <cstdint>
#include <string>

namespace {

bool parseColour(std::wstring_view name, uint32_t& argb)
{
    // The length counts the leading '#', so these are six or eight hex digits.
    if (name.size() != 7 && name.size() != 9)
        return false;
    if (name[0] != L'#')
        return false;
    argb = uint32_t(std::stoul(std::wstring(name.substr(1)), nullptr, 16));
    if (name.size() == 7)
        argb |= 0xFF000000u;
    return true;
}

uint32_t premultiplied(uint32_t argb)
{
    const uint32_t alpha = argb >> 24;
    // Integer division rounds down: 0x80FF0000 has alpha 128, its red becomes 255 * 128 / 255 =
    // 128, and the result is 0x80800000.
    auto channel = [&](int shift) { return (((argb >> shift) & 0xFF) * alpha / 255) << shift; };
    return (alpha << 24) | channel(16) | channel(8) | channel(0);
}

} // namespace

void FillPainter::paintStyle(std::wstring_view styleName, HDC hdc, const RECT& rect, Control&)
{
    uint32_t argb;
    if (!parseColour(styleName, argb))
        return;
    RECT clip;
    if (GetClipBox(hdc, &clip) == ERROR || !IntersectRect(&clip, &clip, &rect))
        return;
    clips.push_back(clip);

    DIBSECTION dib{};
    const auto bitmap = static_cast<HBITMAP>(GetCurrentObject(hdc, OBJ_BITMAP));
    // The window host's surfaces are top-down DIB sections; anything else
    // gets a plain opaque fill.
    if (GetObjectW(bitmap, sizeof(dib), &dib) != sizeof(dib) || !dib.dsBm.bmBits) {
        SetDCBrushColor(hdc, RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF));
        FillRect(hdc, &clip, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
        return;
    }
    auto* pixels = static_cast<uint32_t*>(dib.dsBm.bmBits);
    const uint32_t value = premultiplied(argb);
    // Rows of 32-bit pixels need no padding, so the width serves as the stride.
    for (LONG y = clip.top; y < clip.bottom && y < dib.dsBm.bmHeight; ++y)
        for (LONG x = clip.left; x < clip.right && x < dib.dsBm.bmWidth; ++x)
            pixels[y * dib.dsBm.bmWidth + x] = value;
}
