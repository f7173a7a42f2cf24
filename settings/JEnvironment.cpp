/*
 * Reads whole files into memory and passes text to the debugger through the Win32 API.
 */
#include "settings/JEnvironment.h"

#include "runtime/UniqueHandle.h"

namespace System {

std::optional<std::string> JEnvironment::readFile(const std::wstring& path)
{
    UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return std::nullopt;
    LARGE_INTEGER size{};
    // ReadFile takes a 32-bit count, so a larger file is refused rather than read in part.
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > MAXDWORD)
        return std::nullopt;
    std::string bytes(size_t(size.QuadPart), '\0');
    DWORD got = 0;
    // An empty file skips the read and returns an empty string, not nullopt.
    if (!bytes.empty() && !ReadFile(file.get(), bytes.data(), DWORD(bytes.size()), &got, nullptr))
        return std::nullopt;
    if (got != bytes.size())
        return std::nullopt;
    return bytes;
}

void JEnvironment::debugOutput(const wchar_t* text)
{
    OutputDebugStringW(text);
}

} // namespace System
