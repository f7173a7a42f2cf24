#pragma once
// What this run of a setup program was asked for and how it ends: its
// command line, whether a person is there to answer (not with /S), and the
// exit code that start-up returns. Scripts read and set these through the
// system library; every thread may.

#include "runtime/CommandLine.h"

#include <windows.h>

#include <functional>
#include <string_view>

class SetupSession {
public:
    static void begin(CommandLine commandLine);
    static const CommandLine& commandLine();
    static bool silent();

    // 0 until someone says otherwise.
    static int exitCode();
    static void setExitCode(int code);

    // A message box, logged with its answer. In a silent run nothing shows
    // and the answer is 0: nobody answered.
    static int showMessage(HWND owner, std::wstring_view text, std::wstring_view caption, UINT style);
    // The same for a box that `show` puts up and answers.
    static int showMessage(std::wstring_view text, std::wstring_view caption, const std::function<int()>& show);
};
