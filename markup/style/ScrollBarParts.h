#pragma once
// What the scroll bar style needs from a scroll bar: the rectangles of its
// arrows and thumb, relative to its own top-left corner, and which of them
// the mouse is over or pressing.

#include <windows.h>

class ScrollBarParts {
public:
    struct Part {
        RECT rect{};
        bool hover = false;
        bool pressed = false;
    };

    virtual ~ScrollBarParts() = default;
    virtual Part upArrow() const = 0;
    virtual Part downArrow() const = 0;
    virtual Part thumb() const = 0;
};
