#pragma once
// A current text with a drop button. A press opens the combo's
// ComboHelperWnd right below it (above it when the screen ends first) and
// runs the drop-down's loop there and then: the press handler returns once
// the list is closed again. Picking an item whose text differs from the
// combo's "text" sets it and raises ValueChange (0, 0) on the combo. The
// items are texts added in order; the combo's own text need not be one of
// them. While the list is open the combo is Checked, which its style draws
// as the pressed look.
//
// The drop-down window is made with the combo and destroyed with it.

#include "ui/Control.h"

#include "runtime/UniqueHandle.h"

#include <cstdint>
#include <string_view>

class ComboHelperWnd;

class ComboBox : public Control {
public:
    AccessibleRole accessibleRole() const override { return AccessibleRole::ComboBox; }
    static constexpr std::wstring_view kDefaultStyle = L"combobox.xml";
    static constexpr std::wstring_view kItemStyle = L"combo_item.xml";
    static constexpr int32_t kItemTextColour = 0x333333;
    // Room the drop-down keeps from the bottom of the screen, in 96-DPI units.
    static constexpr int kScreenMargin = 4;

    ComboBox();
    ~ComboBox() override;

    void paint(HDC hdc, const RECT& rect, const RECT& clip) override;

    // Null when the window could not be made or is gone.
    ComboHelperWnd* popup() const { return m_popup; }
    void addItem(std::wstring_view text);
    // The items go; the combo's text stays.
    void clearItems();

    // Told by the drop-down window when it is destroyed first.
    void forgetPopup();

private:
    void open();
    void onLButtonDown(Control* sender, Event* event);
    void onListNotify(Control* sender, Event* event);

    ComboHelperWnd* m_popup = nullptr;
    UniqueWindow m_popupWindow;
};
