/*
 * Hands out parsed styles by file name, building each on first request. A miss extracts the file
 * from the archive, parses it, creates the style object for the type the file names and feeds its
 * properties through the setter table. The cache owns the styles, so the pointers it returns are
 * valid until clear() or its destruction.
 */
#include "markup/style/StyleCache.h"

#include "markup/loader/CreatorRegistry.h"
#include "markup/loader/MarkupSystem.h"
#include "markup/loader/SetterTable.h"
#include "markup/style/Style.h"
#include "markup/style/StyleDefinition.h"
#include "markup/loader/XmlDocument.h"

#include "runtime/FileSystem.h"
#include "runtime/PackedArchive.h"

namespace {

// Null when the file does not parse.
std::unique_ptr<Style> parseStyle(const uint8_t* bytes, size_t size, std::wstring_view fileName,
                                  const MarkupSystem& markup)
{
    // The nodes and the converted strings used below belong to this document, so it has to outlive
    // the loop.
    const XmlDocument document(bytes, size, fileName);
    const StyleDefinition definition(document);
    if (!definition.hasRoot())
        return nullptr;
    std::unique_ptr<Style> style = markup.creatorRegistry().createStyle(definition.type());
    if (const XmlDocument::Node* properties = definition.properties())
        for (auto* attribute = properties->first_attribute(); attribute; attribute = attribute->next_attribute())
            markup.setterTable().setAttribute(*style, document.nameOf(*attribute),
                                              document.valueOf(*attribute));
    return style;
}

} // namespace

StyleCache::StyleCache() = default;

StyleCache::~StyleCache() = default;

Style* StyleCache::get(std::wstring_view fileName, const PackedArchive& archive)
{
    auto found = m_styles.find(fileName);
    if (found != m_styles.end())
        return found->second.get();
    const MarkupSystem* markup = MarkupSystem::instance();
    if (!markup)
        return nullptr;
    size_t size = 0;
    MallocBuffer bytes(archive.extract(fileName, &size));
    // A missing entry is not remembered, so the archive is asked again next time.
    if (!bytes)
        return nullptr;
    std::unique_ptr<Style> style = parseStyle(bytes.get(), size, fileName, *markup);
    // A file that did not parse is stored as null, so later requests return null from the map
    // without parsing it and reporting the error again.
    return m_styles.emplace(std::wstring(fileName), std::move(style)).first->second.get();
}

void StyleCache::clear()
{
    m_styles.clear();
}
