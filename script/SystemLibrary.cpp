#include "SystemLibrary.h"

#include "SystemFunctions.h"

namespace {

// The order of the script interface. The standard libraries are open
// already, so this print replaces theirs.
constexpr luaL_Reg kFunctions[] = {
    {"sleep", SystemFunctions::sleep},
    {"killProcess", SystemFunctions::killProcess},
    {"removeFile", SystemFunctions::removeFile},
    {"moveFile", SystemFunctions::moveFile},
    {"copyFile", SystemFunctions::copyFile},
    {"removeDirectory", SystemFunctions::removeDirectory},
    {"createDirectory", SystemFunctions::createDirectory},
    {"shellExecuteEx", SystemFunctions::shellExecuteEx},
    {"fileExists", SystemFunctions::fileExists},
    {"print", SystemFunctions::print},
    {"getAppDataFolder", SystemFunctions::getAppDataFolder},
    {"getProgramFolder", SystemFunctions::getProgramFolder},
    {"getTempFolder", SystemFunctions::getTempFolder},
    {"getDesktopFolder", SystemFunctions::getDesktopFolder},
    {"getStartMenuFolder", SystemFunctions::getStartMenuFolder},
    {"createShortCut", SystemFunctions::createShortCut},
    {"reboot", SystemFunctions::reboot},
    {"volumeExists", SystemFunctions::volumeExists},
    {"directoryEmpty", SystemFunctions::directoryEmpty},
    {"setCurrentDirectory", SystemFunctions::setCurrentDirectory},
    {"isWOW32", SystemFunctions::isWOW32},
    {"isProcessRunning", SystemFunctions::isProcessRunning},
    {"showMessageBox", SystemFunctions::showMessageBox},
    {"getProcessPath", SystemFunctions::getProcessPath},
    {"regQueryString", SystemFunctions::regQueryString},
    {"regQueryInteger", SystemFunctions::regQueryInteger},
    {"regWriteString", SystemFunctions::regWriteString},
    {"regWriteInteger", SystemFunctions::regWriteInteger},
    {"regDeleteValue", SystemFunctions::regDeleteValue},
    {"regDeleteSubKey", SystemFunctions::regDeleteSubKey},
    {"markRestart", SystemFunctions::markRestart},
    {"releaseMutex", SystemFunctions::releaseMutex},
    {"setEnvVar", SystemFunctions::setEnvVar},
    {"isVista", SystemFunctions::isVista},
    {"isWin8", SystemFunctions::isWin8},
    {"getRunningProcess", SystemFunctions::getRunningProcess},
    {"killRunningProcess", SystemFunctions::killRunningProcess},
    {"getSystemFolder", SystemFunctions::getSystemFolder},
    {"removeFileAtReboot", SystemFunctions::removeFileAtReboot},
    {"getEnvVar", SystemFunctions::getEnvVar},
    {"regDeleteEmptyKey", SystemFunctions::regDeleteEmptyKey},
    {"createPrivateCopy", SystemFunctions::createPrivateCopy},
    {"createSecuredDirectory", SystemFunctions::createSecuredDirectory},
    {"beginUpdate", SystemFunctions::beginUpdate},
    {"backUpFile", SystemFunctions::backUpFile},
    {"recordComServer", SystemFunctions::recordComServer},
    {"rollbackUpdate", SystemFunctions::rollbackUpdate},
    {"commitUpdate", SystemFunctions::commitUpdate},
    {"getFreeDiskSpace", SystemFunctions::getFreeDiskSpace},
    {"getArchiveEntries", SystemFunctions::getArchiveEntries},
    {"compareVersions", SystemFunctions::compareVersions},
    {"getProgramsHolding", SystemFunctions::getProgramsHolding},
};

} // namespace

void registerSystemLibrary(lua_State* L)
{
    for (const luaL_Reg& function : kFunctions) {
        lua_pushcfunction(L, function.func);
        lua_setglobal(L, function.name);
    }
    SystemFunctions::registerRegistryRoots(L);
}
