#pragma once
// The "vidora_restart" marker in the temp folder: an install or uninstall that
// waits for a reboot leaves a copy of the system's ShutdownTime there.

// True when an earlier install or uninstall is waiting for a reboot.
bool checkPendingRestart();

// The work behind the script function markRestart.
void writeRestartMarker();
