#pragma once
// The skinned window: a borderless top-level window whose client area a
// control tree draws, through a back buffer, either in WM_PAINT or, for a
// layered window, by pushing the whole buffer with UpdateLayeredWindow once
// per flush. It owns the tree's root, sizes itself from the layout, turns
// mouse and keyboard messages into control events (capture, focus, hover),
// shows tooltips and draws a blinking text caret.
//
// Handlers may change or destroy parts of the tree while an event runs; every
// step after raising an event checks that its control is still live.

#include "ui/AttrKey.h"
#include "ui/window/CDropTarget.h"
#include "ui/ControlIdMap.h"
#include "ui/ControlRef.h"
#include "ui/window/DirtyRectList.h"
#include "ui/IControlWindow.h"
#include "markup/graphics/OffscreenSurface.h"
#include "runtime/UniqueHandle.h"
#include "ui/window/WindowBase.h"
#include "ui/window/WindowTimer.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class Control;

class WindowImpl : public WindowBase, public CDropTarget, public IControlWindow {
public:
    // Sent or posted after invalidating: paint what is pending.
    static constexpr UINT kFlushMessage = WM_USER + 1;
    static constexpr COLORREF kCaretColour = 0x5A5A5A;
    // The system command that moves a window with the mouse, as a drag on
    // its caption would.
    static constexpr WPARAM kDragMoveCommand = SC_MOVE | HTCAPTION;

    WindowImpl();
    ~WindowImpl() override;

    // Before create: WM_CREATE attaches this tree and sizes the window by it.
    void setRoot(std::unique_ptr<Control> root);
    Control* root() const { return m_root.get(); }

    // Before create.
    void setLayered(bool layered) { m_layered = layered; }
    void setAlpha(BYTE alpha) { m_alpha = alpha; }
    void setPerPixelAlpha(bool perPixel) { m_perPixelAlpha = perPixel; }
    bool layered() const { return m_layered; }

    // The root's "initSize", or what it asks for when offered 1024 by 768;
    // the window takes that size and keeps its position.
    void updateLayout();

    // Focus and capture.
    void releaseCapture();
    Control* focusControl() const { return m_focusControl; }
    Control* savedFocus() const { return m_savedFocus; }
    Control* captureControl() const { return m_captureControl; }
    Control* hoverControl() const { return m_hoverControl; }

    // Tab and Shift+Tab: the next or previous tab stop of what is shown.
    void moveFocus(bool backwards);

    // IControlWindow
    ControlIdMap& idMap() override { return m_idMap; }
    int dpi() const override { return m_dpi; }
    void forget(Control& control) override;
    RECT clientRect() const override;
    POINT cursorClientPos() const override;
    POINT clientToScreen(POINT point) const override;
    void invalidateRect(const RECT& rect) override;
    void requestFlush(bool now) override;
    void setFocus(Control* control) override;
    void setCaretSize(int width, int height) override;
    void showCaret(int x, int y) override;
    void hideCaret() override;
    void refreshHover() override;
    void setCursor(LPCWSTR systemCursor) override;
    void announceValueChange(const Control& control) override;
    void runMoveLoop() override;
    bool copyToClipboard(std::wstring_view text) override;
    std::optional<std::wstring> clipboardText(size_t maxChars) override;
    HWND nativeWindow() const override { return hwnd(); }

    // The window as a whole, in screen coordinates.
    RECT screenRect() const;
    // Moves the window; size and z-order stay.
    void moveTo(int x, int y);
    // Centres the window on the screen, lifted a little above the middle.
    void centerWindow();
    void setTitle(std::wstring_view title);
    // The small and the large icon alike.
    void setIcon(HICON icon);
    // ShowWindow's `command` (SW_SHOW, SW_HIDE, ...).
    void show(int command);
    // A message box owned by this window and centred over it; MessageBox's
    // result.
    int showMessageBox(std::wstring_view text, std::wstring_view caption, UINT type);
    // The folder that the user picks in the system's folder browser, with
    // `title` above its tree, centred over this window; nothing when
    // cancelled.
    std::optional<std::wstring> browseForFolder(std::wstring_view title);

    // The window host of the window that `control` is attached to; null when
    // it has none or another kind of window.
    static WindowImpl* hosting(const Control& control);

    // Layered: repaints the dirty rectangles and pushes the buffer to the
    // screen (nothing when none is dirty). Otherwise delivers pending paint.
    void flush();
    std::span<const RECT> dirtyRects() const { return m_dirtyRects.rects(); }

    void showTooltip(std::wstring_view text);
    void hideTooltip();
    HWND tooltipWindow() const { return m_tooltipWindow.get(); }

    // One blink: shows a hidden caret, hides a shown one.
    void toggleCaret();
    bool caretVisible() const { return m_caretVisible; }
    RECT caretRect() const { return {m_caretX, m_caretY, m_caretX + m_caretWidth, m_caretY + m_caretHeight}; }
    bool caretBlinking() const { return m_caretTimer.active(); }

    // The live control with that "id" attribute, or null.
    Control* findControl(int32_t id) const { return m_idMap.find(id); }

protected:
    LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The steps that subclasses run around their own handling.
    LRESULT onCreate();
    void onSize(WPARAM wParam, LPARAM lParam);
    void onShowWindow(WPARAM wParam);
    // Escape, Alt+F4 and the task bar's close press the shown cancel button.
    void onCloseRequest() override;
    // Lays out and paints at `dpi` from the next layout on, for a pop-up that
    // follows its owner's DPI rather than its own screen's.
    void useDpi(int dpi) { m_dpi = dpi; }

    void onDragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
    void onDragOver(DWORD keyState, POINTL point, DWORD* effect) override;
    void onDragLeave() override;
    void onDrop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
    HWND dropWindow() const override { return hwnd(); }

private:
    void onDestroy();
    // A move to a screen of another DPI: the suggested rectangle, then the
    // layout at the new DPI.
    void onDpiChanged(WPARAM wParam, LPARAM lParam);
    void onPaint();
    void onPrintClient(HDC hdc, LPARAM options);
    void paintInto(HDC hdc, const RECT& clip);
    void drawCaret(HDC hdc) const;
    void invalidateCaret();
    void applyRoundCorner(int width, int height);
    // Made when the first tip shows: loading the common controls would
    // hold up the window's first paint.
    void createTooltip();
    LRESULT onNotify(LPARAM lParam);
    void onImeStartComposition();

    // Input routing.
    Control* controlAt(LPARAM lParam) const;
    Control* enabledControlAt(LPARAM lParam) const;
    LPARAM cursorLParam() const;
    void onLButtonDown(WPARAM wParam, LPARAM lParam);
    void onLButtonUp(WPARAM wParam, LPARAM lParam);
    // A press or release that never captures: preview, then bubble.
    void onButton(int32_t previewId, int32_t eventId, WPARAM wParam, LPARAM lParam);
    void onDoubleClick(UINT message, WPARAM wParam, LPARAM lParam);
    void onMouseWheel(WPARAM wParam, LPARAM lParam);
    void onMouseMove(WPARAM wParam, LPARAM lParam);
    void onMouseLeave(WPARAM wParam, LPARAM lParam);
    void onMouseHover(LPARAM lParam);
    bool onSetCursor();
    // Raises the key events on the focused control; true when one took the key.
    bool onKey(int32_t previewId, int32_t eventId, WPARAM wParam, LPARAM lParam);
    // The keys of a dialog that no control took: Space, Enter and Escape.
    void onDialogKey(WPARAM key, LPARAM lParam);
    // Presses the shown control marked with `key`, if there is one.
    void pressMarked(AttrKey key);
    void onKillFocus();
    void onCaptureChanged();
    void trackMouse();
    void changeHover(Control* control, WPARAM wParam, LPARAM lParam);
    // Sets or clears Hover on each control still live, with MouseEnter or
    // MouseLeave.
    void sendHoverChange(const std::vector<ControlRef>& controls, bool entered, WPARAM wParam, LPARAM lParam);
    void sendDragEvent(int32_t eventId, DWORD keyState, POINTL point, DWORD* effect, IDataObject* data);

    std::unique_ptr<Control> m_root;
    Control* m_captureControl = nullptr;
    Control* m_focusControl = nullptr;
    Control* m_savedFocus = nullptr;
    Control* m_hoverControl = nullptr;
    // The hovered control and its ancestors, innermost first. It grows with
    // the tree's depth rather than cutting deep trees short.
    std::vector<Control*> m_hoverChain;
    bool m_trackingMouse = false;

    OffscreenSurface m_backBuffer;
    UniqueWindow m_tooltipWindow;
    TTTOOLINFOW m_toolInfo{};
    std::wstring m_tooltipText;
    ControlIdMap m_idMap;
    Control* m_dropControl = nullptr;

    int m_caretX = 0;
    int m_caretY = 0;
    int m_caretWidth = 1;
    int m_caretHeight = 0;
    bool m_caretVisible = false;
    WindowTimer m_caretTimer;

    int m_dpi = 96;
    bool m_layered = false;
    BYTE m_alpha = 255;
    bool m_perPixelAlpha = true;
    DirtyRectList m_dirtyRects;
};
