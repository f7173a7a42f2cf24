/*
 * Creates a uniquely named folder under the temp folder and deletes it on destruction. Listing and
 * deleting share one recursive walk, which hands each entry to a callback as a path relative to
 * the starting folder. That walk reports a folder after its contents, the order deletion depends
 * on.
 */
#include "tests/worker/ScratchFolder.h"

#include "runtime/UniqueHandle.h"

#include <windows.h>

#include <algorithm>

namespace {

// Calls visit(relative path, is folder) for everything below `folder`,
// children before their folder.
template <typename Visit>
void walk(const std::wstring& folder, const std::wstring& relative, const Visit& visit)
{
    WIN32_FIND_DATAW found;
    // `relative` is empty or ends with a backslash, so the three parts join without a separator.
    const UniqueFindHandle search(FindFirstFileW((folder + relative + L"*").c_str(), &found));
    if (!search)
        return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const bool isFolder = found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
        // For `a\b.txt` this reports `a\b.txt` first and `a` after it, when `a` can already be
        // empty.
        if (isFolder)
            walk(folder, relative + name + L"\\", visit);
        visit(relative + name, isFolder);
    } while (FindNextFileW(search.get(), &found));
}

} // namespace

ScratchFolder::ScratchFolder(const std::wstring& name)
{
    static int counter = 0;
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // The process id keeps test processes running at once apart, the counter the folders within
    // one process.
    m_path = std::wstring(temp) + name + L" " + std::to_wstring(GetCurrentProcessId()) + L"-" +
             std::to_wstring(++counter) + L"\\";
    // A process id can be reused, so an earlier run may have left a folder of this name.
    removeTree(m_path);
    CreateDirectoryW(m_path.c_str(), nullptr);
}

ScratchFolder::~ScratchFolder()
{
    removeTree(m_path);
}

std::vector<std::wstring> ScratchFolder::filesUnder(const std::wstring& folder)
{
    std::vector<std::wstring> files;
    walk(folder, L"", [&](const std::wstring& relative, bool isFolder) {
        if (!isFolder)
            files.push_back(relative);
    });
    // The search order depends on the file system; sorting lets two listings be compared directly.
    std::sort(files.begin(), files.end());
    return files;
}

void ScratchFolder::removeTree(const std::wstring& folder)
{
    std::wstring root = folder;
    if (!root.empty() && root.back() != L'\\')
        root += L'\\';
    walk(root, L"", [&](const std::wstring& relative, bool isFolder) {
        const std::wstring path = root + relative;
        // DeleteFileW refuses a read-only file, so the attribute is cleared first.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (isFolder)
            RemoveDirectoryW(path.c_str());
        else
            DeleteFileW(path.c_str());
    });
    RemoveDirectoryW(root.c_str());
}
