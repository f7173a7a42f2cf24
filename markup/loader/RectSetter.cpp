/*
 * Parses four numbers in one scan and stores them together as one rectangle attribute under the
 * setter's key.
 */
#include "markup/loader/RectSetter.h"

#include "markup/loader/AttributeValues.h"
#include "ui/Object.h"

namespace duiField {

void RectSetter::set(Object& target, std::wstring_view value) const
{
    const AttributeValues::Rect rect = AttributeValues::rect(value);
    target.setRectAttr(key(), rect.left, rect.top, rect.right, rect.bottom);
}

} // namespace duiField
