/*
 * Converts between the script's UTF-8 text and UTF-16, and reads integers.
 */
#include "script/ScriptValues.h"

#include "runtime/Utf8.h"

std::wstring wideArgument(lua_State* L, int index)
{
    size_t length = 0;
    // A number argument becomes a string in its own stack slot here.
    const char* text = lua_isstring(L, index) ? lua_tolstring(L, index, &length) : nullptr;
    return text ? toWide(std::string_view(text, length)) : std::wstring();
}

lua_Integer integerArgument(lua_State* L, int index)
{
    return lua_tointeger(L, index);
}

void pushWide(lua_State* L, std::wstring_view text)
{
    const std::string utf8 = toUtf8(text);
    lua_pushlstring(L, utf8.data(), utf8.size());
}
