// Places that only administrators can change: the uninstaller's private
// copy of itself, and an install folder created outside the program files.

#include "runtime/FolderSecurity.h"
#include "script/ScriptValues.h"
#include "script/SystemFunctions.h"
#include "runtime/UniqueHandle.h"

#include <objbase.h>
#include <shlobj.h>

#include <string>
#include <vector>

namespace {

std::wstring ownProgramPath()
{
    std::wstring path(MAX_PATH, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    if (length == 0 || length >= path.size())
        return {};
    path.resize(length);
    return path;
}

std::wstring fileNameOf(const std::wstring& path)
{
    return path.substr(path.find_last_of(L'\\') + 1);
}

// A name nobody can guess and so take first.
std::wstring randomName()
{
    GUID guid;
    wchar_t text[40];
    if (FAILED(CoCreateGuid(&guid)) || StringFromGUID2(guid, text, 40) == 0)
        return {};
    return text;
}

// A fresh folder under the Windows folder's "Temp", which users may add
// folders to but not look into; this one only administrators may open.
std::wstring createPrivateFolder()
{
    wchar_t windows[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    const std::wstring name = randomName();
    if (length == 0 || length >= MAX_PATH || name.empty())
        return {};
    const std::wstring folder = std::wstring(windows, length) + L"\\Temp\\" + name;
    if (!FolderSecurity::createFolder(folder, FolderSecurity::kAdministratorsOnly))
        return {};
    return folder;
}

// Writes a new file, never one that exists (CREATE_NEW also refuses to
// follow a link planted under that name).
bool copyIntoNewFile(const std::wstring& from, const std::wstring& to)
{
    const UniqueHandle source(
        CreateFileW(from.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!source)
        return false;
    const UniqueHandle target(
        CreateFileW(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!target)
        return false;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(source.get(), buffer.data(), DWORD(buffer.size()), &read, nullptr))
            return false;
        if (read == 0)
            return true;
        DWORD written = 0;
        if (!WriteFile(target.get(), buffer.data(), read, &written, nullptr) || written != read)
            return false;
    }
}

} // namespace

namespace SystemFunctions {

// A copy of the running program, under its own name, in a fresh folder that
// only administrators can open. Its full path, or nothing.
int createPrivateCopy(lua_State* L)
{
    const std::wstring program = ownProgramPath();
    if (program.empty())
        return 0;
    const std::wstring folder = createPrivateFolder();
    if (folder.empty())
        return 0;
    const std::wstring copy = folder + L"\\" + fileNameOf(program);
    if (!copyIntoNewFile(program, copy)) {
        DeleteFileW(copy.c_str());
        RemoveDirectoryW(folder.c_str());
        return 0;
    }
    pushWide(L, copy);
    return 1;
}

// Creates the folder `path` (an absolute path) with the install folder's
// rights, and its missing parents as any folder. True when the folder was
// created here, with these rights; false when it existed or failed.
int createSecuredDirectory(lua_State* L)
{
    std::wstring path = wideArgument(L, 1);
    for (wchar_t& c : path) {
        if (c == L'/')
            c = L'\\';
    }
    while (path.size() > 3 && path.back() == L'\\')
        path.pop_back();
    const size_t slash = path.find_last_of(L'\\');
    if (slash == std::wstring::npos || slash < 2) {
        lua_pushboolean(L, false);
        return 1;
    }
    const std::wstring parent = path.substr(0, slash + 1);
    if (GetFileAttributesW(parent.c_str()) == INVALID_FILE_ATTRIBUTES)
        SHCreateDirectoryExW(nullptr, parent.c_str(), nullptr);
    lua_pushboolean(L, FolderSecurity::createFolder(path, FolderSecurity::kInstallFolder));
    return 1;
}

} // namespace SystemFunctions
