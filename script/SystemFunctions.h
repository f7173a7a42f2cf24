#pragma once
// The script-facing functions of the system library, grouped by topic; each
// takes its arguments from the script stack and never raises a script error.

#include <lua.hpp>

namespace SystemFunctions {

// Files and folders
int removeFile(lua_State* L);
int moveFile(lua_State* L);
int copyFile(lua_State* L);
int removeDirectory(lua_State* L);
int createDirectory(lua_State* L);
int fileExists(lua_State* L);
int volumeExists(lua_State* L);
int directoryEmpty(lua_State* L);
int setCurrentDirectory(lua_State* L);
int removeFileAtReboot(lua_State* L);

// Places that only administrators can change
int createPrivateCopy(lua_State* L);
int createSecuredDirectory(lua_State* L);

// Processes
int killProcess(lua_State* L);
int isProcessRunning(lua_State* L);
int getProcessPath(lua_State* L);
int getRunningProcess(lua_State* L);
int killRunningProcess(lua_State* L);

// Registry
int regQueryString(lua_State* L);
int regQueryInteger(lua_State* L);
int regWriteString(lua_State* L);
int regWriteInteger(lua_State* L);
int regDeleteValue(lua_State* L);
int regDeleteSubKey(lua_State* L);
int regDeleteEmptyKey(lua_State* L);
void registerRegistryRoots(lua_State* L);

// Shell: programs, shortcuts, special folders, message boxes
int shellExecuteEx(lua_State* L);
// An http or https address in the user's browser, without this program's
// elevation; true when something opened it.
int openWebAddress(lua_State* L);
int createShortCut(lua_State* L);
int getAppDataFolder(lua_State* L);
int getProgramFolder(lua_State* L);
int getTempFolder(lua_State* L);
int getDesktopFolder(lua_State* L);
int getStartMenuFolder(lua_State* L);
int getSystemFolder(lua_State* L);
int showMessageBox(lua_State* L);

// The installer's process and the operating system
int sleep(lua_State* L);
int print(lua_State* L);
int reboot(lua_State* L);
int isWOW32(lua_State* L);
int markRestart(lua_State* L);
int releaseMutex(lua_State* L);
int setEnvVar(lua_State* L);
int getEnvVar(lua_State* L);
int isVista(lua_State* L);
int isWin8(lua_State* L);

// Updates: rollback, disk space, versions, programs holding files
int beginUpdate(lua_State* L);
int backUpFile(lua_State* L);
int backUpFiles(lua_State* L);
int recordComServer(lua_State* L);
int rollbackUpdate(lua_State* L);
int commitUpdate(lua_State* L);
int getFreeDiskSpace(lua_State* L);
int getArchiveEntries(lua_State* L);
int compareVersions(lua_State* L);
int getProgramsHolding(lua_State* L);

// The setup run: command line, log, exit code
int getCommandLine(lua_State* L);
int isSilent(lua_State* L);
int writeLog(lua_State* L);
int getLogPath(lua_State* L);
int setExitCode(lua_State* L);
int getExitCode(lua_State* L);
int runAndWait(lua_State* L);
// The global table `exitCode`: the codes by name.
void registerExitCodes(lua_State* L);

} // namespace SystemFunctions
