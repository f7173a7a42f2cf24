#pragma once
// Runs test steps from inside whatever loop pumps messages (a modal loop,
// say): each step waits until its condition holds, polled on a short timer.

#include "Timer.h"

#include <deque>
#include <functional>

class StepTimer : public Timer {
public:
    StepTimer() : Timer(10) {}

    // `action` runs once `condition` holds and the steps before it have run.
    void then(std::function<bool()> condition, std::function<void()> action)
    {
        m_steps.push_back({std::move(condition), std::move(action)});
    }
    bool done() const { return m_steps.empty(); }

    void onTimer() override
    {
        while (!m_steps.empty() && m_steps.front().condition()) {
            const auto action = std::move(m_steps.front().action);
            m_steps.pop_front();
            action();
        }
    }

private:
    struct Step {
        std::function<bool()> condition;
        std::function<void()> action;
    };
    std::deque<Step> m_steps;
};
