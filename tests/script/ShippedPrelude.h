#pragma once
// The prelude that the build puts in front of every packed script (the
// bookkeeping functions, the names of events, Win32 numbers and worker
// messages), for tests that drive the host without a whole script.

#include <lua.hpp>

#include <string>
#include <vector>

// Runs the prelude as shipped in an open state: what chunkResults gives
// (nothing when it ran), or {"error", ...} when it cannot be read.
std::vector<std::string> runShippedPrelude(lua_State* L);
