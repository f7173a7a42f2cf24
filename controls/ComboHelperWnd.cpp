#include "controls/ComboHelperWnd.h"

#include "controls/ComboBox.h"
#include "controls/ListBox.h"

#include "ui/AttrKeys.h"
#include "ui/EventId.h"
#include "ui/Grid.h"
#include "ui/StackPanel.h"

#include <windowsx.h>

namespace {

bool isClientMouseMessage(UINT id)
{
    return id >= WM_MOUSEMOVE && id <= WM_MBUTTONDBLCLK;
}

bool goesToPopupUnchanged(UINT id)
{
    return (id >= WM_NCMOUSEMOVE && id <= WM_NCMBUTTONDBLCLK) || (id >= WM_KEYDOWN && id <= WM_SYSDEADCHAR) ||
           id == WM_MOUSEWHEEL;
}

// The user's input, wherever it was meant to go, goes to the popup; client
// points are moved into its client area.
void redirect(HWND popup, MSG& message)
{
    if (isClientMouseMessage(message.message)) {
        POINT point{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
        MapWindowPoints(message.hwnd, popup, &point, 1);
        message.lParam = MAKELPARAM(point.x, point.y);
        message.hwnd = popup;
    } else if (goesToPopupUnchanged(message.message)) {
        message.hwnd = popup;
    }
}

} // namespace

ComboHelperWnd::ComboHelperWnd(ComboBox& owner) : m_owner(&owner)
{
    auto root = std::make_unique<Grid>();
    root->setTextAttr(AttrKeys::style, kBackgroundStyle);
    auto list = std::make_unique<ListBox>();
    list->setRectAttr(AttrKeys::margin, kFrame, kFrame, kFrame, kFrame);
    list->setIntAttr(AttrKeys::itemHeight, kItemHeight);
    // After the list's own handlers: they see the arrow keys first.
    list->addHandler(EventId::LButtonUp, this, Delegate::forEvent<&ComboHelperWnd::onListLButtonUp>());
    list->addHandler(EventId::KeyDown, this, Delegate::forEvent<&ComboHelperWnd::onListKeyDown>());
    m_list = static_cast<ListBox*>(root->addChild(std::move(list)));
    setRoot(std::move(root));
}

ComboHelperWnd* ComboHelperWnd::createFor(ComboBox& owner)
{
    std::unique_ptr<ComboHelperWnd> popup(new ComboHelperWnd(owner));
    if (!popup->create(WS_EX_TOOLWINDOW, WS_POPUP, 0, 0, 1, 1, nullptr))
        return nullptr;
    // The window owns it now.
    return popup.release();
}

ComboHelperWnd::~ComboHelperWnd()
{
    if (m_loop)
        m_loop->destroyed = true;
    if (m_owner)
        m_owner->forgetPopup();
}

LRESULT ComboHelperWnd::windowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ACTIVATE:
        // The list never loses its focus inside the window (see below); the
        // window takes the keyboard back. A click brings its own focus.
        if (LOWORD(wParam) == WA_ACTIVE)
            SetFocus(hwnd());
        return 0;
    case WM_KILLFOCUS:
        // The loop brings the keys here wherever they go, so the list keeps
        // its focus meanwhile.
        return 0;
    case WM_CLOSE:
        // Closes the list only: the window lives as long as its combo.
        setDone();
        return 0;
    default:
        return WindowImpl::windowProc(message, wParam, lParam);
    }
}

void ComboHelperWnd::open(const RECT& area, bool downward, std::wstring_view current, int dpi)
{
    useDpi(dpi);
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    root()->measure(width, height);
    root()->arrange(0, 0, width, height);
    selectItemWithText(current);
    MoveWindow(hwnd(), area.left, area.top, width, height, TRUE);
    m_openedDownward = downward;
    const DWORD direction = downward ? AW_VER_POSITIVE : AW_VER_NEGATIVE;
    // Without the animation the window simply appears.
    if (!AnimateWindow(hwnd(), kSlideMilliseconds, AW_SLIDE | AW_ACTIVATE | direction))
        ShowWindow(hwnd(), SW_SHOW);
    setFocus(m_list);
}

void ComboHelperWnd::selectItemWithText(std::wstring_view text)
{
    Control* match = nullptr;
    for (Control* item = m_list->items().firstChild(); item && !match; item = item->next()) {
        std::wstring_view itemText;
        if (item->findTextAttr(AttrKeys::text, itemText) && itemText == text)
            match = item;
    }
    m_list->setSelected(match);
}

bool ComboHelperWnd::runLoop()
{
    LoopState state;
    m_loop = &state;
    m_done = false;
    const HWND self = hwnd();
    MSG message{};
    bool quit = false;
    // The end is looked at before each message is taken, so that no message
    // is taken and then dropped. Any message may destroy the window, even
    // while it is being taken (a hook, a sent message).
    while (!state.destroyed && !m_done && GetActiveWindow() == self) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            quit = got == 0;
            break;
        }
        if (!state.destroyed)
            redirect(self, message);
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // The outer loop must end too.
    if (quit)
        PostQuitMessage(int(message.wParam));
    if (state.destroyed)
        return false;
    m_loop = nullptr;
    return true;
}

void ComboHelperWnd::close(HWND activate)
{
    // Handlers of the activation may destroy this window.
    const HWND self = hwnd();
    if (activate && GetActiveWindow() == self)
        SetActiveWindow(activate);
    SetWindowPos(self, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
}

void ComboHelperWnd::pick()
{
    Event picked{EventId::Notify, EventRouting::Direct};
    m_list->raiseEvent(picked);
}

Control* ComboHelperWnd::itemAt(LPARAM clientPoint) const
{
    const POINT point{GET_X_LPARAM(clientPoint), GET_Y_LPARAM(clientPoint)};
    for (Control* item = m_list->items().firstChild(); item; item = item->next()) {
        RECT area;
        if (item->windowRect(area) && PtInRect(&area, point))
            return item;
    }
    return nullptr;
}

// A release over an item picks it, whether the press was there too or the
// mouse was dragged there from the combo.
void ComboHelperWnd::onListLButtonUp(Control*, Event* event)
{
    Control* item = itemAt(event->lParam);
    if (!item)
        return;
    event->result = 1;
    m_list->setSelected(item);
    pick();
}

void ComboHelperWnd::onListKeyDown(Control*, Event* event)
{
    switch (event->wParam) {
    case VK_RETURN:
        event->result = 1;
        if (m_list->selectedItem())
            pick();
        else
            setDone();
        return;
    case VK_ESCAPE:
        event->result = 1;
        setDone();
        return;
    case VK_UP:
    case VK_DOWN:
        // The list moves a selection it has; without one, start at the top.
        if (!m_list->selectedItem()) {
            event->result = 1;
            m_list->setSelected(m_list->items().firstChild());
        }
        return;
    default:
        return;
    }
}
