#pragma once
// Reader of the shared-memory running-process list that the installed product
// writes: UTF-16 names, each followed by ";".

#include "runtime/UniqueHandle.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Applies the low-integrity mandatory label "S:(ML;;NW;;;LW)" to a kernel object.
bool setLowIntegrityLabel(HANDLE object);

class SharedProcessList {
public:
    static constexpr size_t kBytes = 4096;
    static constexpr size_t kUnits = kBytes / sizeof(wchar_t);

    SharedProcessList() = default;
    ~SharedProcessList();
    SharedProcessList(const SharedProcessList&) = delete;
    SharedProcessList& operator=(const SharedProcessList&) = delete;

    bool open();

    HANDLE mutex() const { return m_mutex.get(); }
    const void* view() const { return m_view; }
    size_t size() const { return m_size; }

private:
    UniqueHandle m_mapping;
    UniqueHandle m_mutex;
    void* m_view = nullptr;
    size_t m_size = 0;
};

// Copies the whole block into `buffer` (zero-filled by the caller, kUnits
// code units). True when it now holds text of length at least 1.
bool readRunningProcessList(wchar_t (&buffer)[SharedProcessList::kUnits]);

// The text of a copied block: up to the first NUL, or all kUnits code units
// when the writer left none.
std::wstring_view runningProcessText(const wchar_t (&buffer)[SharedProcessList::kUnits]);

// The entries of the list text in their written order: each non-empty run of
// characters before a ";"; text after the last ";" is not an entry.
std::vector<std::wstring> runningProcessEntries(std::wstring_view text);
