#pragma once
// What the slider style needs from a slider: its thumb rectangle, relative
// to the slider's own top-left corner.

#include <windows.h>

class SliderParts {
public:
    virtual ~SliderParts() = default;
    virtual RECT thumbRect() const = 0;
};
