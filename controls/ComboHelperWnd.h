#pragma once
// The drop-down window of a ComboBox: a plain (not layered) top-level tool
// window holding a ListBox of 24-pixel items on the "ComboDropped_Bkgnd.xml"
// background. While it is open its loop routes the thread's mouse and
// keyboard input to it. A release over an item or Enter picks: the list
// raises Notify, which its combo answers. Escape, a close request, a quit
// message or the window losing activation (a click elsewhere) close it
// without a pick.
//
// The combo owns the window and destroys it with itself; should the window
// go first, the combo is told.

#include "ui/Event.h"
#include "ui/window/WindowImpl.h"

#include <string_view>

class ComboBox;
class ListBox;

class ComboHelperWnd : public WindowImpl {
public:
    static constexpr int kItemHeight = 24;
    static constexpr int kMaxRows = 6;
    // The list's margin on each side.
    static constexpr int kFrame = 2;
    static constexpr UINT kSlideMilliseconds = 100;
    static constexpr std::wstring_view kBackgroundStyle = L"ComboDropped_Bkgnd.xml";

    // The hidden window at (0, 0), 1 by 1, without owner; null when no
    // window could be made.
    static ComboHelperWnd* createFor(ComboBox& owner);
    ~ComboHelperWnd() override;

    ComboBox* owner() const { return m_owner; }
    // The owner is being destroyed and takes the window with it.
    void forgetOwner() { m_owner = nullptr; }
    ListBox& list() const { return *m_list; }
    bool openedDownward() const { return m_openedDownward; }
    bool isOpen() const { return m_loop != nullptr; }

    // Lays the list out for `area` (screen), selects the item that reads
    // `current` (none if none does) and slides the window open from the
    // combo's edge, active, with the list holding the focus.
    void open(const RECT& area, bool downward, std::wstring_view current, int dpi);
    // Runs until the list is done with, or the window stops being active.
    // False when the window was destroyed meanwhile: then nothing of it, nor
    // perhaps of its owner, may be touched any more.
    bool runLoop();
    // Hides the window, first handing the activation back to `activate`
    // when the window still has it.
    void close(HWND activate);
    // Ends the loop once the message being handled is done.
    void setDone() { m_done = true; }

protected:
    LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // On the stack of runLoop; says so when the window is destroyed under it.
    struct LoopState {
        bool destroyed = false;
    };

    explicit ComboHelperWnd(ComboBox& owner);

    void selectItemWithText(std::wstring_view text);
    void pick();
    Control* itemAt(LPARAM clientPoint) const;

    void onListLButtonUp(Control* sender, Event* event);
    void onListKeyDown(Control* sender, Event* event);

    ComboBox* m_owner;
    ListBox* m_list = nullptr;
    bool m_done = false;
    bool m_openedDownward = true;
    LoopState* m_loop = nullptr;
};
