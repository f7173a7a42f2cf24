/*
 * Parses the value as a size and stores its two numbers under the setter's key.
 */
#include "markup/loader/SizeSetter.h"

#include "markup/loader/AttributeValues.h"
#include "ui/Object.h"

namespace duiField {

void SizeSetter::set(Object& target, std::wstring_view value) const
{
    const AttributeValues::Size size = AttributeValues::size(value);
    target.setSizeAttr(key(), size.cx, size.cy);
}

} // namespace duiField
