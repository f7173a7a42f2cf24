// The worker-message loader of the scripts' prelude, in the interpreter the
// programs ship. Whatever text a worker puts into a message field (written
// with the prelude's quoted) comes back as exactly that field; and any text
// at all gives nil or a table, never reaching the functions of the state,
// since a message is loaded in an empty environment.
//
// A message may still hold an expression that runs (a loop, a string
// method): the workers are the only writers, so the harness bounds the
// instructions and memory of each input instead of counting those.
#include <lua.hpp>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr size_t kMemoryBudget = 64 * 1024 * 1024;
constexpr int kHookInterval = 1000;
constexpr int kInstructionBudget = 1000; // in hook intervals

size_t g_allocated = 0;
int g_hookCalls = 0;

void* limitedAlloc(void*, void* block, size_t oldSize, size_t newSize)
{
    if (!block)
        oldSize = 0;
    if (newSize == 0) {
        std::free(block);
        g_allocated -= oldSize;
        return nullptr;
    }
    if (newSize > oldSize && g_allocated + (newSize - oldSize) > kMemoryBudget)
        return nullptr;
    void* resized = std::realloc(block, newSize);
    if (resized)
        g_allocated += newSize - oldSize;
    return resized;
}

void countInstructions(lua_State* L, lua_Debug*)
{
    if (++g_hookCalls > kInstructionBudget)
        luaL_error(L, "instruction budget spent");
}

// What a message must never reach.
int reached(lua_State*)
{
    std::abort();
}

void plantTraps(lua_State* L)
{
    for (const char* name : {"notifyMessage", "markRestart", "removeDirectory", "removeFile", "print", "loadstring",
                             "dofile", "require"}) {
        lua_pushcfunction(L, reached);
        lua_setglobal(L, name);
    }
    for (const char* library : {"os", "io"}) {
        lua_getglobal(L, library);
        lua_pushnil(L);
        while (lua_next(L, -2)) {
            lua_pop(L, 1);
            lua_pushvalue(L, -1);
            lua_pushcfunction(L, reached);
            lua_settable(L, -4);
        }
        lua_pop(L, 1);
    }
}

struct Loader {
    lua_State* L = nullptr;
    int quoted = LUA_NOREF;
    int read = LUA_NOREF;
};

// The prelude as the build joins it with a script: its locals are the
// script's, so a line after it hands them out.
Loader makeLoader()
{
    Loader loader;
    loader.L = lua_newstate(limitedAlloc, nullptr);
    luaL_openlibs(loader.L);
    std::ifstream file(VIDORA_RESOURCES "/Prelude.lua", std::ios::binary);
    std::string chunk((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    chunk += "\nreturn quoted, readWorkerMessage\n";
    if (chunk.size() < 100 || luaL_loadbuffer(loader.L, chunk.data(), chunk.size(), "=Prelude.lua") != LUA_OK
        || lua_pcall(loader.L, 0, 2, 0) != LUA_OK || !lua_isfunction(loader.L, -1) || !lua_isfunction(loader.L, -2))
        std::abort();
    loader.read = luaL_ref(loader.L, LUA_REGISTRYINDEX);
    loader.quoted = luaL_ref(loader.L, LUA_REGISTRYINDEX);
    // The loader itself needs none of these (it calls load, pcall and type).
    plantTraps(loader.L);
    lua_sethook(loader.L, countInstructions, LUA_MASKCOUNT, kHookInterval);
    return loader;
}

// readWorkerMessage(text) on the stack; false when the budget ran out.
bool readMessage(const Loader& loader, const std::string& text)
{
    lua_rawgeti(loader.L, LUA_REGISTRYINDEX, loader.read);
    lua_pushlstring(loader.L, text.data(), text.size());
    return lua_pcall(loader.L, 1, 1, 0) == LUA_OK;
}

std::string quoted(const Loader& loader, const std::string& text)
{
    lua_rawgeti(loader.L, LUA_REGISTRYINDEX, loader.quoted);
    lua_pushlstring(loader.L, text.data(), text.size());
    if (lua_pcall(loader.L, 1, 1, 0) != LUA_OK)
        std::abort();
    size_t length = 0;
    const char* literal = lua_tolstring(loader.L, -1, &length);
    std::string result(literal, length);
    lua_pop(loader.L, 1);
    return result;
}

// A field that a worker wrote comes back unchanged, and nothing else with it.
void expectRoundTrip(const Loader& loader, const std::string& field)
{
    const std::string text = "{code=6,error=" + quoted(loader, field) + "}";
    if (!readMessage(loader, text) || !lua_istable(loader.L, -1))
        std::abort();
    lua_getfield(loader.L, -1, "code");
    lua_getfield(loader.L, -2, "error");
    size_t length = 0;
    const char* error = lua_tolstring(loader.L, -1, &length);
    if (lua_tointeger(loader.L, -2) != 6 || !error || std::string(error, length) != field)
        std::abort();
    lua_settop(loader.L, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Loader loader = makeLoader();
    const std::string input(reinterpret_cast<const char*>(data), size);
    g_hookCalls = 0;
    expectRoundTrip(loader, input);
    g_hookCalls = 0;
    if (readMessage(loader, input) && !lua_isnil(loader.L, -1) && !lua_istable(loader.L, -1))
        std::abort();
    lua_settop(loader.L, 0);
    lua_gc(loader.L, LUA_GCSTEP, 0);
    return 0;
}
