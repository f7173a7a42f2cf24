/*
 * Parses the value as a colour and stores it as an integer attribute.
 */
#include "ColorSetter.h"

#include "AttributeValues.h"
#include "Object.h"

namespace duiField {

void ColorSetter::set(Object& target, std::wstring_view value) const
{
    target.setIntAttr(key(), AttributeValues::colour(value));
}

} // namespace duiField
