#pragma once
// The caret's blink timer: each tick shows or hides the owner's caret.

#include "ui/Timer.h"

class WindowImpl;

class WindowTimer : public Timer {
public:
    WindowTimer(WindowImpl& owner, UINT interval) : Timer(interval), m_owner(owner) {}

    void onTimer() override;

private:
    WindowImpl& m_owner;
};
