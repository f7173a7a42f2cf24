#pragma once
// Carries work items from any thread to the UI thread without a window: a
// thread message picked up by a WH_GETMESSAGE hook, so that items run inside
// whatever loop the UI thread is pumping (a dialog's, a message box's, ...).
// It also owns the worker threads' handles, so that stop() can wait for them.

#include "runtime/IRunable.h"

#include <windows.h>

namespace NvService {

class RunableService {
public:
    // On the UI thread, once. False when the service could not start; posts
    // are then dropped.
    static bool start();
    // On the UI thread. Drops queued items unrun and returns once every
    // registered worker thread has ended.
    static void stop();

    // Any thread. Queued only while the service runs.
    static void post(RunablePtr runable);
    // Any thread but the UI thread: posts `runable` and waits until `ran` is
    // signalled (true) or the service stops, which drops it unrun (false).
    // While the service does not run, returns false at once, queueing nothing.
    static bool postAndWait(RunablePtr runable, HANDLE ran);
    // Any thread: runs `runable` on the UI thread once `delayMs` have passed.
    static void postDelayed(RunablePtr runable, DWORD delayMs);

    // UI thread, right after creating a worker thread: the service closes the
    // handle once the thread has ended. Ignored while not running.
    static void registerThread(HANDLE thread);

    static bool running();
};

} // namespace NvService
