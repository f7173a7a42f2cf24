/*
 * Lets a control tree run without a native window. Forgotten controls, invalidated rectangles and
 * flush requests pile up in call order, focus keeps just the latest control, and the size, dpi and
 * cursor position that controls read are plain fields a test can change.
 */
#pragma once
// A stand-in for the window host: records what the control tree asks of it.

#include "ui/ControlIdMap.h"
#include "ui/IControlWindow.h"

#include <vector>

class FakeControlWindow : public IControlWindow {
public:
    ControlIdMap& idMap() override { return m_idMap; }
    int dpi() const override { return screenDpi; }
    // Keeps only the address, which must not be dereferenced once the control is gone.
    void forget(Control& control) override { forgotten.push_back(&control); }
    RECT clientRect() const override { return client; }
    POINT cursorClientPos() const override { return cursor; }
    void invalidateRect(const RECT& rect) override { invalidated.push_back(rect); }
    void requestFlush(bool now) override { flushes.push_back(now); }
    // The client area acts as if it began at the screen's origin.
    POINT clientToScreen(POINT point) const override { return point; }
    void setFocus(Control* control) override { focus = control; }
    void setCaretSize(int, int) override {}
    void showCaret(int, int) override {}
    void hideCaret() override {}
    void refreshHover() override {}
    void setCursor(LPCWSTR) override {}
    void announceValueChange(const Control&) override {}
    void runMoveLoop() override {}
    bool copyToClipboard(std::wstring_view) override { return false; }
    std::optional<std::wstring> clipboardText(size_t) override { return std::nullopt; }
    HWND nativeWindow() const override { return nullptr; }

    // Stays as it is until a test assigns it; nothing here follows a resize.
    RECT client{0, 0, 645, 400};
    int screenDpi = 96;
    POINT cursor{0, 0};
    std::vector<Control*> forgotten;
    std::vector<RECT> invalidated;
    std::vector<bool> flushes;
    Control* focus = nullptr;

private:
    ControlIdMap m_idMap;
};
