#pragma once
// Scripts name a window, control or script timer by the object's address taken
// as a signed 32-bit number; 0 names nothing.

#include <lua.hpp>

#include <cstdint>

using HandleNumber = int32_t;

inline HandleNumber handleNumberOf(const void* object)
{
    return HandleNumber(reinterpret_cast<intptr_t>(object));
}

template <typename T>
T* objectOfHandleNumber(HandleNumber handle)
{
    return reinterpret_cast<T*>(intptr_t(handle));
}

inline void pushHandleNumber(lua_State* L, HandleNumber handle)
{
    lua_pushinteger(L, lua_Integer(handle));
}

// A non-number (nil included) gives 0.
inline HandleNumber toHandleNumber(lua_State* L, int index)
{
    return HandleNumber(lua_tointeger(L, index));
}
