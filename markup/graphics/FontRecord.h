#pragma once
// One record of the fonts file as the font table reads it: its attributes in
// document order, a later one replacing an earlier of the same name, the
// unknown ones ignored. What the record does not set stays as the base font
// has it.

#include "markup/loader/XmlDocument.h"

#include <cstdint>
#include <optional>
#include <string_view>

class FontRecord {
public:
    // The document must outlive the record.
    FontRecord(const XmlDocument& document, const XmlDocument::Node& record);

    // Empty without a "name".
    std::wstring_view name() const { return m_name; }
    const std::optional<std::wstring_view>& face() const { return m_face; }
    // From "size" in pixels: negative, which asks for a character height.
    const std::optional<int32_t>& height() const { return m_height; }
    // "bold" and "underline": on for exactly "true".
    const std::optional<bool>& bold() const { return m_bold; }
    const std::optional<bool>& underline() const { return m_underline; }

private:
    std::wstring_view m_name;
    std::optional<std::wstring_view> m_face;
    std::optional<int32_t> m_height;
    std::optional<bool> m_bold;
    std::optional<bool> m_underline;
};
