#pragma once
// The window a control tree is attached to, as the tree sees it. The skinned
// window host implements it; controls reach their window through nothing
// else.

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class Control;
class ControlIdMap;

class IControlWindow {
public:
    virtual ~IControlWindow() = default;

    virtual ControlIdMap& idMap() = 0;
    // `control` leaves the window: release capture, focus, remembered focus
    // and hover where it is or contains them.
    virtual void forget(Control& control) = 0;

    // The DPI the window is shown at; markup sizes are scaled from 96 to it.
    virtual int dpi() const { return 96; }

    virtual RECT clientRect() const = 0;
    virtual POINT cursorClientPos() const = 0;
    virtual POINT clientToScreen(POINT point) const = 0;
    // Adds `rect` (client coordinates) to the invalid area.
    virtual void invalidateRect(const RECT& rect) = 0;
    // Asks for the invalid area to be painted: at once when `now`, else once
    // the posted request comes round.
    virtual void requestFlush(bool now) = 0;

    // Keyboard focus: `control` (or nothing, for null) gets the key events.
    virtual void setFocus(Control* control) = 0;

    // The text caret, drawn by the window: its size, then where it blinks
    // (client coordinates), until hidden.
    virtual void setCaretSize(int width, int height) = 0;
    virtual void showCaret(int x, int y) = 0;
    virtual void hideCaret() = 0;

    // Works out the hover again where the cursor now is, once the current
    // message is done: for content that moved under a still cursor.
    virtual void refreshHover() = 0;

    // The mouse pointer over the window until it next moves: one of the
    // system's (IDC_ARROW, IDC_IBEAM, IDC_HAND, ...). For QueryCursor
    // handlers.
    virtual void setCursor(LPCWSTR systemCursor) = 0;

    // Tells assistive tools that `control`'s value has changed.
    virtual void announceValueChange(const Control& control) = 0;

    // Moves the window with the mouse until the button is released. The
    // tree may have changed by the time it returns.
    virtual void runMoveLoop() = 0;

    // Unicode text on the system clipboard, with this window as its owner.
    virtual bool copyToClipboard(std::wstring_view text) = 0;
    virtual std::optional<std::wstring> clipboardText(size_t maxChars) = 0;

    // The native window, for the two controls that hand it to the system:
    // the web browser (the host of its embedded page) and the combo box (the
    // owner of its pop-up). Every other need has its method above.
    virtual HWND nativeWindow() const = 0;
};
