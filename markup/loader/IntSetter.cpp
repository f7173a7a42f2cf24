/*
 * Parses the text as a decimal number and stores it as an integer attribute.
 */
#include "markup/loader/IntSetter.h"

#include "markup/loader/AttributeValues.h"
#include "ui/Object.h"

namespace duiField {

void IntSetter::set(Object& target, std::wstring_view value) const
{
    target.setIntAttr(key(), AttributeValues::integer(value));
}

} // namespace duiField
