/*
 * Borrows the archive bytes from the active file system and pairs them with an index opened over
 * them.
 */
#include "markup/loader/LoadedArchive.h"

#include <utility>

bool LoadedArchive::load(std::wstring_view resourceName)
{
    release();
    if (!activeFileSystem)
        return false;
    size_t size = 0;
    m_buffer = activeFileSystem->view(resourceName, &size);
    if (!m_buffer)
        return false;
    // Remembered because activeFileSystem may have changed by the time the bytes are returned.
    m_owner = activeFileSystem;
    m_index = PackedArchive::open(m_buffer, size);
    return true;
}

void LoadedArchive::release()
{
    m_index = PackedArchive();
    if (const uint8_t* buffer = std::exchange(m_buffer, nullptr))
        std::exchange(m_owner, nullptr)->releaseView(buffer);
}
