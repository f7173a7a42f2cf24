/*
 * Starts a copy of a program and brings its result back through an anonymous pipe. The starter
 * creates the pipe, passes the write end's handle value on the command line, and lets a thread
 * read one int while it keeps pumping messages itself. The copy calls adopt with its command line
 * first and report later; until adopt has taken a pipe, report has nowhere to write. If the pipe
 * breaks before a whole int arrives, the starter falls back to the process's exit code.
 */
#include "runtime/ResultChannel.h"

#include "runtime/CriticalSection.h"
#include "runtime/SetupLog.h"
#include "runtime/UniqueHandle.h"

#include <windows.h>

#include <cwchar>

namespace {

constexpr wchar_t kOption[] = L"RESULTPIPE";

UniqueHandle s_reportPipe;

CriticalSection& lock()
{
    static CriticalSection section;
    return section;
}

struct PendingResult {
    HANDLE pipe;
    int code = 0;
    bool reported = false;
};

// Blocks until the copy writes its code or the last write end closes; in the second case ReadFile
// fails and reported stays false.
DWORD WINAPI readResult(void* param)
{
    auto& pending = *static_cast<PendingResult*>(param);
    DWORD read = 0;
    pending.reported = ReadFile(pending.pipe, &pending.code, sizeof pending.code, &read, nullptr) &&
                       read == sizeof pending.code;
    return 0;
}

// Waits for `handle` while handling the thread's messages, as a window of
// this thread may still get some.
void waitPumping(HANDLE handle)
{
    while (MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
        MSG message;
        // The queue is emptied in full, since the wait wakes for new input and not for messages it
        // has already seen.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

// Only the write end goes to the copy; the read end stays here.
bool createPipe(UniqueHandle& readEnd, UniqueHandle& writeEnd)
{
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    if (!CreatePipe(&read, &write, &inherited, 0))
        return false;
    readEnd.reset(read);
    writeEnd.reset(write);
    return SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
}

} // namespace

std::optional<int> ResultChannel::runAndWait(const std::wstring& program, const std::wstring& arguments)
{
    UniqueHandle readEnd, writeEnd;
    if (!createPipe(readEnd, writeEnd))
        return std::nullopt;
    // First, so that an option taking the rest of the line leaves it alone.
    std::wstring commandLine = L"\"" + program + L"\" /" + kOption + L"=" +
                               std::to_wstring(reinterpret_cast<uintptr_t>(writeEnd.get())) + L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // Handle inheritance is on, so the copy holds the write end under the same value that the
    // command line gives.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &started)) {
        SetupLog::writeError(L"could not start " + program, GetLastError());
        return std::nullopt;
    }
    const UniqueHandle process(started.hProcess), thread(started.hThread);
    SetupLog::write(L"started " + commandLine + L", waiting for its result");
    // The copy holds the only write end now: its end breaks the pipe.
    writeEnd.reset();

    // Lives in this stack frame, so the function must not return before the reader thread has
    // ended.
    PendingResult pending{readEnd.get()};
    const UniqueHandle reader(CreateThread(nullptr, 0, readResult, &pending, 0, nullptr));
    // Without a reader thread only the process's end can be waited for, and its exit code becomes
    // the result.
    waitPumping(reader ? reader.get() : process.get());
    if (reader && pending.reported) {
        SetupLog::write(L"reported result " + std::to_wstring(pending.code));
        return pending.code;
    }
    waitPumping(process.get());
    DWORD exitCode = 0;
    GetExitCodeProcess(process.get(), &exitCode);
    SetupLog::write(L"ended with " + std::to_wstring(exitCode) + L" before it reported a result");
    return int(exitCode);
}

void ResultChannel::adopt(const CommandLine& commandLine)
{
    const std::optional<std::wstring> value = commandLine.value(kOption);
    if (!value)
        return;
    const HANDLE pipe = reinterpret_cast<HANDLE>(uintptr_t(wcstoull(value->c_str(), nullptr, 10)));
    if (GetFileType(pipe) != FILE_TYPE_PIPE)
        return;
    // Programs this one starts must not hold the pipe open.
    SetHandleInformation(pipe, HANDLE_FLAG_INHERIT, 0);
    const CriticalSectionLock held(lock());
    s_reportPipe.reset(pipe);
}

bool ResultChannel::report(int code)
{
    const CriticalSectionLock held(lock());
    if (!s_reportPipe)
        return false;
    DWORD written = 0;
    const bool sent = WriteFile(s_reportPipe.get(), &code, sizeof code, &written, nullptr) && written == sizeof code;
    // Closed after the first try, even a failed one: a second report returns false, and the
    // starter's read ends if nothing arrived.
    s_reportPipe.reset();
    SetupLog::write(L"result " + std::to_wstring(code) + (sent ? L" reported to the starter" : L" not reported"));
    return sent;
}
