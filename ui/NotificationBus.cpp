/*
 * Keeps delegate lists by message id and runs the matching list for an event. Subscribing files
 * under the one fixed id, whereas notifying looks up the id the event carries.
 */
#include "ui/NotificationBus.h"

#include "ui/DelegateCollector.h"

NotificationBus::~NotificationBus()
{
    for (auto& [id, delegates] : m_subscribers)
        delegates.clear();
}

void NotificationBus::subscribe(void* object, DelegateFunction function)
{
    m_subscribers[kMessageId].add(object, function);
}

void NotificationBus::unsubscribe(const void* object, DelegateFunction function)
{
    // Uses find rather than indexing, so unsubscribing does not create an empty list.
    const auto list = m_subscribers.find(kMessageId);
    if (list != m_subscribers.end())
        list->second.removeFirst(object, function);
}

void NotificationBus::notify(Event& event)
{
    const auto list = m_subscribers.find(event.id);
    if (list == m_subscribers.end())
        return;
    DelegateCollector collector;
    list->second.collectInto(collector, false);
    collector.invoke(nullptr, event, event.routing == EventRouting::Preview, [] { return true; });
}
