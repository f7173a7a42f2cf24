#pragma once
// The style archive and everything built on it: the named fonts, the decoded
// images and the parsed styles, all kept until the registry is cleared at
// teardown. Styles and controls reach the process's registry through
// current(). UI thread only.

#include "markup/graphics/BlitSource.h"
#include "markup/graphics/FontTable.h"
#include "markup/graphics/Image.h"
#include "markup/style/StyleCache.h"

#include "markup/loader/LoadedArchive.h"

#include "runtime/FileSystem.h"
#include "runtime/PackedArchive.h"

#include <windows.h>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>

class ResourceRegistry {
public:
    ResourceRegistry();
    ~ResourceRegistry();
    ResourceRegistry(const ResourceRegistry&) = delete;
    ResourceRegistry& operator=(const ResourceRegistry&) = delete;

    // The first registry made while no other existed, until it is destroyed;
    // null when there is none.
    static ResourceRegistry* current();

    // Clears, then reads the style archive `resourceName` through
    // activeFileSystem and loads its "font.xml". False when the resource
    // cannot be read (the registry then stays empty).
    bool load(std::wstring_view resourceName);
    // Deletes every image, style and font and hands the archive back.
    void clear();

    // The image of an archive entry, shared; its size comes from the entry's
    // header and its pixels are decoded when it is first drawn. Null when
    // there is no such entry; it is looked up again next time. An entry
    // that does not decode gives an image that draws nothing. While a window
    // of more than 96 DPI paints, the rendering of "name.png" made for the
    // nearest scale at or above its own ("name@1.25x.png", "@1.5x", "@2x")
    // stands in for it where the archive has one.
    Image* getImage(std::wstring_view name);
    // The font scaled to `dpi`.
    HFONT getFont(std::wstring_view name, int dpi) { return m_fonts.find(name, dpi); }
    bool containsImage(std::wstring_view name) const { return m_images.find(name) != m_images.end(); }
    // Null for a name the fonts file does not define.
    HFONT getFont(std::wstring_view name) const { return m_fonts.find(name); }

    // A caller-owned copy of an archive entry (no terminator), or null.
    MallocBuffer extract(std::wstring_view name, size_t* size = nullptr) const { return m_archive.extract(name, size); }

    const PackedArchive& archive() const { return m_archive.index(); }
    StyleCache& styleCache() { return m_styleCache; }

private:
    void loadFonts();
    Image* getEntryImage(std::wstring_view name, int scale);

    // Destroyed last: images deselect their bitmaps from it as they go.
    BlitSource m_blitSource;
    FontTable m_fonts;
    std::map<std::wstring, std::unique_ptr<Image>, std::less<>> m_images;
    StyleCache m_styleCache;
    LoadedArchive m_archive;
};
