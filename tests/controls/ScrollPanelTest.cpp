// The scroll panel's bars in every mode for content of several sizes, and
// bars coming and going as the content grows and shrinks, the position kept
// or clamped.

#include "tests/controls/ScrollPanelFixture.h"

#include <gtest/gtest.h>

namespace {

// Opens a panel for each pairing of bar modes and content size and compares the bars it shows with
// a table, then changes the content or the window while scrolled. A bar exists only while it is
// shown, so the tests fetch it from the panel again after a relayout instead of keeping a pointer.
// A changed content height is followed by an explicit relayout, and only then are the bars and the
// position read.
struct BarCase {
    const char* name;
    AttrKey vertical;
    AttrKey horizontal;
    SIZE content;
    bool verticalShown;
    bool horizontalShown;
};

// The panel is 200 x 100; a bar is 12 thick.
const BarCase kBarCases[] = {
    {"tall content, auto vertical", EnumWords::automatic, EnumWords::never, {150, 400}, true, false},
    {"short content, auto vertical", EnumWords::automatic, EnumWords::never, {150, 50}, false, false},
    {"short content, always vertical", EnumWords::always, EnumWords::never, {150, 50}, true, false},
    {"wide and tall, both auto", EnumWords::automatic, EnumWords::automatic, {400, 400}, true, true},
    {"wide only, both auto", EnumWords::automatic, EnumWords::automatic, {400, 50}, false, true},
    {"wide, then too tall beside the bar", EnumWords::automatic, EnumWords::automatic, {400, 95}, true, true},
    {"tall, then too wide beside the bar", EnumWords::automatic, EnumWords::automatic, {195, 400}, true, true},
    {"fits, both auto", EnumWords::automatic, EnumWords::automatic, {195, 95}, false, false},
    {"wide content, auto horizontal", EnumWords::never, EnumWords::automatic, {400, 50}, false, true},
    {"both always", EnumWords::always, EnumWords::always, {10, 10}, true, true},
    {"tall content, both never", EnumWords::never, EnumWords::never, {400, 400}, false, false},
    {"always vertical, never horizontal, wide", EnumWords::always, EnumWords::never, {400, 50}, true, false},
    {"never vertical, always horizontal, tall", EnumWords::never, EnumWords::always, {150, 400}, false, true},
};

class ScrollPanelTest : public ScrollPanelFixture {};

TEST_F(ScrollPanelTest, ModesAndContentDecideTheBars)
{
    // One bar can force the other. Content of 400 x 95 needs the horizontal bar, which leaves a
    // height of 88, less than 95, so the vertical bar appears too. In the same way 195 x 400 fits
    // the width of 200 until the vertical bar cuts it to 188.
    for (const BarCase& row : kBarCases) {
        SCOPED_TRACE(row.name);
        openWith(row.content.cx, row.content.cy, row.vertical.asInt(), row.horizontal.asInt());
        ASSERT_TRUE(window);
        EXPECT_EQ(panel->verticalShown(), row.verticalShown);
        EXPECT_EQ(panel->horizontalShown(), row.horizontalShown);
        EXPECT_EQ(panel->verticalBar() != nullptr, row.verticalShown);
        EXPECT_EQ(panel->horizontalBar() != nullptr, row.horizontalShown);
        // Each bar shortens the view across its own direction: the vertical one takes 12 from the
        // width, the horizontal one 12 from the height.
        const int viewWidth = 200 - (row.verticalShown ? kBar : 0);
        const int viewHeight = 100 - (row.horizontalShown ? kBar : 0);
        const RECT content = panel->content()->rect();
        // Only a lower bound, as the content may be laid out wider than it asked for. The explicit
        // int is needed because cx is a LONG and the view width an int.
        EXPECT_GE(content.right - content.left, std::min<int>(row.content.cx, viewWidth));
        if (ScrollBar* bar = panel->verticalBar()) {
            EXPECT_EQ(bar->rect().bottom, viewHeight);
            EXPECT_EQ(bar->page(), viewHeight);
            // A bar that is shown without need, as with 50 pixels of content in mode always, has
            // to be disabled.
            EXPECT_EQ(bar->hasFlag(ControlFlag::Enabled), bar->range() > viewHeight);
        }
        if (ScrollBar* bar = panel->horizontalBar()) {
            EXPECT_EQ(bar->rect().right, viewWidth);
            EXPECT_EQ(bar->page(), viewWidth);
        }
        // openWith overwrites window and panel, so each row closes its window before the next one
        // is opened.
        closeWindows();
    }
}

TEST_F(ScrollPanelTest, BarsFollowTheContentAndTheyKeepOrClampThePosition)
{
    openWith(150, 50, EnumWords::automatic.asInt(), EnumWords::never.asInt());
    ASSERT_TRUE(window);
    // The content control stays the same through all the relayouts below; only the bars come and
    // go, so this reference can be kept.
    Control& content = *panel->content();
    EXPECT_FALSE(panel->verticalBar());

    content.setIntAttr(AttrKeys::height, 400);
    panel->relayout();
    ASSERT_TRUE(panel->verticalBar());
    panel->verticalBar()->EnsurePosition(250);

    content.setIntAttr(AttrKeys::height, 380);
    panel->relayout();
    ASSERT_TRUE(panel->verticalBar());
    // The largest position is now 380 - 100 = 280, so 250 survives the shrinking.
    EXPECT_EQ(panel->verticalBar()->position(), 250) << "still valid";
    EXPECT_EQ(content.rect().top, -250);

    content.setIntAttr(AttrKeys::height, 150);
    panel->relayout();
    ASSERT_TRUE(panel->verticalBar());
    // Content of 150 allows at most 150 - 100 = 50, and the content moves along with the clamped
    // position.
    EXPECT_EQ(panel->verticalBar()->position(), 50) << "clamped";
    EXPECT_EQ(content.rect().top, -50);

    content.setIntAttr(AttrKeys::height, 60);
    panel->relayout();
    EXPECT_FALSE(panel->verticalBar());
    // With the bar gone no negative offset may remain, or the top of the content would be out of
    // reach.
    EXPECT_GE(content.rect().top, 0) << "at rest in the viewport";
}

TEST_F(ScrollPanelTest, WindowResizeKeepsTheScrollPosition)
{
    openWith(150, 400, EnumWords::automatic.asInt(), EnumWords::never.asInt());
    ASSERT_TRUE(window);
    panel->verticalBar()->EnsurePosition(120);
    SetWindowPos(window->hwnd(), nullptr, 0, 0, 320, 220, SWP_NOMOVE | SWP_NOZORDER);
    // Waits until the layout has taken the new width; reading the position earlier could check the
    // old layout.
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return window->root()->rect().right == 320; }));
    ASSERT_TRUE(panel->verticalBar());
    EXPECT_EQ(panel->verticalBar()->position(), 120);
    EXPECT_EQ(panel->content()->rect().top, -120);
}

} // namespace
