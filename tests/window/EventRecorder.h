#pragma once
// Notes the events that watched controls receive, in order, as
// "<control> <event> <routing>" (key events add their key code), and waits
// for expected ones while pumping messages.

#include "ui/Control.h"

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class EventRecorder {
public:
    ~EventRecorder();

    void watch(Control& control, const std::string& name, std::initializer_list<int32_t> eventIds);
    // Runs `action` on each `eventId` that reaches `control` (added now, so
    // after the handlers added before).
    void act(Control& control, int32_t eventId, std::function<void(Event&)> action);
    // True when `entry` was recorded (now or within the wait).
    bool waitFor(const std::string& entry);
    bool contains(const std::string& entry) const;
    // Entries from `from` on, runs of the same entry shown once.
    std::vector<std::string> collapsed(size_t from = 0) const;
    void clear() { entries.clear(); }

    std::vector<std::string> entries;

private:
    struct Watch {
        EventRecorder* recorder;
        std::string name;
        void onEvent(Control* sender, Event* event);
    };
    struct Action {
        std::function<void(Event&)> action;
        void onEvent(Control*, Event* event) { action(*event); }
    };
    std::deque<Watch> m_watches;
    std::deque<Action> m_actions;
};
