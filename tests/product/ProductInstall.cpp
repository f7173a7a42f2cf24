/*
 * Copies named payload files into a folder of the test process's own and deletes those files and
 * the folder on destruction.
 */
#include "tests/product/ProductInstall.h"

#include <windows.h>

#include <algorithm>

std::wstring ProductInstall::payloadFolder()
{
    std::wstring folder = PRODUCT_PAYLOAD_DIR;
    std::replace(folder.begin(), folder.end(), L'/', L'\\');
    return folder + L'\\';
}

// The folder name has a space and Chinese characters, as installed paths do.
ProductInstall::ProductInstall(const std::vector<std::wstring>& names) : m_names(names)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    m_folder = std::wstring(temp) + L"Norvik 产品 " + std::to_wstring(GetCurrentProcessId()) + L"\\";
    // A folder left by an earlier process with the same id is reused, and CopyFileW overwrites
    // what it holds.
    if (!CreateDirectoryW(m_folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return;
    // Stops at the first failed copy; an empty list counts as success.
    m_ok = std::all_of(names.begin(), names.end(), [&](const std::wstring& name) {
        return CopyFileW((payloadFolder() + name).c_str(), path(name).c_str(), FALSE) != 0;
    });
}

ProductInstall::~ProductInstall()
{
    for (const std::wstring& name : m_names)
        DeleteFileW(path(name).c_str());
    RemoveDirectoryW(m_folder.c_str());
}
