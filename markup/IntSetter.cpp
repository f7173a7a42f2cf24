#include "IntSetter.h"

#include "Object.h"

#include <cstdio>
#include <string>

namespace duiField {

void IntSetter::set(Object& target, std::wstring_view value) const
{
    int number = 0;
    std::swscanf(std::wstring(value).c_str(), L"%d", &number);
    target.setIntAttr(key(), number);
}

} // namespace duiField
