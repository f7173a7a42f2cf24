/*
 * Observes a window of another process through its handle and acts on it with real mouse input.
 * Offsets become screen points by adding the window's current top-left corner, and XdoInput moves
 * or clicks there. The waiting methods pump messages until a condition holds or time runs out.
 */
#include "tests/e2e/ScreenWindow.h"

#include "tests/support/MessagePump.h"
#include "tests/e2e/XdoInput.h"

RECT ScreenWindow::rect() const
{
    RECT rect{};
    GetWindowRect(m_window, &rect);
    return rect;
}

std::wstring ScreenWindow::title() const
{
    wchar_t text[256] = {};
    DWORD_PTR copied = 0;
    // A plain SendMessage would block on a hung window. Without an answer in five seconds `copied`
    // stays 0 and the title is empty.
    SendMessageTimeoutW(m_window, WM_GETTEXT, 256, LPARAM(text), SMTO_ABORTIFHUNG, 5000, &copied);
    return std::wstring(text, copied);
}

POINT ScreenWindow::screenPoint(POINT offset) const
{
    const RECT r = rect();
    return {r.left + offset.x, r.top + offset.y};
}

bool ScreenWindow::click(POINT offset) const
{
    return XdoInput::click(screenPoint(offset));
}

bool ScreenWindow::hoverUntil(POINT offset, const std::function<bool()>& condition, DWORD timeoutMs) const
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    const POINT target = screenPoint(offset);
    while (GetTickCount64() < deadline) {
        if (!XdoInput::moveTo({target.x + 1, target.y + 1}) || !XdoInput::moveTo(target))
            return false;
        if (TestSupport::pumpUntil(condition, 500))
            return true;
    }
    // One last look after the deadline; with a timeout of 0 it is the only one.
    return condition();
}

bool ScreenWindow::waitUntilGone(DWORD timeoutMs) const
{
    // A window that is merely hidden counts as gone too.
    return TestSupport::pumpUntil([&] { return !exists() || !visible(); }, timeoutMs);
}

bool ScreenWindow::dragBy(POINT grip, POINT by) const
{
    const RECT start = rect();
    const POINT from = screenPoint(grip);
    // With the window at (100, 50), grip (10, 10) and by (30, 20), the mouse goes from (110, 60)
    // to (140, 80) and the window must arrive at (130, 70).
    const POINT to{from.x + by.x, from.y + by.y};
    const auto arrived = [&] {
        const RECT now = rect();
        return now.left == start.left + by.x && now.top == start.top + by.y;
    };
    if (!XdoInput::run("mousemove " + std::to_string(from.x) + " " + std::to_string(from.y) + " mousedown 1"))
        return false;
    // The move loop may miss the first moves after it starts: rest at the
    // end, nudging, until the window follows.
    const ULONGLONG deadline = GetTickCount64() + 20000;
    bool followed = false;
    while (!followed && GetTickCount64() < deadline
           && XdoInput::moveTo({to.x + 1, to.y + 1}) && XdoInput::moveTo(to))
        followed = TestSupport::pumpUntil(arrived, 500);
    // The button is released even when the window did not follow, or it would stay pressed for
    // whatever uses the mouse next.
    const bool released = XdoInput::run("mouseup 1");
    return followed && released && TestSupport::pumpUntil(arrived);
}
