/*
 * Keeps the items in one inner stack, with a plain pointer to the selected one. Presses and arrow
 * keys end in setSelected(), which marks the item, scrolls it into view and raises ValueChange
 * last. Bar notifications, the wheel and makeVisible() all scroll through the vertical bar's
 * EnsurePosition. Item heights are stored unscaled while rectangles and bar positions are in
 * pixels, so itemHeight() goes through scaled() before the two are combined.
 */
#include "controls/ListBox.h"

#include "controls/Label.h"
#include "controls/ScrollBar.h"

#include "ui/AttrKeys.h"
#include "ui/EventId.h"
#include "ui/Grid.h"
#include "ui/IControlWindow.h"
#include "ui/StackPanel.h"

ListBox::ListBox()
{
    // The list owns the stack as a child; this pointer only refers to it.
    m_stack = static_cast<StackPanel*>(addChild(std::make_unique<StackPanel>()));
    // On the bubbling press: an item that clears the focus on its press has
    // done so by then.
    addHandler(EventId::LButtonDown, this, Delegate::forEvent<&ListBox::onLButtonDown>());
    addHandler(EventId::MouseWheel, this, Delegate::forEvent<&ListBox::onMouseWheel>());
    addHandler(EventId::KeyDown, this, Delegate::forEvent<&ListBox::onKeyDown>());
    addHandler(EventId::Attached, this, Delegate::forEvent<&ListBox::onAttached>());
}

int ListBox::itemHeight() const
{
    const int32_t height = intAttrOr(AttrKeys::itemHeight, kDefaultItemHeight);
    // A height of zero must not get through, since the scrolling code divides by the scaled
    // height.
    return height > 0 ? height : kDefaultItemHeight;
}

Control* ListBox::addItem(std::unique_ptr<Control> item)
{
    item->setIntAttr(AttrKeys::height, itemHeight());
    Control* added = m_stack->addChild(std::move(item));
    relayout();
    return added;
}

Control* ListBox::addItem(std::wstring_view text, std::wstring_view style)
{
    auto item = std::make_unique<Grid>();
    // The item carries the text as well as its label, so a reader of selectedItem() need not look
    // inside it.
    item->setTextAttr(AttrKeys::text, text);
    if (!style.empty())
        item->setTextAttr(AttrKeys::style, style);
    auto caption = std::make_unique<Label>();
    caption->setTextAttr(AttrKeys::text, text);
    caption->setRectAttr(AttrKeys::padding, kTextInset, 0, kTextInset, 0);
    item->addChild(std::move(caption));
    return addItem(std::move(item));
}

void ListBox::adoptLayoutItems()
{
    // Starting after the stack keeps it from being moved into itself; the scroll bars are siblings
    // too and have to stay where they are.
    for (Control* child = m_stack->next(); child;) {
        // Read before the child is moved, since its next sibling is then that of the stack's
        // chain.
        Control* following = child->next();
        if (child != verticalBar() && child != horizontalBar()) {
            std::unique_ptr<Control> item = removeChild(*child);
            item->setIntAttr(AttrKeys::height, itemHeight());
            m_stack->addChild(std::move(item));
        }
        child = following;
    }
}

void ListBox::onAttached(Control*, Event*)
{
    // The list is attached before its children: moved now, each item is
    // attached once, inside the stack.
    adoptLayoutItems();
}

void ListBox::clear()
{
    // Dropped before the items are destroyed, so it never points to a deleted one. Clearing raises
    // no ValueChange.
    m_selected = nullptr;
    while (Control* item = m_stack->lastChild())
        m_stack->removeChild(*item);
    relayout();
}

void ListBox::setSelected(Control* item)
{
    // Selecting the same item again raises no event, and an item from outside this stack is
    // ignored.
    if (item == m_selected || (item && item->parent() != m_stack))
        return;
    if (m_selected)
        m_selected->setFlag(ControlFlag::Checked, false);
    m_selected = item;
    if (item) {
        item->setFlag(ControlFlag::Checked, true);
        makeVisible(*item);
    }
    invalidate(false);
    // Last: its handlers may delete the list.
    Event changed{EventId::ValueChange, EventRouting::Direct, 0, 0, 0};
    raiseEvent(changed);
}

int ListBox::wholeItemsInView() const
{
    // Rounds down: a view of 100 pixels with items of 24 holds 4 whole items.
    return (rect().bottom - rect().top) / scaled(itemHeight());
}

void ListBox::makeVisible(const Control& item)
{
    ScrollBar* bar = verticalBar();
    if (!bar)
        return;
    // In the stack's space, which is the scrolled one.
    const int top = item.rect().top;
    const int bottom = item.rect().bottom;
    const int view = rect().bottom - rect().top;
    if (top < bar->position())
        bar->EnsurePosition(top);
    else if (bottom > bar->position() + view)
        bar->EnsurePosition(bottom - scaled(itemHeight()) * wholeItemsInView());
}

void ListBox::onBarNotify(ScrollBar& bar, int code, int position)
{
    ScrollBar* vertical = verticalBar();
    // Only vertical scrolling moves by items; the other bar keeps the panel's behaviour.
    if (&bar != vertical)
        return ScrollPanel::onBarNotify(bar, code, position);
    const int unit = scaled(itemHeight());
    const int page = unit * wholeItemsInView();
    switch (code) {
    case ScrollBar::LineUp:
        return vertical->EnsurePosition(vertical->position() - unit);
    case ScrollBar::LineDown:
        return vertical->EnsurePosition(vertical->position() + unit);
    case ScrollBar::PageUp:
        return vertical->EnsurePosition(vertical->position() - page);
    case ScrollBar::PageDown:
        return vertical->EnsurePosition(vertical->position() + page);
    case ScrollBar::ThumbTrack:
        // Rounds down to an item boundary: with a unit of 24, a thumb at 130 scrolls to 120.
        return vertical->EnsurePosition(unit * (position / unit));
    default:
        return;
    }
}

Control* ListBox::itemUnderCursor() const
{
    POINT cursor;
    if (!cursorPos(cursor))
        return nullptr;
    // Item rectangles are relative to the stack, so the cursor is shifted by the stack's corner
    // before the test.
    const POINT inStack{cursor.x - m_stack->rect().left, cursor.y - m_stack->rect().top};
    for (Control* item = m_stack->firstChild(); item; item = item->next())
        if (PtInRect(&item->rect(), inStack))
            return item;
    return nullptr;
}

void ListBox::onLButtonDown(Control*, Event*)
{
    if (IControlWindow* host = window())
        host->setFocus(this);
    // Selecting comes last because the ValueChange handlers may delete the list.
    if (Control* item = itemUnderCursor())
        setSelected(item);
}

void ListBox::onMouseWheel(Control*, Event* event)
{
    ScrollBar* bar = verticalBar();
    IControlWindow* host = window();
    if (!bar || !host)
        return;
    event->result = 1;
    // Hover states follow the content that moves under the cursor. Asked
    // for first: the scroll's handlers may delete the list.
    host->refreshHover();
    // One wheel notch is 120, so it moves two items. The delta is signed and positive when rolled
    // away from the user, hence the subtraction to scroll up.
    bar->EnsurePosition(bar->position() - scaled(itemHeight()) * (GET_WHEEL_DELTA_WPARAM(event->wParam) / 60));
}

void ListBox::onKeyDown(Control*, Event* event)
{
    if (!m_selected)
        return;
    // At the first or last item, or with no selection, the key's result is left as it was.
    if (event->wParam == VK_UP && m_selected != m_stack->firstChild()) {
        // Set before the selection changes, so nothing of the list is touched after handlers that
        // may delete it.
        event->result = 1;
        setSelected(m_selected->prev());
    } else if (event->wParam == VK_DOWN && m_selected != m_stack->lastChild()) {
        event->result = 1;
        setSelected(m_selected->next());
    }
}
