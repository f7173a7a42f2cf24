// Scripts fill and clear list boxes and combo boxes through their item
// methods, which come by class on top of the methods of their kind.

#include "tests/scriptui/ScriptWindowFixture.h"

#include "ui/AttrKeys.h"
#include "controls/ComboBox.h"
#include "controls/ComboHelperWnd.h"
#include "controls/ListBox.h"
#include "ui/Panel.h"
#include "ui/StackPanel.h"

#include <memory>

namespace {

using ComboScriptTest = ScriptWindowFixture;

constexpr int32_t kPage = 1000;
// The Lua below spells 7101 and 7102 out, so these two ids must change together with the script.
constexpr int32_t kList = 7101;
constexpr int32_t kCombo = 7102;

// Ownership moves to the parent, so the returned reference is good only while the parent keeps the
// child.
template <typename Child>
Child& addWithId(Panel& parent, int32_t id)
{
    auto child = std::make_unique<Child>();
    child->setIntAttr(AttrKeys::id, id);
    return static_cast<Child&>(*parent.addChild(std::move(child)));
}

// A null control gives an empty string, and the view is copied so the result does not depend on
// the control's storage.
std::wstring textOf(const Control* control, AttrKey key = AttrKeys::text)
{
    std::wstring_view text;
    if (control)
        control->findTextAttr(key, text);
    return std::wstring(text);
}

TEST_F(ComboScriptTest, ScriptsFillAndClearListAndComboBoxes)
{
    WindowImpl* window = openWindow();
    ASSERT_TRUE(window);
    auto& page = static_cast<Panel&>(*window->findControl(kPage));
    auto& list = addWithId<ListBox>(page, kList);
    auto& combo = addWithId<ComboBox>(page, kCombo);
    ASSERT_TRUE(combo.popup());
    // Held across the later clear(), so the popup must keep this same panel and drop only its
    // children.
    const StackPanel& comboItems = combo.popup()->list().items();

    // The script sets list and combo without "local", because the later run() calls use them
    // again. Adding items selects nothing, hence "nil". The last three results show that the list
    // box also has getFirstChild, while the combo box lacks getSelected and the root lacks
    // addItem.
    EXPECT_EQ(run(R"lua(
      list, combo = w:getChild(7101), w:getChild(7102)
      list:addItem('第一')
      list:addItem('Second', 'combo_item.xml')
      combo:addItem('Alpha')
      combo:addItem('Beta')
      combo:setText('Beta')
      return list:getName(), combo:getName(), list:getSelected(), list.getFirstChild ~= nil,
        combo.getSelected == nil, w:getRoot().addItem == nil
    )lua"),
              (Strings{"Panel", "Control", "nil", "true", "true", "true"}));
    ASSERT_EQ(list.items().childCount(), 2);
    EXPECT_EQ(textOf(list.items().childAt(0)), L"第一");
    EXPECT_EQ(textOf(list.items().childAt(1)), L"Second");
    // The second argument of addItem ends up as the item's style attribute.
    EXPECT_EQ(textOf(list.items().childAt(1), AttrKeys::style), L"combo_item.xml");
    ASSERT_EQ(comboItems.childCount(), 2);
    EXPECT_EQ(textOf(comboItems.childAt(1)), L"Beta");

    list.setSelected(list.items().childAt(1));
    // Fetching the same item twice must give values that Lua compares as equal.
    EXPECT_EQ(run("return list:getSelected():getText(), list:getSelected() == list:getSelected()"),
              (Strings{"Second", "true"}));

    // Clearing the list also drops its selection. The combo box keeps the "Beta" from setText,
    // through both the clearing and the new item.
    EXPECT_EQ(run("list:clear() combo:clear() combo:addItem('Gamma') return list:getSelected(), combo:getText()"),
              (Strings{"nil", "Beta"}));
    EXPECT_EQ(list.items().childCount(), 0);
    ASSERT_EQ(comboItems.childCount(), 1);
    EXPECT_EQ(textOf(comboItems.childAt(0)), L"Gamma");
}

} // namespace
