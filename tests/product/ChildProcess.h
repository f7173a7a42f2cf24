#pragma once
// A program started by a test, ended when the test lets go of it if it is
// still running.

#include "runtime/UniqueHandle.h"

#include <optional>
#include <string>

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(ChildProcess&&) = default;
    ChildProcess& operator=(ChildProcess&&) = default;

    // Starts `program` (a full path) with `arguments`; false when it cannot.
    bool start(const std::wstring& program, const std::wstring& arguments = {});

    DWORD id() const { return m_id; }
    // The exit code once the program has ended within `timeoutMs`.
    std::optional<DWORD> waitForExit(DWORD timeoutMs) const;

private:
    UniqueHandle m_process;
    DWORD m_id = 0;
};
