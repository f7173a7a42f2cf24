// Labels, the link label and the image: text in its colour, font, alignment
// and padding; what each lets through to the control beneath; the picture
// stretched and measured.

#include "tests/controls/LabelWindowFixture.h"

#include "ui/AttrKeys.h"
#include "controls/Drawing.h"
#include "controls/Label.h"
#include "controls/LinkLabel.h"
#include "markup/loader/MarkupSystem.h"
#include "runtime/WebAddress.h"
#include "ui/Grid.h"
#include "ui/UiSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class LabelTest : public LabelWindowFixture {
protected:
    static constexpr RECT kArea{0, 0, 400, 60};

    static std::unique_ptr<Label> makeLabel(const wchar_t* text)
    {
        auto label = std::make_unique<Label>();
        label->setTextAttr(AttrKeys::text, text);
        return label;
    }

    // Text extent in `font` measured independently of the label.
    static SIZE extentOf(const wchar_t* text, const wchar_t* font)
    {
        // A memory DC of its own, so the size comes straight from GDI and the registry's font
        // rather than from the label's measuring code.
        UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
        SelectObject(dc.get(), MarkupSystem::instance()->resourceRegistry().getFont(font));
        SIZE extent{};
        GetTextExtentPoint32W(dc.get(), text, int(wcslen(text)), &extent);
        return extent;
    }
};

TEST_F(LabelTest, ElementNamesCreateTheDisplayControlsWithTheirClassNames)
{
    const struct {
        const wchar_t* element;
        const wchar_t* className;
        bool mouseTransparent;
    } cases[] = {
        {L"Label", L"Control", true},     {L"LinkLabel", L"Control", false}, {L"Image", L"Image", true},
        {L"Seperator", L"Control", true}, {L"TitleBar", L"Control", false},  {L"ProgressBar", L"ProgressBar", true},
        {L"Slider", L"Control", false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Control> control = MarkupSystem::instance()->creatorRegistry().createControl(c.element);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->className(), c.className) << std::wstring(c.element);
        EXPECT_EQ(control->hasFlag(ControlFlag::MouseTransparent), c.mouseTransparent) << std::wstring(c.element);
    }
    // The temporary control lives to the end of the full expression, so the cast pointer may be
    // compared here but not kept.
    EXPECT_NE(dynamic_cast<Drawing*>(MarkupSystem::instance()->creatorRegistry().createControl(L"Image").get()),
              nullptr);
}

TEST_F(LabelTest, TextIsDrawnInItsColourAndFont)
{
    auto label = makeLabel(L"Setup");
    label->setIntAttr(AttrKeys::color, 0xFF0000);
    paintOnSurface(*label, kArea);
    const RECT small = inkBounds();
    // With no ink the bounds come back inverted, left at the surface's width and right at 0, so
    // this also keeps the loops below from running over nothing.
    ASSERT_LT(small.left, small.right);
    bool red = false;
    for (int y = small.top; y < small.bottom; ++y)
        for (int x = small.left; x < small.right; ++x) {
            // Antialiased red on white varies green and blue together, as in 0xFF8080 at about
            // half coverage. ClearType would shade the channels separately and fail the comparison
            // below.
            const uint32_t colour = pixel(x, y);
            red = red || colour == 0xFF0000;
            // Only white, red and their blends: no other channel appears.
            EXPECT_EQ((colour >> 8) & 0xFF, colour & 0xFF) << x << "," << y;
        }
    EXPECT_TRUE(red);

    label->setTextAttr(AttrKeys::font, L"Default.Big");
    paintOnSurface(*label, kArea);
    const RECT big = inkBounds();
    EXPECT_GT(big.right - big.left, (small.right - small.left) * 3 / 2);
    EXPECT_GT(big.bottom - big.top, (small.bottom - small.top) * 3 / 2);
}

TEST_F(LabelTest, DefaultColourAndAmpersandShownAsIs)
{
    // GDI's DrawText takes an ampersand as an underline prefix unless told otherwise, which would
    // leave no ink here.
    auto label = makeLabel(L"&");
    paintOnSurface(*label, kArea);
    const RECT ink = inkBounds();
    ASSERT_LT(ink.left, ink.right) << "a lone ampersand is drawn, not taken as a prefix";
    bool defaultColour = false;
    for (int y = ink.top; y < ink.bottom; ++y)
        for (int x = ink.left; x < ink.right; ++x)
            defaultColour = defaultColour || pixel(x, y) == uint32_t(Label::kDefaultColour);
    EXPECT_TRUE(defaultColour);
}

TEST_F(LabelTest, TextIsAlignedInThePaddedRectangleAndCentredVertically)
{
    const RECT padding{30, 10, 50, 4};
    // (0 + 30 + 400 - 50) / 2 = 190, against 200 without padding, so with a tolerance of 3 the
    // centred case can tell whether the padding was applied.
    const int paddedCentreX = (kArea.left + padding.left + kArea.right - padding.right) / 2;
    const int paddedCentreY = (kArea.top + padding.top + kArea.bottom - padding.bottom) / 2;
    const struct {
        const wchar_t* align;
        // A value of zero or more is the left edge to expect; -1 asks for a check of the
        // horizontal centre and -2 of the right edge.
        int expectedLeft;
    } cases[] = {{nullptr, padding.left}, {L"left", padding.left}, {L"center", -1}, {L"right", -2}};
    for (const auto& c : cases) {
        auto label = makeLabel(L"Wide caption");
        label->setTextAttr(AttrKeys::font, L"Default.Big");
        label->setRectAttr(AttrKeys::padding, padding.left, padding.top, padding.right, padding.bottom);
        if (c.align)
            label->setIntAttr(AttrKeys::textAlign, EnumWords::valueOf(c.align));
        paintOnSurface(*label, kArea);
        const RECT ink = inkBounds();
        const std::wstring name = c.align ? c.align : L"(absent)";
        EXPECT_NEAR((ink.top + ink.bottom) / 2, paddedCentreY, 3) << name;
        if (c.expectedLeft >= 0)
            EXPECT_NEAR(ink.left, c.expectedLeft, 3) << name;
        else if (c.expectedLeft == -1)
            EXPECT_NEAR((ink.left + ink.right) / 2, paddedCentreX, 3) << name;
        else
            EXPECT_NEAR(ink.right, kArea.right - padding.right, 3) << name;
    }
}

TEST_F(LabelTest, TextWiderThanTheRectangleIsClippedOnOneLine)
{
    auto label = makeLabel(L"A caption far too long for its little rectangle");
    // Leaves a rectangle 100 wide and 20 high, x 0 to 100 and y 20 to 40. A caption wrapped onto a
    // second line would put ink below 40.
    label->setRectAttr(AttrKeys::padding, 0, 20, 300, 20);
    paintOnSurface(*label, kArea);
    const RECT ink = inkBounds();
    EXPECT_LE(ink.right, kArea.right - 300);
    EXPECT_GE(ink.top, 20);
    EXPECT_LE(ink.bottom, kArea.bottom - 20);
}

TEST_F(LabelTest, MeasureIsTheTextExtentPlusPadding)
{
    auto label = makeLabel(L"Install now");
    label->setTextAttr(AttrKeys::font, L"Default.Big");
    const SIZE extent = extentOf(L"Install now", L"Default.Big");
    ASSERT_GT(extent.cx, 0);
    const SIZE bare = measured(*label);
    EXPECT_EQ(bare.cx, extent.cx);
    EXPECT_EQ(bare.cy, extent.cy);

    // Left 3 and right 5 add 8 to the width; top 4 and bottom 6 add 10 to the height.
    label->setRectAttr(AttrKeys::padding, 3, 4, 5, 6);
    const SIZE padded = measured(*label);
    EXPECT_EQ(padded.cx, extent.cx + 8);
    EXPECT_EQ(padded.cy, extent.cy + 10);

    // Without text the padding alone remains: not even a line's height is added to the 10.
    Label empty;
    empty.setRectAttr(AttrKeys::padding, 3, 4, 5, 6);
    const SIZE alone = measured(empty);
    EXPECT_EQ(alone.cx, 8);
    EXPECT_EQ(alone.cy, 10);
    paintOnSurface(empty, kArea);
    EXPECT_EQ(inkBounds().right, 0) << "a label without text draws nothing";
}

TEST_F(LabelTest, ImageIsStretchedOverTheControlAndMeasuresToItsOwnSize)
{
    Drawing image;
    image.setTextAttr(AttrKeys::src, L"halves.png");
    const SIZE size = measured(image);
    EXPECT_EQ(size.cx, 10);
    EXPECT_EQ(size.cy, 10);
    // The 10 by 10 picture becomes 200 by 80, each source column 20 wide, so the colours meet at x
    // = 200. The samples stay 10 pixels or so off that seam, where stretching may blend, and 99
    // and 300 are the first columns outside the rectangle.
    paintOnSurface(image, {100, 10, 300, 90});
    EXPECT_EQ(pixel(105, 15), 0xFF0000u);
    EXPECT_EQ(pixel(190, 85), 0xFF0000u);
    EXPECT_EQ(pixel(210, 15), 0x00FF00u);
    EXPECT_EQ(pixel(295, 85), 0x00FF00u);
    EXPECT_EQ(pixel(99, 50), kWhite);
    EXPECT_EQ(pixel(300, 50), kWhite);

    // A name that cannot be found and an attribute never set behave alike: size 0 by 0 and no ink.
    for (const wchar_t* src : {L"missing.png", static_cast<const wchar_t*>(nullptr)}) {
        Drawing absent;
        if (src)
            absent.setTextAttr(AttrKeys::src, src);
        const SIZE none = measured(absent);
        EXPECT_EQ(none.cx, 0);
        EXPECT_EQ(none.cy, 0);
        paintOnSurface(absent, {0, 0, 100, 100});
        EXPECT_EQ(inkBounds().right, 0);
    }
}

// Painting starts at the last picture that covers the paint opaquely: the
// panels' styles and the children below it, which could not show, are left
// out. A picture that lets anything through leaves the paint as it was.
TEST_F(LabelTest, NothingBelowAnOpaquePictureCoveringThePaintIsPainted)
{
    UiSystem::setStylePainter(&painter);
    constexpr RECT kAll{0, 0, 200, 100};
    constexpr RECT kInner{10, 10, 190, 90};
    // Lies inside kInner and holds the sampled pixel (75, 45), but misses the yellow child in the
    // corner.
    constexpr RECT kInsideInner{50, 30, 100, 60};
    const struct {
        const char* what;
        const wchar_t* src;
        RECT picture;
        bool pageVisible;
        RECT clip;
        // Three fills when all is painted. An opaque picture over the whole clip drops the two
        // below it and leaves the yellow child's, 1; with the clip at kInsideInner that child
        // falls outside too, giving 0.
        size_t fills; // the root's and the child's below, the child's above
        uint32_t centre;
    } cases[] = {
        {"opaque over all", L"green.png", kAll, true, kAll, 1, 0x00FF00},
        {"opaque over the clip only", L"green.png", kInner, true, kInsideInner, 0, 0x00FF00},
        {"opaque, smaller than the clip", L"green.png", kInner, true, kAll, 3, 0x00FF00},
        {"translucent over all", L"translucent.png", kAll, true, kAll, 3, 0x008080},
        {"opaque on a hidden page", L"green.png", kAll, false, kAll, 3, 0x0000FF},
        {"no such picture", L"missing.png", kAll, true, kAll, 3, 0x0000FF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto root = makeRoot(200, 100, L"#ff0000");
        place(*root, kAll, L"#0000ff");
        // Inside a page of its own, as the setup's pages hold theirs.
        Grid& page = place<Grid>(*root, kAll);
        page.setFlag(ControlFlag::Visible, c.pageVisible);
        place<Drawing>(page, c.picture).setTextAttr(AttrKeys::src, c.src);
        // Added last, so it is painted after the page and stays on top of the picture.
        place(*root, {0, 0, 20, 20}, L"#ffff00");
        root->attach(fakeWindow);
        root->arrange(kAll.left, kAll.top, kAll.right, kAll.bottom);
        // Each styled fill adds an entry, so the list is emptied just before the paint to count
        // that paint alone.
        painter.clips.clear();
        paintOnSurface(*root, kAll, &c.clip);
        EXPECT_EQ(painter.clips.size(), c.fills);
        const uint32_t centre = pixel(75, 45);
        // Blending rounds each channel either way.
        EXPECT_LE(std::abs(int(centre >> 8 & 0xFF) - int(c.centre >> 8 & 0xFF)), 1) << std::hex << centre;
        EXPECT_LE(std::abs(int(centre & 0xFF) - int(c.centre & 0xFF)), 1) << std::hex << centre;
        // Red is compared exactly: each expected colour has none, so any trace of the root's
        // background showing through fails.
        EXPECT_EQ(centre >> 16, c.centre >> 16) << std::hex << centre;
        // kInsideInner starts at 50, which leaves the pixel at (5, 5) unpainted, so this check is
        // for the clips over all.
        if (c.clip.left == 0) {
            EXPECT_EQ(pixel(5, 5), 0xFFFF00u) << "what lies above is painted";
        }
        root->detach();
    }
}

// A window moved to another DPI draws the rendering made for the new scale,
// and the one made for the old scale again when it moves back.
TEST_F(LabelTest, AfterADpiChangeTheImageIsThatOfTheNewScale)
{
    auto root = makeRoot(100, 60);
    place<Drawing>(*root, {0, 0, 100, 60}).setTextAttr(AttrKeys::src, L"jade.png");
    WindowImpl* window = open(std::make_unique<WindowImpl>(), std::move(root), {100, 100});
    ASSERT_TRUE(window);
    // The sizes and sample points below are scaled from 96, so another starting DPI would make
    // them wrong.
    ASSERT_EQ(window->dpi(), 96);
    const auto centreAfterMoveTo = [&](int dpi) {
        // At 192 the suggested rectangle is 200 by 120, which still fits the 600 by 120 surface,
        // and the sample moves from (50, 30) to (100, 60).
        RECT suggested{100, 100, 100 + MulDiv(100, dpi, 96), 100 + MulDiv(60, dpi, 96)};
        SendMessageW(window->hwnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        const RECT all{0, 0, surface.width(), surface.height()};
        // The surface keeps the previous picture, so without this a window that drew nothing could
        // pass on old pixels.
        FillRect(surface.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SendMessageW(window->hwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(surface.dc()), PRF_CLIENT);
        // GDI may batch its drawing; the pixels are read straight from memory and need the batch
        // finished.
        GdiFlush();
        return pixel(MulDiv(50, dpi, 96), MulDiv(30, dpi, 96));
    };
    EXPECT_EQ(centreAfterMoveTo(96), 0x00FF00u);
    // The rendering for twice the scale has its own darker green, so the colour tells which one
    // was drawn and not merely its size.
    EXPECT_EQ(centreAfterMoveTo(192), 0x00C000u);
    EXPECT_EQ(centreAfterMoveTo(96), 0x00FF00u);
    EXPECT_EQ(centreAfterMoveTo(192), 0x00C000u);
}

TEST(LinkLabelAddress, OnlyWebAddressesAreOpened)
{
    // The scheme needs both slashes and matches in either case, with nothing required after it. A
    // quote, space or tab rejects the address even behind a valid start.
    const struct {
        const wchar_t* address;
        bool opened;
    } cases[] = {
        {L"http://www.example.com/", true},  {L"HTTPS://example.com/a?b=c", true}, {L"https://", true},
        {L"file:///C:/windows/system32", false}, {L"C:\\windows\\notepad.exe", false}, {L"javascript:alert(1)", false},
        {L"http:/one-slash", false},          {L"", false},                         {L" http://lead.space", false},
        {L"http://a.b/\" -extoff", false},   {L"http://a.b/ x", false},            {L"http://a.b/\tx", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WebAddress::isValid(c.address), c.opened) << std::wstring(c.address);
}

class LinkLabelTest : public LabelTest {};

TEST_F(LinkLabelTest, LabelLetsClicksThroughWhileTheLinkTakesThemUnderTheHandCursor)
{
    auto root = makeRoot(300, 100);
    // Ownership moves to the window when it opens, but the objects stay where they are, so these
    // references remain valid.
    Grid& grid = *root;
    Label& label = place<Label>(grid, {10, 10, 140, 40});
    label.setTextAttr(AttrKeys::text, L"Caption");
    LinkLabel& link = place<LinkLabel>(grid, {150, 10, 290, 40});
    link.setTextAttr(AttrKeys::text, L"Licence");
    // Not a web address: the press is taken but nothing is started.
    link.setTextAttr(AttrKeys::url, L"file:///C:/windows/notepad.exe");
    events.watch(grid, "root", {EventId::LButtonDown, EventId::LButtonUp});
    WindowImpl* window = open(std::make_unique<WindowImpl>(), std::move(root), {100, 100});
    ASSERT_TRUE(window);

    RealInput::click(screenCentre(*window, label));
    EXPECT_TRUE(events.waitFor("root LButtonDown bubble"));

    events.clear();
    ASSERT_TRUE(RealInput::moveTo(screenCentre(*window, link)));
    const HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
    // The cursor changes when the window handles the move, so messages are pumped until the shared
    // hand cursor is set.
    EXPECT_TRUE(TestSupport::pumpUntil([&] { return GetCursor() == hand; }));
    RealInput::click(screenCentre(*window, link));
    // The release still bubbles up; the press stopped at the link.
    EXPECT_TRUE(events.waitFor("root LButtonUp bubble"));
    // Checked after the release has arrived: a press that bubbled would have been recorded before
    // it.
    EXPECT_FALSE(events.contains("root LButtonDown bubble"));
}

} // namespace
