/*
 * Checks the process-wide slot that keeps a second installer from running, by comparing what its
 * static functions report with what the system says about the named mutex. The test must start and
 * end with the slot released, since that state is shared.
 */
#include "runtime/InstallerMutex.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

bool mutexExists()
{
    // Opening, unlike creating, cannot bring the mutex into being, and the handle closes again on
    // return.
    UniqueHandle mutex(OpenMutexW(SYNCHRONIZE, FALSE, L"Global\\NORVIKINSTALLER"));
    return bool(mutex);
}

TEST(InstallerMutex, SlotHoldsTheMutexUntilReleasedFromAnyThread)
{
    ASSERT_EQ(InstallerMutex::acquire(), InstallerMutex::Result::Acquired);
    EXPECT_TRUE(InstallerMutex::held());
    EXPECT_TRUE(mutexExists());

    EXPECT_EQ(InstallerMutex::acquire(), InstallerMutex::Result::AlreadyRunning);
    EXPECT_TRUE(InstallerMutex::held()) << "a refused second acquire must keep the first handle";

    std::thread([] { InstallerMutex::release(); }).join();
    EXPECT_FALSE(InstallerMutex::held());
    EXPECT_FALSE(mutexExists()) << "once released, another installer may start";
    InstallerMutex::release();
    EXPECT_FALSE(InstallerMutex::held());

    EXPECT_EQ(InstallerMutex::acquire(), InstallerMutex::Result::Acquired);
    InstallerMutex::release();
}

} // namespace
