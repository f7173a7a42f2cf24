/*
 * Subscribes to the notification bus and turns each event into a parsed WorkerMessage. The text
 * comes in through the event's wParam and the answer goes back through its lParam.
 */
#include "tests/worker/WindowStandIn.h"

#include "ui/Event.h"
#include "ui/UiSystem.h"

WindowStandIn::WindowStandIn(Answer answer) : m_answer(std::move(answer))
{
    UiSystem::subscribe(this, onMessage);
}

WindowStandIn::~WindowStandIn()
{
    UiSystem::unsubscribe(this, onMessage);
}

// Returns copies in order of arrival.
std::vector<WorkerMessage> WindowStandIn::withCode(int code) const
{
    std::vector<WorkerMessage> found;
    for (const WorkerMessage& message : m_messages)
        if (message.code == code)
            found.push_back(message);
    return found;
}

void WindowStandIn::onMessage(void* self, uintptr_t, uintptr_t eventAddress)
{
    auto* window = static_cast<WindowStandIn*>(self);
    auto* event = reinterpret_cast<Event*>(eventAddress);
    window->m_messages.push_back(WorkerMessage::parse(reinterpret_cast<const char*>(event->wParam)));
    // The message is stored before it is answered, so an answer function that looks at messages()
    // finds it there.
    event->lParam = window->m_answer ? window->m_answer(window->m_messages.back()) : 1;
}
