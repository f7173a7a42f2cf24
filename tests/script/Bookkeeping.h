#pragma once
// The bookkeeping functions as every script of the setup window defines them,
// for tests that drive the host without the setup script.

inline constexpr const char* kBookkeepingScript = R"lua(
function lua_addControl(t, obj, handle)
  local triple = {obj, handle, {}}
  t[1][obj] = triple
  t[2][handle] = triple
end
function lua_removeControl(t, handle)
  local triple = t[2][handle]
  if triple then
    t[2][handle] = nil
    t[1][triple[1]] = nil
  end
end
function lua_queryControl(t, handle)
  local triple = t[2][handle]
  if triple then return triple[1] end
end
function lua_queryControlHandle(t, obj)
  local triple = t[1][obj]
  if triple then return triple[2] end
end
function lua_queryControlDispatcher(t, obj)
  local triple = t[1][obj]
  if triple then return triple[3] end
end
function lua_addHandler(tbl, msg, func)
  local list = tbl[msg]
  if list then
    table.insert(list, func)
    return
  end
  tbl[msg] = {func}
  return true
end
function lua_removeHandler(tbl, msg, func)
  local list = tbl[msg]
  if not list then return true end
  for i, f in ipairs(list) do
    if f == func then
      table.remove(list, i)
      break
    end
  end
  if #list == 0 then
    tbl[msg] = nil
    return true
  end
end
function lua_invokeHandlers(tbl, sender, msg, wparam, lparam)
  for _, f in ipairs(tbl[msg] or {}) do
    if f(sender, msg, wparam, lparam) then return true end
  end
end
function lua_addWindow(t, obj, handle)
  table.insert(t, {obj, handle})
end
function lua_removeWindow(t, handle)
  for i, entry in ipairs(t) do
    if entry[2] == handle then
      table.remove(t, i)
      return
    end
  end
end
function lua_queryWindow(t, handle)
  for _, entry in ipairs(t) do
    if entry[2] == handle then return entry[1] end
  end
end
function lua_queryWindowHandle(t, obj)
  for _, entry in ipairs(t) do
    if entry[1] == obj then return entry[2] end
  end
  return 0
end
function lua_setMessageHandler(t, obj, func)
  for _, entry in ipairs(t) do
    if entry[1] == obj then
      entry[3] = func
      return
    end
  end
end
function lua_invokeMessageHandler(t, obj, param)
  for _, entry in ipairs(t) do
    if entry[1] == obj then return entry[3](param) end
  end
  return 0
end
function lua_setTimer(t, timer, func, window)
  table.insert(t, {timer, func, window})
end
function lua_killTimer(t, timer, window)
  for i, entry in ipairs(t) do
    if entry[1] == timer and entry[3] == window then
      table.remove(t, i)
      return
    end
  end
end
function lua_removeTimer(t, window)
  for i = #t, 1, -1 do
    if t[i][3] == window then table.remove(t, i) end
  end
end
function lua_onTimer(t, timer)
  for _, entry in ipairs(t) do
    if entry[1] == timer then
      entry[2]()
      return
    end
  end
end
)lua";
