/*
 * Parses the text as a colour and stores it in the target's integer attributes.
 */
#include "markup/loader/ColorSetter.h"

#include "markup/loader/AttributeValues.h"
#include "ui/Object.h"

namespace duiField {

void ColorSetter::set(Object& target, std::wstring_view value) const
{
    target.setIntAttr(key(), AttributeValues::colour(value));
}

} // namespace duiField
