/*
 * Checks the rectangles that layout gives to controls in a Grid, StackPanel, DockPanel and Canvas,
 * and how WindowLayout sizes and resizes a root. A test builds its tree with attachRootWith and
 * addWith, which set the attributes before the control joins the tree, then runs a layout and
 * compares rectangles in child order. The controls are given no content, so their sizes come from
 * attributes or from the space on offer. Tests with a table of cases attach a new root for each
 * row, so no row inherits attributes from the one before.
 */
#include "tests/ui/AttachedTreeTest.h"
#include "ui/AttrKeys.h"
#include "ui/Canvas.h"
#include "ui/DockPanel.h"
#include "ui/EnumWords.h"
#include "tests/ui/Geometry.h"
#include "ui/Grid.h"
#include "ui/StackPanel.h"
#include "ui/WindowLayout.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

// What a test sets on a control; unset fields stay absent.
struct Attrs {
    // The field order matters: the tables fill these by position, and designated initialisers must
    // follow the order of declaration.
    std::optional<int> width = {};
    std::optional<int> height = {};
    std::optional<RECT> margin = {};
    AttrKey horizontalAlign = {};
    AttrKey verticalAlign = {};
    AttrKey dock = {};
    std::optional<int> x = {};
    std::optional<int> y = {};
};

// Optionals are tested for presence, not value, so an x of 0 would still be set, while an absent
// field leaves the control without that attribute. An alignment or dock word counts as absent when
// its AttrKey converts to false.
void apply(Control& control, const Attrs& attrs)
{
    if (attrs.width)
        control.setIntAttr(AttrKeys::width, *attrs.width);
    if (attrs.height)
        control.setIntAttr(AttrKeys::height, *attrs.height);
    if (const auto& m = attrs.margin)
        control.setRectAttr(AttrKeys::margin, m->left, m->top, m->right, m->bottom);
    if (attrs.horizontalAlign)
        control.setIntAttr(AttrKeys::horizontalAlign, attrs.horizontalAlign.asInt());
    if (attrs.verticalAlign)
        control.setIntAttr(AttrKeys::verticalAlign, attrs.verticalAlign.asInt());
    if (attrs.dock)
        control.setIntAttr(AttrKeys::dock, attrs.dock.asInt());
    if (attrs.x)
        control.setIntAttr(AttrKeys::x, *attrs.x);
    if (attrs.y)
        control.setIntAttr(AttrKeys::y, *attrs.y);
}

class LayoutTest : public AttachedTreeTest {
protected:
    template <typename Root>
    Root& attachRootWith(const Attrs& attrs = {})
    {
        auto tree = std::make_unique<Root>();
        apply(*tree, attrs);
        return attachRoot(std::move(tree));
    }

    template <typename Child = Control>
    static Child& addWith(Panel& parent, const Attrs& attrs)
    {
        auto child = std::make_unique<Child>();
        apply(*child, attrs);
        return add(parent, std::move(child));
    }

    // Collapsed children are listed too, so indexes match the order in which children were added.
    static std::vector<RECT> childRects(const Panel& panel)
    {
        std::vector<RECT> rects;
        for (Control* child = panel.firstChild(); child; child = child->next())
            rects.push_back(child->rect());
        return rects;
    }

};

TEST_F(LayoutTest, AControlIsPlacedInItsSlotByMarginSizeAndAlignment)
{
    const auto& left = EnumWords::left;
    const auto& right = EnumWords::right;
    const auto& top = EnumWords::top;
    const auto& bottom = EnumWords::bottom;
    const auto& center = EnumWords::center;
    // The slot is 645 by 80 in every row. Height 23 leaves 57 free, and half of that, rounded
    // down, puts the top at 28. With a right margin of 20 the right edge is 625, so a width of 136
    // starts at 489. Centring 100 by 21 halves 545 and 59 to 272 and 29. A width of 700 exceeds
    // the 640 left beside the margin, so it starts at 5 despite its right alignment.
    const struct {
        const char* what;
        Attrs attrs;
        RECT rect;
    } cases[] = {
        {"fixed height centres under vertical stretch", {96, 23, RECT{20, 0, 0, 0}, left}, {20, 28, 116, 51}},
        {"right aligned with a right margin", {136, 43, RECT{0, 0, 20, 0}, right}, {489, 18, 625, 61}},
        {"no size and no content fills the slot", {}, {0, 0, 645, 80}},
        {"margins alone keep their space free", {{}, {}, RECT{10, 5, 15, 20}}, {10, 5, 630, 60}},
        {"a margin that leaves no room empties the rectangle", {{}, {}, RECT{400, 0, 300, 0}}, {0, 0, 0, 0}},
        {"odd free space rounds toward the left and top", {100, 21, {}, center, center}, {272, 29, 372, 50}},
        {"bottom", {50, 10, {}, left, bottom}, {0, 70, 50, 80}},
        {"too wide overflows right from the margin edge", {700, 10, RECT{5, 0, 0, 0}, right, top}, {5, 0, 705, 10}},
        {"a word that is no alignment acts as left and top", {50, 10, {}, EnumWords::never, EnumWords::never},
         {0, 0, 50, 10}},
    };
    for (const auto& test : cases) {
        Grid& grid = attachRootWith<Grid>({645, 80});
        Control& control = addWith(grid, test.attrs);
        layOut(645, 80);
        EXPECT_EQ(control.rect(), test.rect) << test.what;
    }
}

TEST_F(LayoutTest, AControlWithoutSizeOrContentMeasuresToItsMargins)
{
    Grid& grid = attachRootWith<Grid>();
    Control& control = addWith(grid, {{}, {}, RECT{10, 5, 15, 20}});
    // Only the margins count: 10 + 15 across and 5 + 20 down, not the 645 by 80 on offer.
    EXPECT_EQ(grid.measure(645, 80), (SIZE{25, 25}));
    EXPECT_EQ(control.desiredSize(), (SIZE{25, 25}));
}

TEST_F(LayoutTest, AStackPanelStacksItsChildrenBeyondTheSpaceOnOffer)
{
    StackPanel& column = attachRootWith<StackPanel>();
    for (int height : {20, 30, 40})
        addWith(column, {{}, height});
    layOut(100, 50);
    // The height is 20 + 30 + 40 although only 50 was offered, and the width is 0 because no child
    // asks for one; the children are still stretched to the full 100.
    EXPECT_EQ(column.desiredSize(), (SIZE{0, 90}));
    EXPECT_EQ(childRects(column), (std::vector<RECT>{{0, 0, 100, 20}, {0, 20, 100, 50}, {0, 50, 100, 90}}));

    StackPanel& row = attachRootWith<StackPanel>();
    row.setIntAttr(AttrKeys::orientation, EnumWords::horizontal.asInt());
    for (int width : {20, 30, 40})
        addWith(row, {width});
    layOut(50, 10);
    // The same rule with the axes swapped: widths add up to 90, no height is asked for, and each
    // child gets the full 10.
    EXPECT_EQ(row.desiredSize(), (SIZE{90, 0}));
    EXPECT_EQ(childRects(row), (std::vector<RECT>{{0, 0, 20, 10}, {20, 0, 50, 10}, {50, 0, 90, 10}}));
}

TEST_F(LayoutTest, CollapsingAStackedChildClosesTheGapWhileHidingKeepsIt)
{
    const struct {
        uint32_t flag;
        std::vector<RECT> rects;
    } cases[] = {
        {ControlFlag::Collapsed, {{0, 0, 100, 20}, {0, 0, 0, 0}, {0, 20, 100, 60}}},
        {ControlFlag::Visible, {{0, 0, 100, 20}, {0, 20, 100, 50}, {0, 50, 100, 90}}},
    };
    for (const auto& test : cases) {
        StackPanel& column = attachRootWith<StackPanel>();
        for (int height : {20, 30, 40})
            addWith(column, {{}, height});
        // This first pass gives the middle child a real rectangle, so the zeros expected after
        // collapsing show that the second pass cleared it.
        layOut(100, 200);
        Control& middle = *column.childAt(1);
        // The comparison turns Collapsed on but Visible off. Collapsing moves the third child up
        // from 50 to 20, while hiding leaves it at 50.
        middle.setFlag(test.flag, test.flag == ControlFlag::Collapsed);
        layOut(100, 200);
        EXPECT_EQ(childRects(column), test.rects) << "flag " << test.flag;
    }
}

TEST_F(LayoutTest, DockedChildrenTakeTheEdgesInOrderAndTheLastFillsTheRest)
{
    DockPanel& dock = attachRootWith<DockPanel>();
    // Order decides who gets the corners: the left child takes the full height of 100, so the top
    // child starts at x = 50, and the right child then starts below it at y = 20.
    addWith(dock, {.width = 50, .dock = EnumWords::left});
    addWith(dock, {.height = 20, .dock = EnumWords::top});
    addWith(dock, {.width = 30, .dock = EnumWords::right});
    addWith(dock, {.height = 10, .dock = EnumWords::bottom});
    // As the last child it ignores its dock word and gets what remains, 50 to 170 across and 20 to
    // 90 down.
    addWith(dock, {.dock = EnumWords::right});
    layOut(200, 100);
    // Left and right widths add up to 50 + 30, top and bottom heights to 20 + 10; the last child
    // adds nothing.
    EXPECT_EQ(dock.desiredSize(), (SIZE{80, 30}));
    EXPECT_EQ(childRects(dock), (std::vector<RECT>{{0, 0, 50, 100},
                                                   {50, 0, 200, 20},
                                                   {170, 20, 200, 100},
                                                   {50, 90, 170, 100},
                                                   {50, 20, 170, 90}}));
}

TEST_F(LayoutTest, CanvasChildrenSitAtTheirCoordinatesCountedFromEitherEdge)
{
    Canvas& canvas = attachRootWith<Canvas>({200, 100});
    // A negative coordinate is counted back from the far edge to the child's near edge: 200 - 30
    // puts the left side at 170, without subtracting the child's width. In the same way a y of -10
    // gives 90, and an absent coordinate gives 0.
    addWith(canvas, {.width = 20, .height = 10, .x = -30});
    addWith(canvas, {.width = 5, .height = 5, .x = 15, .y = -10});
    addWith(canvas, {.width = 30, .height = 40});
    layOut(645, 400);
    EXPECT_EQ(canvas.desiredSize(), (SIZE{200, 100})) << "only its own width and height";
    EXPECT_EQ(childRects(canvas), (std::vector<RECT>{{170, 0, 190, 10}, {15, 90, 20, 95}, {0, 0, 30, 40}}));
}

TEST_F(LayoutTest, AWindowTakesItsSizeFromItsContentUnlessItHasAnInitialSize)
{
    const struct {
        std::optional<SIZE> initSize;
        SIZE windowSize;
        RECT page;
    } cases[] = {
        {{}, {645, 400}, {0, 0, 645, 400}},
        {SIZE{800, 600}, {800, 600}, {77, 100, 722, 500}},
    };
    for (const auto& test : cases) {
        Grid& grid = attachRootWith<Grid>();
        if (test.initSize)
            grid.setSizeAttr(AttrKeys::initSize, test.initSize->cx, test.initSize->cy);
        Control& page = addWith(grid, {645, 400});
        // Children of this Grid share one slot, so a second page of the same size does not enlarge
        // the window.
        addWith(grid, {645, 400});
        EXPECT_EQ(WindowLayout::sizeWindow(grid), test.windowSize);
        EXPECT_EQ(grid.rect(), (RECT{0, 0, test.windowSize.cx, test.windowSize.cy}));
        // With an initial size of 800 by 600 the page is centred: (800 - 645) / 2 rounds down to
        // 77 and (600 - 400) / 2 is 100.
        EXPECT_EQ(page.rect(), test.page);
    }
}

TEST_F(LayoutTest, AResizeRelayoutsOnlyWhenTheClientSizeChangedAndAlwaysRepaints)
{
    Grid& grid = attachRootWith<Grid>();
    grid.setSizeAttr(AttrKeys::initSize, 300, 200);
    Control& content = addWith(grid, {});
    WindowLayout::sizeWindow(grid);
    // The fake window does not follow the sizing, so its client rectangle is set by hand here and
    // before the second resize.
    window.client = {0, 0, 300, 200};
    // Layout does not follow attribute changes until the next relayout.
    content.setIntAttr(AttrKeys::width, 100);

    // The size is the one already laid out, so the content stays 300 wide despite its new width of
    // 100, but a repaint is still requested.
    WindowLayout::resize(grid, 300, 200);
    EXPECT_EQ(content.rect(), (RECT{0, 0, 300, 200}));
    EXPECT_EQ(window.invalidated, (std::vector<RECT>{{0, 0, 300, 200}}));

    window.client = {0, 0, 400, 250};
    WindowLayout::resize(grid, 400, 250);
    EXPECT_EQ(grid.rect(), (RECT{0, 0, 400, 250}));
    // Now the width of 100 takes effect, centred at (400 - 100) / 2 = 150, while the height
    // stretches to 250.
    EXPECT_EQ(content.rect(), (RECT{150, 0, 250, 250}));
    EXPECT_EQ(window.invalidated.size(), 2u);
    // One flush request for each resize, neither of them asking for it at once.
    EXPECT_EQ(window.flushes, (std::vector<bool>{false, false}));
}

} // namespace
