// The scroll bar of a plain scroll panel under the real mouse: held arrows
// and track repeat through the timer, the thumb follows a drag, a press ends
// at the release; the bar's geometry, the detached bar's message and a bar
// that has nothing to scroll.

#include "tests/controls/ScrollPanelFixture.h"

#include "tests/support/DebugOutputCapture.h"
#include "markup/loader/MarkupSystem.h"

#include <gtest/gtest.h>

namespace {

// 150 x 400 content in the 200 x 100 panel: one vertical bar, range 400,
// page 100; the track runs from 12 to 88, the thumb is 20 long.
class ScrollBarTest : public ScrollPanelFixture {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so the tests may use bar without
    // checking it.
    void SetUp() override
    {
        ScrollPanelFixture::SetUp();
        openWith(150, 400, EnumWords::automatic.asInt(), EnumWords::never.asInt());
        ASSERT_TRUE(window);
        bar = panel->verticalBar();
        ASSERT_TRUE(bar);
    }

    // Timer ticks and mouse moves reach the bar only while messages are pumped, so a position that
    // depends on them has to be waited for.
    bool waitForPosition(const std::function<bool(int)>& done)
    {
        return TestSupport::pumpUntil([&] { return done(bar->position()); });
    }

    // Owned by the panel and fetched once, which works because the content of these tests keeps
    // its size and the bar therefore stays.
    ScrollBar* bar = nullptr;
};

TEST_F(ScrollBarTest, GeometryFollowsTheSkinAndTheRange)
{
    EXPECT_TRUE(bar->hasFlag(ControlFlag::Enabled));
    EXPECT_EQ(bar->className(), L"Control");
    EXPECT_EQ(bar->range(), 400);
    EXPECT_EQ(bar->page(), 100);
    const RECT barArea = bar->rect();
    EXPECT_EQ(barArea.left, 200 - kBar);
    EXPECT_EQ(barArea.bottom, 100);
    EXPECT_EQ(bar->upArrow().rect.bottom, 12);
    EXPECT_EQ(bar->downArrow().rect.top, 88);
    // max(100 * 76 / 400 + 1, 20)
    EXPECT_EQ(bar->thumbRect().top, 12);
    // The track is 88 - 12 = 76 long, so the formula gives 19 + 1 = 20, equal to the minimum. That
    // leaves the thumb 76 - 20 = 56 pixels of travel.
    EXPECT_EQ(bar->thumbRect().bottom, 32);
    bar->EnsurePosition(1000);
    // The furthest position is range - page, 400 - 100 = 300. There the thumb has used its whole
    // travel and spans 68 .. 88, touching the down arrow.
    EXPECT_EQ(bar->position(), 300);
    EXPECT_EQ(bar->thumbRect().bottom, 88);
    EXPECT_EQ(panel->content()->rect().top, -300);
    bar->EnsurePosition(-5);
    EXPECT_EQ(bar->position(), 0);
    EXPECT_EQ(panel->content()->rect().top, 0);
}

// At 192 DPI the thumb's shortest length is 20 units, 40 pixels, and an
// arrow scrolls a line of 20 units, 40 pixels.
TEST_F(ScrollBarTest, AtTwiceTheDpiTheShortestThumbAndTheLineAreTwiceAsLong)
{
    RECT suggested = windowRectOf(window->hwnd());
    // SendMessageW returns after the window has handled the change, so the thumb can be read
    // without pumping. The low and high words carry the horizontal and vertical DPI.
    SendMessageW(window->hwnd(), WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    const RECT thumb = bar->thumbRect();
    EXPECT_EQ(thumb.bottom - thumb.top, 40);
    Event lineDown{EventId::Notify, EventRouting::Direct, WPARAM(ScrollBar::LineDown), 0};
    // Raised directly on the bar, the event scrolls one line without the mouse or the repeat
    // timer, so the position is exact.
    bar->raiseEvent(lineDown);
    EXPECT_EQ(bar->position(), 2 * ScrollPanel::kLineStep);
}

TEST_F(ScrollBarTest, DefaultStyleDrawsTrackAndThumbFromTheSkinAndNoThumbWhenDisabled)
{
    constexpr uint32_t kTrack = 0xF1F2F8;
    // The painter is shared by the whole UI system, so the fixture's own one has to be put back at
    // the end. The checks in between are EXPECTs, which do not leave the test before that.
    UiSystem::setStylePainter(MarkupSystem::instance());
    paintOnSurface(*bar, {0, 0, kBar, 100});
    EXPECT_EQ(pixel(6, 22), 0xC9CCE0u) << "thumb";
    EXPECT_EQ(pixel(6, 60), kTrack);
    bar->setFlag(ControlFlag::Enabled, false);
    paintOnSurface(*bar, {0, 0, kBar, 100});
    EXPECT_EQ(pixel(6, 22), kTrack);
    UiSystem::setStylePainter(&painter);
}

TEST_F(ScrollBarTest, HeldDownArrowRepeatsOnlyWhileTheCursorStaysOnItAndStopsAtTheRelease)
{
    ASSERT_TRUE(pressAt(onVerticalBar(6, 94)));
    // Checked as a lower bound, since a repeat may already have been handled while pressAt was
    // pumping.
    EXPECT_GE(bar->position(), ScrollPanel::kLineStep) << "one line at once";
    ASSERT_TRUE(waitForPosition([](int position) { return position >= 3 * ScrollPanel::kLineStep; }));

    ASSERT_TRUE(RealInput::moveTo(onVerticalBar(6, 60)));
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return !bar->repeating(); }));
    // Read only after the repeating has stopped, so no late tick can move the bar and make the
    // next wait succeed by itself.
    const int heldOff = bar->position();
    ASSERT_TRUE(RealInput::moveTo(onVerticalBar(6, 94)));
    ASSERT_TRUE(waitForPosition([&](int position) { return position > heldOff; }));

    ASSERT_TRUE(release());
    EXPECT_FALSE(bar->repeating());
    EXPECT_EQ(bar->state() & ScrollBar::PressedBits, 0u);
    const int released = bar->position();
    ASSERT_TRUE(RealInput::moveTo(onVerticalBar(6, 60)));
    ASSERT_TRUE(RealInput::moveTo(onVerticalBar(6, 94)));
    // The state holds the part under the cursor in its low bits and the pressed part four bits
    // higher. Equality with DownArrow therefore means hovered and not pressed, and it proves that
    // the move has arrived before the position is checked.
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return bar->state() == ScrollBar::DownArrow; }));
    EXPECT_FALSE(bar->repeating());
    EXPECT_EQ(bar->position(), released);
}

TEST_F(ScrollBarTest, LostCaptureEndsThePressWhileTheButtonIsStillDown)
{
    ASSERT_TRUE(pressAt(onVerticalBar(6, 94)));
    // Takes the capture away with no button-up message. Moving off the arrow and back must then
    // not resume the scrolling, although the real button is still held.
    window->releaseCapture();
    EXPECT_FALSE(bar->repeating());
    EXPECT_EQ(bar->state() & ScrollBar::PressedBits, 0u);
    const int lost = bar->position();
    ASSERT_TRUE(RealInput::moveTo(onVerticalBar(6, 60)));
    ASSERT_TRUE(RealInput::moveTo(onVerticalBar(6, 94)));
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return bar->state() == ScrollBar::DownArrow; }));
    EXPECT_FALSE(bar->repeating());
    EXPECT_EQ(bar->position(), lost);
    // The press is already over for the bar, so there is no capture to wait for; this only lifts
    // the real button so that it does not stay down after the test.
    RealInput::leftUp();
}

TEST_F(ScrollBarTest, HeldTrackPagesUntilTheThumbReachesTheCursor)
{
    // Position 100 puts the thumb at 30 .. 50, whose exclusive end just misses the cursor at 50,
    // so one more page follows.
    ASSERT_TRUE(pressAt(onVerticalBar(6, 50)));
    // Pages of 100: the thumb at 200 spans 49 .. 69, under the cursor.
    ASSERT_TRUE(waitForPosition([](int position) { return position == 200; }));
    // Calls the repeat step by hand instead of waiting for a tick, to show that a thumb under the
    // cursor stops the paging even while the button is held.
    bar->repeatPress();
    EXPECT_EQ(bar->position(), 200);
    ASSERT_TRUE(release());
    EXPECT_FALSE(bar->repeating());
}

TEST_F(ScrollBarTest, DraggedThumbReportsItsPlaceAndTheEndIsClamped)
{
    // Starts below any valid position, so the check for at least 300 fails if no ThumbTrack was
    // reported.
    int reported = -1;
    events.act(*bar, EventId::Notify, [&](Event& event) {
        if (event.wParam == ScrollBar::ThumbTrack)
            reported = int(event.lParam);
    });
    // The thumb spans 12 .. 32, so this press grabs it 10 pixels below its top, and the drag keeps
    // that distance.
    ASSERT_TRUE(pressAt(onVerticalBar(6, 22)));
    EXPECT_EQ(bar->state() & ScrollBar::PressedBits, ScrollBar::Thumb << 4);
    // Thumb start 60 - 10: (400 - 100) * 38 / 56.
    ASSERT_TRUE(RealInput::moveTo(onVerticalBar(6, 60)));
    ASSERT_TRUE(waitForPosition([](int position) { return position == 203; }));
    ASSERT_TRUE(RealInput::moveTo(onVerticalBar(6, 150)));
    ASSERT_TRUE(waitForPosition([](int position) { return position == 300; }));
    // The reported place may lie beyond the end: thumb start 140 would give 300 * 128 / 56 = 685.
    // Only the bar's position has to stop at 300.
    EXPECT_GE(reported, 300);
    ASSERT_TRUE(release());
    EXPECT_EQ(bar->state() & ScrollBar::PressedBits, 0u);
    ASSERT_TRUE(RealInput::moveTo(onVerticalBar(6, 40)));
    // With the thumb resting at 68 .. 88, y 40 lies on the track before it. Reaching this state
    // shows that the move was handled as hovering and no longer as a drag.
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return bar->state() == ScrollBar::TrackBefore; }));
    EXPECT_EQ(bar->position(), 300);
}

TEST_F(ScrollBarTest, DetachedBarOnlyReportsTheCall)
{
    DebugOutputCapture output;
    ScrollBar detached;
    detached.setRange(100);
    // Without a panel there is nothing to scroll, so the position stays 0 although 10 lies within
    // the range.
    detached.EnsurePosition(10);
    EXPECT_EQ(detached.position(), 0);
    EXPECT_EQ(output.text(), L"ScrollBar::EnsurePosition UnExpected Error.\n");
}

// Opens no window in SetUp, unlike ScrollBarTest, because its test needs content shorter than the
// panel.
class ShortContentTest : public ScrollPanelFixture {};

TEST_F(ShortContentTest, AlwaysShownBarIsDisabledAndAScriptEnablingItScrollsNothing)
{
    openWith(150, 50, EnumWords::always.asInt(), EnumWords::never.asInt());
    ASSERT_TRUE(window);
    ScrollBar* bar = panel->verticalBar();
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->hasFlag(ControlFlag::Enabled));
    EXPECT_EQ(bar->position(), 0);
    const RECT thumb = bar->thumb().rect;
    EXPECT_TRUE(IsRectEmpty(&thumb));

    const int restingTop = panel->content()->rect().top;
    // Lifts the disabled state so that the presses reach the bar. What holds it still is then the
    // range alone: 50 pixels of content in a view of 100 leave no way to scroll.
    bar->setFlag(ControlFlag::Enabled, true);
    // Tries the track at 50 and the down arrow at 94, each with a short drag upwards before the
    // release.
    for (int y : {50, 94}) {
        ASSERT_TRUE(pressAt(onVerticalBar(6, y)));
        ASSERT_TRUE(RealInput::moveTo(onVerticalBar(6, y - 20)));
        ASSERT_TRUE(release());
    }
    EXPECT_EQ(bar->position(), 0);
    EXPECT_EQ(panel->content()->rect().top, restingTop);
}

} // namespace
