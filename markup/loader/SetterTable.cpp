/*
 * Builds the map from attribute names to setters out of Attributes.def and applies single name and
 * value pairs through it. The list is expanded twice: once into a chain of comparisons for the
 * flag attributes, once into setter objects that each carry their own key. Style attributes go
 * through the map alone, while control attributes fall back to the flags when the map has no
 * entry.
 */
#include "markup/loader/SetterTable.h"

#include "markup/loader/ColorSetter.h"
#include "markup/loader/EnumSetter.h"
#include "markup/loader/IntSetter.h"
#include "markup/loader/RectSetter.h"
#include "markup/loader/SizeSetter.h"
#include "markup/loader/TextSetter.h"

#include "ui/AttrKeys.h"
#include "ui/Control.h"
#include "ui/ControlFlag.h"

#include <cstdint>

using namespace duiField;

namespace {

// The attributes that are flag bits rather than stored values.
uint32_t flagOfAttribute(std::wstring_view name)
{
// The empty wide literal joins the stringized attribute name, which makes the whole literal wide
// like `name`.
#define FLAG_ATTRIBUTE(attribute, flag)                                                                                \
    if (name == L"" #attribute)                                                                                        \
        return ControlFlag::flag;
#include "ui/Attributes.def"
    return 0;
}

} // namespace

SetterTable::SetterTable()
{
#define NAMED_ATTRIBUTE(Kind, identifier, text) add<Kind##Setter>(L"" text, AttrKeys::identifier);
#include "ui/Attributes.def"
}

SetterTable::~SetterTable() = default;

template <typename Setter>
void SetterTable::add(const wchar_t* name, AttrKey key)
{
    m_setters.emplace(name, std::make_unique<Setter>(key));
}

const ISetter* SetterTable::find(std::wstring_view name) const
{
    auto found = m_setters.find(name);
    return found == m_setters.end() ? nullptr : found->second.get();
}

void SetterTable::setAttribute(Object& target, std::wstring_view name, std::wstring_view value) const
{
    if (const ISetter* setter = find(name))
        setter->set(target, value);
}

void SetterTable::setControlAttribute(Control& target, std::wstring_view name, std::wstring_view value) const
{
    // The map is asked first, so a name with a setter never reaches the flags; a flag of 0 means
    // an unknown name, which is dropped.
    if (const ISetter* setter = find(name))
        setter->set(target, value);
    else if (const uint32_t flag = flagOfAttribute(name))
        target.setFlag(flag, value == L"1");
}
