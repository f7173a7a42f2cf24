#include "ColorSetter.h"

#include "Object.h"

#include <cstdint>

namespace duiField {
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

void ColorSetter::set(Object& target, std::wstring_view value) const
{
    int32_t rgb = 0;
    for (size_t position = 1; position <= 6; ++position)
        rgb = rgb * 16 + (position < value.size() ? hexDigit(value[position]) : 0);
    target.setIntAttr(key(), rgb);
}

} // namespace duiField
