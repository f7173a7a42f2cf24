#pragma once
// What an installation must have left in the prefix, checked with gtest
// expectations: the payload byte for byte, every registry value with its
// type, the demo COM classes and the shortcuts.

#include <windows.h>

#include <optional>
#include <string>

struct RegistryValue {
    DWORD type = 0;
    std::wstring text;  // REG_SZ
    DWORD number = 0;   // REG_DWORD
};

namespace InstallationCheck {

std::optional<RegistryValue> readValue(HKEY root, const std::wstring& subkey, const std::wstring& name);
void expectString(HKEY root, const std::wstring& subkey, const std::wstring& name, const std::wstring& text);
void expectNumber(HKEY root, const std::wstring& subkey, const std::wstring& name, DWORD number);
// The target of a shortcut file, as the shell resolves it (its item list).
std::optional<std::wstring> shortcutTarget(const std::wstring& link);

// `folder` ends with a backslash.
void expectInstalled(const std::wstring& folder, bool defaultPlayer = false, bool launchAtLogon = false);
// Neither files in `folder` nor any registry value or shortcut of the product.
void expectNothingInstalled(const std::wstring& folder);

} // namespace InstallationCheck
