// The slider under the real mouse: a press jumps the thumb, a drag follows
// the cursor, the wheel steps the value, each change raising one
// ValueChange; the thumb's hover state; a thumb as long as the slider.

#include "tests/controls/LabelWindowFixture.h"

#include "controls/Slider.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// 200 pixels wide; the 20-pixel thumb's centre runs from 30 to 210.
constexpr RECT kSliderArea{20, 40, 220, 52};

class SliderTest : public LabelWindowFixture {
protected:
    // Puts two sliders into one window: the wide one most tests use and one of 20 pixels, exactly
    // the thumb's length. Both are watched before the window opens, so a ValueChange raised while
    // opening would upset the counts.
    void SetUp() override
    {
        LabelWindowFixture::SetUp();
        auto root = makeRoot(300, 100);
        slider = &place<Slider>(*root, kSliderArea);
        narrow = &place<Slider>(*root, {250, 40, 270, 52});
        events.watch(*slider, "slider", {EventId::ValueChange, EventId::MouseWheel});
        events.watch(*narrow, "narrow", {EventId::ValueChange});
        window = open(std::make_unique<WindowImpl>(), std::move(root), {100, 100});
        ASSERT_TRUE(window);
    }

    // Takes client coordinates of the window, not of the slider: the slider's left edge is at 20.
    // Without a y the point lies on the slider's middle line, 46.
    POINT screenAt(int clientX, int clientY = (kSliderArea.top + kSliderArea.bottom) / 2) const
    {
        POINT point{clientX, clientY};
        ClientToScreen(window->hwnd(), &point);
        return point;
    }

    // Compares whole log entries, so the MouseWheel entries of the same slider are not counted.
    long changes(const char* name = "slider") const
    {
        return std::count(events.entries.begin(), events.entries.end(), std::string(name) + " 31 direct");
    }

    // Pumps until enough changes have come and then demands the exact number, so a change that
    // raises two events fails.
    bool waitForChanges(long count, const char* name = "slider")
    {
        return TestSupport::pumpUntil([&] { return changes(name) >= count; }) && changes(name) == count;
    }

    bool releaseAndWait()
    {
        RealInput::leftUp();
        return TestSupport::pumpUntil([&] { return window->captureControl() == nullptr; });
    }

    // The window owns both sliders through its root; these pointers only refer to them.
    WindowImpl* window = nullptr;
    Slider* slider = nullptr;
    Slider* narrow = nullptr;
};

TEST_F(SliderTest, FreshSliderSitsInTheMiddleWithTheThumbCentred)
{
    EXPECT_EQ(slider->value(), 50);
    EXPECT_EQ(slider->maximum(), 100);
    const RECT thumb = slider->thumbRect();
    // The thumb travels 200 - 20 = 180 pixels, and value 50 of 100 puts its left edge at 90 in the
    // slider's own space.
    EXPECT_EQ(thumb.left, 90);
    EXPECT_EQ(thumb.right, 110);
    EXPECT_EQ(thumb.bottom, 12);
    EXPECT_TRUE(slider->hasFlag(ControlFlag::WheelInput));
}

// At 192 DPI the 20-unit thumb is 40 pixels long, centred in the doubled
// slider, whichever rendering of its picture is at hand.
TEST_F(SliderTest, AtTwiceTheDpiTheThumbIsTwiceAsLong)
{
    RECT suggested = windowRectOf(window->hwnd());
    // The window gets its present rectangle as the suggested one. The slider becomes 400 long, the
    // travel 400 - 40 = 360, and half of it gives the left edge 180.
    SendMessageW(window->hwnd(), WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    const RECT thumb = slider->thumbRect();
    EXPECT_EQ(thumb.left, 180);
    EXPECT_EQ(thumb.right, 220);
    EXPECT_EQ(thumb.bottom, 24);
}

TEST_F(SliderTest, WithoutAStyleAttributeTheDefaultSliderStyleDrawsTrackBarAndThumb)
{
    const RECT area{0, 0, 200, 12};
    paintOnSurface(*slider, area);
    // At value 50 the thumb covers 90 .. 110, so the three columns 40, 100 and 160 lie before, on
    // and after it.
    EXPECT_EQ(pixel(40, 6), 0x00FF00u) << "filled track left of the thumb";
    EXPECT_EQ(pixel(100, 6), 0x0000FFu) << "thumb";
    EXPECT_EQ(pixel(160, 6), 0xFF0000u) << "bar right of the thumb";
    // Sets the flag by hand that hovering sets, so the thumb's other picture is checked without
    // the mouse.
    slider->setFlag(ControlFlag::Checked, true);
    paintOnSurface(*slider, area);
    EXPECT_EQ(pixel(100, 6), 0x00FFFFu) << "thumb under the mouse";
}

TEST_F(SliderTest, PressJumpsAndDragFollowsWithOneValueChangePerChange)
{
    ASSERT_TRUE(RealInput::moveTo(screenAt(25)));
    RealInput::leftDown();
    ASSERT_TRUE(waitForChanges(1));
    // The thumb's centre cannot go left of 30, so a press at 25 counts as 30 and gives value 0.
    EXPECT_EQ(slider->value(), 0) << "a press before the track start";

    ASSERT_TRUE(RealInput::moveTo(screenAt(120)));
    ASSERT_TRUE(waitForChanges(2));
    // (120 - 30) / 180 is one half of the maximum of 100.
    EXPECT_EQ(slider->value(), 50);
    ASSERT_TRUE(RealInput::moveTo(screenAt(280, 90)));
    ASSERT_TRUE(waitForChanges(3));
    EXPECT_EQ(slider->value(), 100) << "dragged past the end, outside the slider";
    // Still past the end: no change, no event.
    ASSERT_TRUE(RealInput::moveTo(screenAt(290, 95)));
    // Input is handled in order, so once the release has ended the capture the last move has been
    // handled too, and the count of 3 below is final.
    ASSERT_TRUE(releaseAndWait());
    EXPECT_EQ(changes(), 3);

    RealInput::click(screenAt(165));
    ASSERT_TRUE(waitForChanges(4));
    // (165 - 30) / 180 = 0.75 gives value 75, and 0.75 * 180 = 135 is the thumb's left edge.
    EXPECT_EQ(slider->value(), 75);
    EXPECT_EQ(slider->thumbRect().left, 135);
}

TEST_F(SliderTest, HoverOverTheThumbSetsCheckedUntilTheMouseLeavesIt)
{
    // The thumb covers 110 .. 130 in the window. It is left in two ways below: along the slider to
    // 40, and downwards out of the slider at y 90.
    ASSERT_TRUE(RealInput::moveTo(screenAt(120)));
    EXPECT_TRUE(TestSupport::pumpUntil([&] { return slider->hasFlag(ControlFlag::Checked); }));
    ASSERT_TRUE(RealInput::moveTo(screenAt(40)));
    EXPECT_TRUE(TestSupport::pumpUntil([&] { return !slider->hasFlag(ControlFlag::Checked); }));
    ASSERT_TRUE(RealInput::moveTo(screenAt(120)));
    EXPECT_TRUE(TestSupport::pumpUntil([&] { return slider->hasFlag(ControlFlag::Checked); }));
    ASSERT_TRUE(RealInput::moveTo(screenAt(120, 90)));
    EXPECT_TRUE(TestSupport::pumpUntil([&] { return !slider->hasFlag(ControlFlag::Checked); }));
    EXPECT_EQ(changes(), 0);
}

TEST_F(SliderTest, WheelStepsTheValueClampedAndOnlyWithWheelInput)
{
    slider->setValue(99);
    // Empties the log after the value was set from code, so that only the wheel's changes are
    // counted.
    events.clear();
    ASSERT_TRUE(RealInput::moveTo(screenAt(60)));
    RealInput::wheel(WHEEL_DELTA);
    ASSERT_TRUE(waitForChanges(1));
    // One notch is worth 2, as the next step shows, so 99 would become 101 and is held at 100.
    EXPECT_EQ(slider->value(), 100);

    // Two notches in one turn lower the value by 4 but raise a single ValueChange.
    RealInput::wheel(-2 * WHEEL_DELTA);
    ASSERT_TRUE(waitForChanges(2));
    EXPECT_EQ(slider->value(), 96);

    slider->writeFlag(15, false);
    events.clear();
    RealInput::wheel(WHEEL_DELTA);
    // Waits for the bubbling wheel event, which proves that the turn arrived. Without that, the
    // unchanged value could just mean that the message was still on its way.
    ASSERT_TRUE(events.waitFor("slider MouseWheel bubble"));
    EXPECT_EQ(slider->value(), 96);
    EXPECT_EQ(changes(), 0);
}

TEST_F(SliderTest, ThumbAsLongAsTheSliderLeavesTheValueAlone)
{
    const RECT thumb = narrow->thumbRect();
    // The thumb fills the slider, so its travel is 20 - 20 = 0 and no cursor position can be
    // turned into a value.
    EXPECT_EQ(thumb.left, 0);
    EXPECT_EQ(thumb.right, 20);
    ASSERT_TRUE(RealInput::moveTo(screenAt(252)));
    RealInput::leftDown();
    // The press must have been taken before the drag begins; otherwise the wait for the lost
    // capture would succeed at once and the test would prove nothing.
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return window->captureControl() == narrow; }));
    ASSERT_TRUE(RealInput::moveTo(screenAt(290)));
    ASSERT_TRUE(releaseAndWait());
    EXPECT_EQ(narrow->value(), 50);
    EXPECT_EQ(changes("narrow"), 0);
}

} // namespace
