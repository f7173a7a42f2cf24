// The JSON library's seam on the build host: the harnesses parse text, so the
// file reader is plain standard C++ and the debugger output is dropped.
#include "settings/JEnvironment.h"

#include <fstream>
#include <iterator>

namespace System {

std::optional<std::string> JEnvironment::readFile(const std::wstring& path)
{
    std::ifstream file(std::string(path.begin(), path.end()), std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void JEnvironment::debugOutput(const wchar_t*) {}

} // namespace System
