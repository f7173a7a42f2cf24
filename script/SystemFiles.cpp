// Files and folders.

#include "runtime/SafeFolder.h"
#include "script/ScriptValues.h"
#include "script/SystemFunctions.h"

#include <shlwapi.h>

#include <string>

namespace {

std::wstring withBackslashes(std::wstring path)
{
    for (wchar_t& c : path) {
        if (c == L'/')
            c = L'\\';
    }
    return path;
}

bool isFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Calls CreateDirectoryW on every prefix of the path ("C:\", "C:\a\",
// "C:\a\b\"), ignoring failures.
void createEveryFolderOf(const std::wstring& path)
{
    std::wstring prefix;
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find(L'\\', start);
        if (end == std::wstring::npos)
            end = path.size();
        if (end > start) {
            prefix.append(path, start, end - start).push_back(L'\\');
            CreateDirectoryW(prefix.c_str(), nullptr);
        }
        start = end + 1;
    }
}

} // namespace

namespace SystemFunctions {

// Both delete inside folders of the user's, with elevated rights: through
// SafeFolder, so that no link on the way is followed.
int removeFile(lua_State* L)
{
    lua_pushboolean(L, SafeFolder::removeFileAt(wideArgument(L, 1)));
    return 1;
}

int moveFile(lua_State* L)
{
    const std::wstring from = wideArgument(L, 1);
    const std::wstring to = wideArgument(L, 2);
    lua_pushboolean(L, MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_COPY_ALLOWED | MOVEFILE_REPLACE_EXISTING));
    return 1;
}

int copyFile(lua_State* L)
{
    const std::wstring from = wideArgument(L, 1);
    const std::wstring to = wideArgument(L, 2);
    lua_pushboolean(L, CopyFileW(from.c_str(), to.c_str(), FALSE));
    return 1;
}

int removeDirectory(lua_State* L)
{
    const std::wstring path = withBackslashes(wideArgument(L, 1));
    // An empty path would name the current folder.
    if (!path.empty())
        SafeFolder::removeTreeAt(path);
    return 0;
}

int createDirectory(lua_State* L)
{
    const std::wstring path = withBackslashes(wideArgument(L, 1));
    createEveryFolderOf(path);
    lua_pushboolean(L, isFolder(path));
    return 1;
}

int fileExists(lua_State* L)
{
    const DWORD attributes = GetFileAttributesW(wideArgument(L, 1).c_str());
    lua_pushboolean(L, attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY));
    return 1;
}

int volumeExists(lua_State* L)
{
    lua_pushboolean(L, GetDriveTypeW(wideArgument(L, 1).c_str()) == DRIVE_FIXED);
    return 1;
}

int directoryEmpty(lua_State* L)
{
    const std::wstring path = wideArgument(L, 1);
    const bool nothingThere = GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES;
    lua_pushboolean(L, nothingThere || PathIsDirectoryEmptyW(path.c_str()));
    return 1;
}

int setCurrentDirectory(lua_State* L)
{
    SetCurrentDirectoryW(wideArgument(L, 1).c_str());
    return 0;
}

// For a file in use: the system deletes it (or an empty folder) at the next
// boot. True when the deletion was scheduled.
int removeFileAtReboot(lua_State* L)
{
    const std::wstring path = withBackslashes(wideArgument(L, 1));
    lua_pushboolean(L, !path.empty() && MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
    return 1;
}

} // namespace SystemFunctions
