/*
 * Turns JSON text into a JObject tree in one forward pass, without a separate token step.
 * parseDocument calls parseValue, which picks a routine from the first byte, and arrays and
 * objects call parseValue again for what they hold. The parse routines share m_pos: each starts at
 * the byte it has to read and leaves m_pos just past the last one it used. Errors end in fail,
 * which throws the current offset, so no partial value is returned. A throw leaves m_pos and
 * m_depth as they were, so a parser serves for one text.
 */
#include "settings/JParser.h"

#include "settings/JParseException.h"

#include <cstdlib>

namespace System {

namespace {

bool isWhitespace(unsigned char c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// The result -1 lies outside 0 to 15, so callers can tell a bad digit from a zero.
int hexValue(unsigned char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

JObject JParser::parseDocument()
{
    JObject value = parseValue();
    skipWhitespace();
    // Only whitespace may follow the value, so "1 2" fails here at offset 2.
    if (current() != 0)
        fail();
    return value;
}

// The end of the view and a zero byte both read as the end of text.
unsigned char JParser::current() const
{
    return m_pos < m_text.size() ? static_cast<unsigned char>(m_text[m_pos]) : 0;
}

void JParser::skipWhitespace()
{
    // This cannot run past the text: at the end current() gives 0, which is not whitespace.
    while (isWhitespace(current()))
        ++m_pos;
}

void JParser::fail() const
{
    throw JParseException(static_cast<uint32_t>(m_pos));
}

JObject JParser::parseValue()
{
    skipWhitespace();
    switch (current()) {
    case 0:
        fail();
    case '"':
        return JObject::string(parseString());
    case '[':
        return parseArray();
    case '{':
        return parseObject();
    case 't':
        return parseLiteral("true", JObject::boolean(true));
    case 'f':
        return parseLiteral("false", JObject::boolean(false));
    case 'n':
        return parseLiteral("null", JObject());
    default:
        return parseNumber();
    }
}

void JParser::enterNesting()
{
    // The new level is counted before the comparison, so 512 open brackets pass and the 513th
    // fails.
    if (++m_depth > maxDepth)
        fail();
    ++m_pos;
}

JObject JParser::parseArray()
{
    enterNesting();
    JObject array = JObject::create(JObject::Array);
    for (bool first = true;; first = false) {
        skipWhitespace();
        if (current() == ']')
            break;
        if (!first) {
            if (current() != ',')
                fail();
            ++m_pos;
        }
        // After a comma a value must follow: in "[1,]" the closing bracket reaches parseNumber,
        // which finds no digit and fails.
        array.append(parseValue());
    }
    ++m_pos;
    --m_depth;
    return array;
}

JObject JParser::parseObject()
{
    enterNesting();
    JObject object = JObject::create(JObject::Object);
    for (bool first = true;; first = false) {
        skipWhitespace();
        if (current() == '}')
            break;
        if (!first) {
            if (current() != ',')
                fail();
            ++m_pos;
            skipWhitespace();
        }
        const std::wstring key = current() == '"' ? parseString() : parseUnquotedKey();
        skipWhitespace();
        if (current() != ':')
            fail();
        ++m_pos;
        object.setMember(key, parseValue());
    }
    ++m_pos;
    --m_depth;
    return object;
}

JObject JParser::parseLiteral(std::string_view word, JObject value)
{
    // substr stops at the end of the text, so a cut-off "tr" compares unequal instead of reading
    // beyond it.
    if (m_text.substr(m_pos, word.size()) != word)
        fail();
    m_pos += word.size();
    return value;
}

// Digits with at most one dot; true when there was at least one digit.
bool JParser::skipDigitsAndDot()
{
    bool digits = false;
    bool dot = false;
    for (;; ++m_pos) {
        const unsigned char c = current();
        if (isDigit(c))
            digits = true;
        else if (c == '.' && !dot)
            dot = true;
        else
            return digits;
    }
}

JObject JParser::parseNumber()
{
    const size_t start = m_pos;
    if (current() == '+' || current() == '-')
        ++m_pos;
    bool digits = skipDigitsAndDot();
    if (current() == 'e' || current() == 'E') {
        // The digits before the exponent are checked now because the flag is reused for those
        // after it. ".e5" fails here, "5e" at the last check.
        if (!digits)
            fail();
        ++m_pos;
        if (current() == '+' || current() == '-')
            ++m_pos;
        digits = skipDigitsAndDot();
    }
    if (!digits)
        fail();
    // A copy gives the conversion its terminator without writing to the input.
    const std::string text(m_text.substr(start, m_pos - start));
    // "-1.5e+3" is copied whole, sign and exponent included, and gives -1500.
    return JObject::number(std::strtod(text.c_str(), nullptr));
}

std::wstring JParser::parseString()
{
    ++m_pos;
    std::wstring text;
    for (;;) {
        const unsigned char c = current();
        if (c == 0)
            fail();
        if (c == '"') {
            ++m_pos;
            return text;
        }
        if (c == '\\') {
            ++m_pos;
            text += parseEscape();
        } else if (c < 0x80) {
            // Control characters such as a raw line break are taken as they are; only a zero byte
            // ends the text early.
            ++m_pos;
            text += wchar_t(c);
        } else {
            text += parseMultiByte(c);
        }
    }
}

wchar_t JParser::parseEscape()
{
    const unsigned char c = current();
    ++m_pos;
    switch (c) {
    case '"':
    case '/':
    case '\\':
        return wchar_t(c);
    case 'b':
        return L'\b';
    case 'f':
        return L'\f';
    case 'n':
        return L'\n';
    case 'r':
        return L'\r';
    case 't':
        return L'\t';
    case 'u': {
        unsigned unit = 0;
        for (int i = 0; i < 4; ++i, ++m_pos) {
            const int digit = hexValue(current());
            if (digit < 0)
                fail();
            // For "00e9" the unit grows 0, 0, 14, 233, which is U+00E9. A surrogate pair takes two
            // escapes, one unit each.
            unit = unit * 16 + unsigned(digit);
        }
        return wchar_t(unit);
    }
    default:
        // Steps back so that the reported offset is that of the unknown escape character.
        --m_pos;
        fail();
    }
}

// Two- and three-byte sequences; overlong forms are accepted as they come.
wchar_t JParser::parseMultiByte(unsigned char lead)
{
    if (lead >= 0xC0 && lead <= 0xDF) {
        ++m_pos;
        return wchar_t((lead & 0x1F) << 6 | continuationByte());
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        ++m_pos;
        // Read in its own statement because the operands of | have no fixed order, and two calls
        // in one expression could swap the bytes. E7 A1 AE gives 0x7000 | 0x840 | 0x2E, that is
        // U+786E.
        const unsigned high = continuationByte();
        return wchar_t((lead & 0x0F) << 12 | high << 6 | continuationByte());
    }
    fail();
}

unsigned char JParser::continuationByte()
{
    const unsigned char c = current();
    if ((c & 0xC0) != 0x80)
        fail();
    ++m_pos;
    return c & 0x3F;
}

// Up to a space, tab, line break, colon or the end; each byte is one character.
std::wstring JParser::parseUnquotedKey()
{
    std::wstring key;
    // The stopping byte is left for parseObject, which skips whitespace and then demands the
    // colon.
    for (unsigned char c = current(); c != 0 && c != ':' && !isWhitespace(c); c = current()) {
        key += wchar_t(c);
        ++m_pos;
    }
    return key;
}

} // namespace System
