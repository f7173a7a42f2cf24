// The setter table: every kind of value as the markup writes it, and the
// three flag attributes.

#include "markup/loader/SetterTable.h"
#include "markup/style/Style.h"

#include "ui/Control.h"
#include "ui/ControlFlag.h"
#include "ui/EnumWords.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

namespace {

// One attribute as written in the markup and the integer the control must hold afterwards.
struct IntCase {
    const wchar_t* attribute;
    const wchar_t* value;
    int32_t expected;
};

struct RectCase {
    const wchar_t* attribute;
    const wchar_t* value;
    RECT expected;
};

// Each test gets a fresh control, but the cases within one test share it, so a later value
// overwrites an earlier one for the same attribute.
class SetterTableTest : public ::testing::Test {
protected:
    SetterTable table;
    Control control;
};

TEST_F(SetterTableTest, IntegerColourAndEnumerationValues)
{
    // Numbers may have leading space, a sign and trailing text; "abc" gives 0. A colour drops its
    // first character, whatever it is, and reads two digits per channel: "#12" fills only red, and
    // in "x6g66ff" the g counts as 0, giving 0x6066FF. Enumeration words are case-sensitive, and
    // an unknown one is stored as 0.
    const IntCase cases[] = {
        {L"width", L" 136", 136},
        {L"width", L"136px", 136},
        {L"height", L"-1", -1},
        {L"id", L"+42", 42},
        {L"downOffset", L"abc", 0},
        {L"color", L"#6666ff", 6711039},
        {L"textColor", L"#FFFFFF", 0xFFFFFF},
        {L"color", L"#12", 0x120000},
        {L"color", L"x6g66ff", 0x6066FF},
        {L"horizontalAlign", L"right", EnumWords::right.asInt()},
        {L"verticalAlign", L"center", EnumWords::center.asInt()},
        {L"textPlacement", L"never", EnumWords::never.asInt()},
        {L"horizontalAlign", L"Right", 0},
        {L"dock", L"middle", 0},
    };
    for (const IntCase& c : cases) {
        table.setControlAttribute(control, c.attribute, c.value);
        // A value no case expects, so an attribute stored as 0 can be told from one that was not
        // written at all.
        int32_t stored = 12345;
        EXPECT_TRUE(control.findIntAttr(AttrKey::intern(c.attribute), stored)) << c.attribute << L" " << c.value;
        EXPECT_EQ(stored, c.expected) << c.attribute << " = \"" << testing::PrintToString(std::wstring(c.value)) << "\"";
    }
}

TEST_F(SetterTableTest, RectangleAndSizeValues)
{
    // Parts that are missing become 0. Space before a number is skipped, but space before a comma
    // ends the reading: "3 ,3,3,3" keeps only the first 3. An empty string still stores a
    // rectangle, all zeros.
    const RectCase cases[] = {
        {L"margin", L"0,0,170,0", {0, 0, 170, 0}},
        {L"margin", L"5", {5, 0, 0, 0}},
        {L"padding", L" 1, 2, 3, 4", {1, 2, 3, 4}},
        {L"scaleGrid", L"3 ,3,3,3", {3, 0, 0, 0}},
        {L"progressmargin", L"", {0, 0, 0, 0}},
    };
    for (const RectCase& c : cases) {
        table.setControlAttribute(control, c.attribute, c.value);
        // Starts with values that no case expects, so a zero in the result must come from the
        // table.
        RECT stored{-9, -9, -9, -9};
        ASSERT_TRUE(control.findRectAttr(AttrKey::intern(c.attribute), stored));
        EXPECT_TRUE(EqualRect(&stored, &c.expected)) << testing::PrintToString(std::wstring(c.value));
    }
    table.setControlAttribute(control, L"initSize", L"645,400");
    SIZE size{};
    ASSERT_TRUE(control.findSizeAttr(AttrKey::intern(L"initSize"), size));
    EXPECT_EQ(size.cx, 645);
    EXPECT_EQ(size.cy, 400);
    // A size with one number fills the width and leaves the height 0, the same rule as for
    // rectangles.
    table.setControlAttribute(control, L"textpadding", L"7");
    ASSERT_TRUE(control.findSizeAttr(AttrKey::intern(L"textpadding"), size));
    EXPECT_EQ(size.cx, 7);
    EXPECT_EQ(size.cy, 0);
}

// Entities are not decoded here: a caller that passes "&amp;" gets it back unchanged.
TEST_F(SetterTableTest, TextIsStoredAsWrittenAndTheLaterValueWins)
{
    table.setControlAttribute(control, L"text", L"a &amp; b");
    std::wstring_view text;
    ASSERT_TRUE(control.findTextAttr(AttrKey::intern(L"text"), text));
    EXPECT_EQ(text, L"a &amp; b");
    table.setControlAttribute(control, L"text", L"second");
    ASSERT_TRUE(control.findTextAttr(AttrKey::intern(L"text"), text));
    EXPECT_EQ(text, L"second");
}

TEST_F(SetterTableTest, HoldsTheWholeVocabularyUnderItsOwnKeys)
{
    // Has to be changed together with the table whenever an attribute is added or removed.
    EXPECT_EQ(table.size(), 90u);
    for (const wchar_t* name : {L"img", L"thumbDownIcon", L"id", L"textpadding", L"url", L"grayTip", L"cloDownSkin", L"default",
                               L"cancel", L"focusSkin"}) {
        const duiField::ISetter* setter = table.find(name);
        ASSERT_NE(setter, nullptr) << testing::PrintToString(std::wstring(name));
        // Each setter must write under the key of the name it is found by; otherwise a value would
        // be stored where no reader looks for it.
        EXPECT_EQ(setter->key(), AttrKey::intern(name));
    }
    // The four flag names are absent because they set control bits and have no stored value.
    // "Width" shows that the lookup is case-sensitive.
    for (const wchar_t* absent : {L"visible", L"enabled", L"transparent", L"tabstop", L"scrollvertical", L"Width"})
        EXPECT_EQ(table.find(absent), nullptr) << testing::PrintToString(std::wstring(absent));
}

TEST_F(SetterTableTest, FlagAttributesSetTheirBitOnlyForOne)
{
    struct FlagCase {
        const wchar_t* attribute;
        uint32_t mask;
    };
    for (const FlagCase& flag : {FlagCase{L"visible", ControlFlag::Visible}, FlagCase{L"enabled", ControlFlag::Enabled},
                                 FlagCase{L"transparent", ControlFlag::MouseTransparent},
                                 FlagCase{L"tabstop", ControlFlag::TabStop}}) {
        // Only the exact text "1" sets the bit. Even " 1" clears it, although the integer
        // attributes skip leading space.
        for (const wchar_t* clearing : {L"0", L"true", L"", L" 1"}) {
            // Set again before every value, so a bit found off was really cleared by the
            // attribute.
            control.setFlag(flag.mask, true);
            table.setControlAttribute(control, flag.attribute, clearing);
            EXPECT_FALSE(control.hasFlag(flag.mask)) << testing::PrintToString(std::wstring(clearing));
        }
        // The loop above left the bit off, so finding it on shows that "1" sets it.
        table.setControlAttribute(control, flag.attribute, L"1");
        EXPECT_TRUE(control.hasFlag(flag.mask));
    }
}

// A style has no control flags, so "visible" is dropped there like an unknown name. The known
// upSkin between them shows that the table still works for styles.
TEST_F(SetterTableTest, StylesIgnoreFlagsAndUnknownNames)
{
    Style style;
    table.setAttribute(style, L"visible", L"1");
    table.setAttribute(style, L"scrollvertical", L"1");
    table.setAttribute(style, L"upSkin", L"up.png");
    int32_t unused = 0;
    EXPECT_FALSE(style.findIntAttr(AttrKey::intern(L"visible"), unused));
    EXPECT_FALSE(style.findIntAttr(AttrKey::intern(L"scrollvertical"), unused));
    std::wstring_view skin;
    EXPECT_TRUE(style.findTextAttr(AttrKey::intern(L"upSkin"), skin));
}

} // namespace
