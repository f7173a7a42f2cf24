/*
 * Deletes folders, files, registry keys and values, and ends processes by name. For folders, files
 * and keys the results of the deleting calls are ignored, and a look afterwards decides whether
 * the object is gone; removeValue() and endProcesses() judge by what their calls return. No state
 * is kept between calls.
 */
#include "tests/e2e/PrefixCleanup.h"

#include "runtime/UniqueHandle.h"

#include <tlhelp32.h>

namespace {

bool absent(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

void removeTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW found{};
    UniqueFindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &found));
    if (find) {
        do {
            const std::wstring name = found.cFileName;
            // Following these two entries would recurse into the folder itself and its parent.
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = folder + L"\\" + name;
            // DeleteFileW refuses read-only files, so that attribute is cleared first and the
            // others are kept.
            SetFileAttributesW(path.c_str(), found.dwFileAttributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeTree(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(find.get(), &found));
    }
    // Only an empty folder can be removed, so this comes after its contents.
    RemoveDirectoryW(folder.c_str());
}

std::wstring withoutTrailingSeparator(std::wstring path)
{
    // A length of 3 keeps a drive root such as "C:\" whole, while "C:\a\\" becomes "C:\a".
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    return path;
}

} // namespace

bool PrefixCleanup::removeFolder(const std::wstring& path)
{
    const std::wstring folder = withoutTrailingSeparator(path);
    removeTree(folder);
    return absent(folder);
}

bool PrefixCleanup::removeFile(const std::wstring& path)
{
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
    return absent(path);
}

bool PrefixCleanup::removeKey(HKEY root, const std::wstring& subkey)
{
    RegDeleteTreeW(root, subkey.c_str());
    HKEY opened = nullptr;
    // Opening the key again is the test: `opened` stays null when it is gone, and is closed below
    // when it is not.
    const bool gone = RegOpenKeyExW(root, subkey.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS;
    const UniqueRegKey key(opened);
    return gone;
}

bool PrefixCleanup::removeValue(HKEY root, const std::wstring& subkey, const std::wstring& name)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, subkey.c_str(), 0, KEY_ALL_ACCESS, &opened) != ERROR_SUCCESS)
        return true;
    const UniqueRegKey key(opened);
    const LSTATUS status = RegDeleteValueW(key.get(), name.c_str());
    // ERROR_FILE_NOT_FOUND means that the key exists without this value.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

bool PrefixCleanup::endProcesses(const std::wstring& name)
{
    UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return false;
    bool allEnded = true;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        if (lstrcmpiW(entry.szExeFile, name.c_str()) != 0)
            continue;
        UniqueHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID));
        // TerminateProcess returns before the process has ended, hence the wait of up to ten
        // seconds for each. A failure is noted and the loop goes on to the other processes.
        if (!process || !TerminateProcess(process.get(), 1) || WaitForSingleObject(process.get(), 10000) != WAIT_OBJECT_0)
            allEnded = false;
    }
    return allEnded;
}
