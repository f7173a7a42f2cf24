// Font records of the fonts file become platform fonts under their names.

#include "markup/graphics/FontTable.h"

#include "tests/support/DebugOutputCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Narrows each character to one byte, which is enough for the ASCII names compared here; a
// character beyond that range would lose its upper bits.
std::string faceOf(const LOGFONTW& font)
{
    std::string face;
    for (const wchar_t* c = font.lfFaceName; *c; ++c)
        face += char(*c);
    return face;
}

// The default face depends on the system, so it is asked for once at start-up instead of being
// written into the cases.
const std::string kDefaultFace = [] {
    LOGFONTW font{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    return faceOf(font);
}();

// Puts the records inside a root element, so a record that is not well formed makes the whole
// document malformed. The file name passed here is the one expected in the error message.
void load(FontTable& table, const std::string& records)
{
    const std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Fonts>\n" + records + "\n</Fonts>\n";
    table.load(reinterpret_cast<const uint8_t*>(text.data()), text.size(), L"font.xml");
}

// Gives nothing both for a name the table does not know and for a handle that GDI cannot describe.
std::optional<LOGFONTW> described(const FontTable& table, std::wstring_view name)
{
    HFONT font = table.find(name);
    LOGFONTW description{};
    if (!font || !GetObjectW(font, sizeof(description), &description))
        return std::nullopt;
    return description;
}

// The record text holds the attributes that follow the name; the other members are what GDI must
// report for the finished font.
struct RecordCase {
    const char* record;
    const char* face; // null: the default GUI font's
    LONG height;
    LONG weight;
    BYTE underline;
};

class FontRecord : public testing::TestWithParam<RecordCase> {};

TEST_P(FontRecord, SetsFaceHeightWeightAndUnderline)
{
    const RecordCase& c = GetParam();
    FontTable table;
    load(table, std::string("<Font name=\"F\" ") + c.record + "/>");
    const auto font = described(table, L"F");
    ASSERT_TRUE(font);
    // The null test must come first, because a std::string cannot be built from a null pointer.
    EXPECT_EQ(faceOf(*font), c.face ? c.face : kDefaultFace);
    EXPECT_EQ(font->lfHeight, c.height);
    EXPECT_EQ(font->lfWeight, c.weight);
    EXPECT_EQ(font->lfUnderline, c.underline);
}

// A size of 14 becomes height -14, the character height in pixels. Only the exact lower-case
// "true" switches bold or underline on. A size without digits gives 0, while " 16px" still gives
// 16. Of repeated attributes the last one counts, so the doubled record ends up normal and 13
// high. The 36-character face is cut to 31, since the platform's field has 32 places including the
// terminator.
INSTANTIATE_TEST_SUITE_P(
    Records, FontRecord,
    testing::Values(RecordCase{"face=\"Arial\" size=\"14\"", "Arial", -14, FW_NORMAL, 0},
                    RecordCase{"size=\"12\" bold=\"true\"", nullptr, -12, FW_BOLD, 0},
                    RecordCase{"size=\"12\" bold=\"True\"", nullptr, -12, FW_NORMAL, 0},
                    RecordCase{"size=\"12\" bold=\"1\"", nullptr, -12, FW_NORMAL, 0},
                    RecordCase{"size=\"12\" underline=\"true\"", nullptr, -12, FW_NORMAL, 1},
                    RecordCase{"size=\"12\" underline=\"yes\"", nullptr, -12, FW_NORMAL, 0},
                    RecordCase{"size=\"big\"", nullptr, 0, FW_NORMAL, 0},
                    RecordCase{"size=\" 16px\"", nullptr, -16, FW_NORMAL, 0},
                    RecordCase{"bold=\"true\" size=\"11\" bold=\"false\" size=\"13\"", nullptr, -13, FW_NORMAL, 0},
                    RecordCase{"face=\"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\" size=\"12\"", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", -12,
                               FW_NORMAL, 0}));

TEST(FontTable, ALaterRecordOfTheSameNameReplacesTheEarlierOne)
{
    FontTable table;
    // The second Default wins with size 20. The record without a name is skipped without spoiling
    // the one after it, and is not stored under the empty name either.
    load(table, "<Font name=\"Default\" size=\"12\"/><Font name=\"Default\" size=\"20\"/>"
                "<Font size=\"9\"/><!-- no name --><Font name=\"Default.Big\" size=\"14\"/>");
    const auto font = described(table, L"Default");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->lfHeight, -20);
    EXPECT_TRUE(described(table, L"Default.Big"));
    // Names are compared with their case, so "default" does not find "Default".
    EXPECT_EQ(table.find(L"default"), nullptr);
    EXPECT_EQ(table.find(L""), nullptr);
}

TEST(FontTable, LoadingAgainReplacesTheWholeTable)
{
    FontTable table;
    load(table, "<Font name=\"A\"/>");
    // The handle belongs to the table. It is kept past the second load just to ask GDI whether the
    // object still exists.
    HFONT first = table.find(L"A");
    load(table, "<Font name=\"B\"/>");
    EXPECT_EQ(table.find(L"A"), nullptr);
    EXPECT_NE(table.find(L"B"), nullptr);
    // The first table's handle was deleted with it.
    EXPECT_EQ(GetObjectType(first), 0u);
}

TEST(FontTable, AMalformedFileGivesNoFontsAndSaysWhere)
{
    FontTable table;
    load(table, "<Font name=\"A\"/>");
    // Created between the two loads, so that it is in place when the second one reports its error.
    DebugOutputCapture output;
    // The record is never closed, so the closing root tag meets an open Font element and parsing
    // fails. Font A from the earlier load must be gone as well: a failed load does not fall back
    // to the old table.
    load(table, "<Font name=\"Default\" size=\"12\">");
    EXPECT_TRUE(table.empty());
    const std::wstring text = output.text();
    // Only the file name and the brackets around the position are checked, which leaves the
    // position itself free to change.
    EXPECT_NE(text.find(L"font.xml("), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"):"), std::wstring::npos) << text;
}

TEST(FontTable, AFileWithoutRootGivesNoFonts)
{
    FontTable table;
    // A declaration with no element after it.
    const std::string text = "<?xml version=\"1.0\"?>\n";
    table.load(reinterpret_cast<const uint8_t*>(text.data()), text.size(), L"font.xml");
    EXPECT_TRUE(table.empty());
}

} // namespace
