-- Uninstall window: asks whether to remove the product, then removes it from
-- a copy of this program in the temp folder, so that the uninstaller's own
-- file in the install folder can go too. The copy shows the progress and
-- finish pages and starts the removal worker (LG.lua).
--
-- The program in the install folder hands the copy the folder to remove and
-- the user's choice through environment variables, which the copy inherits.

------------------------------------------------------------------------------
-- Bookkeeping the script host calls: which table stands for which native
-- window, control and timer.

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
    if triple then
        return triple[1]
    end
end

function lua_queryControlHandle(t, obj)
    local triple = t[1][obj]
    if triple then
        return triple[2]
    end
end

function lua_queryControlDispatcher(t, obj)
    local triple = t[1][obj]
    if triple then
        return triple[3]
    end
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
    if not list then
        return true
    end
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
        if f(sender, msg, wparam, lparam) then
            return true
        end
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
        if entry[2] == handle then
            return entry[1]
        end
    end
end

function lua_queryWindowHandle(t, obj)
    for _, entry in ipairs(t) do
        if entry[1] == obj then
            return entry[2]
        end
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
        if entry[1] == obj then
            if entry[3] then
                return entry[3](param)
            end
            return 0
        end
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
        if t[i][3] == window then
            table.remove(t, i)
        end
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

------------------------------------------------------------------------------
-- Names of the numbers the script uses.

event = {
    GotFocus = 2, LostFocus = 3,
    PrevKeyDown = 4, KeyDown = 5, PrevKeyUp = 6, KeyUp = 7, PrevKeyPress = 8, KeyPress = 9,
    GotCapture = 10, LostCapture = 11,
    PrevLButtonDown = 12, LButtonDown = 13, PrevLButtonUp = 14, LButtonUp = 15,
    PrevRButtonDown = 16, RButtonDown = 17, PrevRButtonUp = 18, RButtonUp = 19,
    LButtonDbClick = 20, RButtonDbClick = 21, PrevMouseWheel = 22, MouseWheel = 23,
    MouseMove = 25, MouseEnter = 26, MouseLeave = 27, QueryCursor = 28,
    Click = 30, ValueChange = 31, Notify = 32,
}

local SW_NORMAL = 1
local MB_OK = 0
local MB_OKCANCEL = 1
local MB_ICONQUESTION = 32
local MB_ICONEXCLAMATION = 48
local IDOK = 1
local IDCANCEL = 2

-- Dialog results: the user left before anything was removed, or the
-- uninstaller is done.
local LEFT_EARLY = 2
local FINISHED = 3

local PROGRAM = "VidoraUI.exe"
local FOLDER_VARIABLE = "NORVIK_UNINSTALL_FOLDER"
local COPY_VARIABLE = "NORVIK_UNINSTALL_COPY"
local USER_DATA_VARIABLE = "NORVIK_UNINSTALL_USER_DATA"

local ownPath = getProcessPath() or ""
local handedCopy = getEnvVar(COPY_VARIABLE)
-- Only the copy that the uninstaller in the install folder started removes;
-- the variables alone, inherited by anything started later, do not make a
-- program the remover.
local isRemover = handedCopy ~= nil and string.lower(handedCopy) == string.lower(ownPath)
local installPath
if isRemover then
    installPath = getEnvVar(FOLDER_VARIABLE)
else
    installPath = string.match(ownPath, "^(.*\\)[^\\]*$")
end
local removeUserData = isRemover and getEnvVar(USER_DATA_VARIABLE) == "1"

local restartComputer = false
local rebootNow = false
local range = 1

if not installPath then
    showMessageBox("找不到NorvikVidora的安装位置。", "错误", MB_OK + MB_ICONEXCLAMATION)
    return
end

------------------------------------------------------------------------------
-- The window and its controls.

local window = createWindow("uninstall.xml")
window:setIcon(2)
window:setTitle("NorvikVidora卸载程序")
window:centerScreen()

local confirmPage = window:getChild(1000)
local userDataBox = window:getChild(1001)
local uninstallButton = window:getChild(1002)
local cancelButton = window:getChild(1003)
local progressPage = window:getChild(3000)
local progressBar = window:getChild(3001)
local percentLabel = window:getChild(3002)
local finishPage = window:getChild(4000)
local finishButton = window:getChild(4001)
local restartButton = window:getChild(4002)
local restartNote = window:getChild(4004)
local closeButton = window:getChild(5000)

local function switchPage(from, to)
    to:setVisible(true)
    from:setVisible(false)
end

local function showError(text)
    window:showMessageBox(text, "错误", MB_OK + MB_ICONEXCLAMATION)
end

local function ask(text)
    return window:showMessageBox(text, "提示", MB_OKCANCEL + MB_ICONQUESTION)
end

local function onClick(control, handler)
    control:addHandler(event.Click, handler)
end

------------------------------------------------------------------------------
-- Confirming, in the install folder.

-- True when the removal may go on: the product is not running, or the user
-- let the uninstaller end it.
local function productMayBeRemoved()
    local program = installPath .. PROGRAM
    if not isProcessRunning(program) then
        return true
    end
    if ask("Vidora正在运行中，是否停止Vidora？") == IDOK then
        killProcess(program)
        return true
    end
    return false
end

-- Starts the remover: a copy of this program under a fresh name in the temp
-- folder, so that no earlier copy waiting for its deletion at boot is in the
-- way. The single-instance mutex goes first, or the copy would refuse to run.
local function handOverToCopy()
    local copy = (getTempFolder() or "") .. "NorvikVidora-unins" .. os.time() .. ".exe"
    if not copyFile(ownPath, copy) then
        showError("无法准备卸载程序：" .. copy)
        return false
    end
    setEnvVar(FOLDER_VARIABLE, installPath)
    setEnvVar(COPY_VARIABLE, copy)
    setEnvVar(USER_DATA_VARIABLE, userDataBox:getCheck() and "1" or "0")
    releaseMutex()
    if not shellExecuteEx(copy, "", "open", SW_NORMAL, 0) then
        removeFile(copy)
        showError("无法启动卸载程序：" .. copy)
        return false
    end
    return true
end

local function onUninstall()
    if productMayBeRemoved() and handOverToCopy() then
        window:endDialog(FINISHED)
    end
end

------------------------------------------------------------------------------
-- Removing, in the temp folder's copy.

local function percentText(position)
    return string.format("%2d%%", math.floor(position * 100 / range))
end

local function showFinishPage()
    switchPage(progressPage, finishPage)
    closeButton:setVisible(true)
    if restartComputer then
        restartNote:setVisible(true)
        restartButton:setVisible(true)
        finishButton:setText("稍后重启")
    end
end

local workerHandlers = {
    [2] = function()
        showFinishPage()
    end,
    [3] = function(message)
        range = message.range
        progressBar:setRange(range)
    end,
    [4] = function(message)
        progressBar:setPosition(message.position)
        percentLabel:setText(percentText(message.position))
    end,
    [6] = function(message)
        showError("卸载过程发生异常\r\n\r\n" .. message.error)
        window:endDialog(FINISHED)
        return 2
    end,
    [7] = function()
        restartComputer = true
        markRestart()
    end,
    [10] = function(message)
        local answer = ask("立即结束以下程序来继续卸载过程吗?\r\n" .. message.file)
        if answer == IDCANCEL then
            window:endDialog(LEFT_EARLY)
        end
        return answer
    end,
}

local function onWorkerMessage(text)
    -- An empty environment: a message can only be data, never a call.
    local chunk = load("return " .. text, "=worker message", "t", {})
    local ok, message = false, nil
    if chunk then
        ok, message = pcall(chunk)
    end
    if not ok or type(message) ~= "table" then
        return 1
    end
    local handler = workerHandlers[message.code]
    return handler and handler(message) or 1
end

-- The copy started in the install folder: a current folder there would keep
-- it from being removed.
local function startRemoving()
    setCurrentDirectory(getTempFolder() or "C:\\")
    switchPage(confirmPage, progressPage)
    closeButton:setVisible(false)
    window:setMessageHandler(onWorkerMessage)
    startWork("LG.lua", "", string.format("{installPath=%q,removeUserData=%s}", installPath, tostring(removeUserData)))
end

------------------------------------------------------------------------------
-- Main part.

local function onClose()
    if finishPage:getVisible() then
        window:endDialog(FINISHED)
    else
        window:endDialog(LEFT_EARLY)
    end
end

onClick(closeButton, onClose)
onClick(cancelButton, onClose)
onClick(uninstallButton, onUninstall)
onClick(finishButton, function()
    window:endDialog(FINISHED)
end)
onClick(restartButton, function()
    rebootNow = true
    window:endDialog(FINISHED)
end)

if isRemover then
    startRemoving()
end
window:showDialog()

if isRemover then
    -- A running program cannot delete its own file.
    removeFileAtReboot(ownPath)
    if rebootNow then
        reboot()
    end
end
