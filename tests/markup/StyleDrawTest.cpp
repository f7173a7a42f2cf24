// Each style class drawn into a memory surface for each control state, and
// checked at its pixels. The fixture images are solid 10 by 10 squares
// (red, green, blue, gray, cyan, magenta, yellow, white) and two strips of
// stacked frames.

#include "markup/style/DefaultStyles.h"
#include "markup/style/ScrollBarParts.h"
#include "markup/style/SliderParts.h"
#include "markup/style/Style.h"
#include "ui/DpiScale.h"
#include "tests/markup/StyleFixture.h"
#include "tests/markup/StyleSurface.h"

#include <memory>
#include <string>

namespace {

// Written as 0xRRGGBB, the form in which the surface helpers report pixels.
constexpr uint32_t Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF, Gray = 0x808080, Cyan = 0x00FFFF,
                   Magenta = 0xFF00FF, Yellow = 0xFFFF00, White = 0xFFFFFF, TextBlue = 0x6666FF;
// Has bits above the 24 of a colour, so it cannot be mistaken for a real fill.
constexpr uint32_t None = 0xFFFFFFFF;
// Short names keep each row of the state tables on one line; a state is these bits combined.
constexpr uint32_t E = ControlFlag::Enabled, H = ControlFlag::Hover, F = ControlFlag::Focused,
                   P = ControlFlag::Captured, C = ControlFlag::Checked;

// 40 by 30, placed 5 pixels in from every edge of the 50 by 40 surface. Being off the origin, it
// exposes code that forgets to add the control's position.
const RECT Area{5, 5, 45, 35};

struct StateCase {
    const wchar_t* styleFile;
    uint32_t flags;
    // The colour that fills `Area`, or None for nothing drawn.
    uint32_t fill;
};

// Stand-ins for the slider and the scroll bar: the parts they hand the style.
class SliderProbe : public Control, public SliderParts {
public:
    // In the control's own coordinates. Drawn into Area, which starts at (5, 5), it lands at (20,
    // 10, 30, 30).
    RECT thumbRect() const override { return {15, 5, 25, 25}; }
};

// Each part is a rectangle in the bar's own coordinates with its hover and pressed state. Tests
// change the public fields between draws.
class ScrollBarProbe : public Control, public ScrollBarParts {
public:
    Part upArrow() const override { return {{0, 0, 40, 8}, upHover, false}; }
    Part downArrow() const override { return {{0, 22, 40, 30}, false, false}; }
    Part thumb() const override { return {{0, 10, 40, 18}, thumbHover, thumbPressed}; }

    bool upHover = false;
    bool thumbHover = false;
    bool thumbPressed = false;
};

class StyleDrawTest : public StyleFixture {
protected:
    // Draws `styleFile` for `control` into a fresh surface->
    std::unique_ptr<StyleSurface> draw(const wchar_t* styleFile, Control& control)
    {
        // A new surface for every draw, so pixels of an earlier state cannot satisfy a check.
        auto surface = std::make_unique<StyleSurface>(50, 40);
        Style* style = markup().getStyle(styleFile);
        // A missing style is reported but does not end the test: the untouched surface is
        // returned, and callers can use it without a null check.
        EXPECT_NE(style, nullptr) << testing::PrintToString(std::wstring(styleFile));
        if (style)
            style->draw(surface->dc(), Area, control);
        return surface;
    }

    Control control;
};

TEST_F(StyleDrawTest, SkinStylesChooseTheSkinOfTheState)
{
    // Pressed wins over hover, and without E the disabled skin wins over both. Focus draws the
    // hover skin in plain.xml but not in edit.xml. The toggle has a second set of skins for the
    // checked state. A style of unknown type draws like the plain one, and button.xml has no
    // disabled skin, so nothing is drawn.
    const StateCase cases[] = {
        {L"plain.xml", E, Red},
        {L"plain.xml", E | H, Green},
        {L"plain.xml", E | F, Green},
        {L"plain.xml", E | P | H, Blue},
        {L"plain.xml", E | C, Blue},
        {L"plain.xml", H | P, Gray},
        {L"unknown_type.xml", E | P, Blue},
        {L"button.xml", E | C, Blue},
        {L"button.xml", P, None},
        {L"background.xml", E | H | P, Red},
        {L"edit.xml", E | P, Red},
        {L"edit.xml", E | F, Red},
        {L"edit.xml", E | H, Green},
        {L"edit.xml", H, Gray},
        {L"toggle.xml", E | P, Blue},
        {L"toggle.xml", E | C, Cyan},
        {L"toggle.xml", E | C | H, Magenta},
        {L"toggle.xml", E | C | H | P, Yellow},
        {L"toggle.xml", C | H, White},
        {L"toggleicon.xml", E | C | F, Red},
        {L"toggleicon.xml", E | C | P, Blue},
        {L"buttonex.xml", E, 0x110000},
        {L"buttonex.xml", E | H, 0x220000},
        {L"buttonex.xml", E | H | P, 0x330000},
        {L"buttonex.xml", H | P, 0x440000},
    };
    for (const StateCase& c : cases) {
        // The same control serves every row, so its state is set anew before each draw.
        setFlags(control, c.flags);
        const auto surface = draw(c.styleFile, control);
        if (c.fill == None)
            EXPECT_TRUE(surface->untouched()) << testing::PrintToString(std::wstring(c.styleFile)) << " " << c.flags;
        else
            EXPECT_TRUE(surface->filled(Area, c.fill))
                << testing::PrintToString(std::wstring(c.styleFile)) << " " << c.flags << ": " << std::hex
                << surface->at(25, 20);
    }
}

TEST_F(StyleDrawTest, CheckButtonsDrawTheStateIconAtItsOwnSize)
{
    const StateCase cases[] = {
        {L"checkbox.xml", E, Red},
        {L"checkbox.xml", E | H, Green},
        {L"checkbox.xml", E | H | P, Blue},
        {L"checkbox.xml", H, Gray},
        {L"checkbox.xml", E | C | F, Cyan},
        {L"checkbox.xml", E | C | H, Magenta},
        {L"checkbox.xml", E | C | P, Yellow},
        {L"checkbox.xml", C | P, White},
    };
    // At x = left + 2, centred vertically: (5 + 35 - 10) / 2 = 15.
    const RECT icon{7, 15, 17, 25};
    for (const StateCase& c : cases) {
        setFlags(control, c.flags);
        const auto surface = draw(c.styleFile, control);
        EXPECT_TRUE(surface->filled(icon, c.fill)) << c.flags;
        // The icon is 10 by 10; exactly 100 pixels of its colour means that it was neither
        // stretched nor repeated elsewhere.
        EXPECT_EQ(surface->countOf(c.fill), 100) << c.flags;
    }
}

// The strip holds all states in one image. The frame is drawn unscaled at the corner of Area, 10
// by 20 pixels, instead of being stretched over it.
TEST_F(StyleDrawTest, CheckButtonExDrawsOneFrameOfTheStripAtTheTopLeft)
{
    // Eight frames of 20 rows: checked and hovered is frame 5, rows 100 to 119.
    setFlags(control, E | C | H);
    const auto surface = draw(L"checkbuttonex.xml", control);
    EXPECT_TRUE(surface->filled(RECT{5, 5, 15, 25}, 0x000066));
    EXPECT_EQ(surface->countOf(0x000066), 200);
    // Checked without Enabled is the disabled checked state, which has a frame of its own.
    setFlags(control, C);
    EXPECT_TRUE(draw(L"checkbuttonex.xml", control)->filled(RECT{5, 5, 15, 25}, 0x000088));
}

// Painted at 144 DPI, the 1x strip's cell is drawn at 1.5 times its size.
TEST_F(StyleDrawTest, CheckButtonExDrawsItsCellAtThePaintingScale)
{
    setFlags(control, E | C | H);
    // Holds the painting scale at 144 for the rest of the test.
    const DpiScale::Drawing drawing(144);
    const auto surface = draw(L"checkbuttonex.xml", control);
    EXPECT_TRUE(surface->filled(RECT{5, 5, 20, 35}, 0x000066));
    // 15 by 30 pixels is 450, against 200 at 96 DPI.
    EXPECT_EQ(surface->countOf(0x000066), 450);
}

TEST_F(StyleDrawTest, ComboBoxDrawsItsDropButtonOnTheRightEdge)
{
    setFlags(control, E);
    const auto surface = draw(L"combobox.xml", control);
    // The 10 by 10 button ends at the right edge, 45 - 10 = 35, and is centred vertically at (5 +
    // 35 - 10) / 2 = 15. The skin fills the rest.
    EXPECT_TRUE(surface->filled(RECT{35, 15, 45, 25}, Blue));
    EXPECT_EQ(surface->at(10, 10), Red);
}

TEST_F(StyleDrawTest, ButtonTextInItsColourMovesOnePixelOnlyForDownOffsetOne)
{
    control.setTextAttr(AttrKey::intern(L"text"), L"HH");
    // Measures where the text landed by the extent of its colour, so the test does not depend on
    // the shapes of the font's letters.
    auto textBounds = [&](const wchar_t* file, uint32_t flags) {
        setFlags(control, flags);
        return draw(file, control)->boundsOf(TextBlue);
    };
    const RECT up = textBounds(L"text_offset1.xml", E);
    // Without any text the bounds would be empty and the comparisons below would mean nothing.
    ASSERT_LT(up.left, up.right) << "the text is drawn in #6666ff as written";
    RECT moved = up;
    OffsetRect(&moved, 1, 1);
    const RECT pressed = textBounds(L"text_offset1.xml", E | P);
    EXPECT_TRUE(EqualRect(&pressed, &moved));
    const RECT two = textBounds(L"text_offset2.xml", E | P);
    // A downOffset of 2 is not a distance: the pressed text stays where it was.
    EXPECT_TRUE(EqualRect(&two, &up));
    {
        // Painted at 192 DPI the move is two pixels.
        const DpiScale::Drawing drawing(192);
        // The unpressed text is measured again, since its own position changes with the scale.
        const RECT upAt2x = textBounds(L"text_offset1.xml", E);
        const RECT pressedAt2x = textBounds(L"text_offset1.xml", E | P);
        EXPECT_EQ(pressedAt2x.left - upAt2x.left, 2);
        EXPECT_EQ(pressedAt2x.top - upAt2x.top, 2);
    }

    // Without a disabled skin a disabled button still draws its text.
    setFlags(control, P);
    const auto disabled = draw(L"button.xml", control);
    EXPECT_GT(disabled->countOf(TextBlue), 0);
    // The flags hold P without E, so none of the skins may appear, not even the pressed one.
    EXPECT_EQ(disabled->countOf(Red) + disabled->countOf(Green) + disabled->countOf(Blue), 0);
}

TEST_F(StyleDrawTest, IconButtonPlacesItsIconAndDrawsNoneForAnUnknownPlacement)
{
    setFlags(control, E);
    control.setTextAttr(AttrKey::intern(L"icon"), L"blue.png");
    // Without text, "right" centres the icon: x = (5 + 45 - 0 - 0 - 10) / 2.
    const auto right = draw(L"iconbutton.xml", control);
    EXPECT_TRUE(right->filled(RECT{20, 15, 30, 25}, Blue));
    EXPECT_EQ(right->countOf(Blue), 100);
    // The same icon with a placement the style does not know is left out entirely.
    EXPECT_EQ(draw(L"iconbutton_top.xml", control)->countOf(Blue), 0);
}

TEST_F(StyleDrawTest, SliderDrawsBarAndTrackBesideTheThumbCentre)
{
    SliderProbe slider;
    // Thumb at (20, 10, 30, 30) on the surface, its centre at x = 25; the
    // bars are 10 rows high, centred: rows 15 to 24.
    const auto up = draw(L"slider.xml", slider);
    // The bar's skin shows on the right of the thumb and the track's on the left. Only the parts
    // outside the thumb are checked, because the thumb is painted over the place where they meet.
    EXPECT_TRUE(up->filled(RECT{30, 15, 45, 25}, Red));
    EXPECT_TRUE(up->filled(RECT{5, 15, 20, 25}, Green));
    EXPECT_TRUE(up->filled(RECT{20, 10, 30, 30}, Blue));
    // One row above the bars, where the surface must still have its background.
    EXPECT_EQ(up->at(40, 14), 0x102030u);
    slider.setFlag(ControlFlag::Checked, true);
    EXPECT_TRUE(draw(L"slider.xml", slider)->filled(RECT{20, 10, 30, 30}, Cyan));
    // Checked is still set, so yellow is the skin for checked and pressed together.
    slider.setFlag(ControlFlag::Captured, true);
    EXPECT_TRUE(draw(L"slider.xml", slider)->filled(RECT{20, 10, 30, 30}, Yellow));
}

TEST_F(StyleDrawTest, ScrollBarDrawsArrowsAlwaysAndTheNarrowedThumbOnlyWhenEnabled)
{
    ScrollBarProbe bar;
    bar.upHover = true;
    bar.thumbHover = true;
    // The probe's parts moved by (5, 5). The thumb would be 5 to 45 across; the style takes one
    // pixel off each side, which gives 6 to 44.
    const RECT upArrow{5, 5, 45, 13}, downArrow{5, 27, 45, 35}, thumb{6, 15, 44, 23};
    const auto enabled = draw(L"scrollbar.xml", bar);
    EXPECT_TRUE(enabled->filled(upArrow, Green));
    EXPECT_TRUE(enabled->filled(downArrow, Red));
    EXPECT_TRUE(enabled->filled(thumb, Magenta));
    // The columns left free by the narrowed thumb, 5 and 44, show the track behind it.
    EXPECT_EQ(enabled->at(5, 18), Gray);
    EXPECT_EQ(enabled->at(44, 18), Gray);
    bar.thumbPressed = true;
    // Hover is still set here, so this also shows that pressed wins over hover for the thumb.
    EXPECT_TRUE(draw(L"scrollbar.xml", bar)->filled(thumb, Yellow));

    // The first draws relied on a new control being enabled. Disabled, the arrows ignore the hover
    // state, and the track fills everything between them, rows 13 to 26, without a thumb.
    bar.setFlag(ControlFlag::Enabled, false);
    const auto disabled = draw(L"scrollbar.xml", bar);
    EXPECT_TRUE(disabled->filled(upArrow, White));
    EXPECT_TRUE(disabled->filled(downArrow, White));
    EXPECT_TRUE(disabled->filled(RECT{5, 13, 45, 27}, Gray));
}

TEST_F(StyleDrawTest, CheckBoxAndRadioButtonDefaultFiles)
{
    const AttrKey style = AttrKey::intern(L"style");
    // With no style attribute the check box falls back to its default file.
    EXPECT_EQ(DefaultStyles::checkBox(control), markup().getStyle(L"checkbox.xml"));
    control.setTextAttr(style, L"checkbox_white.xml");
    EXPECT_EQ(DefaultStyles::checkBox(control), markup().getStyle(L"checkbox_white.xml"));
    control.setTextAttr(style, L"missing.xml");
    // A style that is named but missing gives null; the default file does not step in.
    EXPECT_EQ(DefaultStyles::checkBox(control), nullptr);
    // The attribute still names the missing file here, and yet styleOr gives the fallback, unlike
    // checkBox above.
    EXPECT_EQ(DefaultStyles::styleOr(control, L"edit.xml"), markup().getStyle(L"edit.xml"));
    control.setTextAttr(style, L"checkbox.xml");
    // Checked first, because two null pointers would pass the comparison that follows.
    EXPECT_NE(DefaultStyles::radioButton(), nullptr);
    EXPECT_EQ(DefaultStyles::radioButton(), markup().getStyle(L"radiobutton.xml"));
    // The control's style attribute names checkbox.xml, and the radio button's default takes no
    // control, so the two must differ.
    EXPECT_NE(DefaultStyles::radioButton(), DefaultStyles::checkBox(control));
}

} // namespace
