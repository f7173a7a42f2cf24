-- Uninstall window: asks whether to remove the product, then removes it from
-- a copy of this program in the temp folder, so that the uninstaller's own
-- file in the install folder can go too. The copy shows the progress and
-- finish pages and starts the removal worker (LG.lua).
--
-- The program in the install folder hands the copy the folder to remove and
-- the user's choice through environment variables, which the copy inherits.

-- Dialog results: the user left before anything was removed, or the
-- uninstaller is done.
local LEFT_EARLY = 2
local FINISHED = 3

local PROGRAM = release.program
local FOLDER_VARIABLE = "NORVIK_UNINSTALL_FOLDER"
local COPY_VARIABLE = "NORVIK_UNINSTALL_COPY"
local USER_DATA_VARIABLE = "NORVIK_UNINSTALL_USER_DATA"

local ownPath = getProcessPath() or ""

local function folderOf(path)
    return string.match(path, "^(.*)\\[^\\]*$")
end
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
-- With /S nobody is there: no window shows, the user's data stays, and
-- every question gets its default answer, logged.
local silent = isSilent()

if not installPath then
    showMessageBox("找不到" .. release.product .. "的安装位置。", "错误", MB_OK + MB_ICONEXCLAMATION)
    setExitCode(exitCode.failed)
    return
end

------------------------------------------------------------------------------
-- The window and its controls.

local window = openSetupWindow("uninstall.xml", release.product .. "卸载程序",
    "卸载程序已损坏，无法显示卸载界面。")
if not window then
    return
end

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

local showError, ask, endWith = windowMessageBoxes(window, silent, FINISHED)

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

-- The remover is a copy of this program, so that the install folder with
-- this file can go. It lives in a fresh folder that only administrators can
-- open, never under a name that another program could have taken first.
-- It gets this run's options and writes on in its log. Its result becomes
-- this program's, so the command in the program list returns once the
-- product is gone; this window steps aside meanwhile. Nothing when the copy
-- could not start.
local function runCopy(copy)
    local arguments = silent and "/S" or ""
    local log = getLogPath()
    if log then
        arguments = arguments .. " /LOG=" .. quotedPath(log)
    end
    window:showWindow(SW_HIDE)
    local result = runAndWait(copy, arguments)
    if not result then
        window:showWindow(SW_NORMAL)
    end
    return result
end

-- The single-instance mutex goes first, or the copy would refuse to run.
local function handOverToCopy()
    local copy = createPrivateCopy()
    if not copy then
        showError("无法准备卸载程序。")
        return false
    end
    setEnvVar(FOLDER_VARIABLE, installPath)
    setEnvVar(COPY_VARIABLE, copy)
    setEnvVar(USER_DATA_VARIABLE, userDataBox:getCheck() and "1" or "0")
    releaseMutex()
    local result = runCopy(copy)
    if not result then
        removeDirectory(folderOf(copy))
        showError("无法启动卸载程序：" .. copy)
        return false
    end
    endWith(result)
    return true
end

-- False when the removal could not start.
local function onUninstall()
    if not productMayBeRemoved() then
        return true
    end
    return handOverToCopy()
end

------------------------------------------------------------------------------
-- Removing, in the temp folder's copy.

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
    [workerMessage.Finished] = function()
        if silent then
            window:endDialog(FINISHED)
            return
        end
        showFinishPage()
    end,
    [workerMessage.Failed] = function(message)
        showError("卸载过程发生异常\r\n\r\n" .. message.error)
        endWith(exitCode.failed)
        return 2
    end,
    [workerMessage.RestartNeeded] = function()
        restartComputer = true
        markRestart()
    end,
    [workerMessage.ClosePrograms] = closeProgramsHandler(ask, "立即结束以下程序来继续卸载过程吗?", function()
        setExitCode(exitCode.cancelled)
        window:endDialog(LEFT_EARLY)
    end),
}

-- A handler that fails ends the removal rather than leave the window waiting.
local function onHandlerError(text)
    showError("卸载过程发生异常\r\n\r\n" .. text)
    endWith(exitCode.failed)
    return 2
end

local onWorkerMessage = workerMessageHandler(addProgressHandlers(workerHandlers, progressBar, percentLabel), onHandlerError)

-- The copy started in the install folder: a current folder there would keep
-- it from being removed. Its own folder is one nobody else can write.
local function startRemoving()
    setCurrentDirectory(folderOf(ownPath))
    switchPage(confirmPage, progressPage)
    closeButton:setVisible(false)
    window:setMessageHandler(onWorkerMessage)
    writeLog("removing the installation in " .. installPath)
    if not startWork("LG.lua", "", string.format("{installPath=%q,removeUserData=%s}", installPath, tostring(removeUserData))) then
        showError("卸载过程发生异常\r\n\r\n无法启动卸载")
        setExitCode(exitCode.failed)
        return false
    end
    return true
end

------------------------------------------------------------------------------
-- Main part.

local function onClose()
    if finishPage:getVisible() then
        window:endDialog(FINISHED)
    else
        setExitCode(exitCode.cancelled)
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

writeLog(isRemover and "removing " .. release.product or "uninstalling " .. release.product .. " from " .. installPath)
if isRemover then
    if startRemoving() then
        if silent then
            window:runHidden()
        else
            window:showDialog()
        end
    end
elseif silent then
    if not onUninstall() then
        setExitCode(exitCode.failed)
    end
else
    window:showDialog()
end

if isRemover then
    -- A running program cannot delete its own file; its folder goes after it.
    removeFileAtReboot(ownPath)
    removeFileAtReboot(folderOf(ownPath))
    if restartComputer and getExitCode() == exitCode.success then
        setExitCode(exitCode.restartNeeded)
    end
    if rebootNow then
        reboot()
    end
end
