// The progress bar: its background over the whole control, the foreground
// revealed from the left up to position / range of the fill rectangle,
// inside whatever clip the caller has selected.

#include "ui/AttrKeys.h"
#include "tests/controls/LabelWindowFixture.h"

#include "controls/ProgressBar.h"

#include <gtest/gtest.h>

namespace {

// Paints a progress bar that belongs to no window onto the fixture's surface and reads single
// pixels on its middle row. Green tells how far the foreground reaches, gray where only the
// background lies, and white where the bar drew nothing. One bar serves a whole test, so range,
// position and margin carry over from one paint to the next.
constexpr uint32_t kGray = 0x808080;
constexpr uint32_t kGreen = 0x00FF00;
// A 516 by 9 bar as on the installer's progress page, at (20, 50).
constexpr RECT kBar{20, 50, 536, 59};

class ProgressBarTest : public LabelWindowFixture {
protected:
    void SetUp() override
    {
        LabelWindowFixture::SetUp();
        bar.setTextAttr(AttrKeys::progressbkimg, L"gray.png");
        bar.setTextAttr(AttrKeys::progressimg, L"green.png");
    }

    ProgressBar bar;
};

TEST_F(ProgressBarTest, ForegroundIsRevealedUpToThePositionWithinTheFill)
{
    const struct {
        int range;
        int position;
        RECT margin;
        int revealedRight;
    } cases[] = {
        {16, 8, {}, kBar.left + 258},
        {16, 20, {}, kBar.right},
        {3, 1, {}, kBar.left + 172},
        {16, 0, {}, kBar.left},
        {16, -4, {}, kBar.left},
        {0, 5, {}, kBar.left},
        // A range counted in bytes: no overflow of the product.
        {200000000, 100000000, {}, kBar.left + 258},
        {16, 8, {6, 2, 10, 2}, kBar.left + 6 + 250},
    };
    for (const auto& c : cases) {
        // The range goes first because a position is cut to the range in force when it is set.
        // After the case with range 0, setting 100000000 first would store 0 and reveal nothing.
        bar.setRange(c.range);
        bar.setPosition(c.position);
        // The margin stays on the bar once set, so the case that has one must come last. Its fill
        // is 516 - 6 - 10 = 500 wide, and half of that is 250.
        if (c.margin.left)
            bar.setRectAttr(AttrKeys::progressmargin, c.margin.left, c.margin.top, c.margin.right,
                            c.margin.bottom);
        paintOnSurface(bar, kBar);
        const int row = (kBar.top + kBar.bottom) / 2;
        const int fillLeft = kBar.left + c.margin.left;
        const std::string name = std::to_string(c.position) + "/" + std::to_string(c.range);
        if (c.revealedRight > fillLeft) {
            EXPECT_EQ(pixel(fillLeft, row), kGreen) << name;
            EXPECT_EQ(pixel(c.revealedRight - 1, row), kGreen) << name;
        }
        // The right edge is exclusive: for 8/16 the last green pixel is at 277 and the first gray
        // one at 278. A full bar has no gray pixel to look for.
        if (c.revealedRight < kBar.right) {
            EXPECT_EQ(pixel(c.revealedRight, row), kGray) << name;
        }
        EXPECT_EQ(pixel(kBar.left - 1, row), kWhite) << name;
        EXPECT_EQ(pixel(kBar.right, row), kWhite) << name;
        if (c.margin.left) {
            EXPECT_EQ(pixel(kBar.left + 2, row), kGray) << name << ": the margin keeps the background";
            EXPECT_EQ(pixel(fillLeft, kBar.top), kGray) << name;
        }
    }
}

TEST_F(ProgressBarTest, PositionIsStoredAsAtMostTheRangeAndKeptWhenTheRangeShrinks)
{
    bar.setRange(16);
    bar.setPosition(20);
    EXPECT_EQ(bar.position(), 16);
    bar.setRange(4);
    EXPECT_EQ(bar.position(), 16);
    bar.setRectAttr(AttrKeys::progressmargin, 2, 0, 2, 0);
    paintOnSurface(bar, kBar);
    // Full, and never beyond the fill rectangle.
    const int row = (kBar.top + kBar.bottom) / 2;
    // The stored 16 now exceeds the range of 4, so the plain ratio would ask for four times the
    // fill. The fill runs from 22 to 534, which makes 533 the last green column.
    EXPECT_EQ(pixel(kBar.left + 2, row), kGreen);
    EXPECT_EQ(pixel(kBar.right - 3, row), kGreen);
    EXPECT_EQ(pixel(kBar.right - 2, row), kGray);
}

TEST_F(ProgressBarTest, DrawsInsideTheCallersClipAndLeavesItAsItWas)
{
    bar.setRange(10);
    bar.setPosition(10);
    const RECT outer{kBar.left, kBar.top, kBar.left + 100, kBar.bottom};
    paintOnSurface(bar, kBar, &outer);
    const int row = (kBar.top + kBar.bottom) / 2;
    EXPECT_EQ(pixel(kBar.left + 99, row), kGreen);
    EXPECT_EQ(pixel(kBar.left + 100, row), kWhite) << "the fill may not widen the caller's clip";
    RECT clip{};
    // GetClipBox gives SIMPLEREGION for a single rectangle, so a clip left narrowed, removed or
    // split by the painting would show in the result or in the box.
    EXPECT_EQ(GetClipBox(surface.dc(), &clip), SIMPLEREGION);
    EXPECT_TRUE(EqualRect(&clip, &outer)) << clip.left << "," << clip.top << "," << clip.right << "," << clip.bottom;
}

} // namespace
