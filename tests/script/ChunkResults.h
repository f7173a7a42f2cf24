#pragma once
// Runs a chunk of Lua in an open state and reads back what it returned.

#include <lua.hpp>

#include <string>
#include <string_view>
#include <vector>

// Every result as tostring shows it ("nil", "true", "42", the UTF-8 text);
// a chunk that fails gives {"error", message}.
std::vector<std::string> chunkResults(lua_State* L, std::string_view chunk);

// Sets a global string (UTF-16 in, UTF-8 as the script sees it).
void setGlobalText(lua_State* L, const char* name, std::wstring_view text);
