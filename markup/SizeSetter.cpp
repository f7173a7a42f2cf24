/*
 * Turns text such as "12,34" into two ints and stores them on the target under key().
 */
#include "SizeSetter.h"

#include "Object.h"

#include <cstdio>
#include <string>

namespace duiField {

void SizeSetter::set(Object& target, std::wstring_view value) const
{
    int cx = 0, cy = 0;
    // The copy supplies the terminator that swscanf needs. A number that does not parse stays 0,
    // so "12" gives 12 and 0.
    std::swscanf(std::wstring(value).c_str(), L"%d,%d", &cx, &cy);
    target.setSizeAttr(key(), cx, cy);
}

} // namespace duiField
