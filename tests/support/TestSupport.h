#pragma once
// Small helpers shared by the Windows test programs.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace TestSupport {

std::optional<std::vector<uint8_t>> readFileBytes(const std::wstring& path);
bool writeFileBytes(const std::wstring& path, const void* data, size_t size);
std::wstring utf8ToWide(const std::string& text);
// Starts a program of the host system (`program` a Z: path). Wine gives
// nothing to wait on for it, so callers wait for what the program leaves
// behind.
bool startHostProgram(const wchar_t* program, std::wstring commandLine);

} // namespace TestSupport
