// Text in the system's 0x00RRGGBB colours, character widths, and the
// off-screen surface that windows paint into.

#include "tests/markup/DrawingTarget.h"
#include "markup/graphics/OffscreenSurface.h"
#include "markup/graphics/TextPainter.h"

#include "runtime/UniqueHandle.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;

TEST(TextColour, SystemColoursBecomeThePlatformsOrder)
{
    // RGB() keeps red in the lowest byte, so the two outer bytes change places: 0x6666FF has to
    // come back as 0xFF6666.
    EXPECT_EQ(TextPainter::toColourRef(0x6666FF), RGB(0x66, 0x66, 0xFF));
    // Decimal 3355596 is 0x3333CC: 51 * 65536 + 51 * 256 + 204.
    EXPECT_EQ(TextPainter::toColourRef(3355596), RGB(0x33, 0x33, 0xCC));
    EXPECT_EQ(TextPainter::toColourRef(0xFF0000), RGB(0xFF, 0, 0));
    EXPECT_EQ(TextPainter::toColourRef(0), RGB(0, 0, 0));
    // Bits above the colour are not part of it.
    EXPECT_EQ(TextPainter::toColourRef(int32_t(0xFF123456)), RGB(0x12, 0x34, 0x56));
}

class DrawnText : public testing::Test {
protected:
    void SetUp() override
    {
        LOGFONTW description{};
        // A negative height asks for 32-pixel characters; a positive one would be the height of
        // the whole cell, including internal leading.
        description.lfHeight = -32;
        description.lfWeight = FW_BOLD;
        // Without smoothing, a text pixel has either the full text colour or the background's,
        // which lets the tests compare colours exactly.
        description.lfQuality = NONANTIALIASED_QUALITY;
        m_font.reset(CreateFontIndirectW(&description));
        ASSERT_TRUE(m_font);
    }

    // The colour of the pixel that differs most from the white background.
    static uint32_t inkOf(const DrawingTarget& target, int width, int height)
    {
        // Starting from white means that a target without any ink returns white. The weight is the
        // sum of the three colour bytes: white is 765 and 0x6666FF is 102 + 102 + 255 = 459, so
        // the text colour wins. On a tie std::min keeps the pixel found first.
        uint32_t ink = kWhite;
        auto weight = [](uint32_t pixel) { return (pixel & 0xFF) + (pixel >> 8 & 0xFF) + (pixel >> 16 & 0xFF); };
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ink = std::min(ink, target.at(x, y), [&](uint32_t a, uint32_t b) { return weight(a) < weight(b); });
        return ink;
    }

    // Only lends the handle; m_font stays its owner.
    HFONT font() const { return static_cast<HFONT>(m_font.get()); }

    // Destroyed after the test body's locals, so a target that still has this font selected goes
    // first.
    UniqueGdiObject m_font;
};

TEST_F(DrawnText, PaintsInTheColourItIsGiven)
{
    struct Case {
        int32_t rgb;
        uint32_t ink;
    };
    for (const Case c : {Case{0x6666FF, 0x6666FF}, Case{3355596, 0x3333CC}, Case{0xFF6666, 0xFF6666}}) {
        SCOPED_TRACE(testing::Message() << std::hex << "colour " << c.rgb);
        DrawingTarget target(120, 40, kWhite);
        // U+2588 is the full block, which gives a solid area of ink beside the letters. The escape
        // ends before W, since W is not a hexadecimal digit.
        TextPainter::drawText(target.dc(), {0, 0, 120, 40}, L"\x2588WM", font(), c.rgb, DT_SINGLELINE | DT_VCENTER);
        // The top byte is masked off because GDI text drawing does not maintain an alpha value
        // there.
        EXPECT_EQ(inkOf(target, 120, 40) & 0xFFFFFF, c.ink);
    }
}

TEST_F(DrawnText, SelectsTheFontOnlyForTheDrawing)
{
    DrawingTarget target(120, 40, kWhite);
    HGDIOBJ before = GetCurrentObject(target.dc(), OBJ_FONT);
    TextPainter::drawText(target.dc(), {0, 0, 120, 40}, L"Vidora", font(), 0x000000, DT_SINGLELINE);
    EXPECT_EQ(GetCurrentObject(target.dc(), OBJ_FONT), before);
    // Guards the check above: had this font been selected from the start, finding it there
    // afterwards would prove nothing.
    EXPECT_NE(before, font());
}

TEST_F(DrawnText, PlainTextIsOneCentredLineInTheCurrentFont)
{
    DrawingTarget target(200, 60, kWhite);
    // The short overload takes neither font nor format, so the font must already be selected in
    // the device context.
    SelectObject(target.dc(), font());
    TextPainter::drawText(target.dc(), {0, 0, 200, 60}, L"WM", 0x0000FF);
    // The ink is centred vertically: the top and bottom rows stay white.
    EXPECT_EQ(inkOf(target, 200, 60) & 0xFFFFFF, 0x0000FFu);
    for (int x = 0; x < 200; ++x) {
        EXPECT_EQ(target.at(x, 0), kWhite);
        EXPECT_EQ(target.at(x, 59), kWhite);
    }
}

TEST_F(DrawnText, CharacterWidthIsTheAdvanceInTheSelectedFont)
{
    DrawingTarget target(1, 1, kWhite);
    SelectObject(target.dc(), font());
    for (wchar_t character : {L'W', L'i', L'中'}) {
        SIZE extent{};
        // The count of 1 is passed along, so the single character needs no terminator.
        GetTextExtentPoint32W(target.dc(), &character, 1, &extent);
        EXPECT_EQ(TextPainter::charWidth(target.dc(), character), extent.cx);
        EXPECT_GT(extent.cx, 0);
    }
}

TEST(OffscreenSurface, IsRebuiltOnlyWhenItsSizeChanges)
{
    OffscreenSurface surface;
    ASSERT_TRUE(surface.ensure(40, 20));
    HDC dc = surface.dc();
    uint32_t* pixels = surface.pixels();
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    // An equal size must keep the device context and the pixel pointer, since callers may hold
    // both between calls.
    ASSERT_TRUE(surface.ensure(40, 20));
    EXPECT_EQ(surface.dc(), dc);
    EXPECT_EQ(surface.pixels(), pixels);
    // One more column is enough to count as a new size.
    ASSERT_TRUE(surface.ensure(41, 20));
    EXPECT_EQ(surface.width(), 41);
    // A zero width fails and also drops the surface that existed, so the context and the pixels
    // turn null instead of staying at 41 x 20.
    EXPECT_FALSE(surface.ensure(0, 20));
    EXPECT_EQ(surface.dc(), nullptr);
    EXPECT_EQ(surface.pixels(), nullptr);
}

TEST(OffscreenSurface, RowsRunFromTheTop)
{
    OffscreenSurface surface;
    ASSERT_TRUE(surface.ensure(4, 3));
    const RECT firstRow{0, 0, 4, 1};
    UniqueGdiObject red(CreateSolidBrush(RGB(255, 0, 0)));
    FillRect(surface.dc(), &firstRow, static_cast<HBRUSH>(red.get()));
    GdiFlush();
    // Pixels hold red in bits 16 to 23, unlike the RGB() value given to the brush. Indexes 0 to 3
    // are the first row and index 4 starts the second; in a bottom-up bitmap the red row would sit
    // at indexes 8 to 11.
    EXPECT_EQ(surface.pixels()[0] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(surface.pixels()[3] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(surface.pixels()[4] & 0xFFFFFF, 0u);
}

} // namespace
