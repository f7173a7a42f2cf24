/*
 * Registers logging handlers on controls and appends an entry to calls for each run.
 */
#include "tests/ui/HandlerLog.h"

void HandlerLog::Handler::onEvent(Control* sender, Event* event)
{
    // Noted before the action runs, because the action may destroy the sender or trigger further
    // handlers, whose entries then follow this one.
    m_log.calls.push_back({m_name, sender, event->id});
    if (m_action)
        m_action(sender, event);
}

HandlerLog::Handler& HandlerLog::add(Control& control, int32_t eventId, std::string name,
                                     std::function<void(Control*, Event*)> action)
{
    // The control keeps this address; emplace_back on a deque never moves existing elements, so
    // earlier registrations stay valid.
    Handler& handler = m_handlers.emplace_back(*this, std::move(name), std::move(action));
    control.addHandler(eventId, &handler, handler.function());
    return handler;
}

void HandlerLog::remove(Control& control, int32_t eventId, Handler& handler)
{
    control.removeHandler(eventId, &handler, handler.function());
}

std::vector<std::string> HandlerLog::names() const
{
    std::vector<std::string> result;
    for (const Call& call : calls)
        result.push_back(call.handler);
    return result;
}
