#pragma once
// Builds control trees from the layout files of the layout archive. Element
// names choose the control classes through the creator registry, attributes
// go through the setter table. A tree keeps nothing of the archive or the
// parsed document. UI thread only.

#include "markup/loader/LoadedArchive.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

class Control;
class CreatorRegistry;
class SetterTable;

class LayoutLoader {
public:
    LayoutLoader(const SetterTable& setters, const CreatorRegistry& creators)
        : m_setters(setters), m_creators(creators)
    {
    }
    ~LayoutLoader();
    LayoutLoader(const LayoutLoader&) = delete;
    LayoutLoader& operator=(const LayoutLoader&) = delete;

    // Reads the layout archive `resourceName` through activeFileSystem,
    // replacing the one held. False when it cannot be read.
    bool load(std::wstring_view resourceName) { return m_archive.load(resourceName); }
    void release() { m_archive.release(); }

    // The detached tree of layout `fileName`; null when the entry is missing,
    // does not parse (reported on the debugger output) or its root element
    // names no control class.
    std::unique_ptr<Control> loadLayout(std::wstring_view fileName) const;
    // The same for a layout's UTF-8 bytes.
    std::unique_ptr<Control> build(const uint8_t* bytes, size_t size, std::wstring_view fileName) const;

private:
    const SetterTable& m_setters;
    const CreatorRegistry& m_creators;
    LoadedArchive m_archive;
};
