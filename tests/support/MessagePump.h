#pragma once
// Pumps this thread's messages until a condition holds or a deadline passes.

#include <windows.h>

#include <algorithm>
#include <functional>

namespace TestSupport {

// True when `done` became true within `timeoutMs`. Waits for messages, never
// sleeps a fixed time.
bool pumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000);

} // namespace TestSupport
