-- Install worker: unpacks the product into config.installPath (which ends
-- with a backslash), registers its video filter and reports every step to the
-- setup window. It never shows a window itself. The window answers 2 to stop;
-- 0 means that no window listens any more, which stops it as well.

local operations = {
    {1, "unins000.exe"},
    {1, "NorvikAlphaBlend.dll"},
    {1, "Vidora.ax"},
    {1, "VidoraUI.exe"},
    {1, "libcurl.dll"},
    {1, "msvcp110.dll"},
    {1, "msvcr110.dll"},
    {0, "Resource"},
    {1, "Resource\\frame_pro.rpk"},
    {0, "Resource\\splash"},
    {1, "Resource\\splash\\default"},
    {1, "Resource\\style_pro.rpk"},
    {1, "vddumper.dll"},
}

local EXTRACT = 1
local range = #operations + 3
local firstKeptVersion = "4.0.0.87"
-- Where regsvr32 records the module of the product's video filter, read from
-- the machine-wide classes: the merged classes view also holds per-user
-- entries, which any user can point at a library of their choice.
local FILTER_MODULE_KEY = "Software\\Classes\\CLSID\\{8035075E-1767-47F0-83AD-DCA17E4686E4}\\InprocServer32"
-- By its full path: the current folder is the install folder, where a file of
-- that name must not stand in while setup is elevated.
local REGSVR32 = (getSystemFolder() or "") .. "\\regsvr32.exe"

local installPath = config.installPath
local dataFolder = getAppDataFolder() .. "\\Vidora\\"
local filterPath = "\"" .. installPath .. "Vidora.ax\""

-- False once no window listens any more: setup is ending, and an update
-- that has not reported success is rolled back.
local position = 0
local function progress(text)
    position = position + 1
    return notifyMessage("{code=" .. workerMessage.Progress .. ",position=" .. position .. ",text=" .. quoted(text) .. "}") ~= 0
end

local function fail(text)
    notifyMessage("{code=" .. workerMessage.Failed .. ",error=" .. quoted(text) .. "}")
end

local function regsvr32(arguments)
    shellExecuteEx(REGSVR32, arguments, "open", 0, WAIT_WITHOUT_UI)
end

-- Unregistering the earlier filter removes its class wherever it was
-- installed from. An installation that stops before its end registers that
-- module again (the rollback does), so that the earlier installation keeps
-- working.
local function registeredFilter()
    return regQueryString(HKEY_LOCAL_MACHINE, FILTER_MODULE_KEY, "")
end

local function startsWith(text, prefix)
    return text:sub(1, #prefix):lower() == prefix:lower()
end

-- The product's other programs in the install folder that hold a file the
-- update replaces, where the system can tell (its Restart Manager).
local function programsHoldingFiles()
    local files = {}
    for _, operation in ipairs(operations) do
        if operation[1] == EXTRACT and fileExists(installPath .. operation[2]) then
            files[#files + 1] = installPath .. operation[2]
        end
    end
    local programs = {}
    for _, program in ipairs(#files > 0 and getProgramsHolding(files) or {}) do
        if startsWith(program, installPath) then
            programs[#programs + 1] = program
        end
    end
    return programs
end

local function closeRunningPrograms()
    local list = (getRunningProcess() or ""):gsub(";", "\r\n")
    local holding = programsHoldingFiles()
    for _, program in ipairs(holding) do
        list = list .. program:sub(#installPath + 1) .. "\r\n"
    end
    if list == "" then
        return true
    end
    if not allowed("{code=" .. workerMessage.ClosePrograms .. ",file=" .. quoted(list) .. "}") then
        return false
    end
    killRunningProcess()
    for _, program in ipairs(holding) do
        killProcess(program)
    end
    return true
end

-- Every file the update replaces is first moved into the backup (a held
-- file cannot be, and fails here), so that the update can be rolled back.
local function extract(name)
    if not progress("解压文件" .. name) then
        return false
    end
    while not (backUpFile(installPath .. name) and extractFile(name, installPath .. name)) do
        if not allowed("{code=" .. workerMessage.FileNotWritten .. ",file=" .. quoted(installPath .. name) .. "}") then
            return false
        end
    end
    return true
end

local function createFolder(name)
    if not progress("创建文件夹" .. installPath .. name) then
        return false
    end
    if not (backUpFile(installPath .. name) and createDirectory(installPath .. name)) then
        fail("创建文件夹" .. name .. "失败")
        return false
    end
    return true
end

local function removeOldVersionData()
    local version = regQueryString(HKEY_CURRENT_USER, "Software\\NorvikVidora", "Version")
    -- Compared part by part as numbers; a version that cannot be read is not
    -- known to be older.
    if version and compareVersions(version, firstKeptVersion) == -1 then
        removeFile(dataFolder .. "settings\\effect.json")
        removeDirectory(dataFolder .. "user")
        removeDirectory(dataFolder .. "effect")
        removeDirectory(dataFolder .. "sound")
    end
end

local function installFiles()
    for _, operation in ipairs(operations) do
        local kind, name = operation[1], operation[2]
        local done
        if kind == EXTRACT then
            done = extract(name)
        else
            done = createFolder(name)
        end
        if not done then
            return false
        end
    end
    return true
end

-- Until it is committed, the update is rolled back when it stops: by
-- rollbackUpdate, when the worker's state closes, or by the next start of
-- setup from the backup's journal when the process was killed. The rollback
-- also registers the earlier filter again.
local function updateFiles()
    if not progress("反注册ZEde.ax...") or not closeRunningPrograms() then
        return false
    end
    if not progress("注册Vidora.ax...") then
        return false
    end
    local earlierFilter = registeredFilter()
    if earlierFilter and earlierFilter ~= "" and not recordComServer(earlierFilter) then
        fail("无法记录更新备份")
        return false
    end
    regsvr32("/s /u " .. filterPath)
    if not installFiles() or not progress("注册Vidora.ax...") then
        return false
    end
    regsvr32("/s " .. filterPath)
    if not commitUpdate() then
        fail("无法完成更新备份")
        return false
    end
    return true
end

local function install()
    notifyMessage("{code=" .. workerMessage.Started .. "}")
    notifyMessage("{code=" .. workerMessage.Range .. ",range=" .. range .. "}")
    setCurrentDirectory(installPath)
    if not createDirectory(installPath) then
        fail("创建文件夹" .. installPath .. "失败")
        return false
    end
    if not beginUpdate(installPath) then
        fail("无法在" .. installPath .. "中创建更新备份")
        return false
    end
    if not updateFiles() then
        rollbackUpdate()
        return false
    end
    removeOldVersionData()
    notifyMessage("{code=" .. workerMessage.Finished .. "}")
    return true
end

-- Caches the product rebuilds; removed after the window was told that the
-- installation is complete.
local function removeCaches()
    removeDirectory(dataFolder .. "codecs")
    removeDirectory(dataFolder .. "patch")
    removeDirectory(dataFolder .. "videothumb")
    removeDirectory(dataFolder .. "videoworkthumb")
end

if install() then
    removeCaches()
end
