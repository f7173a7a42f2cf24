/*
 * Parses the value as an integer and stores it under the setter's key.
 */
#include "IntSetter.h"

#include "AttributeValues.h"
#include "Object.h"

namespace duiField {

void IntSetter::set(Object& target, std::wstring_view value) const
{
    target.setIntAttr(key(), AttributeValues::integer(value));
}

} // namespace duiField
