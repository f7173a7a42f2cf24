#pragma once
// Another thread of this process holds a file open without sharing, as a
// running program holds its own files, until release() or destruction.

#include "runtime/UniqueHandle.h"

#include <string>

class HeldFile {
public:
    explicit HeldFile(std::wstring path);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // True once the holder has the file open.
    bool held() const { return m_held; }
    // Closes the file and waits until the holder is gone.
    void release();

private:
    static DWORD WINAPI hold(void* self);

    std::wstring m_path;
    UniqueHandle m_opened;
    UniqueHandle m_letGo;
    UniqueHandle m_holder;
    bool m_held = false;
};
