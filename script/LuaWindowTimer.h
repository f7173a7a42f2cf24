#pragma once
// A script timer: each tick calls the script's lua_onTimer with the timer's
// handle number, which is the timer id the script was given.

#include "script/HandleNumber.h"
#include "ui/Timer.h"

#include <lua.hpp>

namespace LuaWindow {

class LuaWindowTimer : public Timer {
public:
    static constexpr UINT kDefaultInterval = 100;

    explicit LuaWindowTimer(lua_State* state) : Timer(kDefaultInterval), m_state(state) {}

    void onTimer() override;

    HandleNumber id() const { return handleNumberOf(this); }

private:
    lua_State* m_state;
};

} // namespace LuaWindow
