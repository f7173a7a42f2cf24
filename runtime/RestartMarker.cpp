#include "runtime/RestartMarker.h"

#include "runtime/SafeFolder.h"
#include "runtime/UniqueHandle.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace {

using ShutdownTime = std::array<uint8_t, 8>;

constexpr wchar_t kMarkerName[] = L"vidora_restart";
// A marker is eight bytes; anything much larger is not one of ours.
constexpr size_t kMarkerReadLimit = 4096;

// The temp folder is the user's own, and the installer runs elevated: it is
// reached through SafeFolder, so that no link on the way to it or at the
// marker's name redirects what we write or delete.
std::optional<SafeFolder> tempFolder()
{
    wchar_t temp[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, temp);
    if (length == 0 || length >= MAX_PATH)
        return std::nullopt;
    return SafeFolder::open(std::wstring(temp, length));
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

enum class MarkerState { Missing, Matches, Stale, Foreign };

// A link or hard link at the marker's name is foreign: it is left alone.
MarkerState inspectMarker(const SafeFolder& temp)
{
    const SafeFolder::ReadResult marker = temp.readFile(kMarkerName, kMarkerReadLimit);
    switch (marker.status) {
    case SafeFolder::ReadStatus::Missing:
        return MarkerState::Missing;
    case SafeFolder::ReadStatus::Refused:
        return MarkerState::Foreign;
    case SafeFolder::ReadStatus::TooLarge:
        return MarkerState::Stale;
    case SafeFolder::ReadStatus::Read:
        break;
    }
    ShutdownTime stored{};
    if (marker.bytes.size() < stored.size())
        return MarkerState::Stale;
    std::memcpy(stored.data(), marker.bytes.data(), stored.size());
    return stored == readShutdownTime() ? MarkerState::Matches : MarkerState::Stale;
}

} // namespace

bool checkPendingRestart()
{
    const std::optional<SafeFolder> temp = tempFolder();
    if (!temp)
        return false;
    switch (inspectMarker(*temp)) {
    case MarkerState::Matches:
        return true;
    case MarkerState::Missing:
    case MarkerState::Foreign:
        return false;
    case MarkerState::Stale:
        break;
    }
    // A reboot changes ShutdownTime, so the first start after it clears the marker.
    temp->removeFile(kMarkerName);
    return false;
}

void writeRestartMarker()
{
    const std::optional<SafeFolder> temp = tempFolder();
    if (!temp)
        return;
    const ShutdownTime time = readShutdownTime();
    if (!temp->replaceFile(kMarkerName, std::string_view(reinterpret_cast<const char*>(time.data()), time.size())))
        return;
    // The system removes the marker at the next boot even if no installer
    // runs; its final path names it without any link on the way.
    std::wstring marker = temp->finalPath();
    if (marker.back() != L'\\')
        marker.push_back(L'\\');
    MoveFileExW((marker + kMarkerName).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}
