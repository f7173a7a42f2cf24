#pragma once
// A program started by a test; ended when the test lets go of it.

#include "runtime/UniqueHandle.h"

#include <optional>
#include <string>

class TestProcess {
public:
    static std::optional<TestProcess> start(const std::wstring& exe, const std::wstring& arguments = {});

    TestProcess(TestProcess&&) = default;
    TestProcess& operator=(TestProcess&&) = default;
    ~TestProcess();

    HANDLE handle() const { return m_process.get(); }
    bool running() const;
    // The exit code once the process has ended within `timeoutMs`.
    std::optional<DWORD> waitForExit(DWORD timeoutMs = 10000) const;

private:
    explicit TestProcess(HANDLE process) : m_process(process) {}

    UniqueHandle m_process;
};
