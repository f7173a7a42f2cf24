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

local position = 0
local function progress(text)
    position = position + 1
    notifyMessage("{code=" .. workerMessage.Progress .. ",position=" .. position .. ",text=" .. quoted(text) .. "}")
end

local function fail(text)
    notifyMessage("{code=" .. workerMessage.Failed .. ",error=" .. quoted(text) .. "}")
end

local function regsvr32(arguments)
    shellExecuteEx(REGSVR32, arguments, "open", 0, WAIT_WITHOUT_UI)
end

-- Unregistering the earlier filter removes its class wherever it was
-- installed from. An installation that stops before its end registers that
-- module again, so that the earlier installation keeps working.
local function registeredFilter()
    return regQueryString(HKEY_LOCAL_MACHINE, FILTER_MODULE_KEY, "")
end

local function restoreFilter(module)
    if module and fileExists(module) then
        regsvr32("/s \"" .. module .. "\"")
    end
end

-- The parts of a dotted version as numbers; nil when a part is not a number.
local function versionParts(version)
    local parts = {}
    for part in (version .. "."):gmatch("([^.]*)%.") do
        if not part:match("^%d+$") then
            return nil
        end
        parts[#parts + 1] = tonumber(part)
    end
    return parts
end

-- Compared part by part as numbers; missing parts count as 0. A version that
-- cannot be read is not known to be older.
local function isOlderVersion(version, than)
    local a, b = versionParts(version), versionParts(than)
    if not a or not b then
        return false
    end
    for i = 1, math.max(#a, #b) do
        local x, y = a[i] or 0, b[i] or 0
        if x ~= y then
            return x < y
        end
    end
    return false
end

local function closeRunningPrograms()
    local running = getRunningProcess()
    if not running then
        return true
    end
    local list = running:gsub(";", "\r\n")
    if not allowed("{code=" .. workerMessage.ClosePrograms .. ",file=" .. quoted(list) .. "}") then
        return false
    end
    killRunningProcess()
    return true
end

local function extract(name)
    progress("解压文件" .. name)
    while not extractFile(name, installPath .. name) do
        if not allowed("{code=" .. workerMessage.FileNotWritten .. ",file=" .. quoted(installPath .. name) .. "}") then
            return false
        end
    end
    return true
end

local function createFolder(name)
    progress("创建文件夹" .. installPath .. name)
    if not createDirectory(installPath .. name) then
        fail("创建文件夹" .. name .. "失败")
        return false
    end
    return true
end

local function removeOldVersionData()
    local version = regQueryString(HKEY_CURRENT_USER, "Software\\NorvikVidora", "Version")
    if version and isOlderVersion(version, firstKeptVersion) then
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

local function install()
    notifyMessage("{code=" .. workerMessage.Started .. "}")
    notifyMessage("{code=" .. workerMessage.Range .. ",range=" .. range .. "}")
    setCurrentDirectory(installPath)
    if not createDirectory(installPath) then
        fail("创建文件夹" .. installPath .. "失败")
        return false
    end
    progress("反注册ZEde.ax...")
    if not closeRunningPrograms() then
        return false
    end
    progress("注册Vidora.ax...")
    local earlierFilter = registeredFilter()
    regsvr32("/s /u " .. filterPath)
    if not installFiles() then
        restoreFilter(earlierFilter)
        return false
    end
    progress("注册Vidora.ax...")
    regsvr32("/s " .. filterPath)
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
