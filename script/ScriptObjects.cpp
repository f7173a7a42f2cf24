/*
 * Builds a script object as a fresh table, filled list by list in order.
 */
#include "script/ScriptObjects.h"

namespace ScriptObjects {

void pushObjectTable(lua_State* L, std::initializer_list<const luaL_Reg*> methodLists)
{
    lua_newtable(L);
    for (const luaL_Reg* methods : methodLists)
        luaL_setfuncs(L, methods, 0);
}

} // namespace ScriptObjects
