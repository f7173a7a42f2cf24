/*
 * Passes a page back and forth between its tab header and the tab control. Ownership moves, but
 * m_content keeps pointing at the page, which is how the header finds it again when it is detached
 * or given a new page.
 */
#include "controls/TabItem.h"

#include "controls/TabControl.h"

#include "ui/EventId.h"
#include "ui/Panel.h"

TabItem::TabItem()
{
    // A header is chosen with the mouse; the keyboard passes it by.
    setFlag(ControlFlag::CaptureOnPress | ControlFlag::TabStop | ControlFlag::PushButton, false);
    addHandler(EventId::LButtonDown, this, Delegate::forEvent<&TabItem::onLButtonDown>());
    addHandler(EventId::Detached, this, Delegate::forEvent<&TabItem::onDetached>());
}

TabItem::~TabItem() = default;

void TabItem::setContent(std::unique_ptr<Control> content)
{
    // A placed page must leave the tab control's child list first; the assignment below then
    // destroys it.
    takeContentBack();
    m_ownedContent = std::move(content);
    m_content = m_ownedContent.get();
}

void TabItem::takeContentBack()
{
    if (m_ownedContent || !m_content)
        return;
    if (Panel* holder = m_content->parent())
        m_ownedContent = holder->removeChild(*m_content);
}

void TabItem::onLButtonDown(Control*, Event* event)
{
    // Outside a tab control a press selects nothing.
    auto* tabs = dynamic_cast<TabControl*>(parent());
    if (tabs && !hasFlag(ControlFlag::Checked))
        tabs->select(this);
    event->result = 1;
}

void TabItem::onDetached(Control*, Event*)
{
    takeContentBack();
}
