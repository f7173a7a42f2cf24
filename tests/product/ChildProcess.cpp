/*
 * Starts a program, keeps its process handle for waiting, and ends the program on destruction if
 * it still runs.
 */
#include "tests/product/ChildProcess.h"

ChildProcess::~ChildProcess()
{
    if (m_process && WaitForSingleObject(m_process.get(), 0) == WAIT_TIMEOUT) {
        TerminateProcess(m_process.get(), 1);
        // TerminateProcess only requests the end; waiting lets the program's files be released
        // before they are deleted.
        WaitForSingleObject(m_process.get(), 10000);
    }
}

bool ChildProcess::start(const std::wstring& program, const std::wstring& arguments)
{
    // The quotes keep a path with spaces as one argument. CreateProcessW may write to the command
    // line, hence the modifiable buffer.
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info))
        return false;
    m_process.reset(info.hProcess);
    UniqueHandle thread(info.hThread);
    m_id = info.dwProcessId;
    return true;
}

std::optional<DWORD> ChildProcess::waitForExit(DWORD timeoutMs) const
{
    DWORD exitCode = 0;
    if (WaitForSingleObject(m_process.get(), timeoutMs) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(m_process.get(), &exitCode))
        return std::nullopt;
    return exitCode;
}
