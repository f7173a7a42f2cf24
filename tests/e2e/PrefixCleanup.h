#pragma once
// Puts the Wine prefix back into a known state between end-to-end tests,
// through the Win32 API. Every step succeeds when its object is gone
// afterwards, whether or not it was there before. Registry paths are those a
// 32-bit program sees, like the installer.

#include <windows.h>

#include <string>

class PrefixCleanup {
public:
    // The folder with everything in it (read-only files included).
    static bool removeFolder(const std::wstring& path);
    static bool removeFile(const std::wstring& path);
    // The key with all its subkeys and values.
    static bool removeKey(HKEY root, const std::wstring& subkey);
    static bool removeValue(HKEY root, const std::wstring& subkey, const std::wstring& name);
    // Ends every process whose executable file name is `name` (ignoring
    // case) and waits until each has gone.
    static bool endProcesses(const std::wstring& name);
};
