-- Bookkeeping the script host calls: which table stands for which native
-- window, control and timer. The build puts this file in front of every
-- script it packs (the window scripts and the workers), so these functions
-- come first in each, and the names below are shared by all of them.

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
-- Names of the numbers the scripts use.

-- Control events.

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


-- Win32 numbers.
local SW_HIDE = 0
local SW_NORMAL = 1
local MB_OK = 0
local MB_OKCANCEL = 1
local MB_YESNO = 4
local MB_RETRYCANCEL = 5
local MB_ICONQUESTION = 32
local MB_ICONEXCLAMATION = 48
local IDOK = 1
local IDCANCEL = 2
local IDRETRY = 4
local IDYES = 6
local IDC_HAND = 32649
local SEE_MASK_NOCLOSEPROCESS = 64
local SEE_MASK_FLAG_NO_UI = 1024
local WAIT_WITHOUT_UI = SEE_MASK_NOCLOSEPROCESS + SEE_MASK_FLAG_NO_UI

-- The codes of the messages a worker sends its window (notifyMessage). A
-- message is the text of a table constructor with its code and fields:
--   Started, Finished, RestartNeeded  no fields
--   Range           range: the number of progress steps
--   Progress        position: the steps done; text: what is being done
--   FileNotWritten  file: the full path; the answer is IDRETRY or IDCANCEL
--   Failed          error: the text shown; the answer is 2
--   ClosePrograms   file: the programs, one a line; the answer is IDOK or IDCANCEL
-- An answer of 2 stops the worker, and so does 0: no window listens any more.
workerMessage = {
    Started = 1, Finished = 2, Range = 3, Progress = 4, FileNotWritten = 5, Failed = 6,
    RestartNeeded = 7, ClosePrograms = 10,
}

------------------------------------------------------------------------------
-- Helpers of both sides of the worker messages.

-- A string as a quoted literal of the message text: any path or error text
-- comes back unchanged.
local function quoted(text)
    return string.format("%q", text)
end

local function quotedPath(path)
    return "\"" .. path .. "\""
end

-- Sends a question to the window; false when the answer stops the worker.
local function allowed(message)
    local answer = notifyMessage(message)
    return answer ~= 2 and answer ~= 0
end

-- The table a message text stands for, or nil. Loaded in an empty
-- environment: a message can only be data, never a call.
local function readWorkerMessage(text)
    local chunk = load("return " .. text, "=worker message", "t", {})
    local ok, message = false, nil
    if chunk then
        ok, message = pcall(chunk)
    end
    if ok and type(message) == "table" then
        return message
    end
end

-- A window's message handler that answers each message with the handler of
-- its code (a function of the message table); 1 where there is none, or
-- where the handler gives nothing. A handler that fails is answered by
-- `onError` (a function of the error text), if given, so that the window
-- need not wait for a worker that a missing answer stopped.
local function workerMessageHandler(handlers, onError)
    return function(text)
        local message = readWorkerMessage(text)
        local handler = message and handlers[message.code]
        if not handler then
            return 1
        end
        local ok, answer = pcall(handler, message)
        if not ok then
            if not onError then
                error(answer, 0)
            end
            writeLog("message handler error: " .. tostring(answer))
            return onError(tostring(answer))
        end
        return answer or 1
    end
end

-- Adds the handlers that show the worker's progress on a progress bar and
-- its percentage label ("%2d%%", so 1 of 16 shows " 6%").
local function addProgressHandlers(handlers, progressBar, percentLabel)
    local range = 1
    handlers[workerMessage.Range] = function(message)
        range = message.range
        progressBar:setRange(range)
    end
    handlers[workerMessage.Progress] = function(message)
        progressBar:setPosition(message.position)
        percentLabel:setText(string.format("%2d%%", math.floor(message.position * 100 / range)))
    end
    return handlers
end

------------------------------------------------------------------------------
-- Helpers of the window scripts.

-- The window of a layout with the product's icon and `title`, centred on
-- the screen; when the layout gives no window, `damaged` is said plainly,
-- the exit code is set and nil comes back.
local function openSetupWindow(layout, title, damaged)
    local window = createWindow(layout)
    if not window then
        showMessageBox(damaged, "错误", MB_OK + MB_ICONEXCLAMATION)
        setExitCode(exitCode.failed)
        return nil
    end
    window:setIcon(2)
    window:setTitle(title)
    window:centerScreen()
    return window
end

local function switchPage(from, to)
    to:setVisible(true)
    from:setVisible(false)
end

-- The window's error box, its questions (a silent run answers every
-- question with OK, go on, and logs it), and the end of its dialog with the
-- result `finished` and an exit code.
local function windowMessageBoxes(window, silent, finished)
    local function showError(text)
        window:showMessageBox(text, "错误", MB_OK + MB_ICONEXCLAMATION)
    end
    local function ask(text)
        if silent then
            writeLog("question: " .. text .. " -> OK (silent)")
            return IDOK
        end
        return window:showMessageBox(text, "提示", MB_OKCANCEL + MB_ICONQUESTION)
    end
    local function endWith(code)
        setExitCode(code)
        window:endDialog(finished)
    end
    return showError, ask, endWith
end

-- The handler of the worker's question whether the running programs may be
-- ended: asks `question` above the list; `cancel` runs when the answer is no.
local function closeProgramsHandler(ask, question, cancel)
    return function(message)
        local answer = ask(question .. "\r\n" .. message.file)
        if answer == IDCANCEL then
            cancel()
        end
        return answer
    end
end
