/*
 * Sends input one SendInput record at a time. Only cursor moves wait for their effect, pumping
 * messages until the system reports the target position; buttons, wheel and keys return once they
 * are sent, so callers wait for the result themselves. A click moves first, so its press lands on
 * the target.
 */
#include "tests/window/RealInput.h"

#include "tests/support/MessagePump.h"

#include <cstdint>

namespace {

// Normalised so that any of the usual conversions back to pixels (scaling
// by 65535 or 65536, truncating or rounding) lands on the pixel itself.
LONG normalised(LONG pixel, int extent)
{
    // Rounds up. Pixel 1 of 800 is 81.92 and becomes 82, which scales back to 1.001; rounded down,
    // 81 would give 0.99 and truncate to pixel 0.
    return LONG(((int64_t(pixel) << 16) + extent - 1) / extent);
}

void sendMouse(DWORD flags, LONG dx = 0, LONG dy = 0, DWORD data = 0)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.mouseData = data;
    input.mi.dx = dx;
    input.mi.dy = dy;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof(input));
}

void sendKey(WORD virtualKey, DWORD flags)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = WORD(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = flags;
    SendInput(1, &input, sizeof(input));
}

} // namespace

bool RealInput::moveTo(POINT point)
{
    sendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, normalised(point.x, GetSystemMetrics(SM_CXSCREEN)),
              normalised(point.y, GetSystemMetrics(SM_CYSCREEN)));
    return TestSupport::pumpUntil([&] {
        POINT cursor{};
        GetCursorPos(&cursor);
        return cursor.x == point.x && cursor.y == point.y;
    });
}

bool RealInput::restUntil(POINT point, const std::function<bool()>& shown)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        moveTo({point.x + 1, point.y});
        moveTo(point);
        if (TestSupport::pumpUntil(shown, 2000))
            return true;
    }
    return false;
}

void RealInput::leftDown()
{
    sendMouse(MOUSEEVENTF_LEFTDOWN);
}

void RealInput::leftUp()
{
    sendMouse(MOUSEEVENTF_LEFTUP);
}

void RealInput::click(POINT point)
{
    moveTo(point);
    leftDown();
    leftUp();
}

void RealInput::doubleClick(POINT point)
{
    click(point);
    // No move in between: the system makes a double click only of presses close together in place
    // and time.
    leftDown();
    leftUp();
}

void RealInput::wheel(int delta)
{
    sendMouse(MOUSEEVENTF_WHEEL, 0, 0, DWORD(delta));
}

void RealInput::keyDown(WORD virtualKey)
{
    sendKey(virtualKey, 0);
}

void RealInput::keyUp(WORD virtualKey)
{
    sendKey(virtualKey, KEYEVENTF_KEYUP);
}

void RealInput::key(WORD virtualKey)
{
    keyDown(virtualKey);
    keyUp(virtualKey);
}
