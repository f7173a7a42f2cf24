#include "PayloadFiles.h"

#include "UniqueHandle.h"

#include <windows.h>

PayloadFiles::PayloadFiles() : m_previous(activeFileSystem)
{
    activeFileSystem = this;
}

PayloadFiles::~PayloadFiles()
{
    activeFileSystem = m_previous;
}

uint8_t* PayloadFiles::read(std::wstring_view name, size_t* size)
{
    const auto it = m_paths.find(name);
    if (it == m_paths.end())
        return nullptr;
    const UniqueHandle file(
        CreateFileW(it->second.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    LARGE_INTEGER length{};
    if (!file || !GetFileSizeEx(file.get(), &length) || length.QuadPart > 0x40000000)
        return nullptr;
    const DWORD bytes = DWORD(length.QuadPart);
    MallocBuffer buffer(static_cast<uint8_t*>(std::calloc(bytes + 4, 1)));
    DWORD got = 0;
    if (!buffer || !ReadFile(file.get(), buffer.get(), bytes, &got, nullptr) || got != bytes)
        return nullptr;
    if (size)
        *size = bytes;
    ++m_reads;
    ++m_outstanding;
    return buffer.release();
}

void PayloadFiles::release(void* buffer)
{
    if (!buffer)
        return;
    std::free(buffer);
    --m_outstanding;
}
