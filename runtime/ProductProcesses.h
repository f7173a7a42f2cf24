#pragma once
// Ending the product's programs before files are replaced.

#include <string_view>

// Terminates every process whose executable file name equals `name`,
// ignoring case, and waits up to 10 s for each to end.
void killProcessesByName(std::wstring_view name);

// Terminates every process whose executable's full path equals `path`,
// ignoring case ("/" counts as "\"), and waits up to 10 s for each to end.
void killProcessesByPath(std::wstring_view path);

// Stops the helper programs of the product's codecs folder, then its daemon.
void stopProductDaemons();

// The work behind killRunningProcess: ends the processes of the shared list
// (last entry first), then the product's main executable "Vidora.exe",
// without waiting. An entry reaches only processes of the installer's own
// user and session; a bare name matches the executable's file name, an entry
// with a folder only that executable path.
void killListedProcesses();
