#pragma once
// The exit codes of the setup programs, named once: start-up returns them,
// the scripts see them as the table `exitCode`, the README lists them.
// Deployment tools read the standard installer codes, so these are those.

namespace ExitCode {

constexpr int Success = 0;
// Installed or removed; a restart finishes the job.
constexpr int RestartNeeded = 3010;
// The person ended the setup before it was done.
constexpr int Cancelled = 1602;
// Something went wrong; the log says what.
constexpr int Failed = 1603;
// Another setup or uninstaller of the product runs.
constexpr int AlreadyRunning = 1618;
// A newer version of the product is installed.
constexpr int NewerVersionInstalled = 1638;
// An earlier setup or uninstaller waits for a restart; nothing was done
// (ERROR_FAIL_NOACTION_REBOOT).
constexpr int RestartPending = 350;

struct Name {
    const char* name;
    int code;
};

// As scripts see them.
constexpr Name kNames[] = {
    {"success", Success},
    {"restartNeeded", RestartNeeded},
    {"cancelled", Cancelled},
    {"failed", Failed},
    {"alreadyRunning", AlreadyRunning},
    {"newerVersionInstalled", NewerVersionInstalled},
    {"restartPending", RestartPending},
};

} // namespace ExitCode
