#pragma once
// Script objects: plain tables of native methods (no metatable, no upvalues)
// that scripts call with the colon syntax, so argument 1 is the table itself.
// A method first asks the script which native object the table stands for;
// a table the script no longer knows makes the method do nothing and return
// nothing.

#include "script/HandleNumber.h"
#include "script/ScriptBookkeeping.h"

#include <lua.hpp>

#include <initializer_list>

namespace ScriptObjects {

// Pushes a new table with the methods of every list (each ends with a null
// entry); a later list replaces earlier methods of the same name.
void pushObjectTable(lua_State* L, std::initializer_list<const luaL_Reg*> methodLists);

using Method = int (*)(lua_State* L, HandleNumber self);

template <Method method>
int controlMethod(lua_State* L)
{
    const HandleNumber self = ScriptBookkeeping::queryControlHandle(L, 1);
    return self ? method(L, self) : 0;
}

template <Method method>
int windowMethod(lua_State* L)
{
    const HandleNumber self = ScriptBookkeeping::queryWindowHandle(L, 1);
    return self ? method(L, self) : 0;
}

} // namespace ScriptObjects
