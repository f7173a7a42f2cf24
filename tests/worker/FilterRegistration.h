#pragma once
// The product's video filter as the install registers it with regsvr32.

#include <string>

namespace FilterRegistration {

// The module that the filter's class is registered from; empty when none.
std::wstring registeredModule();

// Runs "regsvr32 /u /s" on `module` and waits for it: an install registers
// the filter from its folder, which the prefix must not keep once the
// folder is gone.
void unregister(const std::wstring& module);

} // namespace FilterRegistration
