#pragma once
// A packed archive lent by activeFileSystem (the setup's own resources are
// read where they are mapped, not copied) and kept, with its index, until it
// is released; the bytes go back to the file system they came from.

#include "runtime/FileSystem.h"
#include "runtime/PackedArchive.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

class LoadedArchive {
public:
    LoadedArchive() = default;
    ~LoadedArchive() { release(); }
    LoadedArchive(const LoadedArchive&) = delete;
    LoadedArchive& operator=(const LoadedArchive&) = delete;

    // Releases the archive held before. False when there is no such resource
    // (or no file system), and the archive is then empty.
    bool load(std::wstring_view resourceName);
    void release();

    const PackedArchive& index() const { return m_index; }
    // A caller-owned copy of an entry (no terminator), or null.
    MallocBuffer extract(std::wstring_view name, size_t* size = nullptr) const
    {
        return MallocBuffer(m_index.extract(name, size));
    }

private:
    PackedArchive m_index;
    const uint8_t* m_buffer = nullptr;
    FileSystem* m_owner = nullptr;
};
