/*
 * Answers another process's message box with a real mouse click and measures whether a box is
 * centred over its owner.
 */
#include "tests/e2e/ForeignBox.h"

#include "tests/e2e/ScreenWindow.h"
#include "tests/e2e/XdoInput.h"

#include <cstdlib>

bool ForeignBox::answer(const ForeignDialog& box, int id)
{
    HWND button = GetDlgItem(box.window(), id);
    RECT rect{};
    // A missing or hidden button ends the call before any click is made.
    if (!button || !IsWindowVisible(button) || !GetWindowRect(button, &rect))
        return false;
    const POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    return XdoInput::click(centre) && ScreenWindow(box.window()).waitUntilGone(10000);
}

bool ForeignBox::centredOver(const ForeignDialog& box, HWND owner)
{
    RECT placed{}, over{};
    if (!GetWindowRect(box.window(), &placed) || !GetWindowRect(owner, &over))
        return false;
    // Sums of opposite edges: twice the centres.
    const auto within = [](LONG a, LONG b) { return std::abs(a - b) <= 2 * 2; };
    // Spans 0 to 100 and 3 to 101 give sums of 100 and 104; the difference of 4 passes, as the
    // centres are 2 apart.
    return within(placed.left + placed.right, over.left + over.right)
        && within(placed.top + placed.bottom, over.top + over.bottom);
}
