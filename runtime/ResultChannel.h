#pragma once
// A program that hands its work to a copy of itself and must end with the
// copy's result (the uninstaller in the install folder, which cannot remove
// its own file while it runs) waits here for that result. The copy reports
// it before it ends, so that the starter can go and leave its file to the
// copy. The result travels through an unnamed pipe that only the two
// processes hold: the copy finds its end through "/RESULTPIPE=".

#include "runtime/CommandLine.h"

#include <optional>
#include <string>

class ResultChannel {
public:
    // Starter: runs `program` with `arguments` and waits, keeping the
    // thread's messages flowing, until it reports or ends. Its reported
    // result, else its exit code; nothing when it could not start.
    static std::optional<int> runAndWait(const std::wstring& program, const std::wstring& arguments);

    // Copy: takes the pipe the command line names, if it is one.
    static void adopt(const CommandLine& commandLine);
    // Copy: hands `code` to the waiting starter. False when none waits or it
    // has the result already.
    static bool report(int code);
};
