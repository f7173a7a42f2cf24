#include "markup/graphics/FontRecord.h"

#include <climits>
#include <cwchar>
#include <string>

namespace {

// The platform's conversion saturates at a 32-bit long, and the lowest one
// has no negation: it gives the largest height instead.
int32_t heightOf(std::wstring_view size)
{
    const long long pixels = std::wcstoll(std::wstring(size).c_str(), nullptr, 10);
    if (pixels <= INT32_MIN)
        return INT32_MAX;
    if (pixels > INT32_MAX)
        return -INT32_MAX;
    return int32_t(-pixels);
}

} // namespace

FontRecord::FontRecord(const XmlDocument& document, const XmlDocument::Node& record)
{
    for (auto* attribute = record.first_attribute(); attribute; attribute = attribute->next_attribute()) {
        const std::wstring_view key = document.nameOf(*attribute);
        const std::wstring_view value = document.valueOf(*attribute);
        if (key == L"face")
            m_face = value;
        else if (key == L"size")
            m_height = heightOf(value);
        else if (key == L"bold")
            m_bold = value == L"true";
        else if (key == L"underline")
            m_underline = value == L"true";
        else if (key == L"name")
            m_name = value;
    }
}
