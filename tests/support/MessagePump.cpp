#include "tests/support/MessagePump.h"

#include "runtime/UniqueHandle.h"

namespace TestSupport {

namespace {

// Auto-reset: a wake that comes while nobody waits is kept for the next wait,
// so a change between the check and the wait is never missed.
HANDLE wakeEvent()
{
    static const UniqueHandle event(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    return event.get();
}

} // namespace

bool pumpUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    const HANDLE wake = wakeEvent();
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!done()) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            return false;
        MsgWaitForMultipleObjects(wake ? 1 : 0, &wake, FALSE, DWORD(std::min<ULONGLONG>(deadline - now, 50)),
                                  QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return true;
}

void wakePumps()
{
    if (const HANDLE wake = wakeEvent())
        SetEvent(wake);
}

} // namespace TestSupport
