#pragma once
// Real mouse and keyboard input through the X display, as a person gives it:
// xdotool is a Unix program, which Wine starts through CreateProcess. Each
// call returns once xdotool has sent its events (it reports its end through
// a marker file, since Wine gives no handle for a Unix process). Points are
// screen coordinates, which are the display's (no window manager, no virtual
// desktop).

#include <windows.h>

#include <string>

class XdoInput {
public:
    static bool moveTo(POINT screen);
    // Moves there, then presses and releases the left button.
    static bool click(POINT screen);
    // Types `text` character by character. Text outside ASCII goes through
    // SendInput as Unicode keystrokes instead: xdotool types such characters
    // by remapping a spare key for each, and Wine now and then reads the key
    // after the mapping changed again, which drops the character.
    static bool type(const std::wstring& text);
    // Presses one key or chord by X key name: "Return", "BackSpace", "ctrl+a".
    static bool key(const std::string& keys);

    // Runs xdotool with `arguments` (already quoted for the shell) and waits
    // until it has ended; true when it ended with status 0.
    static bool run(const std::string& arguments);
};
