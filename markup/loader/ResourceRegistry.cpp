/*
 * Loads a style archive and hands out its images by name. Fonts are read as soon as the archive
 * opens, while images are created on request and then kept. Returned image pointers belong to the
 * registry and end with the next load or clear.
 */
#include "markup/loader/ResourceRegistry.h"

#include "ui/DpiScale.h"

namespace {

ResourceRegistry* g_current = nullptr;

constexpr std::wstring_view kFontsEntry = L"font.xml";

} // namespace

ResourceRegistry::ResourceRegistry()
{
    // The first registry becomes the current one; another created while it lives does not take its
    // place.
    if (!g_current)
        g_current = this;
}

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

Image* ResourceRegistry::getImage(std::wstring_view name)
{
    struct Variant {
        int scale;
        const wchar_t* suffix;
    };
    static constexpr Variant kVariants[] = {{125, L"@1.25x"}, {150, L"@1.5x"}, {200, L"@2x"}};
    const int wanted = MulDiv(DpiScale::drawing(), 100, DpiScale::kBase);
    const size_t dot = name.rfind(L'.');
    if (wanted > 100 && dot != std::wstring_view::npos) {
        for (const Variant& variant : kVariants) {
            // At 140 percent the 125 variant is skipped and 150, then 200, are tried; at 250 the
            // 200 variant is still tried, being the largest.
            if (variant.scale < wanted && variant.scale != kVariants[std::size(kVariants) - 1].scale)
                continue;
            const std::wstring entry =
                std::wstring(name.substr(0, dot)) + variant.suffix + std::wstring(name.substr(dot));
            if (Image* image = getEntryImage(entry, variant.scale))
                return image;
        }
    }
    return getEntryImage(name, 100);
}

Image* ResourceRegistry::getEntryImage(std::wstring_view name, int scale)
{
    auto found = m_images.find(name);
    if (found != m_images.end())
        return found->second.get();
    size_t size = 0;
    MallocBuffer bytes = extract(name, &size);
    if (!bytes)
        return nullptr;
    auto image = std::make_unique<Image>(m_blitSource);
    // An entry whose header does not read is cached as well, as an image that draws nothing, so it
    // is not extracted again.
    image->load(std::move(bytes), size);
    image->setScale(scale);
    return m_images.emplace(std::wstring(name), std::move(image)).first->second.get();
}
