#pragma once
// Everything a run of the installer leaves in the prefix, named once: the
// installation tests check it, the uninstallation tests check that it went,
// and both remove it before they start.

#include <windows.h>

#include <string>
#include <vector>

class ProductTraces {
public:
    struct Key {
        HKEY root;
        std::wstring subkey;
    };
    struct Value {
        HKEY root;
        std::wstring subkey;
        std::wstring name;
    };

    // The registry keys that belong to the product alone.
    static std::vector<Key> keys();
    // Values the product writes into keys that are not its own.
    static std::vector<Value> values();
    // Shortcut files, full paths (all-users start menu and desktop).
    static std::vector<std::wstring> shortcuts();
    // The start menu folder that holds the product's shortcuts.
    static std::wstring startMenuFolder();
    // The install folder the installer proposes first, ending with a backslash.
    static std::wstring defaultInstallFolder();
    // The product's programs that may still run after a test.
    static std::vector<std::wstring> programNames();

    // Ends the product's programs and removes every trace above, the default
    // install folder and `installFolders`. True when all of it is gone.
    static bool removeAll(const std::vector<std::wstring>& installFolders = {});
};
