/*
 * Keeps one command line and one exit code in file-level statics; begin replaces both. The two
 * message functions meet in the second overload, which alone decides whether the box shows and
 * writes the log lines around it.
 */
#include "runtime/SetupSession.h"

#include "runtime/ExitCode.h"
#include "runtime/SetupLog.h"

#include <atomic>
#include <iterator>
#include <string>

namespace {

CommandLine s_commandLine;
std::atomic<int> s_exitCode{ExitCode::Success};

// The table position is the button value that MessageBoxW returns, so 6 gives "Yes"; anything
// outside 0 to 7 gives "other" instead of reading past the table.
const wchar_t* answerName(int answer)
{
    static const wchar_t* const names[] = {L"none", L"OK", L"Cancel", L"Abort", L"Retry", L"Ignore", L"Yes", L"No"};
    return answer >= 0 && answer < int(std::size(names)) ? names[answer] : L"other";
}

} // namespace

void SetupSession::begin(CommandLine commandLine)
{
    s_commandLine = std::move(commandLine);
    s_exitCode = ExitCode::Success;
}

const CommandLine& SetupSession::commandLine()
{
    return s_commandLine;
}

bool SetupSession::silent()
{
    return s_commandLine.silent();
}

int SetupSession::exitCode()
{
    return s_exitCode;
}

void SetupSession::setExitCode(int code)
{
    s_exitCode = code;
}

int SetupSession::showMessage(HWND owner, std::wstring_view text, std::wstring_view caption, UINT style)
{
    // A string view need not end in NUL, which MessageBoxW relies on, hence the copies.
    const std::wstring shown(text), title(caption);
    return showMessage(text, caption, [&] { return MessageBoxW(owner, shown.c_str(), title.c_str(), style); });
}

int SetupSession::showMessage(std::wstring_view text, std::wstring_view caption, const std::function<int()>& show)
{
    const std::wstring line = L"message \"" + std::wstring(caption) + L"\"";
    if (silent()) {
        SetupLog::write(line + L" (not shown, silent): " + std::wstring(text));
        return 0;
    }
    // Logged before the call, so the text is on record while the box still waits.
    SetupLog::write(line + L": " + std::wstring(text));
    const int answer = show();
    SetupLog::write(L"answer: " + std::to_wstring(answer) + L" (" + answerName(answer) + L")");
    return answer;
}
