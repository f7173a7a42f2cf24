/*
 * Converts colours and draws or measures text, leaving the text colour changed on the device
 * context but the font as it was.
 */
#include "markup/graphics/TextPainter.h"

COLORREF TextPainter::toColourRef(int32_t rgb)
{
    const uint32_t value = uint32_t(rgb);
    // For 0xFF8000 the red, green and blue bytes are 255, 128 and 0, which gives the COLORREF
    // 0x000080FF.
    return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

void TextPainter::drawText(HDC hdc, const RECT& rect, std::wstring_view text, HFONT font, int32_t rgb, UINT format)
{
    HGDIOBJ previousFont = font ? SelectObject(hdc, font) : nullptr;
    SetTextColor(hdc, toColourRef(rgb));
    // DrawTextW takes a writable rectangle and changes it for formats such as DT_CALCRECT, so it
    // gets a copy.
    RECT bounds = rect;
    DrawTextW(hdc, text.data(), int(text.size()), &bounds, format);
    if (previousFont)
        SelectObject(hdc, previousFont);
}

void TextPainter::drawText(HDC hdc, const RECT& rect, std::wstring_view text, int32_t rgb)
{
    drawText(hdc, rect, text, nullptr, rgb, DT_SINGLELINE | DT_VCENTER);
}

int TextPainter::charWidth(HDC hdc, wchar_t character)
{
    INT width = 0;
    return GetCharWidth32W(hdc, character, character, &width) ? width : 0;
}
