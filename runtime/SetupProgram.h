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

    // Always 0, also when a guard refuses to run.
    int run() const;
};
