// Control objects as the setup script sees them: one table per control, the
// tree around it, its text, colour and flags, and event handlers driven by
// real mouse input.

#include "tests/scriptui/ScriptWindowFixture.h"

#include "ui/AttrKey.h"
#include "ui/AttrKeys.h"
#include "controls/Edit.h"
#include "ui/Panel.h"
#include "controls/PowerPoint.h"
#include "controls/ProgressBar.h"

#include <memory>

namespace {

using ScriptControlTest = ScriptWindowFixture;

// The Lua chunks write this id as a literal 1003, so both have to change together.
constexpr int32_t kButton = 1003;

// Lua compares tables by identity, so each == here fails if a call makes a new table for a control
// that already has one. The window finds children by id, while a panel takes a zero-based index:
// with two children, 0 and 1 answer and 2 gives nil.
TEST_F(ScriptControlTest, EveryHandOverGivesTheSameTableAndTheTreeAroundIt)
{
    ASSERT_TRUE(openWindow());
    EXPECT_EQ(run(R"lua(
      local page = w:getChild(1000)
      local image, strip = page:getChild(0), page:getChild(1)
      return page == w:getChild(1000), w:getChild(4242) == nil, page:getParent() == w:getRoot(),
        page:getWindow() == w, page:getFirstChild() == image, page:getLastChild() == strip,
        page:getChild(2) == nil, image:getNext() == strip, strip:getPrevious() == image,
        strip:getParent() == page, image.getFirstChild == nil
    )lua"),
              Strings(11, "true"));
}

TEST_F(ScriptControlTest, TextColourTooltipAndFlagsReachTheControl)
{
    WindowImpl* window = openWindow();
    ASSERT_TRUE(window);
    // The flag is read back between the two writes: after writing 33 as false, flag 1 reads false,
    // and after writing it as true, getVisible answers true. setColor returns the colour it was
    // given, and a control with no text answers an empty string, not nil.
    EXPECT_EQ(run(R"lua(
      local button = w:getChild(1003)
      button:setText('开始')
      button:setToolTip('tip')
      button:writeFlag(33, false)
      local before = button:readFlag(1)
      button:writeFlag(33, true)
      return button:getText(), button:setColor(6711039), before, button:getVisible(), w:getChild(1000):getText()
    )lua"),
              (Strings{"开始", "6711039", "false", "true", ""}));
    const Control* button = window->findControl(kButton);
    ASSERT_TRUE(button);
    // The fallback of 0 differs from the expected colour, so a missing attribute cannot pass.
    EXPECT_EQ(button->intAttrOr(AttrKey::intern(L"color"), 0), 6711039);
    std::wstring_view tooltip;
    EXPECT_TRUE(button->findTextAttr(AttrKey::intern(L"tooltip"), tooltip));
    EXPECT_EQ(tooltip, L"tip");
}

// The edit's text and the slideshow's timer reached through their own methods.
TEST_F(ScriptControlTest, EditAndSlideshowGetTheirOwnMethods)
{
    WindowImpl* window = openWindow();
    ASSERT_TRUE(window);
    // The cast is unchecked and the pointer is dereferenced at once, so the layout must hold a
    // Panel under id 1000.
    auto& page = static_cast<Panel&>(*window->findControl(1000));
    // The id is set before the control joins the page, because the script looks it up by that id.
    // addChild takes ownership, and the raw pointer it returns serves for the checks below.
    auto ownedEdit = std::make_unique<Edit>();
    ownedEdit->setIntAttr(AttrKeys::id, 7001);
    auto* edit = static_cast<Edit*>(page.addChild(std::move(ownedEdit)));
    auto ownedSlides = std::make_unique<PowerPoint>();
    ownedSlides->setIntAttr(AttrKeys::id, 7002);
    auto* slides = static_cast<PowerPoint*>(page.addChild(std::move(ownedSlides)));
    // The raw string passes the backslashes on to Lua, which turns \r\n into the two line-break
    // characters. Methods of the other kind must be absent, which a nil field shows.
    EXPECT_EQ(run(R"lua(
      local edit, slides = w:getChild(7001), w:getChild(7002)
      edit:setText('第一行\r\nsecond')
      slides:playStart()
      return edit:getName(), edit:getText(), slides:getName(), edit.playStart == nil, slides.getCheck == nil
    )lua"),
              (Strings{"Edit", "第一行\r\nsecond", "PowerPoint", "true", "true"}));
    EXPECT_EQ(edit->text(), L"第一行\r\nsecond");
    EXPECT_TRUE(slides->slideTimer().active());
    EXPECT_EQ(run("w:getChild(7002):playStop()"), Strings{});
    EXPECT_FALSE(slides->slideTimer().active());
}

TEST_F(ScriptControlTest, ATableOutlivingItsControlDoesNothing)
{
    WindowImpl* window = openWindow();
    ASSERT_TRUE(window);
    // label is a global so that the table is still there for the later chunks, after its control
    // has left the tree.
    ASSERT_EQ(run("label = w:getChild(1002) label:setText('kept')"), Strings{});
    Control* label = window->findControl(1002);
    ASSERT_TRUE(label && label->parent());
    // Ownership moves to the test here, so the control is out of the window but alive until the
    // reset below.
    std::unique_ptr<Control> removed = label->parent()->removeChild(*label);
    EXPECT_EQ(run("return label:getWindow() == nil, label:getText(), label:getName()"),
              (Strings{"true", "kept", "Control"}))
        << "a detached control still answers";
    removed.reset();
    // In the middle of a list Lua pads a call without results to nil, so select('#') is used to
    // show that getText and setText return no value at all.
    EXPECT_EQ(run("return label:getName(), select('#', label:getText()), select('#', label:setText('x'))"),
              (Strings{"nil", "0", "0"}));
}

TEST_F(ScriptControlTest, KindMethodsFollowTheClassName)
{
    WindowImpl* window = openWindow();
    ASSERT_TRUE(window);
    // The second setCheck(true) changes nothing and must raise no event, so changes stays 1. The
    // text box cuts 2500 characters to 1999, and since each x is one byte, the # operator counts
    // them exactly.
    EXPECT_EQ(run(R"lua(
      local box, entry, page = w:getChild(1001), w:getChild(2001), w:getChild(1000)
      changes = 0
      box:addHandler(event.ValueChange, function() changes = changes + 1 end)
      box:setCheck(true)
      box:setCheck(true)
      entry:setText('C:\\Vidora')
      local typed = entry:getText()
      entry:setText(string.rep('x', 2500))
      local bar = w:getChild(3001)
      bar:setRange(200)
      bar:setPosition(250)
      return box:getName(), box:getCheck(), changes, entry:getName(), typed, #entry:getText(), bar:getName(),
        box.getFirstChild == nil, entry.getCheck == nil, page.getFirstChild ~= nil, w:getRoot().getChild ~= nil,
        page.getCheck == nil, bar.getCheck == nil, page:getName()
    )lua"),
              (Strings{"Button", "true", "1", "TextBox", "C:\\Vidora", "1999", "ProgressBar", "true", "true", "true",
                       "true", "true", "true", "Panel"}));
    const auto* bar = dynamic_cast<const ProgressBar*>(window->findControl(3001));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->range(), 200);
    EXPECT_EQ(bar->position(), 200) << "at most the range";
}

TEST_F(ScriptControlTest, EachFunctionRunsPerEventThroughOneBridgeAndAncestorsSeeTheSender)
{
    WindowImpl* window = openWindow();
    ASSERT_TRUE(window);
    // The button, the counters and the function are globals because later chunks use them, and
    // removeHandler needs the same function value that was added.
    ASSERT_EQ(run(R"lua(
      button = w:getChild(1003)
      count, clicks = 0, 0
      function counted() count = count + 1 end
      button:addHandler(event.LButtonDown, counted)
      button:addHandler(event.LButtonDown, counted)
      w:getRoot():addHandler(event.LButtonDown, function(sender, id)
        clicks = clicks + 1
        rootSaw = sender == button and id == event.LButtonDown
      end)
    )lua"),
              Strings{});
    const POINT centre = screenCentreOf(*window, kButton);
    struct Step {
        const char* change;
        const char* count;
    };
    // The counts add up over the clicks: two registrations give 2, one left adds 1 for 3, none
    // left keeps 3, removing an absent handler is harmless, and adding it again gives 4.
    const Step steps[] = {
        {"", "2"},
        {"button:removeHandler(event.LButtonDown, counted)", "3"},
        {"button:removeHandler(event.LButtonDown, counted)", "3"},
        {"button:removeHandler(event.LButtonDown, counted)", "3"},
        {"button:addHandler(event.LButtonDown, counted)", "4"},
    };
    int clicks = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        ASSERT_EQ(run(step.change), Strings{});
        RealInput::click(centre);
        // The root's handler stays registered throughout, so its count shows that the click
        // arrived even when the button's count should not move. The expected value is built once
        // before pumping, so the increment happens once per step.
        ASSERT_TRUE(waitFor("return clicks", {std::to_string(++clicks)}));
        EXPECT_EQ(run("return count, rootSaw"), (Strings{step.count, "true"}));
    }
}

TEST_F(ScriptControlTest, AHandledQueryCursorKeepsTheCursorItsHandlerSet)
{
    WindowImpl* window = openWindow();
    ASSERT_TRUE(window);
    // The handler reads keep on each call, so the test can switch between handled and unhandled
    // without registering it again.
    ASSERT_EQ(run(R"lua(
      keep, queries = true, 0
      w:getChild(1003):addHandler(event.QueryCursor, function()
        queries = queries + 1
        w:setCursor(32649)
        return keep
      end)
    )lua"),
              Strings{});
    // With a null instance these are shared system cursors, so their handles can be compared with
    // GetCursor and are not destroyed.
    const HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    POINT centre = screenCentreOf(*window, kButton);
    ASSERT_TRUE(RealInput::moveTo(centre));
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return run("return queries > 0")[0] == "true" && GetCursor() == hand; }));

    ASSERT_EQ(run("keep, queries = nil, 0"), Strings{});
    // A small shift gives the system a real mouse move, and so a fresh query, while the pointer
    // stays close to the button's centre.
    centre.x += 2;
    ASSERT_TRUE(RealInput::moveTo(centre));
    // The reset counter must rise again too, so an arrow that appeared without the handler running
    // does not pass.
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return run("return queries > 0")[0] == "true" && GetCursor() == arrow; }))
        << "an unhandled query lets the arrow come back";
}

TEST_F(ScriptControlTest, HidingOrDisablingTheFocusedTextBoxTakesTheFocus)
{
    constexpr int32_t kTextBox = 2001;
    struct Case {
        const char* method;
        Strings after; // Focused, Visible, Enabled
    };
    // Each change leaves the other state alone: a hidden box is still enabled, and a disabled one
    // is still visible.
    const Case cases[] = {
        {"setVisible", {"false", "false", "true"}},
        {"setEnabled", {"false", "true", "false"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        WindowImpl* window = openWindow();
        ASSERT_TRUE(window);
        // Control 1000 is hidden and 2000 shown first, so that the real click lands on the text
        // box.
        ASSERT_EQ(run("w:getChild(1000):setVisible(false) w:getChild(2000):setVisible(true) entry = w:getChild(2001)"),
                  Strings{});
        RealInput::click(screenCentreOf(*window, kTextBox));
        ASSERT_TRUE(waitFor("return entry:readFlag(2)", {"true"}));
        EXPECT_EQ(window->focusControl(), window->findControl(kTextBox));

        // The call is made twice in a row, so repeating it on a box that has already lost the
        // focus must give the same result.
        const std::string call = std::string("entry:") + c.method + "(false) ";
        EXPECT_EQ(run(call + call + "return entry:readFlag(2), entry:getVisible(), entry:getEnabled()"), c.after);
        EXPECT_EQ(window->focusControl(), nullptr);
        // The next case opens its own window, so this one goes first and its pointer is not used
        // again. The mouse moves away so that it does not rest over the new window.
        DestroyWindow(window->hwnd());
        ASSERT_TRUE(RealInput::moveTo(kAway));
    }
}

} // namespace
