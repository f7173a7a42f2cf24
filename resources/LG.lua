-- Install worker: unpacks the product into config.installPath (which ends
-- with a backslash), registers its video filter and reports every step to the
-- setup window. It never shows a window itself. The window answers 2 to stop;
-- 0 means that no window listens any more, which stops it as well.

-- The install list and its step count come with the release (release,
-- generated from the release file and the payload).
local operations = release.operations

local EXTRACT = 1
local range = release.installSteps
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
local filterPath = quotedPath(installPath .. release.videoFilter)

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
    local list = (getRunningProcess(installPath) or ""):gsub(";", "\r\n")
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
    killRunningProcess(installPath)
    for _, program in ipairs(holding) do
        killProcess(program)
    end
    return true
end

-- Asks about a file that could not be backed up (a held file cannot be
-- moved into the backup) or written, and tries again, until it is written or
-- the window says stop.
local function retryUntilWritten(name)
    while not (backUpFile(installPath .. name) and extractFile(name, installPath .. name)) do
        if not allowed("{code=" .. workerMessage.FileNotWritten .. ",file=" .. quoted(installPath .. name) .. "}") then
            return false
        end
    end
    return true
end

-- Every step is reported in the list's order, folders included, however
-- the files are written: the folders up to the next file, then that file.
-- False once no window listens.
local reported = 0
local function reportUpToNextFile()
    while reported < #operations do
        reported = reported + 1
        local kind, name = operations[reported][1], operations[reported][2]
        if kind == EXTRACT then
            return progress("解压文件" .. name)
        end
        if not progress("创建文件夹" .. installPath .. name) then
            return false
        end
    end
    return true
end

-- Every file the update replaces is first moved into the backup, so that
-- the update can be rolled back: the files from `from` on up to the first
-- that cannot be, with one write of the backup's journal for all of them.
local function backUpBatch(names, from)
    local paths = {}
    for i = from, #names do
        paths[#paths + 1] = installPath .. names[i]
    end
    local batch = {}
    for i = 1, backUpFiles(paths) do
        batch[i] = names[from + i - 1]
    end
    return batch
end

-- The files are unpacked all at once on the engine's threads and put in
-- place in the list's order. The batch ends at the first file that cannot
-- be backed up or written, with nothing after it written; the window is
-- asked about that file as before, and once it is written the rest goes on
-- as a new batch.
local function extractAll(names)
    local from = 1
    while from <= #names do
        local batch = backUpBatch(names, from)
        local failed, stopped
        extractFiles(batch, installPath, function(i, written)
            if not written then
                failed = i
                return false
            end
            stopped = not reportUpToNextFile()
            return not stopped
        end)
        if stopped then
            return false
        end
        local unwritten = from + (failed or #batch + 1) - 1
        if unwritten > #names then
            break
        end
        if not reportUpToNextFile() or not retryUntilWritten(names[unwritten]) then
            return false
        end
        from = unwritten + 1
    end
    return reportUpToNextFile()
end

local function removeOldVersionData()
    local version = regQueryString(HKEY_CURRENT_USER, "Software\\" .. release.product, "Version")
    -- Compared part by part as numbers; a version that cannot be read is not
    -- known to be older.
    if version and compareVersions(version, firstKeptVersion) == -1 then
        removeFile(dataFolder .. "settings\\effect.json")
        removeDirectory(dataFolder .. "user")
        removeDirectory(dataFolder .. "effect")
        removeDirectory(dataFolder .. "sound")
    end
end

-- Files that earlier releases installed and this one no longer carries,
-- and the folders they leave empty. Each is moved into the backup, as a
-- replaced file is, so that a rollback brings it back; the commit removes it.
local function removeObsoleteFiles()
    for _, name in ipairs(release.removed) do
        while not backUpFile(installPath .. name) do
            if not allowed("{code=" .. workerMessage.FileNotWritten .. ",file=" .. quoted(installPath .. name) .. "}") then
                return false
            end
        end
        local folder = name:match("^(.*)\\[^\\]*$")
        while folder and directoryEmpty(installPath .. folder) do
            removeDirectory(installPath .. folder)
            folder = folder:match("^(.*)\\[^\\]*$")
        end
    end
    return true
end

-- The folders first, so that any file can be written as soon as a thread is
-- free for it.
local function installFiles()
    local names = {}
    for _, operation in ipairs(operations) do
        local kind, name = operation[1], operation[2]
        if kind == EXTRACT then
            names[#names + 1] = name
        elseif not (backUpFile(installPath .. name) and createDirectory(installPath .. name)) then
            fail("创建文件夹" .. name .. "失败")
            return false
        end
    end
    return extractAll(names)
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
    if not installFiles() or not removeObsoleteFiles() or not progress("注册Vidora.ax...") then
        return false
    end
    regsvr32("/s " .. filterPath)
    if not commitUpdate() then
        fail("无法完成更新备份")
        return false
    end
    return true
end

-- A folder made outside the program files gets rights like theirs, set as
-- it is created: users may read and run, but not change, what the
-- machine-wide registrations point at.
local function createInstallFolder()
    local programFolder = getProgramFolder()
    if not (programFolder and startsWith(installPath, programFolder .. "\\")) then
        createSecuredDirectory(installPath)
    end
    return createDirectory(installPath)
end

local function install()
    notifyMessage("{code=" .. workerMessage.Started .. "}")
    notifyMessage("{code=" .. workerMessage.Range .. ",range=" .. range .. "}")
    setCurrentDirectory(installPath)
    if not createInstallFolder() then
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
