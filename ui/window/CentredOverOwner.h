#pragma once
// While one lives, the first dialog (a message box, the folder picker) that
// this thread shows owned by `owner` comes up centred over the owner's
// window, kept inside the work area of the owner's screen; the system would
// centre it on the screen, or put it wherever it likes. Only its first
// activation moves it: where the person drags it afterwards, it stays.
// Scopes nest (a box shown from a task run inside another box's loop), the
// innermost placing its own box. A hidden or minimised owner leaves the
// dialog where the system puts it.

#include "runtime/UniqueHandle.h"

#include <windows.h>

class CentredOverOwner {
public:
    explicit CentredOverOwner(HWND owner);
    ~CentredOverOwner();
    CentredOverOwner(const CentredOverOwner&) = delete;
    CentredOverOwner& operator=(const CentredOverOwner&) = delete;

    // The top-left corner of a window of `size` centred over `owner` and
    // moved, as little as it takes, inside `workArea` (its top-left corner
    // first where it is larger).
    static POINT placement(const RECT& owner, SIZE size, const RECT& workArea);

private:
    static LRESULT CALLBACK onCbt(int code, WPARAM wParam, LPARAM lParam);
    void place(HWND dialog);

    HWND m_owner;
    bool m_placed = false;
    CentredOverOwner* m_outer;
    UniqueHook m_hook;
};
