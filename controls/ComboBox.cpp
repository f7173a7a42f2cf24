#include "controls/ComboBox.h"

#include "controls/ComboHelperWnd.h"
#include "controls/Label.h"
#include "controls/ListBox.h"

#include "ui/AttrKeys.h"
#include "ui/ControlRef.h"
#include "markup/style/DefaultStyles.h"
#include "ui/EventId.h"
#include "ui/IControlWindow.h"
#include "ui/StackPanel.h"
#include "markup/style/Style.h"

#include <algorithm>
#include <string>

ComboBox::ComboBox()
{
    setFlag(ControlFlag::RepaintOnMouse | ControlFlag::PressClearsFocus, true);
    addHandler(EventId::LButtonDown, this, Delegate::forEvent<&ComboBox::onLButtonDown>());
    m_popup = ComboHelperWnd::createFor(*this);
    if (!m_popup)
        return;
    m_popupWindow.reset(m_popup->hwnd());
    m_popup->list().addHandler(EventId::Notify, this, Delegate::forEvent<&ComboBox::onListNotify>());
}

// Its window is destroyed right after, by m_popupWindow, rather than by a
// posted close: neither it nor its list may outlive the combo, or the UI
// system the combo belongs to.
ComboBox::~ComboBox()
{
    if (m_popup)
        m_popup->forgetOwner();
}

void ComboBox::forgetPopup()
{
    m_popup = nullptr;
    m_popupWindow.release();
}

void ComboBox::paint(HDC hdc, const RECT& rect, const RECT&)
{
    if (Style* style = DefaultStyles::styleOr(*this, kDefaultStyle))
        style->draw(hdc, rect, *this);
}

void ComboBox::addItem(std::wstring_view text)
{
    if (!m_popup)
        return;
    Control* item = m_popup->list().addItem(text, kItemStyle);
    // Hover shows in the item's style; its first child is the caption.
    item->setFlag(ControlFlag::RepaintOnMouse, true);
    static_cast<Panel*>(item)->firstChild()->setIntAttr(AttrKeys::color, kItemTextColour);
}

void ComboBox::clearItems()
{
    if (m_popup)
        m_popup->list().clear();
}

void ComboBox::onLButtonDown(Control*, Event* event)
{
    event->result = 1;
    open();
}

void ComboBox::open()
{
    IControlWindow* host = window();
    RECT area;
    if (!m_popup || m_popup->isOpen() || !host || !windowRect(area))
        return;
    const POINT topLeft = host->clientToScreen({area.left, area.top});
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    // Six rows at most, in the frame; without items the frame alone.
    const int rows = std::min(m_popup->list().items().childCount(), ComboHelperWnd::kMaxRows);
    const int listHeight = rows * scaled(ComboHelperWnd::kItemHeight) + 2 * scaled(ComboHelperWnd::kFrame);
    const bool downward = topLeft.y + height + listHeight + scaled(kScreenMargin) < GetSystemMetrics(SM_CYSCREEN);
    const int top = downward ? topLeft.y + height : topLeft.y - listHeight;

    std::wstring_view current;
    findTextAttr(AttrKeys::text, current);
    const HWND owner = host->nativeWindow();
    const ControlRef self(this);
    ComboHelperWnd* popup = m_popup;
    setFlag(ControlFlag::Checked, true);
    invalidate(true);
    popup->open({topLeft.x, top, topLeft.x + width, top + listHeight}, downward, current, host->dpi());
    if (popup->runLoop())
        popup->close(owner);
    // The loop may have destroyed the combo, or its window.
    if (!self.isLive())
        return;
    setFlag(ControlFlag::Checked, false);
    invalidate(false);
}

void ComboBox::onListNotify(Control*, Event* event)
{
    if (!m_popup)
        return;
    event->result = 1;
    m_popup->setDone();
    std::wstring picked;
    std::wstring_view itemText;
    if (Control* item = m_popup->list().selectedItem(); item && item->findTextAttr(AttrKeys::text, itemText))
        picked = itemText;
    std::wstring_view current;
    findTextAttr(AttrKeys::text, current);
    if (picked == current)
        return;
    setTextAttr(AttrKeys::text, picked);
    invalidate(false);
    // Last: its handlers may destroy the combo.
    Event changed{EventId::ValueChange, EventRouting::Direct, 0, 0};
    raiseEvent(changed);
}
