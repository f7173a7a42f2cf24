#pragma once
// Collects this process's own debugger output (OutputDebugString) while it
// lives, by catching the exceptions those calls raise for a debugger.

#include <windows.h>

#include <string>
#include <vector>

class DebugOutputCapture {
public:
    DebugOutputCapture();
    ~DebugOutputCapture();
    DebugOutputCapture(const DebugOutputCapture&) = delete;
    DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;

    // One element per write.
    std::vector<std::wstring> lines() const;
    // Every write, joined.
    std::wstring text() const;

private:
    void* m_handler;
};
