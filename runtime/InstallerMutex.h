#pragma once
// The process-wide slot that holds the single-instance mutex
// "Global\NORVIKINSTALLER" from start-up until releaseMutex or shutdown.

#include "runtime/UniqueHandle.h"

class InstallerMutex {
public:
    enum class Result { Acquired, AlreadyRunning, Unavailable };

    // Creates the mutex initially owned and keeps it in the slot.
    // AlreadyRunning: another installer or uninstaller holds it (the handle is
    // closed again); Unavailable: creation failed, start-up goes on unguarded.
    static Result acquire();

    // Closes the handle if the slot still holds one and empties the slot.
    // Safe to call from any thread, any number of times.
    static void release();

    static bool held();
};
