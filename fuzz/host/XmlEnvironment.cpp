// The document reader's seam on the build host. The conversion follows the
// platform's: each well-formed UTF-8 sequence becomes its UTF-16 units (a
// wchar_t each) and every ill-formed byte U+FFFD. The debugger output is
// dropped.
#include "markup/loader/XmlEnvironment.h"

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The code point starting at `pos`, advancing past it; kReplacement and one
// byte for an ill-formed sequence.
char32_t nextCodePoint(std::string_view text, size_t& pos)
{
    const unsigned char lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80)
        return lead;
    const int length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead <= 0xDF ? 2 : 0;
    if (length == 0 || (length == 3 && lead > 0xEF) || pos + length - 1 > text.size())
        return kReplacement;
    char32_t point = lead & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[pos + i - 1]);
        if (!isContinuation(c))
            return kReplacement;
        point = point << 6 | (c & 0x3F);
    }
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return kReplacement;
    pos += size_t(length - 1);
    return point;
}

} // namespace

std::wstring XmlEnvironment::toWide(std::string_view utf8)
{
    std::wstring text;
    text.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        const char32_t point = nextCodePoint(utf8, pos);
        if (point < 0x10000) {
            text.push_back(wchar_t(point));
        } else {
            text.push_back(wchar_t(0xD800 + ((point - 0x10000) >> 10)));
            text.push_back(wchar_t(0xDC00 + ((point - 0x10000) & 0x3FF)));
        }
    }
    return text;
}

void XmlEnvironment::debugOutput(const wchar_t*) {}
