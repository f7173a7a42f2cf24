// The tab control under the real mouse: a press on a tab selects it and
// raises ValueChange on the item that lost the selection, then on the tab
// control; along a top strip the new page slides in frame by frame from the
// side of the new tab and ends in the content area; along a left strip it
// switches at once. The tab control sits away from its window's corner, so
// tabs tested in the wrong space would be missed.

#include "ui/AttrKeys.h"
#include "tests/window/WindowFixture.h"

#include "markup/loader/CreatorRegistry.h"
#include "ui/EventId.h"
#include "markup/loader/LayoutLoader.h"
#include "markup/loader/SetterTable.h"
#include "controls/TabControl.h"
#include "controls/TabControls.h"
#include "controls/TabItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

namespace {

// Builds a window with three tabs whose pages record where they were painted, clicks the tabs with
// the real mouse and compares layout, event log and recorded positions. While the tab control is
// in a window the pages are its own children beside the items; outside one each item holds its
// page. A click selects at once, but a slide goes on for several frames, so the tests wait for the
// last paint in the content area before they read the recorded positions. The last test needs no
// window and builds the tabs from markup.
constexpr int kTabs = 3;
constexpr RECT kTabsArea{100, 40, 380, 240};
constexpr int kWidth = kTabsArea.right - kTabsArea.left;
constexpr int kHeight = kTabsArea.bottom - kTabsArea.top;
constexpr int kHeaderLength = 80;
constexpr int kTopStrip = 30;
constexpr int kLeftStrip = 80;

// A page that notes where it was each time it was painted, and when it dies.
class PageProbe : public Grid {
public:
    void paint(HDC hdc, const RECT& rect, const RECT& clip) override
    {
        // The parameter rect hides the method of that name, hence this->. The left edge is taken
        // from the layout, which the slide moves, before the page is drawn.
        paintedAt.push_back(this->rect().left);
        Grid::paint(hdc, rect, clip);
    }
    // Reports the page's end to a test that asked for it; with no flag set it does nothing.
    ~PageProbe() override
    {
        if (destroyed)
            *destroyed = true;
    }

    // Runs of the same position noted once.
    std::vector<int> frames() const
    {
        std::vector<int> frames = paintedAt;
        // std::unique joins only neighbouring equal values. A page repainted in place counts once,
        // while a slide that jumped back to an earlier position would still show it twice.
        frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
        return frames;
    }

    std::vector<int> paintedAt;
    bool* destroyed = nullptr;
};

// Takes over the page and passes it on to the item. The item fixes only its size along the strip,
// 80 wide at the top or 30 high at the left; the strip gives the other one.
std::unique_ptr<TabItem> makeItem(bool alongTop, std::unique_ptr<Control> page)
{
    auto item = std::make_unique<TabItem>();
    item->setIntAttr(alongTop ? AttrKeys::width : AttrKeys::height, alongTop ? kHeaderLength : kTopStrip);
    item->setTextAttr(AttrKeys::style, L"#d0d8e8");
    item->setContent(std::move(page));
    return item;
}

// Keeps plain pointers to the controls it builds while the window owns them. They hold until the
// window closes, and openTabs replaces all of them.
class TabControlTest : public WindowFixture {
protected:
    // Three tabs whose pages each hold a 20 x 20 mark at (10 + 40 i, 10).
    void openTabs(const AttrKey& placement)
    {
        const bool alongTop = placement == EnumWords::top;
        auto root = makeRoot(400, 260);
        tabs = &place<TabControl>(*root, kTabsArea, L"#8090a0");
        // The attribute is the strip's thickness: its height of 30 along the top, but its width of
        // 80 along the left side.
        tabs->setIntAttr(AttrKeys::tabHeight, alongTop ? kTopStrip : kLeftStrip);
        tabs->setIntAttr(AttrKeys::tabPlacement, placement.asInt());
        for (int i = 0; i < kTabs; ++i) {
            auto page = std::make_unique<PageProbe>();
            page->setTextAttr(AttrKeys::style, L"#ffffff");
            marks[i] = &place(*page, {10 + 40 * i, 10, 30 + 40 * i, 30}, L"#2080f0");
            // The pointer has to be taken before the page is moved into its item in the next step.
            pages[i] = page.get();
            items[i] = static_cast<TabItem*>(tabs->addChild(makeItem(alongTop, std::move(page))));
            events.watch(*items[i], "tab" + std::to_string(i),
                         {EventId::ValueChange, EventId::PrevLButtonDown, EventId::Click});
        }
        events.watch(*tabs, "tabs", {EventId::ValueChange});
        window = open(std::make_unique<WindowImpl>(), std::move(root), {100, 100});
        ASSERT_TRUE(window);
    }

    // Waits for three things: the selection, the page's rectangle in the content area, and a paint
    // made there. The selection alone would be true while the page is still sliding, and the list
    // of frames would be incomplete.
    bool clickAndWait(int index)
    {
        RealInput::click(screenCentre(*window, *items[index]));
        return TestSupport::pumpUntil([&] {
            return tabs->selectedItem() == items[index] && EqualRect(&pages[index]->rect(), &tabs->contentRect()) &&
                   !pages[index]->paintedAt.empty() && pages[index]->paintedAt.back() == tabs->contentRect().left;
        });
    }

    WindowImpl* window = nullptr;
    TabControl* tabs = nullptr;
    std::array<TabItem*, kTabs> items{};
    std::array<PageProbe*, kTabs> pages{};
    std::array<Control*, kTabs> marks{};
};

// All rectangles are in the tab control's own space, so the strip starts at (0, 0) although the
// control lies at (100, 40).
struct PlacementCase {
    const AttrKey* placement;
    RECT strip;
    RECT content;
    // Header i lies at (step.x * i, step.y * i) and is `header` large.
    POINT step;
    SIZE header;
};

TEST_F(TabControlTest, HeadersLieAlongTheStripAndEveryPageFillsTheRest)
{
    const PlacementCase cases[] = {
        {&EnumWords::top, {0, 0, kWidth, kTopStrip}, {0, kTopStrip, kWidth, kHeight}, {kHeaderLength, 0},
         {kHeaderLength, kTopStrip}},
        {&EnumWords::left, {0, 0, kLeftStrip, kHeight}, {kLeftStrip, 0, kWidth, kHeight}, {0, kTopStrip},
         {kLeftStrip, kTopStrip}},
        // Neither: nothing is arranged.
        {&EnumWords::bottom, {}, {}, {0, 0}, {0, 0}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(std::wstring(c.placement->name()).c_str());
        openTabs(*c.placement);
        EXPECT_TRUE(EqualRect(&tabs->stripRect(), &c.strip));
        EXPECT_TRUE(EqualRect(&tabs->contentRect(), &c.content));
        for (int i = 0; i < kTabs; ++i) {
            // For the left strip the third header, i = 2, lies at (0, 60) and is 80 x 30. Along
            // the top it lies at (160, 0) with the same size.
            const RECT header{c.step.x * i, c.step.y * i, c.step.x * i + c.header.cx, c.step.y * i + c.header.cy};
            EXPECT_TRUE(EqualRect(&items[i]->rect(), &header)) << i;
            EXPECT_TRUE(EqualRect(&pages[i]->rect(), &c.content)) << i;
            // The parent is the tab control and not the item, since the pages have been taken over
            // as its children.
            EXPECT_EQ(pages[i]->parent(), tabs);
        }
        // The first layout selects the first tab, without an animation.
        EXPECT_EQ(tabs->selectedItem(), items[0]);
        EXPECT_TRUE(items[0]->hasFlag(ControlFlag::Checked));
        // No item loses the selection here, so the log has the tab control's entry alone.
        EXPECT_EQ(events.entries, std::vector<std::string>{"tabs 31 direct"});
        // Without this the entries of one placement would still be in the log when the next one is
        // compared.
        events.clear();
        closeWindows();
    }
}

TEST_F(TabControlTest, PressOnAnotherTabRaisesValueChangeOnTheOldItemThenOnTheTabs)
{
    openTabs(EnumWords::top);
    events.clear();
    ASSERT_TRUE(clickAndWait(2));
    EXPECT_EQ(events.collapsed(), (std::vector<std::string>{"tab2 PrevLButtonDown preview", "tab0 31 direct",
                                                             "tabs 31 direct"}));
    EXPECT_FALSE(items[0]->hasFlag(ControlFlag::Checked));
    EXPECT_TRUE(items[2]->hasFlag(ControlFlag::Checked));
    // The press on a tab leaves no mouse capture behind.
    EXPECT_EQ(window->captureControl(), nullptr);

    // The selected tab again: nothing changes, nothing is raised, and a tab
    // never clicks.
    events.clear();
    RealInput::click(screenCentre(*window, *items[2]));
    // This click changes nothing that could be waited for except the preview event. The click on
    // tab 1 that follows is handled later, so anything the repeated click raised would stand
    // before it in the log.
    ASSERT_TRUE(events.waitFor("tab2 PrevLButtonDown preview"));
    ASSERT_TRUE(clickAndWait(1));
    EXPECT_EQ(events.collapsed(), (std::vector<std::string>{"tab2 PrevLButtonDown preview",
                                                             "tab1 PrevLButtonDown preview", "tab2 31 direct",
                                                             "tabs 31 direct"}));
}

TEST_F(TabControlTest, TopStripSlidesTheNewPageInFromTheSideOfTheNewTab)
{
    openTabs(EnumWords::top);
    // Ten frames a tenth of the width apart; the first lies wholly outside
    // the tab control and is not seen.
    constexpr int steps = TabControl::kSlideSteps;
    std::vector<int> fromTheRight;
    std::vector<int> fromTheLeft;
    // Runs from 9 tenths of the width down to 1: 252, 224 and so on to 28. The resting position 0
    // is added below.
    for (int n = steps - 1; n >= 1; --n)
        fromTheRight.push_back(n * kWidth / steps);
    // The mirror image, from the left: 28 - 280 = -252 up to 252 - 280 = -28.
    for (int i = 1; i < steps; ++i)
        fromTheLeft.push_back(i * kWidth / steps - kWidth);
    fromTheRight.push_back(0);
    fromTheLeft.push_back(0);

    ASSERT_TRUE(clickAndWait(2));
    EXPECT_EQ(pages[2]->frames(), fromTheRight);
    // Page 0 was already painted at rest when the window opened, and those entries would stand in
    // front of the slide.
    pages[0]->paintedAt.clear();
    ASSERT_TRUE(clickAndWait(0));
    EXPECT_EQ(pages[0]->frames(), fromTheLeft);
    // Unselected pages are never painted.
    EXPECT_TRUE(pages[1]->paintedAt.empty());
}

TEST_F(TabControlTest, LeftStripSwitchesAtOnce)
{
    openTabs(EnumWords::left);
    ASSERT_TRUE(clickAndWait(1));
    // A single position, the content area's left edge at 80, means that no frame was painted on
    // the way.
    EXPECT_EQ(pages[1]->frames(), std::vector<int>{kLeftStrip});
    EXPECT_EQ(events.collapsed(), (std::vector<std::string>{"tabs 31 direct", "tab1 PrevLButtonDown preview",
                                                             "tab0 31 direct", "tabs 31 direct"}));
}

TEST_F(TabControlTest, HitTestFindsTabsInItsOwnSpaceAndOnlyTheSelectedPage)
{
    openTabs(EnumWords::top);
    const int x = kTabsArea.left;
    const int y = kTabsArea.top;
    // Covers two headers, the strip behind the last header, a mark, a bare page and a point
    // outside. At x + 250 the headers have ended at 240 but the strip runs on to 280, so the tab
    // control itself is hit.
    const struct {
        POINT at; // in the parent's space
        Control* expected;
    } cases[] = {
        {{x + 10, y + 10}, items[0]},
        {{x + kHeaderLength + 10, y + 10}, items[1]},
        {{x + 3 * kHeaderLength + 10, y + 10}, tabs},
        {{x + 20, y + kTopStrip + 20}, marks[0]},
        // Where the unselected second page has its mark, the first page shows.
        {{x + 60, y + kTopStrip + 20}, pages[0]},
        {{x - 1, y + 10}, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tabs->hitTest(c.at.x, c.at.y), c.expected) << c.at.x << "," << c.at.y;

    pages[0]->setFlag(ControlFlag::MouseTransparent, true);
    // With its page transparent to the mouse, the content area yields nothing; the tab control
    // does not answer in the page's place.
    EXPECT_EQ(tabs->hitTest(x + 100, y + kTopStrip + 100), nullptr);
}

TEST_F(TabControlTest, PagesReturnToTheirItemsWhileTheTabsAreOutOfTheWindow)
{
    openTabs(EnumWords::top);
    Panel& root = *tabs->parent();
    // The caller now owns the tab control, so it stays alive outside the window together with its
    // items and their pages.
    std::unique_ptr<Control> removed = root.removeChild(*tabs);
    // Only the three items are left as children, because the pages have gone back to them.
    EXPECT_EQ(tabs->childCount(), kTabs);
    for (int i = 0; i < kTabs; ++i) {
        EXPECT_EQ(items[i]->content(), pages[i]);
        EXPECT_EQ(pages[i]->parent(), nullptr);
        EXPECT_FALSE(pages[i]->isLive());
    }

    root.addChild(std::move(removed));
    // The pages are checked after a layout pass; by then the children are three items and three
    // pages again.
    window->updateLayout();
    EXPECT_EQ(tabs->childCount(), 2 * kTabs);
    for (int i = 0; i < kTabs; ++i) {
        EXPECT_EQ(pages[i]->parent(), tabs);
        EXPECT_TRUE(pages[i]->isLive());
    }
    // A last click shows that selecting and sliding still work after the return.
    ASSERT_TRUE(clickAndWait(1));
}

TEST_F(TabControlTest, TabItemOutsideATabControlDoesNothingHarmful)
{
    auto root = makeRoot(200, 100);
    bool pageDestroyed = false;
    auto page = std::make_unique<PageProbe>();
    // Lets the page report its destruction, as the pointer to it cannot be used for that after the
    // window has closed.
    page->destroyed = &pageDestroyed;
    PageProbe* lonePage = page.get();
    auto& lone = place<TabItem>(*root, {20, 20, 120, 50}, L"#d0d8e8");
    lone.setContent(std::move(page));
    events.watch(lone, "lone", {EventId::ValueChange, EventId::PrevLButtonDown});
    window = open(std::make_unique<WindowImpl>(), std::move(root), {100, 100});
    ASSERT_TRUE(window);

    RealInput::click(screenCentre(*window, lone));
    ASSERT_TRUE(events.waitFor("lone PrevLButtonDown preview"));
    // The press arrives, but with no tab control around it there is no selection to change and so
    // no ValueChange.
    EXPECT_EQ(events.entries, std::vector<std::string>{"lone PrevLButtonDown preview"});
    EXPECT_FALSE(lone.hasFlag(ControlFlag::Checked));
    // The item keeps its page without making it part of the window, so the page is neither live
    // nor painted.
    EXPECT_FALSE(lonePage->isLive());
    EXPECT_TRUE(lonePage->paintedAt.empty());

    // Closed inside the test, while the flag the page writes to on its destruction is still in
    // scope. It also shows that the item owns a page that was never shown.
    closeWindows();
    EXPECT_TRUE(pageDestroyed);
}

TEST(TabControlLayoutTest, EachItemTakesItsFirstElementAsItsPage)
{
    CreatorRegistry creators;
    registerTabControls(creators);
    SetterTable setters;
    LayoutLoader loader{setters, creators};
    const std::string layout = R"(<TabControl tabHeight="24" tabPlacement="left" tabOffset="3">
        <TabItem text="One"><Canvas id="1"/><Canvas id="2"/></TabItem>
        <TabItem text="Two"/>
    </TabControl>)";
    std::unique_ptr<Control> built =
        loader.build(reinterpret_cast<const uint8_t*>(layout.data()), layout.size(), L"tabs.xml");
    auto* tabs = dynamic_cast<TabControl*>(built.get());
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->intAttrOr(AttrKeys::tabHeight, 0), 24);
    // The tabs are not in a window here, so only the two items count as children and the pages
    // stay with them.
    ASSERT_EQ(tabs->childCount(), 2);
    auto* first = dynamic_cast<TabItem*>(tabs->childAt(0));
    auto* second = dynamic_cast<TabItem*>(tabs->childAt(1));
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(first->content());
    // The id tells the two Canvas elements apart: the first one becomes the page.
    EXPECT_EQ(first->content()->intAttrOr(AttrKeys::id, 0), 1);
    // An item without child elements is valid and simply has no page.
    EXPECT_EQ(second->content(), nullptr);
    EXPECT_EQ(first->className(), L"Button");
    EXPECT_EQ(tabs->className(), L"Panel");
}

} // namespace
