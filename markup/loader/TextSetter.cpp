/*
 * Stores the value text unparsed under the setter's own key.
 */
#include "markup/loader/TextSetter.h"

#include "ui/Object.h"

namespace duiField {

void TextSetter::set(Object& target, std::wstring_view value) const
{
    target.setTextAttr(key(), value);
}

} // namespace duiField
