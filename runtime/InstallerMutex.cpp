#include "runtime/InstallerMutex.h"

#include <mutex>

namespace {

// releaseMutex may come from the worker's script state while the main thread
// still holds the slot.
std::mutex slotLock;
UniqueHandle slot;

} // namespace

InstallerMutex::Result InstallerMutex::acquire()
{
    HANDLE created = CreateMutexW(nullptr, TRUE, L"Global\\NORVIKINSTALLER");
    const DWORD error = GetLastError();
    UniqueHandle mutex(created);
    if (!mutex)
        return Result::Unavailable;
    if (error == ERROR_ALREADY_EXISTS)
        return Result::AlreadyRunning;
    std::lock_guard lock(slotLock);
    slot = std::move(mutex);
    return Result::Acquired;
}

void InstallerMutex::release()
{
    std::lock_guard lock(slotLock);
    slot.reset();
}

bool InstallerMutex::held()
{
    std::lock_guard lock(slotLock);
    return bool(slot);
}
