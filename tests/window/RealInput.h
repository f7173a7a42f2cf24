#pragma once
// Mouse and keyboard input through SendInput: it reaches windows through the
// system's input queue exactly like a user's.

#include <windows.h>

#include <functional>

class RealInput {
public:
    // Moves the cursor to `point` (screen) and waits until it is there.
    static bool moveTo(POINT point);
    // Rests the mouse at `point` until `shown` holds, nudging it by a pixel
    // and back now and then as a person would: a move that reached the
    // display before the window under it was there starts no hover.
    static bool restUntil(POINT point, const std::function<bool()>& shown);
    static void leftDown();
    static void leftUp();
    static void click(POINT point);
    static void doubleClick(POINT point);
    static void wheel(int delta);
    static void key(WORD virtualKey);
    static void keyDown(WORD virtualKey);
    static void keyUp(WORD virtualKey);
};
