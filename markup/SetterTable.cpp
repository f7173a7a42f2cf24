/*
 * Maps attribute names from markup to setters that parse the text and store it on an object. The
 * constructor fills the table once, choosing for each name the setter that fits its kind of value.
 * Setting an attribute is then a lookup and a call on the setter found. Controls have a second
 * route: names without a setter may stand for flag bits, which are switched directly.
 */
#include "SetterTable.h"

#include "ColorSetter.h"
#include "EnumSetter.h"
#include "IntSetter.h"
#include "RectSetter.h"
#include "SizeSetter.h"
#include "TextSetter.h"

#include "Control.h"
#include "ControlFlag.h"

#include <cstdint>

using namespace duiField;

namespace {

// The attributes that are flag bits rather than stored values.
uint32_t flagOfAttribute(std::wstring_view name)
{
    // Names are compared exactly, including case. Zero means that the name is no flag, which
    // setControlAttribute relies on when it tests the result.
    if (name == L"enabled")
        return ControlFlag::Enabled;
    if (name == L"visible")
        return ControlFlag::Visible;
    if (name == L"transparent")
        return ControlFlag::MouseTransparent;
    if (name == L"tabstop")
        return ControlFlag::TabStop;
    return 0;
}

} // namespace

// The setter type given here decides how an attribute's text is parsed, so changing it changes
// what is stored for that name. A name left out has no setter and is ignored, unless it is a
// control's flag.
SetterTable::SetterTable()
{
    // Skins and the pieces of the style classes.
    for (const wchar_t* name : {L"img", L"upSkin", L"downSkin", L"overSkin", L"disabledSkin"})
        add<TextSetter>(name);
    add<RectSetter>(L"scaleGrid");
    add<TextSetter>(L"focusSkin");
    add<RectSetter>(L"focusScaleGrid");
    add<ColorSetter>(L"textColor");
    add<IntSetter>(L"downOffset");
    for (const wchar_t* name : {L"upIcon", L"overIcon", L"downIcon", L"disabledIcon", L"checkedUpIcon",
                                L"checkedOverIcon", L"checkedDownIcon", L"checkedDisabledIcon"})
        add<TextSetter>(name);
    add<IntSetter>(L"iconGap");
    for (const wchar_t* name : {L"cloUpSkin", L"cloOverSkin", L"cloDownSkin", L"dropBtn"})
        add<TextSetter>(name);
    add<RectSetter>(L"margin");
    // Stored as an integer, unlike the flags above, so its text goes through the integer parser
    // and is not compared with "1".
    add<IntSetter>(L"multiline");
    add<IntSetter>(L"disabledAlpha");
    add<EnumSetter>(L"textPlacement");
    for (const wchar_t* name : {L"barSkin", L"trackSkin", L"thumbUpSkin", L"thumbOverSkin", L"thumbDownSkin",
                                L"checkedUpSkin", L"checkedDownSkin", L"checkedOverSkin", L"checkedDisabledSkin"})
        add<TextSetter>(name);
    add<RectSetter>(L"thumbScaleGrid");
    for (const wchar_t* name : {L"upArrowUpSkin", L"upArrowOverSkin", L"upArrowDownSkin", L"upArrowDisabledSkin",
                                L"downArrowUpSkin", L"downArrowOverSkin", L"downArrowDownSkin",
                                L"downArrowDisabledSkin", L"thumbUpIcon", L"thumbOverIcon", L"thumbDownIcon"})
        add<TextSetter>(name);

    // Identity and layout.
    for (const wchar_t* name : {L"id", L"x", L"y", L"width", L"height"})
        add<IntSetter>(name);
    add<RectSetter>(L"padding");
    for (const wchar_t* name : {L"horizontalAlign", L"verticalAlign", L"dock"})
        add<EnumSetter>(name);
    add<TextSetter>(L"tooltip");
    add<IntSetter>(L"default");
    add<IntSetter>(L"cancel");
    add<TextSetter>(L"accName");
    add<TextSetter>(L"style");
    add<EnumSetter>(L"orientation");

    // Content of the controls.
    add<TextSetter>(L"text");
    add<TextSetter>(L"icon");
    add<IntSetter>(L"rows");
    add<IntSetter>(L"columns");
    add<TextSetter>(L"font");
    add<ColorSetter>(L"color");
    for (const wchar_t* name : {L"offIcon", L"offText", L"src"})
        add<TextSetter>(name);
    add<IntSetter>(L"tabHeight");
    add<EnumSetter>(L"tabPlacement");
    add<IntSetter>(L"tabOffset");
    add<SizeSetter>(L"initSize");
    add<SizeSetter>(L"roundCorner");
    add<EnumSetter>(L"textAlign");
    add<TextSetter>(L"grayTip");
    add<IntSetter>(L"itemHeight");
    add<TextSetter>(L"progressbkimg");
    add<RectSetter>(L"progressbkScaleGrid");
    add<RectSetter>(L"progressmargin");
    add<TextSetter>(L"progressimg");
    add<RectSetter>(L"progressScaleGrid");
    add<TextSetter>(L"imagelist");
    add<TextSetter>(L"url");
    add<IntSetter>(L"textspace");
    add<IntSetter>(L"texteditable");
    add<SizeSetter>(L"textpadding");
}

SetterTable::~SetterTable() = default;

// The key is interned once here and kept by the setter, so setting a value needs no further
// interning. If a name is added twice, emplace keeps the first setter and drops the second.
template <typename Setter>
void SetterTable::add(const wchar_t* name)
{
    m_setters.emplace(name, std::make_unique<Setter>(AttrKey::intern(name)));
}

// The table keeps ownership of the setter; null means that the name is not registered.
const ISetter* SetterTable::find(std::wstring_view name) const
{
    auto found = m_setters.find(name);
    return found == m_setters.end() ? nullptr : found->second.get();
}

// Unknown names are skipped silently. That includes the flag names, since a plain object takes no
// flags here.
void SetterTable::setAttribute(Object& target, std::wstring_view name, std::wstring_view value) const
{
    if (const ISetter* setter = find(name))
        setter->set(target, value);
}

// A registered setter takes precedence, and flags are tried only when there is none. For "visible"
// with "1", find gives null, flagOfAttribute gives the Visible bit, and setFlag turns it on. Any
// other text, "true" included, turns the bit off.
void SetterTable::setControlAttribute(Control& target, std::wstring_view name, std::wstring_view value) const
{
    if (const ISetter* setter = find(name))
        setter->set(target, value);
    else if (const uint32_t flag = flagOfAttribute(name))
        target.setFlag(flag, value == L"1");
}
