/*
 * Builds fonts from the records of a fonts file and looks them up by name. load fills m_fonts with
 * a description and a handle per usable record; the lookup by DPI derives further fonts from the
 * description and keeps them in m_scaled. The table owns the handles it returns, so they must not
 * be used after the next load or clear.
 */
#include "markup/graphics/FontTable.h"

#include "markup/graphics/FontRecord.h"
#include "ui/DpiScale.h"
#include "markup/loader/XmlDocument.h"

#include <algorithm>
#include <cwchar>
#include <string>

namespace {

LOGFONTW defaultGuiFont()
{
    // Zeroed first, so the fields are defined even if the stock font cannot be read.
    LOGFONTW font{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    return font;
}

void setFace(LOGFONTW& font, std::wstring_view face)
{
    // The platform's field holds 31 characters and the terminator.
    const size_t length = std::min(face.size(), std::size(font.lfFaceName) - 1);
    // A 40 character name is cut to 31. The terminator then hides whatever remains of the base
    // font's name.
    std::wmemcpy(font.lfFaceName, face.data(), length);
    font.lfFaceName[length] = L'\0';
}

// A value the record leaves unset keeps the base font's. A set false is still applied, so it gives
// FW_NORMAL even over a bold base.
void apply(const FontRecord& record, LOGFONTW& font)
{
    if (record.face())
        setFace(font, *record.face());
    if (record.height())
        font.lfHeight = *record.height();
    if (record.bold())
        font.lfWeight = *record.bold() ? FW_BOLD : FW_NORMAL;
    if (record.underline())
        font.lfUnderline = *record.underline();
}

} // namespace

void FontTable::load(const uint8_t* bytes, size_t size, std::wstring_view fileName)
{
    // Done before parsing, so a malformed file leaves no old fonts behind, scaled ones included.
    clear();
    // Must outlive the loop: the records hold views, and what stays in the table is copied out of
    // them.
    const XmlDocument document(bytes, size, fileName);
    const LOGFONTW base = defaultGuiFont();
    for (auto* node = XmlDocument::firstElement(document.root()); node; node = XmlDocument::nextElement(node)) {
        const FontRecord record(document, *node);
        const std::wstring_view name = record.name();
        if (name.empty())
            continue;
        LOGFONTW font = base;
        apply(record, font);
        // A font that cannot be created is skipped, and an earlier record of the same name then
        // stays.
        UniqueGdiObject handle(CreateFontIndirectW(&font));
        if (!handle)
            continue;
        // Replacing the entry deletes the handle of an earlier record.
        auto found = m_fonts.find(name);
        if (found != m_fonts.end())
            found->second = Entry{font, std::move(handle)};
        else
            m_fonts.emplace(std::wstring(name), Entry{font, std::move(handle)});
    }
}

HFONT FontTable::find(std::wstring_view name) const
{
    auto found = m_fonts.find(name);
    return found == m_fonts.end() ? nullptr : static_cast<HFONT>(found->second.handle.get());
}

HFONT FontTable::find(std::wstring_view name, int dpi)
{
    if (dpi == DpiScale::kBase)
        return find(name);
    // Looked up before the cache, so an undefined name adds no entry to m_scaled.
    auto found = m_fonts.find(name);
    if (found == m_fonts.end())
        return nullptr;
    std::pair<std::wstring, int> key{std::wstring(name), dpi};
    auto scaled = m_scaled.find(key);
    if (scaled == m_scaled.end()) {
        // Scaled from the unscaled description each time, so rounding does not build up from one
        // DPI to another.
        LOGFONTW font = found->second.description;
        font.lfHeight = DpiScale::apply(font.lfHeight, dpi);
        scaled = m_scaled.emplace(std::move(key), UniqueGdiObject(CreateFontIndirectW(&font))).first;
    }
    return static_cast<HFONT>(scaled->second.get());
}
