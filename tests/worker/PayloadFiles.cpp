/*
 * Maps resource names to disk paths and hands out file contents, either as heap copies or as
 * mapped views. While it lives it takes the place of activeFileSystem. Both kinds of buffer go
 * through the same two counters, so allReleased() covers them together, and each must go back
 * through its own release method.
 */
#include "tests/worker/PayloadFiles.h"

#include "tests/support/MessagePump.h"
#include "runtime/UniqueHandle.h"

#include <windows.h>

PayloadFiles::PayloadFiles() : m_previous(activeFileSystem)
{
    activeFileSystem = this;
}

// Puts the previous file system back, so nested instances must be destroyed in reverse order.
PayloadFiles::~PayloadFiles()
{
    activeFileSystem = m_previous;
}

const std::wstring* PayloadFiles::pathOf(std::wstring_view name) const
{
    const auto it = m_paths.find(name);
    return it == m_paths.end() ? nullptr : &it->second;
}

void PayloadFiles::countRead()
{
    ++m_reads;
    ++m_outstanding;
}

// A test pumping until everything is back wakes at once.
void PayloadFiles::countRelease()
{
    // The count drops before the wake, so a woken pump already sees the new value.
    --m_outstanding;
    TestSupport::wakePumps();
}

// Returns null for an unknown name, a failed or short read, or a file above 0x40000000 bytes;
// `size` is then left untouched.
uint8_t* PayloadFiles::read(std::wstring_view name, size_t* size)
{
    const std::wstring* path = pathOf(name);
    if (!path)
        return nullptr;
    const UniqueHandle file(
        CreateFileW(path->c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    LARGE_INTEGER length{};
    if (!file || !GetFileSizeEx(file.get(), &length) || length.QuadPart > 0x40000000)
        return nullptr;
    const DWORD bytes = DWORD(length.QuadPart);
    // Four zero bytes follow the content but are not reported: a 10-byte file takes 14 bytes and
    // `size` says 10. An empty file still gets a buffer.
    MallocBuffer buffer(static_cast<uint8_t*>(std::calloc(bytes + 4, 1)));
    DWORD got = 0;
    if (!buffer || !ReadFile(file.get(), buffer.get(), bytes, &got, nullptr) || got != bytes)
        return nullptr;
    if (size)
        *size = bytes;
    // Counted on success alone, since a failed read leaves nothing to give back.
    countRead();
    return buffer.release();
}

void PayloadFiles::release(void* buffer)
{
    if (!buffer)
        return;
    std::free(buffer);
    countRelease();
}

const uint8_t* PayloadFiles::view(std::wstring_view name, size_t* size)
{
    const std::wstring* path = pathOf(name);
    if (!path)
        return nullptr;
    const UniqueHandle file(CreateFileW(path->c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    LARGE_INTEGER length{};
    // An empty file is refused here, unlike in read(), because Windows can't map zero bytes.
    if (!file || !GetFileSizeEx(file.get(), &length) || length.QuadPart == 0 || length.QuadPart > 0x40000000)
        return nullptr;
    // The view keeps the file mapped after both handles are closed.
    const UniqueHandle mapping(CreateFileMappingW(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    const void* bytes = mapping ? MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0) : nullptr;
    if (!bytes)
        return nullptr;
    if (size)
        *size = size_t(length.QuadPart);
    countRead();
    return static_cast<const uint8_t*>(bytes);
}

void PayloadFiles::releaseView(const uint8_t* bytes)
{
    if (!bytes)
        return;
    UnmapViewOfFile(bytes);
    countRelease();
}
