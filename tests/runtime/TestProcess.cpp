/*
 * Starts a program, keeps its process handle, and answers through waits on that handle whether it
 * still runs and how it ended; a program still running at destruction is terminated.
 */
#include "tests/runtime/TestProcess.h"

std::optional<TestProcess> TestProcess::start(const std::wstring& exe, const std::wstring& arguments)
{
    // The quotes keep a path with spaces together as the first argument. CreateProcessW may modify
    // the command line, so it needs a writable string.
    std::wstring commandLine = L"\"" + exe + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return std::nullopt;
    UniqueHandle thread(info.hThread);
    return TestProcess(info.hProcess);
}

TestProcess::~TestProcess()
{
    if (m_process && running()) {
        TerminateProcess(m_process.get(), 1);
        // TerminateProcess only begins the ending; waiting lets the process go before the test
        // cleans up.
        WaitForSingleObject(m_process.get(), 10000);
    }
}

bool TestProcess::running() const
{
    return WaitForSingleObject(m_process.get(), 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> TestProcess::waitForExit(DWORD timeoutMs) const
{
    DWORD code = 0;
    // The wait comes first because GetExitCodeProcess also succeeds for a running process, giving
    // STILL_ACTIVE (259).
    if (WaitForSingleObject(m_process.get(), timeoutMs) != WAIT_OBJECT_0 || !GetExitCodeProcess(m_process.get(), &code))
        return std::nullopt;
    return code;
}
