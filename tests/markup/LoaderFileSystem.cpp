/*
 * Serves listed files to the code under test: while an object of this class lives it is the active
 * file system, and its destructor puts the former one back, so nested instances must end in
 * reverse order.
 */
#include "tests/markup/LoaderFileSystem.h"

#include "tests/support/TestSupport.h"

#include <cstring>

LoaderFileSystem::LoaderFileSystem() : m_previous(activeFileSystem)
{
    activeFileSystem = this;
}

LoaderFileSystem::~LoaderFileSystem()
{
    activeFileSystem = m_previous;
}

// A name that is not listed or a file that cannot be read gives null and leaves the size
// untouched. The buffer comes from calloc, so it is released with free.
uint8_t* LoaderFileSystem::read(std::wstring_view name, size_t* size)
{
    auto found = m_paths.find(name);
    if (found == m_paths.end())
        return nullptr;
    auto bytes = TestSupport::readFileBytes(found->second);
    if (!bytes)
        return nullptr;
    // Followed by 4 zero bytes, as every resource is.
    auto* buffer = static_cast<uint8_t*>(std::calloc(bytes->size() + 4, 1));
    if (!buffer)
        return nullptr;
    std::memcpy(buffer, bytes->data(), bytes->size());
    if (size)
        *size = bytes->size();
    return buffer;
}
