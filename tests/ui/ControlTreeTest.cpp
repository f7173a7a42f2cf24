/*
 * Checks the control tree from its attribute store up to painting and destruction, mostly on a
 * tree attached to a fake window. Tests build controls through the fixture's attachRoot and add,
 * then act on them and compare what the fake window, the handler log or a recording painter noted.
 * Order matters in many of them: handlers are logged before the action, logs are cleared between
 * phases, and flags that change layout are set after layOut. The destruction and painting tests
 * start the UI system for themselves, because they install a painter or a script binding in it.
 */
#include "tests/ui/AttachedTreeTest.h"
#include "ui/AttrKeys.h"
#include "ui/Canvas.h"
#include "ui/ControlIdMap.h"
#include "ui/DelegatePool.h"
#include "ui/EnumWords.h"
#include "ui/EventId.h"
#include "tests/ui/Geometry.h"
#include "ui/Grid.h"
#include "ui/IScriptControlBinding.h"
#include "ui/IStylePainter.h"
#include "ui/LiveControls.h"
#include "tests/ui/UiSystemScope.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

class ControlTreeTest : public AttachedTreeTest {};

TEST(AttributeStoreTest, KeepsOneValuePerKeyAndLeavesOutputsAloneForMissingKeys)
{
    Object object;
    // Each key but initSize is written twice, so the reads below show that a second write replaces
    // the first.
    object.setIntAttr(AttrKeys::width, 96);
    object.setIntAttr(AttrKeys::width, 136);
    object.setRectAttr(AttrKeys::margin, 1, 2, 3, 4);
    object.setRectAttr(AttrKeys::margin, 0, 0, 170, 0);
    object.setSizeAttr(AttrKeys::initSize, 800, 600);
    object.setTextAttr(AttrKeys::style, L"first.xml");
    object.setTextAttr(AttrKeys::style, L"bkgnd.xml");

    int32_t width = 0;
    RECT margin{};
    SIZE initSize{};
    std::wstring_view style;
    ASSERT_TRUE(object.findIntAttr(AttrKeys::width, width));
    ASSERT_TRUE(object.findRectAttr(AttrKeys::margin, margin));
    ASSERT_TRUE(object.findSizeAttr(AttrKeys::initSize, initSize));
    ASSERT_TRUE(object.findTextAttr(AttrKeys::style, style));
    EXPECT_EQ(width, 136);
    EXPECT_EQ(margin, (RECT{0, 0, 170, 0}));
    EXPECT_EQ(initSize, (SIZE{800, 600}));
    EXPECT_EQ(style, L"bkgnd.xml");

    // Each kind has its own list: the width key holds no rectangle.
    RECT untouched{7, 7, 7, 7};
    EXPECT_FALSE(object.findRectAttr(AttrKeys::width, untouched));
    EXPECT_EQ(untouched, (RECT{7, 7, 7, 7}));
    // The height was never set, so the fallback comes back.
    EXPECT_EQ(object.intAttrOr(AttrKeys::height, -1), -1);
}

TEST(AttrKeyTest, EqualNamesShareOneIdentityAndEnumerationWordsStoreTheirs)
{
    // Put together at run time, so its characters lie elsewhere than those of the literal. Only a
    // comparison by content can give both the same identity.
    std::wstring built = L"wid";
    built += L"th";
    EXPECT_EQ(AttrKey::intern(built), AttrKeys::width);
    EXPECT_NE(AttrKey::intern(L"Width"), AttrKeys::width);

    const wchar_t* const words[] = {L"left",       L"right",    L"top",  L"bottom", L"center", L"stretch", L"horizontal",
                                    L"vertical",   L"true",     L"false", L"auto",  L"always", L"never"};
    // Asserted before the loop, which uses one index for both lists and so also pins the order of
    // the words.
    ASSERT_EQ(std::size(words), EnumWords::all().size());
    for (size_t i = 0; i < std::size(words); ++i) {
        EXPECT_EQ(EnumWords::all()[i].name(), words[i]);
        EXPECT_EQ(EnumWords::valueOf(words[i]), AttrKey::intern(words[i]).asInt());
        // 0 is the answer for an unknown word, as the last check shows, so no real word may have
        // it as its value.
        EXPECT_NE(EnumWords::valueOf(words[i]), 0);
    }
    EXPECT_EQ(EnumWords::valueOf(L"Right"), 0) << "words are case-sensitive";
}

TEST_F(ControlTreeTest, FlagsStartEnabledAndVisibleAndScriptBitNumbersWrapAt32)
{
    Panel& panel = attachRoot();
    Control& control = add(panel);
    // 0x3 is bits 0 and 1, enabled and visible. A panel has bit 13 (0x2000) in addition.
    EXPECT_EQ(control.flags(), 0x3u);
    EXPECT_EQ(panel.flags(), 0x2003u);

    // 33 wraps to 33 - 32 = 1, the visible bit, so the flags go from 0x3 to 0x1.
    control.writeFlag(33, false);
    EXPECT_FALSE(control.hasFlag(ControlFlag::Visible));
    EXPECT_TRUE(control.readFlag(0));
    // -14 wraps to -14 + 32 = 18. Bit 18 is 0x40000, and with the enabled bit still set the flags
    // are 0x40001.
    control.writeFlag(-14, true); // bit 18
    EXPECT_EQ(control.flags(), 0x40001u);
    EXPECT_TRUE(window.invalidated.empty()) << "writing a flag repaints nothing";
    // Destroying a control with this flag set reports it to the script binding, and this test
    // installs none.
    control.setFlag(ControlFlag::ScriptBound, false);
}

TEST_F(ControlTreeTest, ChildrenAreFoundByPositionAndLinkedInOrder)
{
    Panel& panel = attachRoot();
    Control& a = add(panel);
    Control& b = add(panel);
    Control& c = add(panel);

    // An index equal to the count and a negative one are both answered with null.
    const struct {
        int index;
        Control* child;
    } cases[] = {{0, &a}, {1, &b}, {2, &c}, {3, nullptr}, {-1, nullptr}};
    for (const auto& test : cases)
        EXPECT_EQ(panel.childAt(test.index), test.child) << "index " << test.index;
    EXPECT_EQ(panel.childCount(), 3);
    EXPECT_EQ(panel.firstChild(), &a);
    EXPECT_EQ(panel.lastChild(), &c);
    EXPECT_EQ(a.next(), &b);
    EXPECT_EQ(c.prev(), &b);
    EXPECT_EQ(b.parent(), &panel);
}

TEST_F(ControlTreeTest, RemovingAChildDetachesItUnlinksItAndHandsItBack)
{
    Panel& panel = attachRoot();
    Control& a = add(panel);
    Control& b = add(panel);
    Control& c = add(panel);
    // Only b is logged, so the log shows whether the removal itself raises the event.
    log.add(b, EventId::Detached, "b detached");

    std::unique_ptr<Control> removed = panel.removeChild(b);
    ASSERT_EQ(removed.get(), &b);
    EXPECT_EQ(log.names(), Names{"b detached"});
    EXPECT_FALSE(LiveControls::contains(&b));
    // The window is told as well, so that it can drop what it holds about the control.
    EXPECT_EQ(window.forgotten, std::vector<Control*>{&b});
    EXPECT_EQ(b.parent(), nullptr);
    EXPECT_EQ(b.prev(), nullptr);
    EXPECT_EQ(b.next(), nullptr);
    // The neighbours must close the gap in both directions, or a walk one way would still reach b.
    EXPECT_EQ(a.next(), &c);
    EXPECT_EQ(c.prev(), &a);
    EXPECT_EQ(panel.childCount(), 2);
    EXPECT_EQ(panel.removeChild(b), nullptr) << "no longer a child";

    // A removed control can be used again. It goes to the end, so the order is now a, c, b, and it
    // is live once more.
    panel.addChild(std::move(removed));
    EXPECT_TRUE(LiveControls::contains(&b));
    EXPECT_EQ(panel.lastChild(), &b);
}

TEST_F(ControlTreeTest, AttachingGoesParentsFirstAndDetachingChildrenFirst)
{
    // The tree is built and its handlers are added before it has a window, so that attachRoot
    // raises every Attached event in one go.
    auto tree = std::make_unique<Panel>();
    Panel& inner = add(*tree, std::make_unique<Panel>());
    auto leafWithId = std::make_unique<Control>();
    leafWithId->setIntAttr(AttrKeys::id, 7);
    Control& leaf = add(inner, std::move(leafWithId));
    Control& sibling = add(*tree);
    for (auto [control, name] : {std::pair<Control*, const char*>{tree.get(), "root"},
                                 {&inner, "inner"}, {&leaf, "leaf"}, {&sibling, "sibling"}}) {
        log.add(*control, EventId::Attached, name);
        log.add(*control, EventId::Detached, name);
    }

    attachRoot(std::move(tree));
    // Each panel comes before its children and a whole branch before the next sibling, so leaf
    // precedes sibling.
    EXPECT_EQ(log.names(), (Names{"root", "inner", "leaf", "sibling"}));
    EXPECT_EQ(window.idMap().find(7), &leaf);

    // Cleared so that the next comparison sees the detaching alone.
    log.calls.clear();
    root->detach();
    // Children come before their panel, but siblings keep their forward order: the branch of inner
    // is finished before sibling.
    EXPECT_EQ(log.names(), (Names{"leaf", "inner", "sibling", "root"}));
    EXPECT_EQ(window.forgotten, (std::vector<Control*>{&leaf, &inner, &sibling, root.get()}));
    EXPECT_EQ(window.idMap().find(7), nullptr) << "the entry stays, but its control is no longer live";
}

TEST_F(ControlTreeTest, AnIdIsNotFoundAgainThroughANewControlAtTheFreedAddress)
{
    Panel& panel = attachRoot();
    auto withId = std::make_unique<Control>();
    withId->setIntAttr(AttrKeys::id, 7);
    Control* first = panel.addChild(std::move(withId));
    ASSERT_EQ(window.idMap().find(7), first);

    // Resetting the returned pointer destroys the control and frees its block. The removal alone
    // would keep the address in use.
    panel.removeChild(*first).reset();
    Control* second = panel.addChild(std::make_unique<Control>());
    // This is a precondition: with a different address the last check would pass without testing
    // anything.
    ASSERT_EQ(second, first) << "the pool hands the freed block out again at once";
    // The address is live again, so a map that checked only whether its stored pointer is live
    // would find the wrong control for id 7.
    EXPECT_TRUE(LiveControls::contains(second));
    EXPECT_EQ(window.idMap().find(7), nullptr);
}

TEST_F(ControlTreeTest, RoutingDecidesWhichHandlersRunAndInWhichOrder)
{
    Panel& top = attachRoot();
    Panel& middle = add(top, std::make_unique<Panel>());
    Control& target = add(middle);
    for (auto [control, name] :
         {std::pair<Control*, std::string>{&top, "root"}, {&middle, "middle"}, {&target, "target"}}) {
        // Two handlers on each control show that they run in the order they were added, even when
        // the route itself runs from the root down or from the target up.
        log.add(*control, EventId::LButtonDown, name + "1");
        log.add(*control, EventId::LButtonDown, name + "2");
    }

    const struct {
        int32_t routing;
        Names order;
    } cases[] = {
        {EventRouting::Preview, {"root1", "root2", "middle1", "middle2", "target1", "target2"}},
        {EventRouting::Bubble, {"target1", "target2", "middle1", "middle2", "root1", "root2"}},
        {EventRouting::Direct, {"target1", "target2"}},
    };
    for (const auto& test : cases) {
        log.calls.clear();
        Event event{EventId::LButtonDown, test.routing};
        target.raiseEvent(event);
        EXPECT_EQ(log.names(), test.order) << "routing " << test.routing;
        // The sender stays the control that raised the event, also for handlers that sit on its
        // ancestors.
        for (const HandlerLog::Call& call : log.calls)
            EXPECT_EQ(call.sender, &target) << call.handler << ": the sender is always the target";
    }
}

TEST_F(ControlTreeTest, APreviewHandlerOnTheRootThatConsumesStopsTheTargetsOwn)
{
    Panel& top = attachRoot();
    Control& target = add(top);
    // A preview route starts at the root, so a nonzero result set there ends it before the
    // target's handler is reached.
    log.add(top, EventId::PrevLButtonDown, "root", [](Control*, Event* event) { event->result = 1; });
    log.add(target, EventId::PrevLButtonDown, "target");

    Event event{EventId::PrevLButtonDown, EventRouting::Preview};
    target.raiseEvent(event);
    EXPECT_EQ(log.names(), Names{"root"});
    EXPECT_EQ(event.result, 1);
}

TEST_F(ControlTreeTest, HandlerChangesDuringDispatchTakeEffectFromTheNextEvent)
{
    Control& target = add(attachRoot());
    // Filled in only after the first handler is added, because that one must be registered earlier
    // to run earlier. The lambda captures the pointer by reference and so sees the final value
    // when the event comes.
    HandlerLog::Handler* second = nullptr;
    log.add(target, EventId::Click, "first", [&](Control*, Event*) {
        HandlerLog::remove(target, EventId::Click, *second);
        log.add(target, EventId::Click, "added");
    });
    second = &log.add(target, EventId::Click, "second");
    log.add(target, EventId::Click, "third");

    Event click{EventId::Click};
    target.raiseEvent(click);
    // The removal acts at once on a handler still waiting in this event, while the addition waits
    // for the next one.
    EXPECT_EQ(log.names(), (Names{"first", "third"})) << "the removed handler was still pending";

    log.calls.clear();
    // The first handler adds another "added" during this event too. The log names it once, so the
    // newest one has not run yet.
    target.raiseEvent(click);
    EXPECT_EQ(log.names(), (Names{"first", "third", "added"}));
}

TEST_F(ControlTreeTest, EveryHandlerRunsWhenARouteCarriesMoreThanSixteen)
{
    Panel& top = attachRoot();
    Control& target = add(top);
    Names expected;
    // Ten handlers on each of two controls make 20 for the route, although neither control has
    // more than sixteen of its own.
    for (int i = 0; i < 10; ++i)
        log.add(target, EventId::MouseMove, "target" + std::to_string(i));
    for (int i = 0; i < 10; ++i)
        log.add(top, EventId::MouseMove, "root" + std::to_string(i));
    for (int i = 0; i < 10; ++i)
        expected.push_back("target" + std::to_string(i));
    for (int i = 0; i < 10; ++i)
        expected.push_back("root" + std::to_string(i));

    Event move{EventId::MouseMove, EventRouting::Bubble};
    target.raiseEvent(move);
    EXPECT_EQ(log.names(), expected);
}

TEST_F(ControlTreeTest, DispatchEndsWhenAHandlerDestroysTheTarget)
{
    Panel& top = attachRoot();
    Control& target = add(top);
    // The sender is freed while its own event is being dispatched. Neither its second handler nor
    // the root's may run after that, so the log ends with the first name.
    log.add(target, EventId::LButtonUp, "destroys", [&](Control* sender, Event*) { top.removeChild(*sender).reset(); });
    log.add(target, EventId::LButtonUp, "target");
    log.add(top, EventId::LButtonUp, "root");

    Event up{EventId::LButtonUp, EventRouting::Bubble};
    target.raiseEvent(up);
    EXPECT_EQ(log.names(), Names{"destroys"});
    EXPECT_EQ(top.childCount(), 0);
}

TEST_F(ControlTreeTest, ADetachedControlMeasuresToNothingRaisesNothingAndDoesNotRepaint)
{
    Grid& grid = attachRoot(std::make_unique<Grid>());
    Control& control = add(grid);
    control.setIntAttr(AttrKeys::width, 50);
    control.setIntAttr(AttrKeys::height, 20);
    // The layout before the removal gives the control a measured size, which the check after it
    // needs to tell a kept result from a fresh one.
    layOut(645, 400);
    ASSERT_EQ(control.desiredSize(), (SIZE{50, 20}));
    log.add(control, EventId::Click, "click");

    std::unique_ptr<Control> detached = grid.removeChild(control);
    // Cleared after the removal, so that only repaints asked for by the detached control can show
    // up.
    window.invalidated.clear();

    // The call returns an empty size without touching the stored one, so the return value and
    // desiredSize differ here.
    EXPECT_EQ(detached->measure(645, 400), (SIZE{0, 0}));
    EXPECT_EQ(detached->desiredSize(), (SIZE{50, 20})) << "the last measure's result stays";
    detached->arrange(0, 0, 645, 400);
    EXPECT_EQ(detached->rect(), (RECT{0, 0, 0, 0}));
    Event click{EventId::Click};
    detached->raiseEvent(click);
    EXPECT_TRUE(log.calls.empty());
    detached->invalidate(true);
    EXPECT_TRUE(window.invalidated.empty());
    EXPECT_TRUE(window.flushes.empty());
    // Left unset on purpose of the test: both calls return false and the values are not read.
    RECT rect;
    POINT cursor;
    EXPECT_FALSE(detached->windowRect(rect));
    EXPECT_FALSE(detached->cursorPos(cursor));
}

// A canvas root offset by its margin, holding a canvas that holds a control:
// window coordinates add the offsets below the root.
TEST_F(ControlTreeTest, WindowRectanglesAndRepaintsAreInClientCoordinates)
{
    Canvas& canvas = attachRoot(std::make_unique<Canvas>());
    canvas.setIntAttr(AttrKeys::width, 400);
    canvas.setIntAttr(AttrKeys::height, 300);
    // The margin moves the root to 10, 10 in its layout rectangle, so with 400 by 300 it ends at
    // 410, 310. Left and top alignment keep it from being placed elsewhere in the 645 by 400 area.
    canvas.setRectAttr(AttrKeys::margin, 10, 10, 0, 0);
    canvas.setIntAttr(AttrKeys::horizontalAlign, EnumWords::left.asInt());
    canvas.setIntAttr(AttrKeys::verticalAlign, EnumWords::top.asInt());
    Canvas& inner = add(canvas, std::make_unique<Canvas>());
    inner.setIntAttr(AttrKeys::x, 20);
    inner.setIntAttr(AttrKeys::y, 30);
    inner.setIntAttr(AttrKeys::width, 100);
    inner.setIntAttr(AttrKeys::height, 50);
    Control& leaf = add(inner);
    leaf.setIntAttr(AttrKeys::x, 5);
    leaf.setIntAttr(AttrKeys::y, 6);
    leaf.setIntAttr(AttrKeys::width, 10);
    leaf.setIntAttr(AttrKeys::height, 10);
    layOut(645, 400);
    ASSERT_EQ(canvas.rect(), (RECT{10, 10, 410, 310}));

    RECT rect;
    ASSERT_TRUE(canvas.windowRect(rect));
    EXPECT_EQ(rect, (RECT{0, 0, 400, 300})) << "the root's own offset does not count";
    ASSERT_TRUE(leaf.windowRect(rect));
    // The offsets add up to 20 + 5 = 25 and 30 + 6 = 36, and the size of 10 by 10 gives 35 and 46.
    // The root's margin of 10 is not part of the sum.
    EXPECT_EQ(rect, (RECT{25, 36, 35, 46}));
    window.cursor = {30, 40};
    POINT cursor;
    ASSERT_TRUE(leaf.cursorPos(cursor));
    // The cursor is given relative to the leaf: 30 - 25 = 5 and 40 - 36 = 4.
    EXPECT_EQ(cursor, (POINT{5, 4}));

    // The repainted area is the leaf's rectangle cut to the client area. A client of 30 by 40
    // leaves 25, 36, 30, 40, and one of 20 by 20 ends before the leaf begins, so nothing is asked
    // for.
    const struct {
        RECT client;
        bool now;
        std::vector<RECT> invalidated;
    } cases[] = {
        {{0, 0, 645, 400}, false, {{25, 36, 35, 46}}},
        {{0, 0, 645, 400}, true, {{25, 36, 35, 46}}},
        {{0, 0, 30, 40}, false, {{25, 36, 30, 40}}},
        {{0, 0, 20, 20}, false, {}},
    };
    for (const auto& test : cases) {
        window.client = test.client;
        window.invalidated.clear();
        window.flushes.clear();
        leaf.invalidate(test.now);
        EXPECT_EQ(window.invalidated, test.invalidated);
        // A repaint brings one flush entry that carries the flag passed to invalidate. When
        // nothing is left to repaint there must be no entry either.
        EXPECT_EQ(window.flushes, test.invalidated.empty() ? std::vector<bool>{} : std::vector<bool>{test.now});
    }
}

TEST_F(ControlTreeTest, SetCheckedRaisesValueChangeAndRepaintsOnlyOnAChange)
{
    Control& box = add(attachRoot(std::make_unique<Grid>()));
    layOut(645, 400);
    log.add(box, EventId::ValueChange, "changed");

    box.setChecked(true);
    // The second call sets the value the box already has, so it must add neither an event nor a
    // repaint.
    box.setChecked(true);
    EXPECT_TRUE(box.hasFlag(ControlFlag::Checked));
    EXPECT_EQ(log.names(), Names{"changed"});
    // A single entry of false means one repaint that was not forced to happen at once.
    EXPECT_EQ(window.flushes, std::vector<bool>{false});
    box.setChecked(false);
    EXPECT_EQ(log.names(), (Names{"changed", "changed"}));
}

TEST_F(ControlTreeTest, HitTestingFindsLaterChildrenFirstAndSkipsHiddenOrTransparentOnes)
{
    Grid& grid = attachRoot(std::make_unique<Grid>());
    auto place = [](Control& control, int width, int height, const AttrKey& horizontal, const AttrKey& vertical) {
        control.setIntAttr(AttrKeys::width, width);
        control.setIntAttr(AttrKeys::height, height);
        control.setIntAttr(AttrKeys::horizontalAlign, horizontal.asInt());
        control.setIntAttr(AttrKeys::verticalAlign, vertical.asInt());
    };
    // Has no size or alignment of its own and so fills the grid. It is the answer wherever the
    // controls above it are passed over.
    Control& back = add(grid);
    Control& front = add(grid);
    place(front, 100, 100, EnumWords::left, EnumWords::top);
    Control& hidden = add(grid);
    place(hidden, 50, 50, EnumWords::right, EnumWords::top);
    hidden.setFlag(ControlFlag::Visible, false);
    Grid& glass = add(grid, std::make_unique<Grid>());
    place(glass, 100, 100, EnumWords::left, EnumWords::bottom);
    glass.setFlag(ControlFlag::MouseTransparent, true);
    // This child fills the transparent panel and has no flag of its own, so only the panel's flag
    // can keep it from being hit.
    add(glass);
    Control& collapsed = add(grid);
    place(collapsed, 60, 60, EnumWords::right, EnumWords::bottom);
    layOut(645, 400);
    // Set after the layout, so that the control already has its rectangle in the corner: 645 - 60
    // = 585 and 400 - 60 = 340, which contains the tested point 600, 350.
    collapsed.setFlag(ControlFlag::Collapsed, true);

    const struct {
        POINT point;
        Control* hit;
        const char* why;
    } cases[] = {
        {{10, 10}, &front, "the later child is on top"},
        {{100, 100}, &back, "right and bottom edges are outside"},
        {{600, 10}, &back, "an invisible control is not hit"},
        {{10, 350}, &back, "a transparent panel hides its children too"},
        {{600, 350}, &collapsed, "a collapsed control keeps its arranged rectangle"},
        {{700, 10}, nullptr, "outside the root"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(grid.hitTest(test.point.x, test.point.y), test.hit) << test.why;
}

// Records each style painted and the clip in force on the device context.
class RecordingStylePainter : public IStylePainter {
public:
    struct Painted {
        std::wstring style;
        RECT rect;
        RECT clipBox;
    };

    void paintStyle(std::wstring_view styleName, HDC hdc, const RECT& rect, Control&) override
    {
        RECT clipBox{};
        // Gives the bounding box of the clip region, which is the region itself here since the
        // clips are plain rectangles.
        GetClipBox(hdc, &clipBox);
        painted.push_back({std::wstring(styleName), rect, clipBox});
    }

    std::vector<Painted> painted;
};

class MemoryDc {
public:
    // A new memory device context holds a bitmap of one pixel, which would limit every clip to
    // that pixel. Selecting a bitmap of the wanted size makes room for real clip rectangles.
    MemoryDc(int width, int height)
        : m_dc(CreateCompatibleDC(nullptr)), m_bitmap(CreateCompatibleBitmap(m_dc, width, height)),
          m_old(SelectObject(m_dc, m_bitmap))
    {
    }
    ~MemoryDc()
    {
        // A bitmap cannot be deleted while it is selected, so the old one goes back in first.
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    HDC get() const { return m_dc; }

private:
    // The constructor uses each of these to make the next, and members are initialised in the
    // order of their declaration, so this order must stay.
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
};

TEST_F(ControlTreeTest, PanelsPaintVisibleChildrenClippedToWhatNeedsPainting)
{
    UiSystemScope ui;
    ASSERT_TRUE(ui.running());
    RecordingStylePainter painter;
    UiSystem::setStylePainter(&painter);

    Grid& grid = attachRoot(std::make_unique<Grid>());
    grid.setTextAttr(AttrKeys::style, L"bkgnd.xml");
    // One word picks both alignments: right means the bottom right corner, anything else the top
    // left.
    auto styled = [](Control& control, const wchar_t* style, int width, int height, const AttrKey& corner) {
        control.setTextAttr(AttrKeys::style, style);
        control.setIntAttr(AttrKeys::width, width);
        control.setIntAttr(AttrKeys::height, height);
        const bool farCorner = corner == EnumWords::right;
        control.setIntAttr(AttrKeys::horizontalAlign, corner.asInt());
        control.setIntAttr(AttrKeys::verticalAlign, (farCorner ? EnumWords::bottom : EnumWords::top).asInt());
    };
    // Ends at 100, 100, well before the clip that starts at 400, 320, so it must be left out
    // although it is visible.
    styled(add(grid), L"outside.xml", 100, 100, EnumWords::left);
    Control& hidden = add(grid);
    styled(hidden, L"hidden.xml", 645, 400, EnumWords::left);
    hidden.setFlag(ControlFlag::Visible, false);
    Control& collapsed = add(grid);
    styled(collapsed, L"collapsed.xml", 645, 400, EnumWords::left);
    Grid& panel = add(grid, std::make_unique<Grid>());
    styled(panel, L"panel.xml", 200, 100, EnumWords::right);
    styled(add(panel), L"leaf.xml", 50, 50, EnumWords::right);
    add(panel); // no style: draws nothing
    layOut(645, 400);
    // Set after the layout, so the control keeps a rectangle over the whole grid. It then goes
    // unpainted because of its flag, not because it is empty.
    collapsed.setFlag(ControlFlag::Collapsed, true);

    MemoryDc dc(645, 400);
    const RECT clip{400, 320, 620, 400};
    // The clip is set on the device context as well as passed to paint, so the painter's first
    // record and the final check both have it to compare with.
    IntersectClipRect(dc.get(), clip.left, clip.top, clip.right, clip.bottom);
    grid.paint(dc.get(), grid.rect(), clip);

    // The panel of 200 by 100 in the far corner starts at 445, 300. Cut with the clip of 400, 320,
    // 620, 400 it leaves 445, 320, 620, 400. The leaf starts at 595, 350 and loses only what lies
    // right of 620.
    const struct {
        const wchar_t* style;
        RECT rect;
        RECT clipBox;
    } expected[] = {
        {L"bkgnd.xml", {0, 0, 645, 400}, clip},
        {L"panel.xml", {445, 300, 645, 400}, {445, 320, 620, 400}},
        {L"leaf.xml", {595, 350, 645, 400}, {595, 350, 620, 400}},
    };
    ASSERT_EQ(painter.painted.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(painter.painted[i].style, expected[i].style);
        EXPECT_EQ(painter.painted[i].rect, expected[i].rect) << i;
        EXPECT_EQ(painter.painted[i].clipBox, expected[i].clipBox) << i;
    }
    RECT restored;
    GetClipBox(dc.get(), &restored);
    EXPECT_EQ(restored, clip) << "each child's clip is undone after it";
}

// Notes destruction as it begins, and script-bound ones as the script host
// hears of them.
template <typename Base>
class Recorded : public Base {
public:
    Recorded(Names& destroyed, std::string name) : m_destroyed(destroyed), m_name(std::move(name)) {}
    // Runs before the destructor of Base, so a panel notes its own name before its children, which
    // Base destroys, note theirs.
    ~Recorded() override { m_destroyed.push_back(m_name); }

private:
    // A reference to the test's list, which must therefore outlive the controls.
    Names& m_destroyed;
    std::string m_name;
};

class FakeScriptBinding : public IScriptControlBinding {
public:
    void removeControl(const Control* control) override { removed.push_back(control); }
    std::vector<const Control*> removed;
};

TEST(ControlDestructionTest, PanelsDestroyChildrenLastFirstAndScriptsHearOnceOfEachBoundControl)
{
    UiSystemScope ui;
    ASSERT_TRUE(ui.running());
    FakeScriptBinding binding;
    UiSystem::setScriptBinding(&binding);

    Names destroyed;
    auto top = std::make_unique<Recorded<Panel>>(destroyed, "top");
    auto& first = static_cast<Control&>(*top->addChild(std::make_unique<Recorded<Control>>(destroyed, "first")));
    auto& second = static_cast<Panel&>(*top->addChild(std::make_unique<Recorded<Panel>>(destroyed, "second")));
    auto& inner = *second.addChild(std::make_unique<Recorded<Control>>(destroyed, "inner"));
    top->addChild(std::make_unique<Recorded<Control>>(destroyed, "third"));
    // The panel "second" and the control "third" stay unbound and must not be reported, while
    // "inner" must be, although its parent is unbound.
    for (Control* bound : {static_cast<Control*>(top.get()), &first, &inner})
        bound->setFlag(ControlFlag::ScriptBound, true);
    // Taken before the reset, which leaves top null. The addresses are only compared afterwards,
    // not followed.
    const std::vector<const Control*> expected{&inner, &first, top.get()};

    top.reset();
    EXPECT_EQ(destroyed, (Names{"top", "third", "second", "inner", "first"}));
    // The top panel is the first whose destruction begins but the last to be reported, since its
    // report comes after those of its children.
    EXPECT_EQ(binding.removed, expected);
}

void countCall(void* counter, uintptr_t, uintptr_t)
{
    ++*static_cast<size_t*>(counter);
}

TEST_F(ControlTreeTest, HandlersBeyondTheDelegatePoolStillWork)
{
    Panel& panel = attachRoot();
    Control& control = add(panel);
    // Other handlers may already hold places in the pool, so the test counts from what is in use
    // and does not assume 0.
    const size_t before = DelegatePool::pooledInUse();
    // Fills the free places and goes 10 beyond: with 3 in use and a capacity of 100, it would add
    // 107 handlers, 97 in the pool and 10 outside.
    const size_t handlers = DelegatePool::kCapacity - before + 10;
    size_t calls = 0;
    for (size_t i = 0; i < handlers; ++i)
        control.addHandler(EventId::Notify, &calls, &countCall);
    EXPECT_EQ(DelegatePool::pooledInUse(), DelegatePool::kCapacity);

    Event notify{EventId::Notify};
    control.raiseEvent(notify);
    // One event reaches every handler, whether its delegate came from the pool or not.
    EXPECT_EQ(calls, handlers);
    panel.removeChild(control).reset();
    // Destroying the control must give back exactly the pooled places it took. The delegates from
    // outside the pool must not disturb that count.
    EXPECT_EQ(DelegatePool::pooledInUse(), before);
}

} // namespace
