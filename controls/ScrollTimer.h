#pragma once
// Repeats a held arrow or track press of its scroll bar.

#include "ui/Timer.h"

class ScrollBar;

class ScrollTimer : public Timer {
public:
    static constexpr UINT kInterval = 100;

    explicit ScrollTimer(ScrollBar& owner) : Timer(kInterval), m_owner(owner) {}

    void onTimer() override;

private:
    ScrollBar& m_owner;
};
