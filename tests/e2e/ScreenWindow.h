#pragma once
// A top-level window seen from outside its process: points given relative to
// its top-left corner (as a layout places controls), real clicks on them, its
// texts.

#include <windows.h>

#include <functional>
#include <string>

class ScreenWindow {
public:
    explicit ScreenWindow(HWND window) : m_window(window) {}

    HWND hwnd() const { return m_window; }
    bool exists() const { return IsWindow(m_window) != FALSE; }
    bool visible() const { return IsWindowVisible(m_window) != FALSE; }
    RECT rect() const;
    std::wstring title() const;
    // The screen point at `offset` from the window's top-left corner.
    POINT screenPoint(POINT offset) const;
    // A real click at `offset` from the window's top-left corner.
    bool click(POINT offset) const;
    // Rests the mouse at `offset` (moved off and back so that the window sees
    // a move) until `condition` holds.
    bool hoverUntil(POINT offset, const std::function<bool()>& condition, DWORD timeoutMs = 10000) const;
    bool waitUntilGone(DWORD timeoutMs = 30000) const;
    // Drags the window by `by` with the left button held at `grip` (from its
    // top-left corner), resting at each end until the window has followed;
    // true once it is there and the button is up.
    bool dragBy(POINT grip, POINT by) const;

private:
    HWND m_window;
};
