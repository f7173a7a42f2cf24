#pragma once
// A program started by an end-to-end test; ended when the test lets go of it
// while it still runs.

#include "runtime/UniqueHandle.h"

#include <windows.h>

#include <optional>
#include <string>

class GuiProgram {
public:
    // Starts `exe` (a full path) with `arguments`; nothing when it cannot.
    static std::optional<GuiProgram> start(const std::wstring& exe, const std::wstring& arguments = {});
    // Runs a command line as the system's program list does: the system
    // finds the program in it, so an unquoted path with blanks is read up to
    // each blank in turn ("C:\Program.exe" first).
    static std::optional<GuiProgram> startCommandLine(std::wstring commandLine);

    GuiProgram(GuiProgram&&) = default;
    GuiProgram& operator=(GuiProgram&&) = default;
    ~GuiProgram();

    HANDLE handle() const { return m_process.get(); }
    DWORD id() const { return m_id; }
    bool running() const;
    // The exit code once the program has ended within `timeoutMs`.
    std::optional<DWORD> waitForExit(DWORD timeoutMs = 30000) const;
    // A visible top-level window of this program with that class, once one
    // shows; null when the program ends first or `timeoutMs` pass. Tool
    // windows (shadows, tooltips) do not count.
    HWND waitForWindow(const wchar_t* className, DWORD timeoutMs = 30000) const;

private:
    GuiProgram(HANDLE process, DWORD id) : m_process(process), m_id(id) {}

    UniqueHandle m_process;
    DWORD m_id = 0;
};
