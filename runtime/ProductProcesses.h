#pragma once
// Ending the product's programs before files are replaced.

#include <string>
#include <string_view>
#include <vector>

// Terminates every process whose executable file name equals `name`,
// ignoring case, and waits up to 10 s for each to end.
void killProcessesByName(std::wstring_view name);

// Terminates every process whose executable's full path equals `path`,
// ignoring case ("/" counts as "\"), and waits up to 10 s for each to end.
void killProcessesByPath(std::wstring_view path);

// Stops the helper programs of the product's codecs folder, then its daemon.
void stopProductDaemons();

// The shared list is written by programs of any integrity level: it chooses
// nothing outside the product. An entry reaches only processes of the
// installer's own user and session whose image lies in the install folder
// `installFolder` or in the product's codecs folder; a bare name matches the
// executable's file name there, an entry with a folder only that path.

// The entries of the shared list, in its order, that name such a running
// process.
std::vector<std::wstring> runningListedEntries(std::wstring_view installFolder);

// The work behind killRunningProcess: ends the processes of the shared list
// (last entry first), then the product's main executable "Vidora.exe",
// without waiting.
void killListedProcesses(std::wstring_view installFolder);
