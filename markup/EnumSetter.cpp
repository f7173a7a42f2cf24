/*
 * Looks the value up as a word and stores its number.
 */
#include "EnumSetter.h"

#include "EnumWords.h"
#include "Object.h"

namespace duiField {

void EnumSetter::set(Object& target, std::wstring_view value) const
{
    target.setIntAttr(key(), EnumWords::valueOf(value));
}

} // namespace duiField
