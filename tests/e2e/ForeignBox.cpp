#include "tests/e2e/ForeignBox.h"

#include "tests/e2e/ScreenWindow.h"
#include "tests/e2e/XdoInput.h"

bool ForeignBox::answer(const ForeignDialog& box, int id)
{
    HWND button = GetDlgItem(box.window(), id);
    RECT rect{};
    if (!button || !IsWindowVisible(button) || !GetWindowRect(button, &rect))
        return false;
    const POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    return XdoInput::click(centre) && ScreenWindow(box.window()).waitUntilGone(10000);
}
