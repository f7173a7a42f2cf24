/*
 * Connects window-less system timers to objects: start files the timer under its system id,
 * timerProc looks it up, and stop removes it.
 */
#include "ui/Timer.h"

#include <unordered_map>

namespace {

// System timer id -> timer, for the shared timer procedure.
std::unordered_map<UINT_PTR, Timer*>& runningTimers()
{
    static std::unordered_map<UINT_PTR, Timer*> timers;
    return timers;
}

} // namespace

Timer::~Timer()
{
    stop();
}

void Timer::start()
{
    if (m_active)
        return;
    const UINT_PTR id = SetTimer(nullptr, 0, m_interval, &Timer::timerProc);
    if (!id)
        return;
    m_timerId = id;
    m_active = true;
    runningTimers()[id] = this;
    // Comes last, so an onTimer that calls stop finds a registered timer to undo.
    onTimer();
}

void Timer::stop()
{
    if (!m_active)
        return;
    m_active = false;
    KillTimer(nullptr, m_timerId);
    runningTimers().erase(m_timerId);
}

void CALLBACK Timer::timerProc(HWND, UINT, UINT_PTR id, DWORD)
{
    // KillTimer leaves already posted WM_TIMER messages queued; their id may be gone.
    const auto found = runningTimers().find(id);
    if (found != runningTimers().end() && found->second->m_active)
        found->second->onTimer();
}
