/*
 * Gives a test its own temp folder by pointing TMP and TEMP at it and putting the old values back
 * on destruction. Both constructors save the variables before redirect() overwrites them. The
 * variables belong to the whole process, so objects whose lives overlap must end in reverse order.
 * A folder made while another object lives lies inside that one's folder, because GetTempPathW
 * follows TMP.
 */
#include "tests/runtime/PrivateTempFolder.h"

#include "runtime/UniqueHandle.h"

#include <atomic>

namespace {

std::wstring environmentVariable(const wchar_t* name)
{
    wchar_t value[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
    return length && length < MAX_PATH ? std::wstring(value, length) : std::wstring();
}

void restoreVariable(const wchar_t* name, const std::wstring& value)
{
    // An empty value stands for a variable that was not set; null removes it again.
    SetEnvironmentVariableW(name, value.empty() ? nullptr : value.c_str());
}

void removeFilesIn(const std::wstring& folder)
{
    WIN32_FIND_DATAW found;
    UniqueFindHandle find(FindFirstFileW((folder + L"*").c_str(), &found));
    if (!find)
        return;
    do {
        // Subfolders go only if they are empty, as RemoveDirectoryW does not delete contents. The
        // dot test skips "." and "..".
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            DeleteFileW((folder + found.cFileName).c_str());
        else if (found.cFileName[0] != L'.')
            RemoveDirectoryW((folder + found.cFileName).c_str());
    } while (FindNextFileW(find.get(), &found));
}

} // namespace

PrivateTempFolder::PrivateTempFolder()
    : m_owned(true)
    , m_savedTmp(environmentVariable(L"TMP"))
    , m_savedTemp(environmentVariable(L"TEMP"))
{
    static std::atomic<int> serial;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id keeps programs that run at once apart, and the serial keeps the objects
    // within one program apart.
    m_path = std::wstring(temp) + L"vt" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++serial) + L"\\";
    CreateDirectoryW(m_path.c_str(), nullptr);
    redirect();
}

PrivateTempFolder::PrivateTempFolder(std::wstring existing)
    : m_path(std::move(existing))
    , m_owned(false)
    , m_savedTmp(environmentVariable(L"TMP"))
    , m_savedTemp(environmentVariable(L"TEMP"))
{
    redirect();
}

PrivateTempFolder::~PrivateTempFolder()
{
    restoreVariable(L"TMP", m_savedTmp);
    restoreVariable(L"TEMP", m_savedTemp);
    if (!m_owned)
        return;
    // The files go first, since a folder that is not empty cannot be removed.
    removeFilesIn(m_path);
    RemoveDirectoryW(m_path.c_str());
}

void PrivateTempFolder::redirect()
{
    SetEnvironmentVariableW(L"TMP", m_path.c_str());
    SetEnvironmentVariableW(L"TEMP", m_path.c_str());
}
