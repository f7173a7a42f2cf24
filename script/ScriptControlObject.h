#pragma once
// Control objects: the table a script gets for a control, made on the first
// hand-over and the same table for as long as the control lives. It carries
// the methods every control has and, by kind, those of panels, buttons,
// text boxes, edits, slideshows and progress bars; list boxes and combo
// boxes add their item methods (addItem and clear, and getSelected for a
// list box).

#include <lua.hpp>

class Control;

namespace ScriptControlObject {

// Pushes the control's object; nil for a null control.
void push(lua_State* L, Control* control);

} // namespace ScriptControlObject
