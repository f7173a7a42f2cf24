/*
 * Starts a program, keeps its process handle and id, and uses them to find its windows and to
 * learn when it ends. Window searches pump the test's own messages while they wait; the wait for
 * the exit code blocks.
 */
#include "tests/e2e/GuiProgram.h"

#include "tests/support/MessagePump.h"

namespace {

struct WindowSearch {
    DWORD processId;
    const wchar_t* className;
    HWND found;
};

// Returning TRUE goes on to the next window; FALSE stops the enumeration at the first match.
BOOL CALLBACK matchWindow(HWND window, LPARAM param)
{
    auto& search = *reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t name[128];
    const bool toolWindow = (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0;
    if (owner != search.processId || !IsWindowVisible(window) || toolWindow || !GetClassNameW(window, name, 128) ||
        lstrcmpW(name, search.className) != 0)
        return TRUE;
    search.found = window;
    return FALSE;
}

} // namespace

std::optional<GuiProgram> GuiProgram::start(const std::wstring& exe, const std::wstring& arguments)
{
    // The quotes keep a path with blanks together as the first argument.
    std::wstring commandLine = L"\"" + exe + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into the command line, so it gets a buffer of its own.
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return std::nullopt;
    // Closes the thread handle on return; only the process handle is kept.
    UniqueHandle thread(info.hThread);
    return GuiProgram(info.hProcess, info.dwProcessId);
}

std::optional<GuiProgram> GuiProgram::startCommandLine(std::wstring commandLine)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return std::nullopt;
    UniqueHandle thread(info.hThread);
    return GuiProgram(info.hProcess, info.dwProcessId);
}

// A moved-from object holds no process and ends nothing. The wait lets the program really be gone
// before its files are touched.
GuiProgram::~GuiProgram()
{
    if (m_process && running()) {
        TerminateProcess(m_process.get(), 1);
        WaitForSingleObject(m_process.get(), 10000);
    }
}

bool GuiProgram::running() const
{
    return WaitForSingleObject(m_process.get(), 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> GuiProgram::waitForExit(DWORD timeoutMs) const
{
    DWORD code = 0;
    // The exit code is read only after the wait succeeds, so the code of a program still running
    // is not taken for a result.
    if (WaitForSingleObject(m_process.get(), timeoutMs) != WAIT_OBJECT_0 || !GetExitCodeProcess(m_process.get(), &code))
        return std::nullopt;
    return code;
}

HWND GuiProgram::waitForWindow(const wchar_t* className, DWORD timeoutMs) const
{
    WindowSearch search{m_id, className, nullptr};
    TestSupport::pumpUntil(
        [&] {
            EnumWindows(matchWindow, LPARAM(&search));
            // Also stops when the program has ended, so an early exit does not use up the whole
            // timeout.
            return search.found || !running();
        },
        timeoutMs);
    return search.found;
}
