#pragma once
// Mouse and keyboard input through SendInput: it reaches windows through the
// system's input queue exactly like a user's.

#include <windows.h>

class RealInput {
public:
    // Moves the cursor to `point` (screen) and waits until it is there.
    static bool moveTo(POINT point);
    static void leftDown();
    static void leftUp();
    static void click(POINT point);
    static void doubleClick(POINT point);
    static void wheel(int delta);
    static void key(WORD virtualKey);
    static void keyDown(WORD virtualKey);
    static void keyUp(WORD virtualKey);
};
