#pragma once
// Runs test steps from inside whatever loop pumps messages (a modal loop,
// say): each step waits until its condition holds, polled on a short timer.

#include "ui/Timer.h"

#include <deque>
#include <functional>
#include <utility>

#include <windows.h>

class StepTimer : public Timer {
public:
    StepTimer() : Timer(10) {}

    // `action` runs once `condition` holds and the steps before it have run.
    void then(std::function<bool()> condition, std::function<void()> action)
    {
        m_steps.push_back({std::move(condition), std::move(action)});
    }
    // Should the timer still be running `timeoutMs` from now, `giveUp` runs
    // (once): what a step or the loop waits for may never come, and the
    // loop must then be ended rather than hang the test.
    void giveUpAfter(DWORD timeoutMs, std::function<void()> giveUp)
    {
        m_deadline = GetTickCount64() + timeoutMs;
        m_giveUp = std::move(giveUp);
    }
    bool done() const { return m_steps.empty(); }

    void onTimer() override
    {
        while (!m_steps.empty() && m_steps.front().condition()) {
            const auto action = std::move(m_steps.front().action);
            m_steps.pop_front();
            action();
        }
        if (m_giveUp && GetTickCount64() >= m_deadline)
            std::exchange(m_giveUp, nullptr)();
    }

private:
    struct Step {
        std::function<bool()> condition;
        std::function<void()> action;
    };
    std::deque<Step> m_steps;
    ULONGLONG m_deadline = 0;
    std::function<void()> m_giveUp;
};
