/*
 * Parses the value as a rectangle and stores its four edges under one key.
 */
#include "RectSetter.h"

#include "AttributeValues.h"
#include "Object.h"

namespace duiField {

void RectSetter::set(Object& target, std::wstring_view value) const
{
    const AttributeValues::Rect rect = AttributeValues::rect(value);
    target.setRectAttr(key(), rect.left, rect.top, rect.right, rect.bottom);
}

} // namespace duiField
