// Layout files into control trees: element kinds, skipped elements and
// attributes, tab item content, text and comment nodes, malformed files.

#include "markup/loader/ContentHolder.h"
#include "markup/loader/CreatorRegistry.h"
#include "markup/loader/LayoutLoader.h"
#include "markup/loader/SetterTable.h"

#include "ui/AttrKeys.h"
#include "ui/Control.h"
#include "ui/ControlFlag.h"
#include "tests/support/DebugOutputCapture.h"
#include "ui/Grid.h"
#include "ui/Panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ContentItem : public Control, public ContentHolder {
public:
    void setContent(std::unique_ptr<Control> content) override { this->content = std::move(content); }
    std::unique_ptr<Control> content;
};

// Counts what the loader builds of an element.
class CountingCreator : public duiFactory::Creator<Control> {
public:
    // Const, as the base class asks, so the count has to live outside the object's own state.
    std::unique_ptr<Control> create() const override
    {
        ++created;
        return std::make_unique<Control>();
    }
    // Static because the registry takes ownership of the creator, which leaves the test no object
    // to ask. It is not reset anywhere, so a second test that builds through this creator would
    // have to compare differences instead of the total.
    static inline int created = 0;
};

class LayoutLoaderTest : public ::testing::Test {
protected:
    // The bytes go in with an explicit length, so an empty string is a valid call with size 0. The
    // file name is what error messages quote.
    std::unique_ptr<Control> build(const std::string& utf8, const wchar_t* fileName = L"test.xml")
    {
        return loader.build(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size(), fileName);
    }

    // Gives -1 both for a null control and for one without an id, so the comparisons below need no
    // null check.
    static int32_t idOf(const Control* control)
    {
        return control ? control->intAttrOr(AttrKeys::id, -1) : -1;
    }

    // Follows the sibling links from the first child, so the ids come out in tree order and a
    // comparison checks order as well as presence.
    static std::vector<int32_t> childIds(const Panel& panel)
    {
        std::vector<int32_t> ids;
        for (Control* child = panel.firstChild(); child; child = child->next())
            ids.push_back(idOf(child));
        return ids;
    }

    // The loader works on these two tables, so they are declared before it: they are built first
    // and destroyed last. A creator registered after the loader exists still takes effect, which
    // the tab item test depends on.
    SetterTable setters;
    CreatorRegistry creators;
    LayoutLoader loader{setters, creators};
};

TEST_F(LayoutLoaderTest, EveryElementNameBuildsANodeOfItsKind)
{
    const char* panels[] = {"Canvas", "StackPanel", "DockPanel", "Grid", "Window", "TabControl", "ListBox",
                            "ScrollPanel"};
    // "Seperator" is the spelling the loader knows; the usual spelling is checked below to give
    // nothing.
    const char* leaves[] = {"TabItem", "ComboBox", "ToggleIconButton", "Edit", "Image", "Label", "Slider",
                            "Button", "IconButton", "ToggleButton", "RadioButton", "CheckBox", "TitleBar",
                            "TextBox", "WebBrowser", "Seperator", "ImageButton", "PowerPoint", "LinkLabel",
                            "ProgressBar"};
    for (const char* name : panels) {
        std::unique_ptr<Control> control = build(std::string("<") + name + "/>");
        ASSERT_NE(control, nullptr) << name;
        EXPECT_TRUE(control->hasFlag(ControlFlag::IsPanel)) << name;
    }
    for (const char* name : leaves) {
        std::unique_ptr<Control> control = build(std::string("<") + name + "/>");
        ASSERT_NE(control, nullptr) << name;
        EXPECT_FALSE(control->hasFlag(ControlFlag::IsPanel)) << name;
    }
    // The temporary tree lives until the end of the full expression, long enough for the cast to
    // look at it.
    EXPECT_NE(dynamic_cast<Grid*>(build("<Window/>").get()), nullptr) << "a window is laid out as a grid";
    EXPECT_EQ(build("<Separator/>"), nullptr);
    // Element names are case-sensitive: "Grid" builds a panel, "grid" does not.
    EXPECT_EQ(build("<grid/>"), nullptr);
}

// An unknown element takes its whole subtree with it: Gadget 2 is dropped and so is the known
// Button 3 inside it. The rest of the file still loads.
TEST_F(LayoutLoaderTest, UnknownElementsAndTheirSubtreesAreSkipped)
{
    auto root = build("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                      "<!-- a comment before the root -->\n"
                      "<Window style=\"bkgnd.xml\" scrollvertical=\"1\">\n"
                      "  text between elements\n"
                      "  <Button id=\"1\"/>\n"
                      "  <Gadget id=\"2\"><Button id=\"3\"/></Gadget>\n"
                      "  <!-- <Button id=\"4\"/> -->\n"
                      "  <Label id=\"5\" id=\"6\"/>\n"
                      "  <Grid id=\"7\"><Button id=\"8\"/></Grid>\n"
                      "</Window>\n");
    ASSERT_NE(root, nullptr);
    auto& window = static_cast<Panel&>(*root);
    // Button 4 is inside a comment, and the Label names its id twice, where the later 6 replaces
    // 5. That leaves 1, 6 and 7 in file order.
    EXPECT_EQ(childIds(window), (std::vector<int32_t>{1, 6, 7}));
    EXPECT_EQ(childIds(static_cast<Panel&>(*window.lastChild())), (std::vector<int32_t>{8}));
    std::wstring_view style;
    ASSERT_TRUE(window.findTextAttr(AttrKeys::style, style));
    EXPECT_EQ(style, L"bkgnd.xml");
    int32_t unused = 0;
    // An attribute the setter table does not know leaves no value behind, and the element that
    // carries it is still built.
    EXPECT_FALSE(window.findIntAttr(AttrKey::intern(L"scrollvertical"), unused));
}

TEST_F(LayoutLoaderTest, TabItemTakesItsFirstChildElementAsContent)
{
    // Registering under the name of a built-in element replaces its creator, so TabItem now builds
    // a ContentItem.
    creators.registerControl(L"TabItem", std::make_unique<duiFactory::Creator_<Control, ContentItem>>());
    creators.registerControl(L"Probe", std::make_unique<CountingCreator>());

    auto root = build("<TabControl><TabItem id=\"1\">\n  page\n  <Grid id=\"10\"><Probe/></Grid>"
                      "<Probe/><Probe/></TabItem></TabControl>");
    ASSERT_NE(root, nullptr);
    auto& tabs = static_cast<Panel&>(*root);
    ASSERT_EQ(tabs.childCount(), 1);
    auto* item = dynamic_cast<ContentItem*>(tabs.firstChild());
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->content, nullptr);
    EXPECT_EQ(idOf(item->content.get()), 10);
    EXPECT_EQ(static_cast<Panel&>(*item->content).childCount(), 1);
    // Of the three Probe elements only the one inside the Grid is built. The two after the Grid
    // come too late to be the content, and the loader does not even create them.
    EXPECT_EQ(CountingCreator::created, 1);
}

// The Label inside the Button is dropped without an error, and the Button itself stays in the
// tree.
TEST_F(LayoutLoaderTest, ChildrenOfLeafControlsAreNotBuilt)
{
    auto root = build("<Grid><Button id=\"1\"><Label id=\"2\"/></Button></Grid>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(childIds(static_cast<Panel&>(*root)), (std::vector<int32_t>{1}));
}

TEST_F(LayoutLoaderTest, MalformedFileGivesNoTreeAndNamesLineAndColumn)
{
    DebugOutputCapture output;
    EXPECT_EQ(build("<Window>\n  <Grid>\n    <Button id=\"1\" <Label/>\n  </Grid>\n</Window>\n", L"broken.xml"),
              nullptr);
    const std::wstring text = output.text();
    EXPECT_NE(text.find(L"broken.xml(3,"), std::wstring::npos) << testing::PrintToString(text);
    EXPECT_EQ(build("", L"empty.xml"), nullptr);
    EXPECT_EQ(build("<Window", L"cut.xml"), nullptr);
    EXPECT_NE(output.text().find(L"cut.xml(1,8)"), std::wstring::npos) << testing::PrintToString(output.text());
}

} // namespace
