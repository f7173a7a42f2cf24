// The list box under the real mouse and keyboard: a press picks an item and
// takes the focus, the arrow keys move the selection and scroll it into
// view, the wheel and the bar's requests scroll in whole items, each change
// of the selection raising ValueChange.

#include "ui/AttrKeys.h"
#include "tests/controls/ScrollPanelFixture.h"

#include "markup/loader/CreatorRegistry.h"
#include "controls/Label.h"
#include "markup/loader/LayoutLoader.h"
#include "controls/ListBox.h"
#include "controls/ListControls.h"
#include "markup/loader/SetterTable.h"
#include "ui/StackPanel.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int kItems = 10;

// Ten items of 24 in the 100-pixel list: range 240, four whole items in view.
class ListBoxTest : public ScrollPanelFixture {
protected:
    void SetUp() override
    {
        ScrollPanelFixture::SetUp();
        list = &openWith<ListBox>(0, 0, EnumWords::automatic.asInt(), EnumWords::never.asInt());
        ASSERT_TRUE(window);
        list->setIntAttr(AttrKeys::itemHeight, 24);
        for (int i = 0; i < kItems; ++i) {
            Control* item = list->addItem(L"Item " + std::to_wstring(i));
            // Makes a press on an item want to clear the focus, which the list must still end up
            // with.
            item->setFlag(ControlFlag::PressClearsFocus, true);
        }
        events.watch(*list, "list", {EventId::ValueChange});
    }

    Control* item(int index) const { return list->items().childAt(index); }
    // verticalBar() is null for an emptied list, so tests assert it before relying on this where
    // it may be missing.
    ScrollBar& bar() const { return *list->verticalBar(); }

    // Counts since the fixture started, as the entries are not cleared; tests compare against an
    // earlier count where other selections came before.
    long changes() const { return std::count(events.entries.begin(), events.entries.end(), "list 31 direct"); }

    bool keyAndWait(WORD key, const Control* selected)
    {
        RealInput::key(key);
        // Real input arrives through the message queue, so the selection is awaited; false means
        // it did not become the expected item in time.
        return TestSupport::pumpUntil([&] { return list->selectedItem() == selected; });
    }

    void notify(int code, int position = 0)
    {
        // Raised directly on the bar, so the list has reacted by the time this returns and callers
        // need not pump.
        Event event{EventId::Notify, EventRouting::Direct, WPARAM(code), LPARAM(position)};
        bar().raiseEvent(event);
    }

    ListBox* list = nullptr;
};

TEST_F(ListBoxTest, PressPicksTheItemAndTakesTheFocusDespiteAnItemThatClearsIt)
{
    ASSERT_TRUE(list->verticalBar());
    EXPECT_EQ(bar().range(), kItems * 24);
    EXPECT_EQ(list->className(), L"Panel");
    // y = 36 is the middle of item 1, which spans 24 to 48.
    RealInput::click(screenAt(50, 24 + 12));
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return list->selectedItem() == item(1); }));
    EXPECT_EQ(window->focusControl(), list);
    EXPECT_TRUE(item(1)->hasFlag(ControlFlag::Checked));
    EXPECT_EQ(changes(), 1);

    RealInput::click(screenAt(50, 2 * 24 + 12));
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return list->selectedItem() == item(2); }));
    EXPECT_FALSE(item(1)->hasFlag(ControlFlag::Checked));
    EXPECT_EQ(changes(), 2);
    std::wstring_view text;
    ASSERT_TRUE(list->selectedItem()->findTextAttr(AttrKeys::text, text));
    EXPECT_EQ(text, L"Item 2");
}

TEST_F(ListBoxTest, ArrowKeysMoveTheSelectionWithinTheItemsAndScrollItIntoView)
{
    RealInput::click(screenAt(50, 12));
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return list->selectedItem() == item(0); }));
    ASSERT_EQ(window->focusControl(), list);

    // Items 1 to 3 end at 96 or less and are in view; item 4 is the first that needs a scroll.
    for (int i = 1; i <= 4; ++i)
        ASSERT_TRUE(keyAndWait(VK_DOWN, item(i)));
    // Item 4 ends at 120: its bottom less four whole items.
    EXPECT_EQ(bar().position(), 120 - 96);
    EXPECT_EQ(list->items().rect().top, -24);

    for (int i = 5; i < kItems; ++i)
        ASSERT_TRUE(keyAndWait(VK_DOWN, item(i)));
    // Item 9 would need 240 - 96 = 144, but the position stops at the range less the visible 100,
    // which is 140.
    EXPECT_EQ(bar().position(), 240 - 100);
    const long atLast = changes();
    // Then back up to the first: an Up there changes nothing.
    for (int i = kItems - 2; i >= 0; --i)
        ASSERT_TRUE(keyAndWait(VK_UP, item(i)));
    EXPECT_EQ(bar().position(), 0);
    EXPECT_EQ(changes(), atLast + kItems - 1);

    // A Down on the last and an Up on the first are no change; the key after
    // each proves the one before it arrived.
    list->setSelected(item(kItems - 1));
    // Had Down wrapped round to item 0, the Up after it could not arrive at item 8.
    RealInput::key(VK_DOWN);
    ASSERT_TRUE(keyAndWait(VK_UP, item(kItems - 2)));
    list->setSelected(item(0));
    RealInput::key(VK_UP);
    ASSERT_TRUE(keyAndWait(VK_DOWN, item(1)));
}

TEST_F(ListBoxTest, KeysWithNothingSelectedDoNothing)
{
    RealInput::click(screenAt(50, 12));
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return list->selectedItem() == item(0); }));
    list->setSelected(nullptr);
    // Taken after the selection is cleared, so a change raised by the clearing itself does not
    // count.
    const long before = changes();
    RealInput::key(VK_DOWN);
    RealInput::key(VK_UP);
    // A press after the keys: by then they were handled.
    RealInput::click(screenAt(50, 3 * 24 + 12));
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return list->selectedItem() == item(3); }));
    EXPECT_EQ(changes(), before + 1);
}

TEST_F(ListBoxTest, WheelAndBarRequestsScrollInWholeItems)
{
    ASSERT_TRUE(RealInput::moveTo(screenAt(50, 50)));
    RealInput::wheel(-WHEEL_DELTA);
    // One wheel notch moves two items, 2 * 24 = 48.
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return bar().position() == 48; }));
    RealInput::wheel(WHEEL_DELTA);
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return bar().position() == 0; }));

    struct Step {
        int code;
        int parameter;
        int position;
    };
    // Each step starts from the position the one before left. A page is the four whole items, 96,
    // not the visible 100; a thumb position of 50 falls back to 48, and 1000 stops at the end,
    // 140, although that is no multiple of 24.
    const Step steps[] = {
        {ScrollBar::LineDown, 0, 24}, {ScrollBar::PageDown, 0, 24 + 96}, {ScrollBar::LineUp, 0, 96},
        {ScrollBar::PageUp, 0, 0},    {ScrollBar::ThumbTrack, 50, 48},   {ScrollBar::ThumbTrack, 1000, 140},
    };
    for (const Step& step : steps) {
        notify(step.code, step.parameter);
        EXPECT_EQ(bar().position(), step.position) << "code " << step.code;
    }
}

TEST_F(ListBoxTest, ClearEmptiesTheListAndAnAbsentItemHeightHasADefault)
{
    // Clearing with an item selected must drop the selection as well, since that item is no longer
    // in the list.
    list->setSelected(item(3));
    list->clear();
    EXPECT_EQ(list->selectedItem(), nullptr);
    EXPECT_EQ(list->items().childCount(), 0);
    // An empty list has nothing to scroll and so no bar, which rules out bar() until items are
    // added again.
    EXPECT_EQ(list->verticalBar(), nullptr);

    for (int32_t height : {0, -5}) {
        list->setIntAttr(AttrKeys::itemHeight, height);
        EXPECT_EQ(list->itemHeight(), ListBox::kDefaultItemHeight);
    }
    ListBox fresh;
    EXPECT_EQ(fresh.itemHeight(), ListBox::kDefaultItemHeight);
    for (int i = 0; i < 6; ++i)
        list->addItem(L"Again");
    ASSERT_TRUE(list->verticalBar());
    EXPECT_EQ(bar().range(), 6 * ListBox::kDefaultItemHeight);
    // One page from 0 lands on the end, which holds as long as the whole items in view cover at
    // least six default heights less 100.
    notify(ScrollBar::PageDown);
    EXPECT_EQ(bar().position(), 6 * ListBox::kDefaultItemHeight - 100);
}

class ListLayoutTest : public ScrollPanelFixture {};

TEST_F(ListLayoutTest, LayoutBuildsTheScrollingControlsAndTheListTakesItsChildElementsAsItems)
{
    CreatorRegistry creators;
    registerListControls(creators);
    SetterTable setters;
    LayoutLoader loader{setters, creators};
    const std::string layout = "<ListBox itemHeight=\"30\"><Label text=\"one\"/><Label text=\"two\"/>"
                               "<Label text=\"three\"/><Label text=\"four\"/></ListBox>";
    std::unique_ptr<Control> built =
        loader.build(reinterpret_cast<const uint8_t*>(layout.data()), layout.size(), L"list.xml");
    // The raw pointer stays good after built is moved into the root, because the control itself
    // does not move.
    auto* list = dynamic_cast<ListBox*>(built.get());
    ASSERT_TRUE(list);
    EXPECT_TRUE(dynamic_cast<ScrollBar*>(creators.createControl(L"ScrollBar").get()));
    EXPECT_TRUE(dynamic_cast<ScrollPanel*>(creators.createControl(L"ScrollPanel").get()));

    auto root = makeRoot(300, 200);
    // With left and top alignment the margin sets the position, so the list fills kPanelArea and
    // screenAt can be used as in the other tests.
    list->setRectAttr(AttrKeys::margin, kPanelArea.left, kPanelArea.top, 0, 0);
    list->setIntAttr(AttrKeys::width, kPanelArea.right - kPanelArea.left);
    list->setIntAttr(AttrKeys::height, kPanelArea.bottom - kPanelArea.top);
    list->setIntAttr(AttrKeys::horizontalAlign, EnumWords::left.asInt());
    list->setIntAttr(AttrKeys::verticalAlign, EnumWords::top.asInt());
    int item = 0;
    for (Control* child = list->firstChild(); child; child = child->next())
        if (child != &list->items())
            events.watch(*child, "item" + std::to_string(item++), {EventId::Attached, EventId::Detached});
    root->addChild(std::move(built));
    window = open(std::make_unique<WindowImpl>(), std::move(root), {100, 100});
    ASSERT_TRUE(window);

    EXPECT_EQ(list->items().childCount(), 4);
    // The whole log is compared, so a detach or a second attach while the items move into the
    // stack would fail.
    EXPECT_EQ(events.entries, (std::vector<std::string>{"item0 Attached direct", "item1 Attached direct",
                                                        "item2 Attached direct", "item3 Attached direct"}))
        << "each item is attached once, in the stack";
    ASSERT_TRUE(list->verticalBar());
    EXPECT_EQ(list->verticalBar()->range(), 4 * 30);
    // y = 45 is the middle of the second item, 30 to 60.
    RealInput::click(screenAt(50, 30 + 15));
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return list->selectedItem() == list->items().childAt(1); }));
    std::wstring_view text;
    ASSERT_TRUE(list->selectedItem()->findTextAttr(AttrKey::intern(L"text"), text));
    EXPECT_EQ(text, L"two");
}

} // namespace
