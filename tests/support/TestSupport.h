#pragma once
// Small helpers shared by the Windows test programs.

#include <cstdint>
#include <map>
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
// Every file and folder below `folder` (with a final backslash), keyed by
// relative path (folders end with a backslash and map to ""), files to their
// content, marked "(read-only) " when they are. Links are listed, not entered.
std::map<std::wstring, std::string> filesBelow(const std::wstring& folder);
bool startHostProgram(const wchar_t* program, std::wstring commandLine);

} // namespace TestSupport
