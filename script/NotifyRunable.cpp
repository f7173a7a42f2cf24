/*
 * Carries a worker's text to the UI thread and the answer back: send() posts a shared runnable and
 * waits on its event, which run() sets once the answer is stored.
 */
#include "script/NotifyRunable.h"

#include "ui/Event.h"
#include "runtime/RunableService.h"
#include "ui/UiSystem.h"

#include <memory>

namespace LuaWork {

int32_t NotifyRunable::send(std::string text)
{
    auto runable = std::make_shared<NotifyRunable>(std::move(text));
    if (!runable->m_answered)
        return 0;
    const HANDLE answered = runable->m_answered.get();
    if (!NvService::RunableService::postAndWait(runable, answered))
        return 0;
    return runable->m_result;
}

NotifyRunable::NotifyRunable(std::string text)
    : m_text(std::move(text)), m_answered(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
}

void NotifyRunable::run()
{
    Event event;
    event.id = kMessageId;
    event.routing = EventRouting::Direct;
    event.wParam = reinterpret_cast<WPARAM>(m_text.c_str());
    UiSystem::notify(event);
    m_result = int32_t(event.lParam);
    // Set last: the waiting worker reads m_result as soon as this wakes it.
    SetEvent(m_answered.get());
}

} // namespace LuaWork
