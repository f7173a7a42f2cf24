/*
 * Numbers the events that handlers and scripts tell apart. Where an event has a Prev form, that id
 * is exactly one below its plain partner, as with 4 and 5 for key down.
 */
#pragma once
// Event ids. Scripts use the same numbers: they must not change.

#include <cstdint>

struct EventId {
    enum : int32_t {
        Attached = 0,
        Detached = 1,
        GotFocus = 2,
        LostFocus = 3,
        PrevKeyDown = 4,
        KeyDown = 5,
        PrevKeyUp = 6,
        KeyUp = 7,
        PrevKeyPress = 8,
        KeyPress = 9,
        GotCapture = 10,
        LostCapture = 11,
        PrevLButtonDown = 12,
        LButtonDown = 13,
        PrevLButtonUp = 14,
        LButtonUp = 15,
        PrevRButtonDown = 16,
        RButtonDown = 17,
        PrevRButtonUp = 18,
        RButtonUp = 19,
        LButtonDbClick = 20,
        RButtonDbClick = 21,
        PrevMouseWheel = 22,
        MouseWheel = 23,
        // The numbering skips 24 here and 29 before Click. The explicit values keep those gaps, so
        // later ids do not shift.
        MouseMove = 25,
        MouseEnter = 26,
        MouseLeave = 27,
        QueryCursor = 28,
        Click = 30,
        ValueChange = 31,
        Notify = 32,
        DragEnter = 33,
        DragOver = 34,
        DragLeave = 35,
        Drop = 36,
    };
};
