#pragma once
// Pumps this thread's messages until a condition holds or a deadline passes.

#include <windows.h>

#include <algorithm>
#include <functional>

namespace TestSupport {

// True when `done` became true within `timeoutMs`. Waits for messages, never
// sleeps a fixed time. The default deadline is generous: a loaded machine
// starting Wine processes can take many seconds for what is usually instant.
bool pumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 30000);

} // namespace TestSupport
