/*
 * Turns a message's text into fields by running it as a Lua expression in a state made for that
 * one call. The text is kept even when it doesn't parse; wellFormed tells whether the other fields
 * were read.
 */
#include "tests/worker/WorkerMessage.h"

#include <lua.hpp>

#include <memory>

namespace {

struct StateCloser {
    void operator()(lua_State* L) const { lua_close(L); }
};

// Expects the message table on top of the stack and leaves it there; a missing or non-numeric
// field gives 0.
int integerField(lua_State* L, const char* name)
{
    lua_getfield(L, -1, name);
    const int value = int(lua_tointeger(L, -1));
    lua_pop(L, 1);
    return value;
}

std::string stringField(lua_State* L, const char* name)
{
    lua_getfield(L, -1, name);
    size_t length = 0;
    // The type check keeps lua_tolstring from converting numbers, so `text=5` gives an empty
    // string.
    const char* value = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, &length) : nullptr;
    std::string text = value ? std::string(value, length) : std::string();
    lua_pop(L, 1);
    return text;
}

} // namespace

WorkerMessage WorkerMessage::parse(std::string text)
{
    WorkerMessage message;
    message.text = std::move(text);
    const std::unique_ptr<lua_State, StateCloser> state(luaL_newstate());
    lua_State* L = state.get();
    const std::string chunk = "return " + message.text;
    if (!L || luaL_loadbuffer(L, chunk.data(), chunk.size(), "message") != LUA_OK)
        return message;
    lua_newtable(L);
    // The chunk's first upvalue is its environment; with an empty table there, a call such as
    // `os.exit()` fails.
    lua_setupvalue(L, -2, 1);
    if (lua_pcall(L, 0, 1, 0) != LUA_OK || !lua_istable(L, -1))
        return message;
    message.wellFormed = true;
    message.code = integerField(L, "code");
    message.range = integerField(L, "range");
    message.position = integerField(L, "position");
    message.progressText = stringField(L, "text");
    message.file = stringField(L, "file");
    message.error = stringField(L, "error");
    return message;
}

std::string WorkerMessage::quoted(const std::string& text)
{
    std::string literal = "\"";
    for (char c : text) {
        // A line break becomes a backslash followed by the break itself, which Lua reads back as a
        // newline.
        if (c == '"' || c == '\\' || c == '\n')
            literal += '\\';
        literal += c;
    }
    return literal + "\"";
}
