#pragma once
// This program's entry in the shared running-process list that the installer
// reads: a 4096-byte block of UTF-16 names, each followed by ";", guarded by
// a named mutex. The entry lives from add() until remove() or destruction.

#include "runtime/UniqueHandle.h"

#include <string>

class RunningProcessEntry {
public:
    RunningProcessEntry() = default;
    ~RunningProcessEntry();
    RunningProcessEntry(const RunningProcessEntry&) = delete;
    RunningProcessEntry& operator=(const RunningProcessEntry&) = delete;

    // Appends "path;" to the list, creating the list if it is absent. False
    // when the list cannot be opened, stays locked or has no room left.
    bool add(const std::wstring& path);
    // Takes out exactly the entry that add() wrote; safe to call again.
    void remove();

private:
    bool openMutex();
    bool mapList();
    wchar_t* list() const;
    void closeList();

    UniqueHandle m_mutex;
    UniqueHandle m_mapping;
    UniqueMappedView m_view;
    std::wstring m_path;
    bool m_listed = false;
};
