#pragma once
// Where the programs look for DLLs. Both run elevated from a folder that
// other programs of the user can write (the download folder, the temp
// folder), so no DLL may come from the program's folder or the current one:
// the search is restricted to the system folder before anything else runs,
// and every module loaded at run time is named in the system folder.

#include "runtime/UniqueHandle.h"

namespace SystemModule {

// The first call of each program's entry point. False where the system
// cannot restrict the default search (Vista, Windows 7 without its update);
// the current folder is taken out of it there at least.
bool restrictDllSearch();

// `name` (such as "msimg32.dll") from the system folder, never from a
// folder further down the search order.
UniqueModule load(const wchar_t* name);

template <typename Function>
Function function(HMODULE module, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

} // namespace SystemModule
