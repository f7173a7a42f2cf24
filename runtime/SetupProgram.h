#pragma once
// The start-up and teardown that the product's setup programs share, the
// installer and the uninstaller: guards, resource store, UI system, script
// host and the window script "UI.lua" from the program's own resources.
// Everything runs on the main thread, which is also the UI thread.

struct SetupProgram {
    // The installer prepares the product for the version it brings: it
    // converts the settings files and stops the background programs before
    // any window shows. The uninstaller leaves both alone until the user has
    // confirmed the removal, so that cancelling changes nothing.
    bool preparesProduct = true;

    // The log's file name in the temp folder when no /LOG= names one.
    const wchar_t* logName = L"setup.log";

    // What /? and /HELP show: the options and the exit codes.
    const wchar_t* helpText = L"";

    // The exit code (see ExitCode.h): a refusing guard's, a failed script's,
    // or the one the script set.
    int run() const;
};
