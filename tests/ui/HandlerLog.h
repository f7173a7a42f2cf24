#pragma once
// Event handlers for tests that note, in order, who ran, for which event and
// sender, and may act (consume, remove others, destroy controls) when they do.

#include "ui/Control.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class HandlerLog {
public:
    struct Call {
        std::string handler;
        Control* sender;
        int32_t eventId;
    };

    class Handler {
    public:
        Handler(HandlerLog& log, std::string name, std::function<void(Control*, Event*)> action)
            : m_log(log), m_name(std::move(name)), m_action(std::move(action))
        {
        }
        void onEvent(Control* sender, Event* event);
        DelegateFunction function() const { return Delegate::forEvent<&Handler::onEvent>(); }

    private:
        HandlerLog& m_log;
        std::string m_name;
        std::function<void(Control*, Event*)> m_action;
    };

    // Adds a new handler `name` for `eventId` on `control`.
    Handler& add(Control& control, int32_t eventId, std::string name,
                 std::function<void(Control*, Event*)> action = {});
    static void remove(Control& control, int32_t eventId, Handler& handler);

    std::vector<std::string> names() const;
    std::vector<Call> calls;

private:
    std::deque<Handler> m_handlers;
};
