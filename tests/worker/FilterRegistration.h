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

// Runs "regsvr32 /s" on `module` and waits for it, as an earlier install did.
void registerModule(const std::wstring& module);

// The filter's class key with every subkey and value as text, to compare the
// registration before and after an update.
std::wstring classKeyText();

} // namespace FilterRegistration
