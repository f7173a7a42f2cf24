/*
 * Gives scripts a table object for a native control and implements the methods on it. push() is
 * the way in: it leaves the object the script already keeps for the control's handle, or builds
 * one from the common, kind and item method lists and records it. Calls on the object come back
 * with that handle, which controlOf() turns into the control and the typed variants cast further.
 * Methods that answer with a control go through push() again, so known controls are looked up
 * before anything is built. Stack index 1 is the object itself; a method's own arguments start at
 * 2.
 */
#include "script/ScriptControlObject.h"

#include "ui/AttrKeys.h"
#include "controls/ComboBox.h"
#include "script/ControlEventBridge.h"
#include "ui/ControlFlag.h"
#include "controls/Edit.h"
#include "controls/ListBox.h"
#include "ui/Panel.h"
#include "controls/PowerPoint.h"
#include "controls/ProgressBar.h"
#include "script/ScriptBookkeeping.h"
#include "script/ScriptObjects.h"
#include "script/ScriptValues.h"
#include "controls/TextBox.h"
#include "ui/window/WindowImpl.h"

#include <string_view>

namespace ScriptControlObject {

namespace {

using ScriptObjects::controlMethod;

// Precondition: `self` is nonzero and names a live control, since the number is turned straight
// back into a pointer.
Control& controlOf(HandleNumber self)
{
    return *objectOfHandleNumber<Control>(self);
}

// A null relative, such as the parent of a control that has none, reaches the script as nil, so
// there is one result in either case.
int pushRelative(lua_State* L, Control* control)
{
    push(L, control);
    return 1;
}

int getWindow(lua_State* L, HandleNumber self)
{
    WindowImpl* window = WindowImpl::hosting(controlOf(self));
    if (!window)
        lua_pushnil(L);
    else
        ScriptBookkeeping::pushWindow(L, handleNumberOf(window));
    return 1;
}

int getParent(lua_State* L, HandleNumber self)
{
    return pushRelative(L, controlOf(self).parent());
}

int getPrevious(lua_State* L, HandleNumber self)
{
    return pushRelative(L, controlOf(self).prev());
}

int getNext(lua_State* L, HandleNumber self)
{
    return pushRelative(L, controlOf(self).next());
}

int pushFlag(lua_State* L, HandleNumber self, uint32_t flag)
{
    lua_pushboolean(L, controlOf(self).hasFlag(flag));
    return 1;
}

// Clearing Enabled or Visible takes focus, capture and hover away from the
// control; its place in the layout stays.
int changeFlag(lua_State* L, HandleNumber self, uint32_t flag)
{
    Control& control = controlOf(self);
    // By Lua's truth rules a missing argument or nil turns the flag off, while the number 0 turns
    // it on.
    const bool on = lua_toboolean(L, 2);
    // Setting the value a flag already has costs no repaint and leaves focus, capture and hover
    // alone.
    if (control.hasFlag(flag) == on)
        return 0;
    control.setFlag(flag, on);
    if (!on)
        if (IControlWindow* window = control.window())
            window->forget(control);
    control.invalidate(false);
    return 0;
}

int getEnabled(lua_State* L, HandleNumber self)
{
    return pushFlag(L, self, ControlFlag::Enabled);
}

int setEnabled(lua_State* L, HandleNumber self)
{
    return changeFlag(L, self, ControlFlag::Enabled);
}

int getVisible(lua_State* L, HandleNumber self)
{
    return pushFlag(L, self, ControlFlag::Visible);
}

int setVisible(lua_State* L, HandleNumber self)
{
    return changeFlag(L, self, ControlFlag::Visible);
}

int setFocus(lua_State*, HandleNumber self)
{
    Control& control = controlOf(self);
    if (IControlWindow* window = control.window())
        window->setFocus(&control);
    return 0;
}

// Shared by style, text and tooltip; of these only the tooltip is stored without asking for a
// repaint.
int setTextAttribute(lua_State* L, HandleNumber self, AttrKey key, bool repaint)
{
    Control& control = controlOf(self);
    control.setTextAttr(key, wideArgument(L, 2));
    if (repaint)
        control.invalidate(false);
    return 0;
}

int setStyle(lua_State* L, HandleNumber self)
{
    return setTextAttribute(L, self, AttrKeys::style, true);
}

int repaint(lua_State*, HandleNumber self)
{
    controlOf(self).invalidate(false);
    return 0;
}

int addHandler(lua_State* L, HandleNumber self)
{
    // Narrowed once, so that the script's handler table and the native subscription use the same
    // id.
    const int32_t eventId = int32_t(integerArgument(L, 2));
    // Leaves the handler table on top, where lua_gettop() gives its absolute index. Index 3 holds
    // the script's function.
    ScriptBookkeeping::pushControlDispatcher(L, 1);
    // One native subscription serves all handlers of an id: the first handler for id 7 subscribes,
    // a second one for 7 is only added to the script's table.
    if (ScriptBookkeeping::addHandler(L, lua_gettop(L), eventId, 3))
        ControlEventBridge::subscribe(controlOf(self), eventId);
    return 0;
}

int removeHandler(lua_State* L, HandleNumber self)
{
    const int32_t eventId = int32_t(integerArgument(L, 2));
    ScriptBookkeeping::pushControlDispatcher(L, 1);
    // The subscription ends with the last handler: of two for the same id, removing one leaves it
    // in place.
    if (ScriptBookkeeping::removeHandler(L, lua_gettop(L), eventId, 3))
        ControlEventBridge::unsubscribe(controlOf(self), eventId);
    return 0;
}

// Answers "nil" also for a table the script no longer knows.
int getName(lua_State* L)
{
    // This method is registered without controlMethod, so it looks up the handle itself and can
    // answer even when there is none. That answer is the string "nil", not the value nil.
    const HandleNumber self = ScriptBookkeeping::queryControlHandle(L, 1);
    if (!self)
        lua_pushliteral(L, "nil");
    else
        pushWide(L, controlOf(self).className());
    return 1;
}

int setText(lua_State* L, HandleNumber self)
{
    return setTextAttribute(L, self, AttrKeys::text, true);
}

int getText(lua_State* L, HandleNumber self)
{
    // Starts empty, so a lookup that finds nothing to store gives the script an empty string.
    std::wstring_view text;
    controlOf(self).findTextAttr(AttrKeys::text, text);
    pushWide(L, text);
    return 1;
}

int setToolTip(lua_State* L, HandleNumber self)
{
    return setTextAttribute(L, self, AttrKeys::tooltip, false);
}

int setColor(lua_State* L, HandleNumber self)
{
    Control& control = controlOf(self);
    control.setIntAttr(AttrKeys::color, int32_t(integerArgument(L, 2)));
    control.invalidate(false);
    // The script gets its argument back as passed, not the 32-bit value that was stored.
    lua_pushvalue(L, 2);
    return 1;
}

// The flag is chosen by number and written through the control's own writeFlag(); unlike
// changeFlag(), nothing here repaints or makes the window forget the control.
int writeFlag(lua_State* L, HandleNumber self)
{
    controlOf(self).writeFlag(int(integerArgument(L, 2)), lua_toboolean(L, 3));
    return 0;
}

int readFlag(lua_State* L, HandleNumber self)
{
    lua_pushboolean(L, controlOf(self).readFlag(int(integerArgument(L, 2))));
    return 1;
}

// Part of each object that push() builds. The null pair marks the end of the list, as in the other
// lists below.
const luaL_Reg commonMethods[] = {
    {"getWindow", controlMethod<getWindow>},
    {"getParent", controlMethod<getParent>},
    {"getPrevious", controlMethod<getPrevious>},
    {"getNext", controlMethod<getNext>},
    {"getEnabled", controlMethod<getEnabled>},
    {"setEnabled", controlMethod<setEnabled>},
    {"setVisible", controlMethod<setVisible>},
    {"getVisible", controlMethod<getVisible>},
    {"setFocus", controlMethod<setFocus>},
    {"setStyle", controlMethod<setStyle>},
    {"repaint", controlMethod<repaint>},
    {"addHandler", controlMethod<addHandler>},
    {"removeHandler", controlMethod<removeHandler>},
    {"getName", getName},
    {"setText", controlMethod<setText>},
    {"getText", controlMethod<getText>},
    {"setToolTip", controlMethod<setToolTip>},
    {"setColor", controlMethod<setColor>},
    {"writeFlag", controlMethod<writeFlag>},
    {"readFlag", controlMethod<readFlag>},
    {nullptr, nullptr},
};

// The cast is unchecked and rests on kindMethods(), which hands out the panel methods only for
// controls flagged IsPanel; that flag must therefore stay reserved for Panel and its subclasses.
Panel& panelOf(HandleNumber self)
{
    return static_cast<Panel&>(controlOf(self));
}

int getFirstChild(lua_State* L, HandleNumber self)
{
    return pushRelative(L, panelOf(self).firstChild());
}

int getLastChild(lua_State* L, HandleNumber self)
{
    return pushRelative(L, panelOf(self).lastChild());
}

int getChildAt(lua_State* L, HandleNumber self)
{
    // The index is passed on as given, with no shift between Lua's habit of counting from 1 and
    // the panel's own counting.
    return pushRelative(L, panelOf(self).childAt(int(integerArgument(L, 2))));
}

const luaL_Reg panelMethods[] = {
    {"getFirstChild", controlMethod<getFirstChild>},
    {"getLastChild", controlMethod<getLastChild>},
    {"getChild", controlMethod<getChildAt>},
    {nullptr, nullptr},
};

int getCheck(lua_State* L, HandleNumber self)
{
    return pushFlag(L, self, ControlFlag::Checked);
}

int setCheck(lua_State* L, HandleNumber self)
{
    // Writing goes through the control's setChecked() rather than changeFlag(), while getCheck()
    // reads the flag directly.
    controlOf(self).setChecked(lua_toboolean(L, 2));
    return 0;
}

const luaL_Reg buttonMethods[] = {
    {"getCheck", controlMethod<getCheck>},
    {"setCheck", controlMethod<setCheck>},
    {nullptr, nullptr},
};

// Unchecked like panelOf(), but resting on the class name: whatever answers "TextBox" without
// being a panel must derive from TextBox. The casts to ProgressBar, Edit and PowerPoint depend on
// their names in the same way.
TextBox& textBoxOf(HandleNumber self)
{
    return static_cast<TextBox&>(controlOf(self));
}

int setTextBoxText(lua_State* L, HandleNumber self)
{
    textBoxOf(self).setText(wideArgument(L, 2));
    return 0;
}

int getTextBoxText(lua_State* L, HandleNumber self)
{
    pushWide(L, textBoxOf(self).text());
    return 1;
}

// Repeats two names from commonMethods with versions that use the text box's own text instead of
// the text attribute; editMethods does the same for Edit.
const luaL_Reg textBoxMethods[] = {
    {"setText", controlMethod<setTextBoxText>},
    {"getText", controlMethod<getTextBoxText>},
    {nullptr, nullptr},
};

ProgressBar& progressBarOf(HandleNumber self)
{
    return static_cast<ProgressBar&>(controlOf(self));
}

int setRange(lua_State* L, HandleNumber self)
{
    progressBarOf(self).setRange(int(integerArgument(L, 2)));
    return 0;
}

int setProgress(lua_State* L, HandleNumber self)
{
    progressBarOf(self).setPosition(int(integerArgument(L, 2)));
    return 0;
}

const luaL_Reg progressBarMethods[] = {
    {"setRange", controlMethod<setRange>},
    {"setPosition", controlMethod<setProgress>},
    {nullptr, nullptr},
};

Edit& editOf(HandleNumber self)
{
    return static_cast<Edit&>(controlOf(self));
}

int setEditText(lua_State* L, HandleNumber self)
{
    editOf(self).setText(wideArgument(L, 2));
    return 0;
}

int getEditText(lua_State* L, HandleNumber self)
{
    pushWide(L, editOf(self).text());
    return 1;
}

const luaL_Reg editMethods[] = {
    {"setText", controlMethod<setEditText>},
    {"getText", controlMethod<getEditText>},
    {nullptr, nullptr},
};

PowerPoint& slideshowOf(HandleNumber self)
{
    return static_cast<PowerPoint&>(controlOf(self));
}

int playStart(lua_State*, HandleNumber self)
{
    slideshowOf(self).playStart();
    return 0;
}

int playStop(lua_State*, HandleNumber self)
{
    slideshowOf(self).playStop();
    return 0;
}

const luaL_Reg slideshowMethods[] = {
    {"playStart", controlMethod<playStart>},
    {"playStop", controlMethod<playStop>},
    {nullptr, nullptr},
};

// Backed by the dynamic_cast in itemMethods() rather than by a class name, as is comboBoxOf().
ListBox& listBoxOf(HandleNumber self)
{
    return static_cast<ListBox&>(controlOf(self));
}

// The text, and the item's style when given (its checked look marks the
// selection).
int addListItem(lua_State* L, HandleNumber self)
{
    listBoxOf(self).addItem(wideArgument(L, 2), wideArgument(L, 3));
    return 0;
}

int clearList(lua_State*, HandleNumber self)
{
    listBoxOf(self).clear();
    return 0;
}

int getSelected(lua_State* L, HandleNumber self)
{
    // A null selection reaches the script as nil; a selected item arrives as a control object with
    // methods of its own.
    return pushRelative(L, listBoxOf(self).selectedItem());
}

const luaL_Reg listBoxMethods[] = {
    {"addItem", controlMethod<addListItem>},
    {"clear", controlMethod<clearList>},
    {"getSelected", controlMethod<getSelected>},
    {nullptr, nullptr},
};

ComboBox& comboBoxOf(HandleNumber self)
{
    return static_cast<ComboBox&>(controlOf(self));
}

int addComboItem(lua_State* L, HandleNumber self)
{
    comboBoxOf(self).addItem(wideArgument(L, 2));
    return 0;
}

int clearCombo(lua_State*, HandleNumber self)
{
    comboBoxOf(self).clearItems();
    return 0;
}

const luaL_Reg comboBoxMethods[] = {
    {"addItem", controlMethod<addComboItem>},
    {"clear", controlMethod<clearCombo>},
    {nullptr, nullptr},
};

// An empty list rather than a null pointer, so push() can pass three lists for any control.
const luaL_Reg noMethods[] = {{nullptr, nullptr}};

// Every panel kind gets the panel methods, whatever name it answers with.
const luaL_Reg* kindMethods(const Control& control)
{
    // Tested before the names: a panel that answers "Button" gets getFirstChild and its kin, not
    // getCheck.
    if (control.hasFlag(ControlFlag::IsPanel))
        return panelMethods;
    const std::wstring_view name = control.className();
    if (name == L"Button")
        return buttonMethods;
    if (name == L"TextBox")
        return textBoxMethods;
    if (name == L"ProgressBar")
        return progressBarMethods;
    if (name == L"Edit")
        return editMethods;
    if (name == L"PowerPoint")
        return slideshowMethods;
    return noMethods;
}

// List and combo boxes answer "Panel" and "Control" like their kin: their
// item methods go by class, on top of the kind's.
const luaL_Reg* itemMethods(const Control& control)
{
    // Matches subclasses too. A list box flagged IsPanel ends up with the common, the panel and
    // the list box methods together.
    if (dynamic_cast<const ListBox*>(&control))
        return listBoxMethods;
    if (dynamic_cast<const ComboBox*>(&control))
        return comboBoxMethods;
    return noMethods;
}

} // namespace

void push(lua_State* L, Control* control)
{
    if (!control) {
        lua_pushnil(L);
        return;
    }
    const HandleNumber handle = handleNumberOf(control);
    ScriptBookkeeping::pushControl(L, handle);
    if (!lua_isnil(L, -1))
        return;
    // Drops the nil of the failed lookup, so that the new object is the one value left for the
    // caller.
    lua_pop(L, 1);
    // Ordered from general to specific; for a text box, setText occurs in both the first list and
    // the second.
    ScriptObjects::pushObjectTable(L, {commonMethods, kindMethods(*control), itemMethods(*control)});
    // Recorded under the control's address, so the next push() finds this object. The record has
    // to go when the control is destroyed (ScriptBinding::removeControl), or a later control at
    // the same address would be given it.
    ScriptBookkeeping::addControl(L, lua_gettop(L), handle);
    control->setFlag(ControlFlag::ScriptBound, true);
}

} // namespace ScriptControlObject
