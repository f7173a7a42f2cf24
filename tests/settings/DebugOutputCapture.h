#pragma once
// Collects what this process writes to the debugger output while it lives.
// The system raises every such write as an exception that a vectored handler
// sees first, with or without a debugger; one capture at a time, on the
// test's thread.

#include <windows.h>

#include <string>

class DebugOutputCapture {
public:
    DebugOutputCapture();
    DebugOutputCapture(const DebugOutputCapture&) = delete;
    DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;
    ~DebugOutputCapture();

    const std::string& text() const { return m_text; }

private:
    static LONG CALLBACK onException(EXCEPTION_POINTERS* exception);

    static DebugOutputCapture* s_active;
    std::string m_text;
    void* m_handler;
};
