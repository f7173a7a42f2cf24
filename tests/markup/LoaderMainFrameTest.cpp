// The installer's own setup window: mainframe.xml from the built layout
// archive, through the markup system, laid out as the window host does.

#include "ui/Grid.h"
#include "markup/loader/MarkupSystem.h"

#include "ui/AttrKeys.h"
#include "ui/Control.h"
#include "ui/ControlFlag.h"
#include "tests/ui/FakeControlWindow.h"
#include "tests/markup/LoaderFileSystem.h"
#include "ui/Panel.h"
#include "tests/ui/UiSystemScope.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What one control of the finished layout must report. The rectangle is in window coordinates, not
// relative to the parent.
struct Placement {
    int32_t id;
    std::wstring_view className;
    bool visible;
    RECT windowRect;
};

// Member order matters here: the file system is created after the UI scope and destroyed before
// it, and the window outlives the tree attached to it.
class MainFrameTest : public ::testing::Test {
protected:
    // The order is fixed: the markup system must exist before its instance is used, and the
    // archive name must be mapped before loadLayouts asks for it.
    void SetUp() override
    {
        ASSERT_TRUE(ui.running());
        ASSERT_TRUE(MarkupSystem::init());
        files.map(L"frame.lz", std::wstring(PACKED_DIR) + L"/frame.lz");
        ASSERT_TRUE(MarkupSystem::instance()->loadLayouts(L"frame.lz"));
    }

    void TearDown() override
    {
        // The tree is detached and destroyed while the window and the markup system still exist.
        // Root is null when a test loaded nothing or SetUp stopped early.
        if (root)
            root->detach();
        root.reset();
        MarkupSystem::shutdown();
    }

    UiSystemScope ui;
    LoaderFileSystem files;
    FakeControlWindow window;
    std::unique_ptr<Control> root;
};

TEST_F(MainFrameTest, LoadsIntoTheFourPagesAndTheWindowControls)
{
    root = MarkupSystem::instance()->layoutLoader().loadLayout(L"mainframe.xml");
    ASSERT_NE(root, nullptr);
    root->attach(window);
    // No "initSize": the window takes the size its content asks for.
    const SIZE wanted = root->measure(1024, 768);
    EXPECT_EQ(wanted.cx, 645);
    EXPECT_EQ(wanted.cy, 400);
    // Measured again with the final size, so that arrange works from the size the window really
    // gets and not from the 1024 by 768 first offered.
    root->measure(645, 400);
    root->arrange(0, 0, 645, 400);

    EXPECT_NE(dynamic_cast<Grid*>(root.get()), nullptr);
    EXPECT_EQ(root->className(), L"Panel") << "what scripts read for every panel";
    std::wstring_view style;
    ASSERT_TRUE(root->findTextAttr(AttrKeys::style, style));
    EXPECT_EQ(style, L"bkgnd.xml");
    EXPECT_EQ(static_cast<Panel&>(*root).childCount(), 7);

    // The four pages lie on top of each other, each covering the whole window, and only 1000
    // starts visible. Controls on a hidden page still carry their own Visible flag: 2001 is
    // expected visible although page 2000 is not. Right-aligned buttons end 20 short of the edge,
    // 645 - 20 = 625.
    const Placement placements[] = {
        {1000, L"Panel", true, {0, 0, 645, 400}},
        {2000, L"Panel", false, {0, 0, 645, 400}},
        {3000, L"Panel", false, {0, 0, 645, 400}},
        {4000, L"Panel", false, {0, 0, 645, 400}},
        {1001, L"Control", true, {20, 348, 116, 371}},
        {1004, L"Control", true, {339, 338, 475, 381}},
        {1003, L"Control", true, {489, 338, 625, 381}},
        {2001, L"Control", true, {30, 74, 345, 104}},
        {2002, L"Control", true, {350, 74, 408, 104}},
        {2003, L"Control", true, {30, 124, 286, 147}},
        {2004, L"Control", true, {489, 338, 625, 381}},
        {3001, L"Control", true, {20, 355, 536, 364}},
        {4001, L"Control", true, {20, 348, 148, 371}},
        {4002, L"Control", true, {339, 338, 475, 381}},
        {4003, L"Control", true, {489, 338, 625, 381}},
        {5001, L"Control", true, {12, 12, 132, 39}},
        {5000, L"Control", true, {606, 12, 633, 39}},
    };
    for (const Placement& expected : placements) {
        // Looked up through the window's id map, so this also checks that attaching the tree
        // registered the ids at every depth.
        Control* control = window.idMap().find(expected.id);
        ASSERT_NE(control, nullptr) << expected.id;
        EXPECT_EQ(control->className(), expected.className) << expected.id;
        EXPECT_EQ(control->hasFlag(ControlFlag::Visible), expected.visible) << expected.id;
        RECT actual{};
        ASSERT_TRUE(control->windowRect(actual));
        EXPECT_TRUE(EqualRect(&actual, &expected.windowRect))
            << expected.id << ": " << actual.left << "," << actual.top << "," << actual.right << "," << actual.bottom;
    }

    Control* licence = window.idMap().find(1002);
    ASSERT_NE(licence, nullptr);
    // 6711039 is 0x6666FF, the number a colour written as #6666ff is stored as.
    EXPECT_EQ(licence->intAttrOr(AttrKey::intern(L"color"), 0), 6711039);
    std::wstring_view text;
    ASSERT_TRUE(licence->findTextAttr(AttrKey::intern(L"text"), text));
    EXPECT_EQ(text, L"查看协议");
}

// Layout names are case-sensitive: the archive holds mainframe.xml, and MainFrame.xml is as absent
// as a name that does not exist.
TEST_F(MainFrameTest, MissingLayoutGivesNoTree)
{
    EXPECT_EQ(MarkupSystem::instance()->layoutLoader().loadLayout(L"MainFrame.xml"), nullptr);
    EXPECT_EQ(MarkupSystem::instance()->layoutLoader().loadLayout(L"nothere.xml"), nullptr);
}

} // namespace
