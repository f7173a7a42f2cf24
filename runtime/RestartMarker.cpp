#include "RestartMarker.h"

#include "UniqueHandle.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace {

using ShutdownTime = std::array<uint8_t, 8>;

// GetTempPathW already ends with a backslash; the doubled one that the join
// gives is accepted by the file system and kept so the path stays the same
// for every installer version.
std::optional<std::wstring> markerPath()
{
    wchar_t temp[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, temp);
    if (length == 0 || length >= MAX_PATH)
        return std::nullopt;
    return std::wstring(temp, length) + L"\\vidora_restart";
}

// Zeros when the value is missing, too long or unreadable.
ShutdownTime readShutdownTime()
{
    ShutdownTime time{};
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Windows", 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
        return time;
    UniqueRegKey key(opened);
    DWORD size = DWORD(time.size());
    if (RegQueryValueExW(key.get(), L"ShutdownTime", nullptr, nullptr, time.data(), &size) != ERROR_SUCCESS)
        return ShutdownTime{};
    return time;
}

bool isReparsePoint(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// The temp folder is the user's own, and the installer runs elevated: a link
// planted at the marker path must never redirect what we write or delete.
bool openedReparsePoint(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION info;
    return !GetFileInformationByHandle(file, &info) || isReparsePoint(info.dwFileAttributes);
}

enum class MarkerState { Matches, Stale, Foreign };

MarkerState inspectMarker(const std::wstring& path)
{
    UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file)
        return MarkerState::Stale;
    if (openedReparsePoint(file.get()))
        return MarkerState::Foreign;
    ShutdownTime stored{};
    DWORD got = 0;
    if (!ReadFile(file.get(), stored.data(), DWORD(stored.size()), &got, nullptr) || got != stored.size())
        return MarkerState::Stale;
    return stored == readShutdownTime() ? MarkerState::Matches : MarkerState::Stale;
}

} // namespace

bool checkPendingRestart()
{
    const auto path = markerPath();
    if (!path)
        return false;
    const DWORD attributes = GetFileAttributesW(path->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || isReparsePoint(attributes))
        return false;
    switch (inspectMarker(*path)) {
    case MarkerState::Matches:
        return true;
    case MarkerState::Foreign:
        return false;
    case MarkerState::Stale:
        break;
    }
    // A reboot changes ShutdownTime, so the first start after it clears the marker.
    DeleteFileW(path->c_str());
    return false;
}

void writeRestartMarker()
{
    const auto path = markerPath();
    if (!path || isReparsePoint(GetFileAttributesW(path->c_str())))
        return;
    UniqueHandle file(CreateFileW(path->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (file && !openedReparsePoint(file.get())) {
        const ShutdownTime time = readShutdownTime();
        DWORD written = 0;
        WriteFile(file.get(), time.data(), DWORD(time.size()), &written, nullptr);
    }
    file.reset();
    // The system removes the marker at the next boot even if no installer runs.
    MoveFileExW(path->c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}
