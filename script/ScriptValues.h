#pragma once
// Reading arguments from and pushing results to a script. Nothing here raises
// a script error: a missing or unfitting argument reads as empty or 0.

#include <lua.hpp>

#include <string>
#include <string_view>

// A string or number argument as UTF-16; anything else is the empty string.
std::wstring wideArgument(lua_State* L, int index);

// The interpreter's integer conversion; a non-number gives 0.
lua_Integer integerArgument(lua_State* L, int index);

void pushWide(lua_State* L, std::wstring_view text);
