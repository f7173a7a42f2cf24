#pragma once
// A scroll panel over a vertical stack of items of one height
// ("itemHeight"), which is also its scroll unit. One item may be selected:
// it carries Checked, the arrow keys move the selection and a press picks
// the item under the cursor; every change raises ValueChange on the list.
// A press gives the list the keyboard focus, although it is not Focusable.
// Items come from addItem, or as the list's own child elements in a layout,
// which it moves into its stack when it is attached.

#include "controls/ScrollPanel.h"

#include "ui/AttrKey.h"

#include <memory>
#include <string_view>

class StackPanel;

class ListBox : public ScrollPanel {
public:
    AccessibleRole accessibleRole() const override { return AccessibleRole::List; }
    static constexpr int kDefaultItemHeight = 24;
    static constexpr int kTextInset = 6;

    ListBox();

    // "itemHeight" (96-DPI units), or the default when it is absent or not
    // positive.
    int itemHeight() const;
    StackPanel& items() const { return *m_stack; }
    Control* selectedItem() const { return m_selected; }

    // Appends an item of the list's item height and lays the list out again.
    Control* addItem(std::unique_ptr<Control> item);
    // An item with the text attribute `text`, which it shows in a label over
    // its `style` (when given; its checked look marks the selection).
    Control* addItem(std::wstring_view text, std::wstring_view style = {});
    // Removes every item; the selection goes with them.
    void clear();
    // Selects `item` (an item of this list, or null for none) and scrolls it
    // into view; a change raises ValueChange.
    void setSelected(Control* item);

protected:
    void onBarNotify(ScrollBar& bar, int code, int position) override;

private:
    void adoptLayoutItems();
    int wholeItemsInView() const;
    void makeVisible(const Control& item);
    Control* itemUnderCursor() const;

    void onAttached(Control* sender, Event* event);
    void onLButtonDown(Control* sender, Event* event);
    void onMouseWheel(Control* sender, Event* event);
    void onKeyDown(Control* sender, Event* event);

    StackPanel* m_stack = nullptr;
    Control* m_selected = nullptr;
};
