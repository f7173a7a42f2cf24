#pragma once
// Text on a device context in the system's colours. Colours are 0x00RRGGBB
// everywhere in the system (markup "#rrggbb", script numbers, attributes);
// they become the platform's order, red in the lowest byte, only here.

#include <windows.h>

#include <cstdint>
#include <string_view>

class TextPainter {
public:
    static COLORREF toColourRef(int32_t rgb);

    // Draws with DrawTextW and `format`, in `font` when it is not null (the
    // previous font is restored).
    static void drawText(HDC hdc, const RECT& rect, std::wstring_view text, HFONT font, int32_t rgb, UINT format);
    // One line, vertically centred, in the device context's current font.
    static void drawText(HDC hdc, const RECT& rect, std::wstring_view text, int32_t rgb);

    // The advance width of `character` in the selected font.
    static int charWidth(HDC hdc, wchar_t character);
};
