#pragma once
// The process-wide reader of named resources into caller-owned buffers.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // A new buffer followed by 4 zero bytes (so text can be read as a C
    // string); `size` counts the data bytes only. Null when there is no such
    // resource, and `size` is then untouched.
    virtual uint8_t* read(std::wstring_view name, size_t* size) = 0;
    virtual void release(void* buffer) = 0;
    // Read-only bytes of the resource, with no terminator, valid until they
    // are handed to releaseView. A store whose resources are in memory
    // already lends them without a copy; by default this is a copy.
    virtual const uint8_t* view(std::wstring_view name, size_t* size) { return read(name, size); }
    virtual void releaseView(const uint8_t* bytes) { release(const_cast<uint8_t*>(bytes)); }
};

// Set by start-up; read by every loader, on any thread.
extern FileSystem* activeFileSystem;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
// Owner of a buffer from FileSystem::read or PackedArchive::extract.
using MallocBuffer = std::unique_ptr<uint8_t, FreeDeleter>;
