#pragma once
// Recursive-descent reader of JSON text (UTF-8) into JObject values. It also
// accepts unquoted object keys and a loose number form (".5", "+3", "1.").

#include "settings/JObject.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace System {

class JParser {
public:
    // Deeper nesting fails, so that hostile text cannot exhaust the stack.
    static constexpr int maxDepth = 512;

    explicit JParser(std::string_view text) : m_text(text) {}

    // The one value that makes up the whole text; throws JParseException.
    JObject parseDocument();

private:
    JObject parseValue();
    JObject parseArray();
    JObject parseObject();
    JObject parseLiteral(std::string_view word, JObject value);
    JObject parseNumber();
    std::wstring parseString();
    std::wstring parseUnquotedKey();
    wchar_t parseEscape();
    wchar_t parseMultiByte(unsigned char lead);
    unsigned char continuationByte();
    void enterNesting();

    unsigned char current() const;
    void skipWhitespace();
    bool skipDigitsAndDot();
    [[noreturn]] void fail() const;

    std::string_view m_text;
    size_t m_pos = 0;
    int m_depth = 0;
};

} // namespace System
