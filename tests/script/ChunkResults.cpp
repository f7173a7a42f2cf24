/*
 * Runs a chunk in a protected call and turns its results, or its error, into strings, leaving the
 * Lua stack as high as it was; a second helper sets globals for such chunks.
 */
#include "tests/script/ChunkResults.h"

#include "script/ScriptValues.h"

std::vector<std::string> chunkResults(lua_State* L, std::string_view chunk)
{
    const int top = lua_gettop(L);
    std::vector<std::string> results;
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "test") != LUA_OK || lua_pcall(L, 0, LUA_MULTRET, 0) != LUA_OK) {
        results = {"error", lua_isstring(L, -1) ? lua_tostring(L, -1) : "?"};
    } else {
        for (int i = top + 1; i <= lua_gettop(L); ++i) {
            size_t length = 0;
            // Pushes the converted text, which must be copied before the pop, since Lua may then
            // collect it. The pop also keeps the loop's upper bound steady.
            const char* text = luaL_tolstring(L, i, &length);
            results.emplace_back(text, length);
            lua_pop(L, 1);
        }
    }
    lua_settop(L, top);
    return results;
}

void setGlobalText(lua_State* L, const char* name, std::wstring_view text)
{
    pushWide(L, text);
    lua_setglobal(L, name);
}
