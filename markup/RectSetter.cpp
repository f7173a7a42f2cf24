#include "RectSetter.h"

#include "Object.h"

#include <cstdio>
#include <string>

namespace duiField {

void RectSetter::set(Object& target, std::wstring_view value) const
{
    int left = 0, top = 0, right = 0, bottom = 0;
    std::swscanf(std::wstring(value).c_str(), L"%d,%d,%d,%d", &left, &top, &right, &bottom);
    target.setRectAttr(key(), left, top, right, bottom);
}

} // namespace duiField
