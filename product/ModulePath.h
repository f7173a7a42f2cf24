#pragma once

#include <windows.h>

#include <string>

// Full path of a loaded module (null: the program itself); empty on failure.
std::wstring modulePath(HMODULE module);
