#pragma once
// The global functions that both script states get for files, folders,
// processes, the registry, the shell and the operating system, and the four
// registry root numbers.

#include <lua.hpp>

#include <windows.h>

// Registers the library as globals of L; its print replaces the standard one.
void registerSystemLibrary(lua_State* L);

// The call that finally restarts the computer for reboot. Tests replace it:
// a real restart ends every process of the session. Null restores the system's.
using ExitWindowsCall = BOOL(WINAPI*)(UINT flags, DWORD reason);
void setExitWindowsCall(ExitWindowsCall call);
