/*
 * Serves images, fonts and styles from one loaded archive, extracting an image when it is first
 * asked for and the fonts at load time. The first registry constructed becomes the current one
 * until it is destroyed.
 */
#include "ResourceRegistry.h"

namespace {

ResourceRegistry* g_current = nullptr;

constexpr std::wstring_view kFontsEntry = L"font.xml";

} // namespace

ResourceRegistry::ResourceRegistry()
{
    if (!g_current)
        g_current = this;
}

// No other living registry takes over; the next one constructed does.
ResourceRegistry::~ResourceRegistry()
{
    clear();
    if (g_current == this)
        g_current = nullptr;
}

ResourceRegistry* ResourceRegistry::current()
{
    return g_current;
}

// Clearing comes first, so a failed load leaves the registry empty. An archive without a fonts
// entry still loads.
bool ResourceRegistry::load(std::wstring_view resourceName)
{
    clear();
    if (!m_archive.load(resourceName))
        return false;
    loadFonts();
    return true;
}

void ResourceRegistry::clear()
{
    m_archive.release();
    m_images.clear();
    m_styleCache.clear();
    m_fonts.clear();
}

void ResourceRegistry::loadFonts()
{
    size_t size = 0;
    MallocBuffer text = extract(kFontsEntry, &size);
    if (text)
        m_fonts.load(text.get(), size, kFontsEntry);
}

// The registry owns the image, and the pointer is good until clear. A missing entry gives null and
// is not remembered.
Image* ResourceRegistry::getImage(std::wstring_view name)
{
    auto found = m_images.find(name);
    if (found != m_images.end())
        return found->second.get();
    size_t size = 0;
    MallocBuffer bytes = extract(name, &size);
    if (!bytes)
        return nullptr;
    auto image = std::make_unique<Image>(m_blitSource);
    image->decode(bytes.get(), size);
    return m_images.emplace(std::wstring(name), std::move(image)).first->second.get();
}
