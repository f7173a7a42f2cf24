/*
 * Builds GDI fonts from an XML document and hands them out by name. Loading empties the table,
 * then lays each record's attributes over the default GUI font and creates a handle from the
 * result. The table owns the handles, so one that find returned must not be deleted by its caller
 * or used after a reload.
 */
#include "FontTable.h"

#include "XmlDocument.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

// The stock font is only read here; stock objects need no deleting.
LOGFONTW defaultGuiFont()
{
    LOGFONTW font{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    return font;
}

// A longer name is cut, so 40 characters keep their first 31. The view carries no terminator of
// its own, hence the explicit one.
void setFace(LOGFONTW& font, std::wstring_view face)
{
    // The platform's field holds 31 characters and the terminator.
    const size_t length = std::min(face.size(), std::size(font.lfFaceName) - 1);
    std::wmemcpy(font.lfFaceName, face.data(), length);
    font.lfFaceName[length] = L'\0';
}

// Applies a record's attributes in document order, so a later one of the same
// name wins; returns the record's name (empty without one).
std::wstring_view applyRecord(const XmlDocument& document, const XmlDocument::Node& record, LOGFONTW& font)
{
    std::wstring_view name;
    for (auto* attribute = record.first_attribute(); attribute; attribute = attribute->next_attribute()) {
        const std::wstring_view key = document.nameOf(*attribute);
        const std::wstring_view value = document.valueOf(*attribute);
        // Attributes with other names are ignored. For the two switches only the exact text "true"
        // turns them on; "1" or "True" gives normal weight or no underline.
        if (key == L"face")
            setFace(font, value);
        else if (key == L"size")
            font.lfHeight = -std::wcstol(std::wstring(value).c_str(), nullptr, 10);
        else if (key == L"bold")
            font.lfWeight = value == L"true" ? FW_BOLD : FW_NORMAL;
        else if (key == L"underline")
            font.lfUnderline = value == L"true";
        else if (key == L"name")
            name = value;
    }
    return name;
}

} // namespace

void FontTable::load(const uint8_t* bytes, size_t size, std::wstring_view fileName)
{
    clear();
    const XmlDocument document(bytes, size, fileName);
    const LOGFONTW base = defaultGuiFont();
    for (auto* record = XmlDocument::firstElement(document.root()); record; record = XmlDocument::nextElement(record)) {
        // Each record starts from a fresh copy, so nothing set by one record leaks into the next.
        LOGFONTW font = base;
        const std::wstring_view name = applyRecord(document, *record, font);
        // A font without a name could not be found again, so no handle is created for it.
        if (name.empty())
            continue;
        UniqueGdiObject handle(CreateFontIndirectW(&font));
        // When creation fails, an earlier font of the same name stays in place.
        if (!handle)
            continue;
        // Replacing the entry deletes the handle of an earlier record.
        auto found = m_fonts.find(name);
        if (found != m_fonts.end())
            found->second = std::move(handle);
        else
            m_fonts.emplace(std::wstring(name), std::move(handle));
    }
}

HFONT FontTable::find(std::wstring_view name) const
{
    auto found = m_fonts.find(name);
    return found == m_fonts.end() ? nullptr : static_cast<HFONT>(found->second.get());
}
