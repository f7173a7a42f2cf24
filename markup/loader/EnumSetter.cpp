/*
 * Looks the word up and stores its identity as an integer attribute.
 */
#include "markup/loader/EnumSetter.h"

#include "ui/EnumWords.h"
#include "ui/Object.h"

namespace duiField {

void EnumSetter::set(Object& target, std::wstring_view value) const
{
    target.setIntAttr(key(), EnumWords::valueOf(value));
}

} // namespace duiField
