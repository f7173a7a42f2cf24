-- Setup window: leads the user through the licence, target folder, progress
-- and finish pages, starts the install worker (LG.lua), answers its messages
-- and finally registers the product with the system.

local FLAG_MOUSE_TRANSPARENT = 10

-- Dialog results: the user left before installing, or setup is over.
local LEFT_EARLY = 2
local FINISHED = 3

-- This release's names (release, generated from the release file).
local PRODUCT = release.product
local PROGRAM = release.program
local UNINSTALLER = release.uninstaller
local appVersion = release.version
local UNINSTALL_KEY = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" .. PRODUCT

-- The filter class that versions before the current one registered.
local EARLIER_FILTER_CLASS = "{EF4A1097-E781-4683-901B-28C1CDE1A7C7}"

local installPath
local installComplete = false
local restartComputer = false

-- With /S nobody is there: no window shows, and every question gets its
-- default answer, logged.
local options = getCommandLine()
local silent = isSilent()
-- A file held by another program is tried again for this long, then the
-- silent installation fails.
local HELD_FILE_PATIENCE_MS = 10000
local HELD_FILE_RETRY_MS = 500

------------------------------------------------------------------------------
-- String and path helpers.

function split(text, separator)
    local pieces = {}
    local start = 1
    while true do
        local first, last = string.find(text, separator, start)
        if not first then
            break
        end
        if first > start then
            table.insert(pieces, string.sub(text, start, first - 1))
        end
        start = last + 1
    end
    if start <= #text then
        table.insert(pieces, string.sub(text, start))
    end
    return pieces
end

function replace(text, old, new)
    local result = {}
    local start = 1
    while true do
        local first, last = string.find(text, old, start, true)
        if not first then
            break
        end
        table.insert(result, string.sub(text, start, first - 1))
        table.insert(result, new)
        start = last + 1
    end
    table.insert(result, string.sub(text, start))
    return table.concat(result)
end

function createPath(drive, names)
    local path = drive .. ":\\"
    for _, name in ipairs(names) do
        path = path .. name .. "\\"
    end
    return path
end

function formatPath(path)
    if not path or path == "" then
        return nil
    end
    local pieces = split(path, ":")
    if #pieces ~= 2 or not volumeExists(pieces[1] .. ":\\") then
        return nil
    end
    local names = split(replace(pieces[2], "/", "\\"), "\\")
    if #names >= 1 then
        return createPath(pieces[1], names)
    end
end

-- Programs that run while setup is elevated are named by their full path, so
-- that no file in the current folder (the install folder) can stand in.
local systemFolder = getSystemFolder() or ""
local windowsFolder = string.match(systemFolder, "^(.*)\\[^\\]*$") or systemFolder
local REGSVR32 = systemFolder .. "\\regsvr32.exe"
local EXPLORER = windowsFolder .. "\\explorer.exe"

------------------------------------------------------------------------------
-- The window and its controls.

-- A damaged installer says so plainly rather than fail at the first use.
local window = openSetupWindow("mainframe.xml", release.displayName .. "安装程序",
    "安装程序已损坏，无法显示安装界面，请重新下载安装程序。")
if not window then
    return
end

local licencePage = window:getChild(1000)
local agreeBox = window:getChild(1001)
local licenceLink = window:getChild(1002)
local quickInstallButton = window:getChild(1003)
local customInstallButton = window:getChild(1004)
local folderPage = window:getChild(2000)
local folderBox = window:getChild(2001)
local browseButton = window:getChild(2002)
local defaultPlayerBox = window:getChild(2003)
local startInstallButton = window:getChild(2004)
local spaceLabel = window:getChild(2005)
local progressPage = window:getChild(3000)
local progressBar = window:getChild(3001)
local percentLabel = window:getChild(3002)
local finishPage = window:getChild(4000)
local launchAtLogonBox = window:getChild(4001)
local finishButton = window:getChild(4002)
local launchButton = window:getChild(4003)
local closeButton = window:getChild(5000)
local versionLabel = window:getChild(5001)

-- stopSetup(code) ends the setup before the product is installed: `code` says why.
local showError, ask, stopSetup = windowMessageBoxes(window, silent, FINISHED)

local function fail(text)
    showError(text)
    stopSetup(exitCode.failed)
end

------------------------------------------------------------------------------
-- Registering the product with the system.

local function registerUrlProtocol(command)
    regWriteString(HKEY_CLASSES_ROOT, "vuviv", "", "URL:Norvik直播专用链")
    regWriteString(HKEY_CLASSES_ROOT, "vuviv", "URL Protocol", installPath .. PROGRAM)
    regWriteString(HKEY_CLASSES_ROOT, "vuviv\\shell\\open\\command", "", command)
end

local function registerFileType(extension, typeName, command)
    regWriteString(HKEY_CLASSES_ROOT, extension, "", typeName)
    regWriteString(HKEY_CLASSES_ROOT, typeName .. "\\shell\\open\\command", "", command)
end

local payloadBytes

-- What the payload's files unpack to, together.
local function payloadSize()
    if not payloadBytes then
        payloadBytes = 0
        for _, size in pairs(getArchiveEntries("program.lz") or {}) do
            payloadBytes = payloadBytes + size
        end
    end
    return payloadBytes
end

-- Paths are quoted: the program list runs these command lines as they are,
-- and an unquoted path with a blank would start "C:\Program.exe" first.
local function registerUninstallEntry()
    local uninstaller = quotedPath(installPath .. UNINSTALLER)
    regWriteString(HKEY_LOCAL_MACHINE, UNINSTALL_KEY, "DisplayIcon", quotedPath(installPath .. PROGRAM))
    regWriteString(HKEY_LOCAL_MACHINE, UNINSTALL_KEY, "DisplayName", PRODUCT)
    regWriteString(HKEY_LOCAL_MACHINE, UNINSTALL_KEY, "DisplayVersion", appVersion)
    regWriteString(HKEY_LOCAL_MACHINE, UNINSTALL_KEY, "Publisher", release.publisher)
    regWriteString(HKEY_LOCAL_MACHINE, UNINSTALL_KEY, "UninstallString", uninstaller)
    regWriteString(HKEY_LOCAL_MACHINE, UNINSTALL_KEY, "QuietUninstallString", uninstaller .. " /S")
    regWriteString(HKEY_LOCAL_MACHINE, UNINSTALL_KEY, "InstallLocation", installPath)
    -- What the payload takes on disk, in KB, as the program list shows it.
    regWriteInteger(HKEY_LOCAL_MACHINE, UNINSTALL_KEY, "EstimatedSize", release.estimatedSize)
    regWriteString(HKEY_LOCAL_MACHINE, UNINSTALL_KEY, "URLInfoAbout", release.aboutAddress)
end

local function regsvr32(arguments)
    shellExecuteEx(REGSVR32, arguments, "open", SW_HIDE, SEE_MASK_NOCLOSEPROCESS)
end

local function isRegisteredByThisInstallation(path)
    local lower = string.lower(path)
    for _, name in ipairs(release.comServers) do
        if lower == string.lower(installPath .. name) then
            return true
        end
    end
    return false
end

-- The earlier filter is looked up in the machine-wide classes: the merged
-- classes view also holds per-user entries, which any user can point at a
-- library of their choice.
local function unregisterEarlierFilter()
    local key = "Software\\Classes\\CLSID\\" .. EARLIER_FILTER_CLASS .. "\\InprocServer32"
    local path = regQueryString(HKEY_LOCAL_MACHINE, key, "")
    if path and path ~= "" and not isRegisteredByThisInstallation(path) then
        regsvr32("/s /u " .. quotedPath(path))
    end
end

-- Start menu shortcuts go into a folder of the product's name.
local function createShortcuts()
    local startMenu = getStartMenuFolder()
    local folders = {
        startMenu = startMenu and createDirectory(startMenu .. "\\" .. PRODUCT) and startMenu .. "\\" .. PRODUCT,
        desktop = getDesktopFolder(),
    }
    for _, shortcut in ipairs(release.shortcuts) do
        local folder = folders[shortcut.folder]
        if folder then
            createShortCut(installPath .. shortcut.target, folder .. "\\" .. shortcut.name .. ".lnk")
        end
    end
end

function RegisterVidora(path, defaultPlayer)
    local productKey = "Software\\" .. PRODUCT
    regWriteString(HKEY_CURRENT_USER, productKey, "InstallPath", path)
    regWriteString(HKEY_CURRENT_USER, productKey, "Run", path .. PROGRAM)
    regWriteString(HKEY_CURRENT_USER, productKey, "Version", appVersion)
    regWriteInteger(HKEY_CURRENT_USER, productKey, "New", 1)

    local policyKey = "SOFTWARE\\Microsoft\\Internet Explorer\\Low Rights\\ElevationPolicy\\"
        .. "{C961E6E2-8E2B-4E34-A0C4-5C4BE335209F}"
    regWriteString(HKEY_LOCAL_MACHINE, policyKey, "AppName", PROGRAM)
    regWriteString(HKEY_LOCAL_MACHINE, policyKey, "AppPath", path)
    regWriteInteger(HKEY_LOCAL_MACHINE, policyKey, "Policy", 524291)

    local openCommand = quotedPath(path .. PROGRAM) .. " " .. quotedPath("%1")
    registerUrlProtocol(openCommand)
    if defaultPlayer then
        registerFileType(".flv", "nvflv", openCommand)
        registerFileType(".m4a", "nvm4a", openCommand)
    end
    registerUninstallEntry()

    -- The worker registered the video filter with the files.
    for _, name in ipairs(release.comServers) do
        if name ~= release.videoFilter then
            regsvr32("/s " .. quotedPath(path .. name))
        end
    end
    unregisterEarlierFilter()
    createShortcuts()
end

-- As soon as the files are in place, so that an installation whose setup
-- ends on the finish page (killed, logged off) can still be removed.
local function registerProduct()
    RegisterVidora(installPath, defaultPlayerBox:getCheck())
end

-- What the finish page decides.
local function registerAutostart()
    if launchAtLogonBox:getCheck() then
        local daemon = (getAppDataFolder() or "") .. "\\Vidora\\codecs\\trellod.exe"
        regWriteString(HKEY_CURRENT_USER, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "NorvikZEde Daemon", daemon)
    end
end

-- Explorer starts the product outside this elevated process on systems
-- with user account control; earlier systems start it directly.
local function startProduct()
    releaseMutex()
    setCurrentDirectory(installPath)
    if isVista() then
        shellExecuteEx(EXPLORER, quotedPath(installPath .. PROGRAM), "open", SW_NORMAL, 0)
    else
        shellExecuteEx(installPath .. PROGRAM, "", "open", SW_NORMAL, 0)
    end
end

------------------------------------------------------------------------------
-- Installing.

-- True when the installation may go on: the product is not running, or the
-- user let setup end it.
local function productMayBeReplaced()
    local program = installPath .. PROGRAM
    if not isProcessRunning(program) then
        return true
    end
    if ask("Vidora正在运行中，是否停止Vidora？") == IDOK then
        killProcess(program)
        return true
    end
    stopSetup(exitCode.cancelled)
    return false
end

-- The machine-wide record of the installed version, else the user's.
local function installedVersion()
    return regQueryString(HKEY_LOCAL_MACHINE, UNINSTALL_KEY, "DisplayVersion")
        or regQueryString(HKEY_CURRENT_USER, "Software\\" .. PRODUCT, "Version")
end

-- True unless a newer version is installed and the user would rather keep
-- it; the same version is repaired by installing over it. A silent setup
-- never replaces a newer version.
local function downgradeAllowed()
    local installed = installedVersion()
    if not installed or compareVersions(installed, appVersion) ~= 1 then
        return true
    end
    if silent then
        writeLog("the installed version " .. installed .. " is newer than " .. appVersion .. ": not replaced (silent)")
        setExitCode(exitCode.newerVersionInstalled)
        return false
    end
    if ask("已安装较新的版本 " .. installed .. "，本安装程序的版本为 " .. appVersion .. "。\r\n\r\n是否继续安装旧版本?") == IDOK then
        return true
    end
    stopSetup(exitCode.cancelled)
    return false
end

-- Room kept free beyond the payload, for the file system's own records and
-- the backup's journal.
local SPACE_MARGIN = 16 * 1024 * 1024

-- The payload unpacked, with the margin. All of it: an update keeps the
-- files it replaces in its backup until it has succeeded.
local function neededSpace()
    return payloadSize() + SPACE_MARGIN
end

local function sizeText(bytes)
    if bytes >= 1024 * 1024 * 1024 then
        return string.format("%.1f GB", bytes / (1024 * 1024 * 1024))
    end
    return string.format("%.1f MB", bytes / (1024 * 1024))
end

local function spaceText(needed, free)
    return "所需空间：" .. sizeText(needed) .. "    可用空间：" .. (free and sizeText(free) or "未知")
end

-- True when the volume of `path` has room for the installation (or cannot
-- tell); otherwise says so and stays on the page (a silent setup fails).
local function enoughSpace(path)
    local needed, free = neededSpace(), getFreeDiskSpace(path)
    if not free or free >= needed then
        return true
    end
    writeLog("not enough space in " .. path .. ": " .. needed .. " bytes needed, " .. free .. " free")
    if silent then
        setExitCode(exitCode.failed)
    else
        showError("磁盘空间不足，无法安装到\r\n" .. path .. "\r\n\r\n" .. spaceText(needed, free)
            .. "\r\n\r\n请释放磁盘空间或选择其他文件夹。")
    end
    return false
end

-- True when the worker runs.
local function startInstalling(fromPage)
    if not downgradeAllowed() or not productMayBeReplaced() or not enoughSpace(installPath) then
        return false
    end
    switchPage(fromPage, progressPage)
    closeButton:setVisible(false)
    writeLog("installing into " .. installPath)
    if not startWork("LG.lua", "program.lz", string.format("{installPath=%q}", installPath)) then
        fail("安装过程发生异常\r\n\r\n无法启动安装")
        return false
    end
    return true
end

-- The folder `text` names, ending with a backslash; or nothing and what is
-- wrong with it.
local function checkFolder(text)
    if text == "" then
        return nil, "安装路径不能为空"
    end
    -- Pasted text and setText pass no key filter: check what the filter keeps out.
    if text:find("[?\"'<>|]") then
        return nil, "安装路径不能包含下列字符：\n\n? \" ' < > |"
    end
    local pieces = split(text, ":")
    local _, colons = text:gsub(":", "")
    if #pieces ~= 2 or colons ~= 1 then
        return nil, "你必须输入带驱动器卷标的完整路径，例如：\n\nC:\\Program Files\\"
    end
    if not volumeExists(pieces[1] .. ":\\") then
        return nil, "输入的盘符无效"
    end
    local names = split(replace(pieces[2], "/", "\\"), "\\")
    if #names == 0 then
        return nil, "不能安装到盘符根路径"
    end
    return createPath(pieces[1], names)
end

-- The folder typed into the box; nothing after telling the user what is
-- wrong with it.
local function chosenFolder()
    local path, problem = checkFolder(folderBox:getText())
    if not path then
        showError(problem)
    end
    return path
end

local function folderMayBeUsed(path)
    if directoryEmpty(path) then
        return true
    end
    return ask("文件夹:\r\n\r\n" .. path .. "\r\n\r\n不为空。您一定要安装到该文件夹中么?") ~= IDCANCEL
end

------------------------------------------------------------------------------
-- The worker's messages.

-- Silently a held file is tried again for a while, then the installation
-- fails.
local heldFile, heldForMs
local function retryHeldFile(file)
    if file ~= heldFile then
        heldFile, heldForMs = file, 0
    end
    if heldForMs >= HELD_FILE_PATIENCE_MS then
        fail("文件可能被其他程序占用：" .. file)
        return IDCANCEL
    end
    writeLog("file in use, trying again: " .. file)
    sleep(HELD_FILE_RETRY_MS)
    heldForMs = heldForMs + HELD_FILE_RETRY_MS
    return IDRETRY
end

local messageHandlers = {
    [workerMessage.Finished] = function()
        installComplete = true
        registerProduct()
        if silent then
            window:endDialog(FINISHED)
            return
        end
        switchPage(progressPage, finishPage)
        closeButton:setVisible(true)
    end,
    [workerMessage.FileNotWritten] = function(message)
        if silent then
            return retryHeldFile(message.file)
        end
        local answer = window:showMessageBox("文件可能被其他程序占用。\r\n" .. message.file .. "\r\n请关闭占用的程序再重试",
            "异常", MB_RETRYCANCEL + MB_ICONEXCLAMATION)
        if answer == IDCANCEL then
            stopSetup(exitCode.cancelled)
        end
        return answer
    end,
    [workerMessage.Failed] = function(message)
        -- After the finish page only the worker's tidying up is left.
        if installComplete then
            writeLog("after the installation: " .. message.error)
            return 2
        end
        fail("安装过程发生异常\r\n\r\n" .. message.error)
        return 2
    end,
    [workerMessage.RestartNeeded] = function()
        restartComputer = true
        markRestart()
    end,
    [workerMessage.ClosePrograms] = closeProgramsHandler(ask, "立即结束以下程序来继续安装过程吗?", function()
        stopSetup(exitCode.cancelled)
    end),
}

-- A handler that fails ends the setup rather than leave the window waiting.
local function onHandlerError(text)
    fail("安装过程发生异常\r\n\r\n" .. text)
    return 2
end

local onWorkerMessage = workerMessageHandler(addProgressHandlers(messageHandlers, progressBar, percentLabel), onHandlerError)

------------------------------------------------------------------------------
-- Handlers.

local function finishSetup()
    window:endDialog(FINISHED)
    registerAutostart()
end

local function onClose()
    if installComplete then
        finishSetup()
        return
    end
    local question = "安装程序未完成安装。如果您现在退出，您的程序将不能安装。\n\n"
        .. "您可以以后再运行安装程序完成安装。\n\n退出安装程序吗？"
    if window:showMessageBox(question, "退出安装程序", MB_YESNO + MB_ICONQUESTION) == IDYES then
        setExitCode(exitCode.cancelled)
        window:endDialog(LEFT_EARLY)
    end
end

-- Installing needs the user's consent to the licence.
local function onAgreementChange()
    local agreed = agreeBox:getCheck()
    quickInstallButton:setEnabled(agreed)
    customInstallButton:setEnabled(agreed)
end

local function onBrowse()
    local folder = window:browseForFolder("在列表中选择一个文件夹，然后单击“确定”。")
    if not folder then
        return
    end
    if string.sub(folder, -1) == "\\" then
        folderBox:setText(folder .. PRODUCT .. "\\")
    else
        folderBox:setText(folder .. "\\" .. PRODUCT .. "\\")
    end
end

local alwaysRejected = {[63] = true, [34] = true, [39] = true, [60] = true, [62] = true, [124] = true}

local function onFolderKeyPress(sender, id, character)
    if character == 58 then
        return string.find(folderBox:getText(), ":", 1, true) ~= nil
    end
    return alwaysRejected[character] == true
end

-- The space the folder typed into the box needs and has, as the user types.
local function showSpace()
    spaceLabel:setText(spaceText(neededSpace(), getFreeDiskSpace(formatPath(folderBox:getText()) or "")))
end

local function onStartInstall()
    local path = chosenFolder()
    if not path then
        return
    end
    installPath = path
    if folderMayBeUsed(path) then
        startInstalling(folderPage)
    end
end

local function onLaunch()
    finishSetup()
    if not restartComputer then
        startProduct()
    end
end

closeButton:addHandler(event.Click, onClose)

licenceLink:writeFlag(FLAG_MOUSE_TRANSPARENT, false)
licenceLink:addHandler(event.MouseEnter, function() licenceLink:setColor(3355596) end)
licenceLink:addHandler(event.MouseLeave, function() licenceLink:setColor(6711039) end)
licenceLink:addHandler(event.QueryCursor, function()
    window:setCursor(IDC_HAND)
    return true
end)
-- In the user's browser, started by the desktop shell rather than by this
-- elevated process, and never by a program's bare name.
local function openLicence()
    openWebAddress(release.licenceAddress)
end
licenceLink:addHandler(event.LButtonDown, openLicence)
-- Space on the focused link.
licenceLink:addHandler(event.Click, openLicence)

agreeBox:setCheck(true)
agreeBox:addHandler(event.ValueChange, onAgreementChange)
quickInstallButton:addHandler(event.Click, function() startInstalling(licencePage) end)
customInstallButton:addHandler(event.Click, function()
    showSpace()
    switchPage(licencePage, folderPage)
end)
browseButton:addHandler(event.Click, onBrowse)
folderBox:addHandler(event.PrevKeyPress, onFolderKeyPress)
folderBox:addHandler(event.ValueChange, showSpace)
startInstallButton:addHandler(event.Click, onStartInstall)
launchButton:addHandler(event.Click, onLaunch)
finishButton:addHandler(event.Click, finishSetup)

------------------------------------------------------------------------------
-- Main part.

writeLog("Vidora " .. appVersion .. (silent and ", silent" or ""))

-- The folder of a command line's program, quoted or not.
local function folderOfCommand(command)
    local program = string.match(command, '^%s*"([^"]*)"') or command
    return string.match(program, "^(.*)[\\/][^\\/]*$")
end

-- An update goes into the folder of the earlier installation (unless /D=
-- names another), as the machine-wide uninstall entry records it: only an
-- elevated install writes there. Versions that wrote no InstallLocation are
-- found through their UninstallString. The user's own InstallPath, which any
-- program of the user can change, decides nothing.
local function earlierInstallFolder()
    local location = regQueryString(HKEY_LOCAL_MACHINE, UNINSTALL_KEY, "InstallLocation")
    if location and location ~= "" then
        return formatPath(location)
    end
    local command = regQueryString(HKEY_LOCAL_MACHINE, UNINSTALL_KEY, "UninstallString")
    return command and formatPath(folderOfCommand(command))
end

local earlierFolder = earlierInstallFolder()
local requestedFolder = type(options.D) == "string" and options.D ~= "" and options.D or nil
if earlierFolder then
    writeLog("earlier installation found in " .. earlierFolder)
end
if earlierFolder and not requestedFolder then
    installPath = earlierFolder
    customInstallButton:setVisible(false)
else
    installPath = (getProgramFolder() or "C:\\Program Files") .. "\\" .. PRODUCT .. "\\"
    folderBox:setText(requestedFolder or installPath)
    installPath = requestedFolder and checkFolder(requestedFolder) or installPath
end

-- The licence counts as accepted, a folder that is not empty is used.
local function installSilently()
    local path, problem = checkFolder(requestedFolder or installPath)
    if not path then
        writeLog("unusable folder " .. tostring(requestedFolder) .. ": " .. problem)
        setExitCode(exitCode.failed)
        return
    end
    installPath = path
    if not directoryEmpty(path) then
        writeLog("question: the folder " .. path .. " is not empty -> install into it (silent)")
    end
    if startInstalling(licencePage) then
        window:runHidden()
    elseif getExitCode() == exitCode.success then
        setExitCode(exitCode.failed)
    end
end

versionLabel:setText("Ver: " .. appVersion)
window:setMessageHandler(onWorkerMessage)
if silent then
    installSilently()
else
    window:showDialog()
end

if restartComputer then
    if installComplete then
        setExitCode(exitCode.restartNeeded)
    end
    if not silent and showMessageBox("Vidora需要重启电脑才能正常使用，是否立即重启?", "提示", MB_OKCANCEL + MB_ICONQUESTION) == IDOK then
        reboot()
    end
end
