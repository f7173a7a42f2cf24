#pragma once

#include <windows.h>

// Gives a kernel object the mandatory label Low (no write-up), so that
// low-integrity processes may open it for writing. True when it was applied.
bool applyLowIntegrityLabel(HANDLE object);
