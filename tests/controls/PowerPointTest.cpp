// The slideshow: hold and fade tick counts, the cross-fade's pixels at sample
// frames, start and stop, image lists that do not fit the show, and frames at
// the painting scale.

#include "ui/AttrKeys.h"
#include "tests/controls/LabelWindowFixture.h"

#include "controls/PowerPoint.h"
#include "ui/DpiScale.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0x0000FF;
constexpr RECT kShow{30, 20, 130, 100};

bool watchElapsed = false;
void CALLBACK onWatchElapsed(HWND, UINT, UINT_PTR, DWORD)
{
    watchElapsed = true;
}

class PowerPointTest : public LabelWindowFixture {
protected:
    void attach(const wchar_t* images)
    {
        if (images)
            show.setTextAttr(AttrKeys::imagelist, images);
        show.attach(fakeWindow);
        show.arrange(kShow.left, kShow.top, kShow.right, kShow.bottom);
    }
    void TearDown() override
    {
        show.detach();
        LabelWindowFixture::TearDown();
    }

    void ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            show.slideTimer().onTimer();
    }
    uint32_t shown()
    {
        paintOnSurface(show, kShow);
        return pixel(kShow.left + 5, kShow.top + 5);
    }

    PowerPoint show;
};

TEST_F(PowerPointTest, FromAFreshStartImageZeroHoldsThenEachFadesInAndHoldsInTurn)
{
    attach(L"red.png;green.png;blue.png");
    EXPECT_EQ(shown(), kRed);
    show.playStart();
    // The start's own tick skips the fade of image 0.
    EXPECT_EQ(show.slideTimer().tickCount(), 51);
    const struct {
        int ticks;
        int index;
        int tickCount;
        uint32_t colour;
    } steps[] = {
        {99, 0, 150, kRed},  {1, 1, 0, kRed},    {20, 1, 20, 0x7F7F00}, {20, 1, 40, kGreen},
        {110, 1, 150, kGreen}, {1, 2, 0, kGreen}, {20, 2, 20, 0x007F7F}, {130, 2, 150, kBlue},
        {21, 0, 20, 0x7F007F}, {20, 0, 40, kRed},
    };
    for (const auto& step : steps) {
        ticks(step.ticks);
        const std::string at = "index " + std::to_string(step.index) + " tick " + std::to_string(step.tickCount);
        EXPECT_EQ(show.slideTimer().currentIndex(), step.index) << at;
        EXPECT_EQ(show.slideTimer().tickCount(), step.tickCount) << at;
        EXPECT_EQ(shown(), step.colour) << at;
    }
}

TEST_F(PowerPointTest, CrossFadeWeighsBothImagesAlongTheSineEase)
{
    attach(L"red.png;green.png");
    show.playStart();
    ticks(100);
    // (sin(t * pi / 40 - pi / 2) + 1) * 128 of green over the rest of red.
    const struct {
        int tick;
        uint32_t colour;
    } frames[] = {{0, kRed}, {10, 0xDA2400}, {20, 0x7F7F00}, {30, 0x25D900}, {39, 0x00FE00}, {40, kGreen}};
    int at = 0;
    for (const auto& frame : frames) {
        ticks(frame.tick - at);
        at = frame.tick;
        ASSERT_EQ(show.slideTimer().tickCount(), frame.tick);
        EXPECT_EQ(shown(), frame.colour) << "tick " << frame.tick;
        // The whole frame, at the image's own size from the top-left corner.
        EXPECT_EQ(inkBounds(), (RECT{kShow.left, kShow.top, kShow.left + 10, kShow.top + 10})) << frame.tick;
    }
}

// Painted at 192, 144 and 168 DPI, each frame is the show's 10 units at the
// scale, from the rendering made for it: ruby's own at 2x and 1.5x, whose
// single black pixel comes out as one pixel, jade's 2x resampled for 1.5x and
// 1.75x, and gray, rendered at 1x only, stretched. Fades blend the two
// renderings at the drawn size.
TEST_F(PowerPointTest, FramesAreDrawnAtThePaintingScaleFromTheRenderingMadeForIt)
{
    const struct {
        int dpi;
        int size;
        int exact; // slides with a rendering exactly at the scale: ruby, then jade
    } scales[] = {{192, 20, 2}, {144, 15, 1}, {168, 18, 0}};
    const struct {
        int ticks; // since the start
        uint32_t colour;
        int marked; // the black pixel shows where this many slides are exact
    } frames[] = {
        {0, 0xC00000, 1},   // ruby
        {120, 0x606000, 2}, // ruby and jade halfway
        {140, 0x00C000, 0}, // jade
        {271, 0x40A040, 0}, // jade and gray halfway
    };
    for (const auto& scale : scales) {
        SCOPED_TRACE(scale.dpi);
        const DpiScale::Drawing drawing(scale.dpi);
        attach(L"ruby.png;jade.png;gray.png");
        show.playStart();
        int at = 0;
        for (const auto& frame : frames) {
            ticks(frame.ticks - at);
            at = frame.ticks;
            SCOPED_TRACE(frame.ticks);
            EXPECT_EQ(shown(), frame.colour);
            EXPECT_EQ(inkBounds(), (RECT{kShow.left, kShow.top, kShow.left + scale.size, kShow.top + scale.size}));
            if (frame.marked && frame.marked <= scale.exact) {
                EXPECT_EQ(pixel(kShow.left + 1, kShow.top + 1), 0u);
                EXPECT_EQ(pixel(kShow.left + 2, kShow.top + 1), frame.colour);
                EXPECT_EQ(pixel(kShow.left + 1, kShow.top + 2), frame.colour);
            }
        }
        show.playStop();
        show.detach();
    }
    // Back at 96 DPI the same show draws gray's own 10 pixels again.
    attach(L"ruby.png;jade.png;gray.png");
    show.playStart();
    ticks(271);
    {
        const DpiScale::Drawing drawing(192);
        ASSERT_EQ(shown(), 0x40A040u);
    }
    ticks(20);
    EXPECT_EQ(shown(), 0x808080u);
    EXPECT_EQ(inkBounds(), (RECT{kShow.left, kShow.top, kShow.left + 10, kShow.top + 10}));
}

TEST_F(PowerPointTest, StopShowsTheCurrentImageWholeAndStartResumesWithItsHold)
{
    attach(L"red.png;green.png");
    show.playStart();
    ticks(120);
    ASSERT_EQ(shown(), 0x7F7F00);
    fakeWindow.invalidated.clear();
    show.playStop();
    EXPECT_FALSE(show.slideTimer().active());
    EXPECT_FALSE(fakeWindow.invalidated.empty());
    EXPECT_EQ(fakeWindow.flushes.back(), false);
    EXPECT_EQ(shown(), kGreen);
    show.playStart();
    EXPECT_EQ(show.slideTimer().currentIndex(), 1);
    EXPECT_EQ(show.slideTimer().tickCount(), 51);
    EXPECT_EQ(shown(), kGreen);
}

TEST_F(PowerPointTest, StartWhilePlayingKeepsTheCount)
{
    attach(L"red.png;green.png");
    show.playStart();
    ticks(30);
    show.playStart();
    EXPECT_EQ(show.slideTimer().tickCount(), 81);
}

TEST_F(PowerPointTest, TheTimerTicksOnItsOwnOnceStarted)
{
    attach(L"red.png;green.png");
    EXPECT_EQ(show.slideTimer().interval(), PowerPointTimer::kInterval);
    show.playStart();
    fakeWindow.invalidated.clear();
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return show.slideTimer().tickCount() >= 53; }));
    EXPECT_FALSE(fakeWindow.invalidated.empty());
    show.playStop();
    const int stoppedAt = show.slideTimer().tickCount();
    // Several slide intervals go by on a timer of the test's own.
    watchElapsed = false;
    const UINT_PTR watch = SetTimer(nullptr, 0, 5 * PowerPointTimer::kInterval, &onWatchElapsed);
    ASSERT_TRUE(TestSupport::pumpUntil([] { return watchElapsed; }));
    KillTimer(nullptr, watch);
    EXPECT_EQ(show.slideTimer().tickCount(), stoppedAt);
}

TEST_F(PowerPointTest, ListsThatDoNotFitTheShowDrawOnlyWholeImagesOrNothing)
{
    const struct {
        const wchar_t* images;
        int ticks; // after the start
        SIZE ink;  // of the frame drawn, 0 by 0 for nothing
        uint32_t colour;
    } cases[] = {
        {nullptr, 0, {0, 0}, 0},
        {L"", 0, {0, 0}, 0},
        {L"missing.png", 200, {0, 0}, 0},
        {L"red.png", 120, {10, 10}, kRed},
        {L"red.png;;green.png", 120, {0, 0}, 0},
        {L"red.png;;green.png", 271, {10, 10}, kGreen},
        {L"red.png;thumb.png", 120, {20, 12}, kBlue},
        {L"thumb.png;red.png", 120, {10, 10}, kRed},
        {L"thumb.png;red.png", 271, {20, 12}, kBlue},
    };
    for (const auto& c : cases) {
        PowerPoint candidate;
        if (c.images)
            candidate.setTextAttr(AttrKeys::imagelist, c.images);
        candidate.attach(fakeWindow);
        candidate.playStart();
        for (int i = 0; i < c.ticks; ++i)
            candidate.slideTimer().onTimer();
        paintOnSurface(candidate, kShow);
        const RECT ink = inkBounds();
        const std::wstring name = c.images ? c.images : L"(none)";
        const std::string label(name.begin(), name.end());
        if (c.ink.cx == 0) {
            EXPECT_GE(ink.left, ink.right) << label;
        } else {
            EXPECT_EQ(ink, (RECT{kShow.left, kShow.top, kShow.left + c.ink.cx, kShow.top + c.ink.cy})) << label;
            EXPECT_EQ(pixel(kShow.left + 2, kShow.top + 2), c.colour) << label;
        }
        candidate.detach();
    }
}

TEST_F(PowerPointTest, AnotherAttachTakesTheImagesAfresh)
{
    attach(L"red.png;green.png;blue.png");
    show.playStart();
    ticks(100);
    show.playStop();
    show.detach();
    attach(L"blue.png;green.png");
    EXPECT_EQ(show.slideTimer().images().size(), 2u);
    EXPECT_EQ(show.slideTimer().currentIndex(), 0);
    EXPECT_EQ(shown(), kBlue);
    show.playStart();
    ticks(100 + 151 + 40);
    EXPECT_EQ(show.slideTimer().currentIndex(), 0);
    EXPECT_EQ(shown(), kBlue);
}

} // namespace
