#pragma once
// A new file that becomes its target only once it is complete. A target that
// does not exist yet is created in place; one that exists is replaced by a
// file written beside it (or in a staging folder on its volume) and moved
// over it. Until it is complete the file is marked for deletion, so the
// system removes it however the process ends: an install that is killed, or
// that fails half-way through a write, leaves no partial file in the folder
// and every target as it was. In a staging folder the mark is left out (two
// calls a file fewer): what a killed process leaves there, the staging
// folder removes the next time it is used.

#include "runtime/UniqueHandle.h"

#include <cstddef>
#include <string>

class TemporaryFile {
public:
    // A file that replaces `target` is created in `stagingFolder` (with its
    // trailing separator), or when that is empty in the folder of `target`:
    // either way on the target's volume, so that the final move is a rename.
    // Check valid().
    explicit TemporaryFile(const std::wstring& target, const std::wstring& stagingFolder = {});
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool valid() const { return bool(m_file); }
    // Appends `size` bytes; false unless every one was written.
    bool write(const void* data, size_t size);
    // Keeps the file and moves it over the target, replacing a read-only
    // one. False leaves the target as it was, and the file goes when this
    // object does. Either way the file stays open until then, so that
    // another thread may close it.
    bool commit();

private:
    bool moveOverReadOnlyTarget();

    std::wstring m_target;
    UniqueHandle m_file;
    bool m_inPlace = false; // created as the target itself: nothing to move
    bool m_marked = true;   // marked for deletion until it is complete
    bool m_committed = false;
};
