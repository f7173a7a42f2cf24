#pragma once
// The little the document reader needs from the operating system: the text
// conversion and the debugger output. The rest of XmlDocument is standard
// C++ and the parser's header, so a host build (a fuzzer) links its own
// version of this seam in place of XmlEnvironment.cpp.

#include <string>
#include <string_view>

class XmlEnvironment {
public:
    // UTF-8 to UTF-16; what does not convert gives the empty string.
    static std::wstring toWide(std::string_view utf8);
    static void debugOutput(const wchar_t* text);
};
