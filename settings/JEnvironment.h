#pragma once
// The little the JSON library needs from the operating system. Everything
// else in the library is standard C++, so a host build can link its own
// version of this seam (for fuzzing) in place of JEnvironment.cpp.

#include <optional>
#include <string>

namespace System {

class JEnvironment {
public:
    // The whole file, opened for reading with no sharing; nothing when it
    // cannot be opened or read completely.
    static std::optional<std::string> readFile(const std::wstring& path);
    static void debugOutput(const wchar_t* text);
};

} // namespace System
