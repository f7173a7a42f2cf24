/*
 * Turns attribute text into numbers by filling variables that start at 0, so parts the scan does
 * not reach keep that value.
 */
#include "markup/loader/AttributeValues.h"

#include <cstdio>
#include <string>

namespace {

int32_t hexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return 0;
}

} // namespace

int32_t AttributeValues::integer(std::wstring_view text)
{
    int number = 0;
    // The scan needs a terminating null, which a view may lack, hence the copy.
    std::swscanf(std::wstring(text).c_str(), L"%d", &number);
    return number;
}

AttributeValues::Rect AttributeValues::rect(std::wstring_view text)
{
    int left = 0, top = 0, right = 0, bottom = 0;
    // Scanning stops at the first mismatch: "4,8" gives {4, 8, 0, 0}.
    std::swscanf(std::wstring(text).c_str(), L"%d,%d,%d,%d", &left, &top, &right, &bottom);
    return {left, top, right, bottom};
}

AttributeValues::Size AttributeValues::size(std::wstring_view text)
{
    int cx = 0, cy = 0;
    std::swscanf(std::wstring(text).c_str(), L"%d,%d", &cx, &cy);
    return {cx, cy};
}

int32_t AttributeValues::colour(std::wstring_view text)
{
    int32_t rgb = 0;
    // "#ff8" has no positions 4 to 6, so it becomes 0xFF8000, not a doubled short form.
    for (size_t position = 1; position <= 6; ++position)
        rgb = rgb * 16 + (position < text.size() ? hexDigit(text[position]) : 0);
    return rgb;
}
