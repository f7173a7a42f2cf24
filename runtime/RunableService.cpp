/*
 * Runs work items on the UI thread. Posting puts an item in a queue and sends the thread one
 * WM_NULL for it; the hook takes one item per such message and runs it, while a thread timer does
 * the same for delayed items. Worker handles go to a reaper thread that waits for them and closes
 * them. Where locks nest, the service lock is taken first and a queue lock second, and items run
 * with neither held. start must come first, as work handed over while the service is not running
 * is dropped.
 */
#include "runtime/RunableService.h"

#include "runtime/CriticalSection.h"
#include "runtime/UniqueHandle.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace NvService {

namespace {

constexpr UINT kIdleTimerMs = 500;
constexpr LONG kMinTimerMs = 10;
constexpr DWORD kReapIntervalMs = 10000;

struct TimedRunable {
    RunablePtr runable;
    DWORD dueTick;
};

// Process-wide state. The service lock guards the flag, the hook, the timer,
// the stop event and the thread list; the queues have their own locks.
struct ServiceState {
    CriticalSection serviceLock;
    CriticalSection queueLock;
    CriticalSection timedLock;
    bool running = false;
    DWORD uiThreadId = 0;
    HHOOK hook = nullptr;
    UINT_PTR timerId = 0;
    UniqueHandle stopEvent;
    UniqueHandle reaper;
    std::vector<HANDLE> workers;
    std::deque<RunablePtr> queue;
    std::deque<TimedRunable> timed;
};

ServiceState& state()
{
    static ServiceState s;
    return s;
}

// Signed difference, so that an overdue tick counts as "now" across wrap-around.
LONG ticksUntil(DWORD due, DWORD now)
{
    // With due 5 and now 0xFFFFFFFB the result is 10, although due is the smaller number.
    return LONG(due - now);
}

RunablePtr takeNextRunable()
{
    ServiceState& s = state();
    CriticalSectionLock lock(s.queueLock);
    if (s.queue.empty())
        return nullptr;
    // The item leaves the queue before it runs, so a message loop inside its run() cannot start it
    // a second time.
    RunablePtr next = std::move(s.queue.front());
    s.queue.pop_front();
    return next;
}

RunablePtr takeDueRunable()
{
    ServiceState& s = state();
    CriticalSectionLock lock(s.timedLock);
    if (s.timed.empty())
        return nullptr;
    const DWORD now = GetTickCount();
    RunablePtr due;
    if (ticksUntil(s.timed.front().dueTick, now) <= 0) {
        due = std::move(s.timed.front().runable);
        s.timed.pop_front();
    }
    // The next tick follows the new first entry: due in 3 ms gives 10, in 200 ms gives 200, in
    // 2000 ms gives 500.
    LONG elapse = kIdleTimerMs;
    if (!s.timed.empty())
        elapse = std::clamp<LONG>(ticksUntil(s.timed.front().dueTick, now), kMinTimerMs, kIdleTimerMs);
    SetTimer(nullptr, s.timerId, UINT(elapse), nullptr);
    return due;
}

LRESULT CALLBACK getMessageHook(int code, WPARAM wParam, LPARAM lParam)
{
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    // A message that is only peeked at reaches the hook too, and again when it is removed; acting
    // on PM_REMOVE alone runs one item per message.
    if (code == HC_ACTION && wParam == PM_REMOVE && msg->hwnd == nullptr) {
        if (msg->message == WM_NULL) {
            if (RunablePtr runable = takeNextRunable())
                runable->run();
            return 0;
        }
        if (msg->message == WM_TIMER && msg->wParam == state().timerId && state().timerId != 0) {
            if (RunablePtr runable = takeDueRunable())
                runable->run();
            return 0;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Takes the current handle list and waits for all of it, 64 at a time.
void reapWorkers()
{
    ServiceState& s = state();
    std::vector<HANDLE> handles;
    {
        // Held only for the swap, so new workers can be registered while the waits below go on.
        CriticalSectionLock lock(s.serviceLock);
        handles.swap(s.workers);
    }
    // 130 handles are waited for as 64, 64 and 2.
    for (size_t first = 0; first < handles.size(); first += MAXIMUM_WAIT_OBJECTS) {
        const DWORD count = DWORD(std::min<size_t>(MAXIMUM_WAIT_OBJECTS, handles.size() - first));
        WaitForMultipleObjects(count, handles.data() + first, TRUE, INFINITE);
    }
    for (HANDLE h : handles)
        UniqueHandle(h).reset();
}

DWORD WINAPI reaperThread(void* stopEvent)
{
    do
        reapWorkers();
    while (WaitForSingleObject(static_cast<HANDLE>(stopEvent), kReapIntervalMs) == WAIT_TIMEOUT);
    // One more pass after the stop event, for workers registered since the last swap;
    // registerThread takes no more by then, because stop clears the flag under the same lock.
    reapWorkers();
    return 0;
}

// Under the service lock, while running.
void enqueue(RunablePtr runable)
{
    ServiceState& s = state();
    CriticalSectionLock queueLock(s.queueLock);
    s.queue.push_back(std::move(runable));
    PostThreadMessageW(s.uiThreadId, WM_NULL, 0, 0);
}

} // namespace

bool RunableService::start()
{
    ServiceState& s = state();
    CriticalSectionLock lock(s.serviceLock);
    UniqueHandle stopEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!stopEvent)
        return false;
    s.stopEvent = std::move(stopEvent);
    PostMessageW(nullptr, WM_NULL, 0, 0);
    s.running = true;
    s.uiThreadId = GetCurrentThreadId();
    s.hook = SetWindowsHookExW(WH_GETMESSAGE, getMessageHook, nullptr, s.uiThreadId);
    MSG msg;
    // Peeking makes the system create this thread's message queue, without which
    // PostThreadMessageW from another thread would fail.
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    s.timerId = SetTimer(nullptr, 0, kIdleTimerMs, nullptr);
    return true;
}

void RunableService::stop()
{
    ServiceState& s = state();
    std::deque<RunablePtr> dropped;
    std::deque<TimedRunable> droppedTimed;
    {
        // The flag is cleared and both queues are emptied under one hold of the service lock, so
        // no post can slip an item in behind the swap.
        CriticalSectionLock lock(s.serviceLock);
        if (!s.stopEvent)
            return;
        SetEvent(s.stopEvent.get());
        s.running = false;
        if (s.hook)
            UnhookWindowsHookEx(s.hook);
        s.hook = nullptr;
        {
            CriticalSectionLock queueLock(s.queueLock);
            dropped.swap(s.queue);
        }
        {
            CriticalSectionLock timedLock(s.timedLock);
            droppedTimed.swap(s.timed);
        }
        if (s.timerId)
            KillTimer(nullptr, s.timerId);
        s.timerId = 0;
    }
    // Dropped items are released here, outside the locks: their destructors
    // may do anything.
    dropped.clear();
    droppedTimed.clear();
    // Waited for without the service lock, which the reaper itself needs in reapWorkers. The stop
    // event is closed only afterwards, since the reaper waits on that very handle.
    if (s.reaper) {
        WaitForSingleObject(s.reaper.get(), INFINITE);
        s.reaper.reset();
    }
    s.stopEvent.reset();
}

void RunableService::post(RunablePtr runable)
{
    ServiceState& s = state();
    CriticalSectionLock lock(s.serviceLock);
    if (!s.running || !runable)
        return;
    enqueue(std::move(runable));
}

bool RunableService::postAndWait(RunablePtr runable, HANDLE ran)
{
    ServiceState& s = state();
    UniqueHandle stopped;
    {
        CriticalSectionLock lock(s.serviceLock);
        if (!s.running || !runable || !ran)
            return false;
        // Our own handle to this run's stop event: stop() closes its own.
        HANDLE self = GetCurrentProcess();
        HANDLE copy = nullptr;
        // Duplicated before the item is queued, so a failure here returns false with nothing left
        // to run.
        if (!DuplicateHandle(self, s.stopEvent.get(), self, &copy, SYNCHRONIZE, FALSE, 0))
            return false;
        stopped.reset(copy);
        enqueue(std::move(runable));
    }
    // With both signalled the lower index wins, so an item that ran counts.
    const HANDLE events[] = {ran, stopped.get()};
    // The lock is free by now; holding it during the wait would keep stop() from ever signalling
    // the event.
    return WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0;
}

void RunableService::postDelayed(RunablePtr runable, DWORD delayMs)
{
    ServiceState& s = state();
    CriticalSectionLock lock(s.serviceLock);
    if (!s.running || !runable)
        return;
    CriticalSectionLock timedLock(s.timedLock);
    // Delays must stay below 2^31 ms, about 24 days, as ticksUntil takes a larger gap for an
    // overdue one. The timer is left as it is, so an item may run up to one idle interval late.
    const DWORD due = GetTickCount() + delayMs;
    // Kept in due order, so that only the first entry needs looking at.
    auto at = s.timed.begin();
    // Equal ticks are passed over, so items due at the same moment run in the order they were
    // posted.
    while (at != s.timed.end() && ticksUntil(at->dueTick, due) <= 0)
        ++at;
    s.timed.insert(at, {std::move(runable), due});
}

void RunableService::registerThread(HANDLE thread)
{
    if (!thread)
        return;
    ServiceState& s = state();
    CriticalSectionLock lock(s.serviceLock);
    if (!s.running)
        return;
    if (!s.reaper)
        s.reaper.reset(CreateThread(nullptr, 0, reaperThread, s.stopEvent.get(), 0, nullptr));
    s.workers.push_back(thread);
}

bool RunableService::running()
{
    ServiceState& s = state();
    CriticalSectionLock lock(s.serviceLock);
    return s.running;
}

} // namespace NvService
