/*
 * Serves files by name out of a module's resources: a name becomes a numeric id, the id a pointer
 * into the mapped image, and the caller gets either its own copy or that pointer itself. Copies
 * must come back through release; views leave nothing to free.
 */
#include "runtime/ResourceFileSystem.h"

#include <cstring>

FileSystem* activeFileSystem = nullptr;

namespace {
constexpr size_t kTerminatorBytes = 4;
}

int ResourceFileSystem::idOf(std::wstring_view name) const
{
    auto it = m_names.find(name);
    return it == m_names.end() ? 0 : it->second;
}

// The resource's bytes in the mapped image; null when there is none. An
// empty resource yields a non-null pointer of no bytes.
const uint8_t* ResourceFileSystem::locate(std::wstring_view name, size_t* size) const
{
    static const uint8_t kNothing = 0;
    const int id = idOf(name);
    if (id == 0)
        return nullptr; // no resource has id 0
    HRSRC info = FindResourceW(m_module, MAKEINTRESOURCEW(id), L"_NorvikResc");
    if (!info)
        return nullptr;
    const DWORD length = SizeofResource(m_module, info);
    HGLOBAL loaded = LoadResource(m_module, info);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    // Null counts as a failure only when bytes were expected.
    if (!data && length)
        return nullptr;
    *size = length;
    return data ? static_cast<const uint8_t*>(data) : &kNothing;
}

uint8_t* ResourceFileSystem::read(std::wstring_view name, size_t* size)
{
    size_t length = 0;
    const uint8_t* data = locate(name, &length);
    if (!data)
        return nullptr;
    // Allocated with malloc because release hands the pointer to free.
    auto* buffer = static_cast<uint8_t*>(std::malloc(length + kTerminatorBytes));
    if (!buffer)
        return nullptr;
    if (length)
        std::memcpy(buffer, data, length);
    // A 10-byte resource gets a 14-byte buffer while *size stays 10, so the zeros never count as
    // content.
    std::memset(buffer + length, 0, kTerminatorBytes);
    if (size)
        *size = length;
    return buffer;
}

const uint8_t* ResourceFileSystem::view(std::wstring_view name, size_t* size)
{
    size_t length = 0;
    const uint8_t* data = locate(name, &length);
    if (data && size)
        *size = length;
    return data;
}

void ResourceFileSystem::release(void* buffer)
{
    std::free(buffer);
}
