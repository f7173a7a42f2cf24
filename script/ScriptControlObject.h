#pragma once
// Control objects: the table a script gets for a control, made on the first
// hand-over and the same table for as long as the control lives. It carries
// the methods every control has and, by kind, those of panels, buttons,
// text boxes and progress bars.

#include <lua.hpp>

class Control;

namespace ScriptControlObject {

// Pushes the control's object; nil for a null control.
void push(lua_State* L, Control* control);

} // namespace ScriptControlObject
