#pragma once
// Pumps this thread's messages until a condition holds or a deadline passes.

#include <windows.h>

#include <algorithm>
#include <functional>

namespace TestSupport {

// True when `done` became true within `timeoutMs`. Waits for messages, never
// sleeps a fixed time. The default deadline is generous: a loaded machine
// starting Wine processes can take many seconds for what is usually instant.
// A condition that no message announces is checked again at the latest
// every 50 ms, or at once when its producer calls wakePumps.
bool pumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 30000);

// Any thread: makes a pumpUntil that waits check its condition now. Code
// whose change a test waits for calls it, so that a measured wait ends when
// the change happens, not at the next 50 ms check.
void wakePumps();

} // namespace TestSupport
