#pragma once
// The value parsing of the attribute setters, apart from the objects that
// store the results, so that it can be exercised on its own. Nothing here
// fails: what does not parse is 0.

#include <cstdint>
#include <string_view>

class AttributeValues {
public:
    struct Rect {
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = 0;
        int32_t bottom = 0;
    };
    struct Size {
        int32_t cx = 0;
        int32_t cy = 0;
    };

    // One decimal integer as "%d" scans it: leading blanks and a sign
    // allowed, reading stops at the first non-digit ("12px" is 12).
    static int32_t integer(std::wstring_view text);
    // "%d,%d,%d,%d": left, top, right, bottom.
    static Rect rect(std::wstring_view text);
    // "%d,%d".
    static Size size(std::wstring_view text);
    // "#rrggbb" as 0x00RRGGBB. Position 0 is not checked; a character that
    // is not a hexadecimal digit, or is missing, counts as 0.
    static int32_t colour(std::wstring_view text);
};
