/*
 * Serialises a JObject tree by walking it depth first and appending to one string. write creates a
 * writer for each call, so no output carries over between calls. writeValue calls itself for
 * elements and members, and both keys and string values go through writeString and writeUnit, so
 * they are escaped alike. The result is plain ASCII.
 */
#include "settings/JWriter.h"

#include <cstdint>
#include <cstdio>
#include <utility>

namespace System {

std::string JWriter::write(const JObject& value)
{
    JWriter writer;
    writer.writeValue(value);
    // A member is not moved implicitly on return; without std::move the whole text would be
    // copied.
    return std::move(writer.m_out);
}

// Enough room for a typical settings file, so it is written without growing.
JWriter::JWriter()
{
    m_out.reserve(1000000);
}

void JWriter::writeValue(const JObject& value)
{
    switch (value.type()) {
    case JObject::Null:
        m_out += "null";
        break;
    case JObject::Boolean:
        m_out += value.asBoolean() ? "true" : "false";
        break;
    case JObject::Number:
        m_out += std::to_string(JObject::truncated(value.numberOf()));
        break;
    case JObject::String:
        writeString(value.asString());
        break;
    case JObject::Array: {
        m_out += '[';
        const char* separator = "";
        for (const JObject& element : value.elements()) {
            // exchange yields the old separator and stores the comma, so the first element gets
            // none: "[1,2,3]".
            m_out += std::exchange(separator, ",");
            writeValue(element);
        }
        m_out += ']';
        break;
    }
    case JObject::Object: {
        m_out += '{';
        const char* separator = "";
        for (const auto& [key, member] : value.members()) {
            m_out += std::exchange(separator, ",");
            writeString(key);
            m_out += ':';
            writeValue(member);
        }
        m_out += '}';
        break;
    }
    }
}

void JWriter::writeString(const std::wstring& text)
{
    m_out += '"';
    for (const wchar_t unit : text)
        writeUnit(unit);
    m_out += '"';
}

void JWriter::writeUnit(wchar_t unit)
{
    switch (unit) {
    case L'"':
    case L'/':
    case L'\\':
        m_out += '\\';
        m_out += char(unit);
        return;
    case L'\b':
        m_out += "\\b";
        return;
    case L'\t':
        m_out += "\\t";
        return;
    case L'\n':
        m_out += "\\n";
        return;
    case L'\f':
        m_out += "\\f";
        return;
    case L'\r':
        m_out += "\\r";
        return;
    default:
        break;
    }
    // The switch has to come first, since the quote, slash and backslash lie in this range too.
    if (unit >= 0x20 && unit <= 0x7E) {
        m_out += char(unit);
        return;
    }
    // Backslash, "u", four digits and the terminator make seven. The 16-bit cast below keeps it to
    // four digits.
    char escape[7];
    std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(static_cast<uint16_t>(unit)));
    m_out += escape;
}

} // namespace System
