#pragma once
// A new file written beside its target and moved over it only once it is
// complete. Until then the file is marked for deletion, so the system
// removes it however the process ends: an install that is killed, or that
// fails half-way through a write, leaves no partial file in the folder.

#include "UniqueHandle.h"

#include <cstddef>
#include <string>

class TemporaryFile {
public:
    // Creates the file in the folder of `target`, so that the final move
    // stays on one volume. Check valid().
    explicit TemporaryFile(const std::wstring& target);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool valid() const { return bool(m_file); }
    // Appends `size` bytes; false unless every one was written.
    bool write(const void* data, size_t size);
    // Keeps the file and moves it over the target, replacing a read-only
    // one. False leaves the target as it was and the file gone.
    bool commit();

private:
    std::wstring m_target;
    UniqueHandle m_file;
};
