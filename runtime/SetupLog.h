#pragma once
// The setup program's log: one UTF-8 line per step, each with its local
// time, written through at once so that a tool can follow the file while the
// setup runs. Any thread may write. Without an open log, writing does
// nothing.
//
// The default log lives in the user's temp folder, which programs of that
// user can fill with links. The log is therefore never opened through a name
// that was there before: a fresh file under a name of its own is renamed
// into place, so a link at the name is replaced, never followed; appending
// takes only a plain file with one name.

#include <windows.h>

#include <string>
#include <string_view>

class SetupLog {
public:
    enum class Start {
        // The file at the path so far becomes "<path>.1".
        KeepPrevious,
        // Lines go after those already in the file (when it is a plain file
        // of one name; otherwise as KeepPrevious).
        Append,
    };

    // Closes any log open before. False when no file could be made.
    static bool open(const std::wstring& path, Start start);
    static void close();
    // The file the lines go to; empty while none is open.
    static std::wstring path();
    // Cheap, without the lock: callers that build costly lines ask first.
    static bool isOpen();

    static void write(std::wstring_view text);
    static void writeUtf8(std::string_view text);
    // `what`, then the error's number and the system's text for it.
    static void writeError(std::wstring_view what, DWORD error);

    // "5 (Access is denied.)": the number and the system's text.
    static std::wstring describeError(DWORD error);
};
