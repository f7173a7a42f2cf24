#pragma once
// The installed product's side of the shared running-process list: it
// creates the named mutex and mapping and writes the block.

#include "runtime/UniqueHandle.h"

#include <string_view>

class SharedListWriter {
public:
    SharedListWriter();
    ~SharedListWriter();
    SharedListWriter(const SharedListWriter&) = delete;
    SharedListWriter& operator=(const SharedListWriter&) = delete;

    bool ready() const { return m_view != nullptr; }
    HANDLE mutex() const { return m_mutex.get(); }
    // Writes `text` followed by zeros.
    void write(std::wstring_view text);
    // Fills the whole block with `unit`, leaving no NUL.
    void fill(wchar_t unit);

private:
    UniqueHandle m_mutex;
    UniqueHandle m_mapping;
    wchar_t* m_view = nullptr;
};
