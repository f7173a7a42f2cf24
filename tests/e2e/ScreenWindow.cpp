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
    return condition();
}

bool ScreenWindow::waitUntilGone(DWORD timeoutMs) const
{
    return TestSupport::pumpUntil([&] { return !exists() || !visible(); }, timeoutMs);
}
