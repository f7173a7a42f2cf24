-- Removal worker: takes away what the installer put on the computer, for the
-- installation in config.installPath (which ends with a backslash), and
-- reports every step to the uninstall window. It never shows a window
-- itself. The window answers 2 to stop; 0 means that no window listens any
-- more, which stops it as well. Nothing is removed before the running
-- programs are dealt with, so a stop there changes nothing.

-- The installer's list, the same operations in the same order, and the
-- names of this release (release, generated from the release file).
local operations = release.operations

local FILE = 1
local PRODUCT = release.product
local PROGRAM = release.program
local UNINSTALLER = release.uninstaller
local COM_LIBRARIES = release.comServers
local FILE_TYPES = {{".flv", "nvflv"}, {".m4a", "nvm4a"}}
-- One step for each operation, and for the programs, registrations, the
-- install folder, the registry, the shortcuts and the user's data; but the
-- uninstaller's own file and the install folder go once the window is done,
-- without a step.
local range = release.removalSteps - 2

local installPath = config.installPath
local appData = getAppDataFolder()
local dataFolder = appData and appData .. "\\Vidora"
-- Named by full path: this process runs elevated, and the folders that a
-- bare name is looked for in may be writable by users.
local systemFolder = getSystemFolder()
local REGSVR32 = systemFolder and systemFolder .. "\\regsvr32.exe"

local position = 0
local function progress(text)
    position = math.min(position + 1, range)
    notifyMessage("{code=" .. workerMessage.Progress .. ",position=" .. position .. ",text=" .. quoted(text) .. "}")
end

-- Files still in use go at the next boot; the folders that hold them are
-- scheduled after them, and the system removes those that are empty then.
local removedAtBoot = false

local function removeAtBoot(path)
    if removeFileAtReboot(path) then
        removedAtBoot = true
    end
end

local function removeInstalledFile(path)
    if not removeFile(path) and fileExists(path) then
        removeAtBoot(path)
    end
end

local function removeFolderIfEmpty(path)
    if directoryEmpty(path) then
        removeDirectory(path)
    elseif removedAtBoot then
        removeAtBoot(path)
    end
end

-- The program that started this copy waits for its result, which it gets
-- once the window is done; its file in the install folder, and with it the
-- folder, can go when it has ended.
local function removeUninstaller()
    while isProcessRunning(installPath .. UNINSTALLER) do
        sleep(100)
    end
    removeInstalledFile(installPath .. UNINSTALLER)
    removeFolderIfEmpty(string.sub(installPath, 1, -2))
end

local function closeRunningPrograms()
    local running = getRunningProcess(installPath)
    if running then
        local list = running:gsub(";", "\r\n")
        if not allowed("{code=" .. workerMessage.ClosePrograms .. ",file=" .. quoted(list) .. "}") then
            return false
        end
        killRunningProcess(installPath)
    end
    killProcess(installPath .. PROGRAM)
    if dataFolder then
        killProcess(dataFolder .. "\\codecs\\trellod.exe")
    end
    return true
end

local function unregisterLibraries()
    if not REGSVR32 then
        return
    end
    for _, name in ipairs(COM_LIBRARIES) do
        shellExecuteEx(REGSVR32, "/s /u " .. quotedPath(installPath .. name), "open", 0, WAIT_WITHOUT_UI)
    end
end

local function removeFiles()
    for _, operation in ipairs(operations) do
        local kind, name = operation[1], operation[2]
        if kind == FILE and name ~= UNINSTALLER then
            progress("删除文件" .. name)
            removeInstalledFile(installPath .. name)
        end
    end
    for i = #operations, 1, -1 do
        local kind, name = operations[i][1], operations[i][2]
        if kind ~= FILE then
            progress("删除文件夹" .. installPath .. name)
            removeFolderIfEmpty(installPath .. name)
        end
    end
end

-- A file type stays when it no longer opens with this installation's
-- program: another program has taken it over since. Earlier versions wrote
-- the argument without quotes.
local function opensWithThisInstallation(command)
    local program = string.lower(quotedPath(installPath .. PROGRAM))
    local lower = command and string.lower(command)
    return lower == program .. " " .. quotedPath("%1") or lower == program .. " %1"
end

local function removeFileTypes()
    for _, fileType in ipairs(FILE_TYPES) do
        local extension, typeName = fileType[1], fileType[2]
        local command = regQueryString(HKEY_CLASSES_ROOT, typeName .. "\\shell\\open\\command", "")
        if regQueryString(HKEY_CLASSES_ROOT, extension, "") == typeName and opensWithThisInstallation(command) then
            regDeleteValue(HKEY_CLASSES_ROOT, extension, "")
            regDeleteEmptyKey(HKEY_CLASSES_ROOT, extension)
            regDeleteSubKey(HKEY_CLASSES_ROOT, typeName)
        end
    end
end

local function removeRegistration()
    progress("删除注册表项")
    removeFileTypes()
    regDeleteSubKey(HKEY_CLASSES_ROOT, "vuviv")
    regDeleteValue(HKEY_CURRENT_USER, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "NorvikZEde Daemon")
    regDeleteSubKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Internet Explorer\\Low Rights\\ElevationPolicy\\"
        .. "{C961E6E2-8E2B-4E34-A0C4-5C4BE335209F}")
    regDeleteSubKey(HKEY_CURRENT_USER, "Software\\" .. PRODUCT)
    regDeleteSubKey(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" .. PRODUCT)
end

local function removeShortcuts()
    progress("删除快捷方式")
    local startMenu = getStartMenuFolder()
    if startMenu then
        local folder = startMenu .. "\\" .. PRODUCT
        for _, shortcut in ipairs(release.shortcuts) do
            if shortcut.folder == "startMenu" then
                removeFile(folder .. "\\" .. shortcut.name .. ".lnk")
            end
        end
        if directoryEmpty(folder) then
            removeDirectory(folder)
        end
    end
    local desktop = getDesktopFolder()
    if desktop then
        for _, shortcut in ipairs(release.shortcuts) do
            if shortcut.folder == "desktop" then
                removeFile(desktop .. "\\" .. shortcut.name .. ".lnk")
            end
        end
    end
end

local function removeUserData()
    progress("删除个人数据")
    if config.removeUserData and dataFolder then
        removeDirectory(dataFolder)
    end
end

local function uninstall()
    notifyMessage("{code=" .. workerMessage.Started .. "}")
    notifyMessage("{code=" .. workerMessage.Range .. ",range=" .. range .. "}")
    progress("结束正在运行的程序")
    if not closeRunningPrograms() then
        return
    end
    progress("反注册Vidora.ax...")
    unregisterLibraries()
    removeFiles()
    removeRegistration()
    removeShortcuts()
    removeUserData()
    if removedAtBoot then
        notifyMessage("{code=" .. workerMessage.RestartNeeded .. "}")
    end
    notifyMessage("{code=" .. workerMessage.Finished .. "}")
    removeUninstaller()
end

if config and config.installPath then
    uninstall()
end
