/*
 * Makes and removes links for tests, trying the Windows call first and falling back to the host's
 * own ln and rm under Wine. The fallback turns paths into Unix ones and starts a host program that
 * cannot be waited on, so it polls for the effect on the file system instead. On Windows unixPath
 * gives an empty string, which switches every host fallback off.
 */
#include "tests/support/FileLinks.h"

#include "runtime/SafeFolder.h"
#include "tests/support/TestSupport.h"
#include "runtime/UniqueHandle.h"

#include <winioctl.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The mount-point form of REPARSE_DATA_BUFFER, which the SDK keeps in the DDK.
struct MountPointHeader {
    ULONG tag;
    USHORT dataLength;
    USHORT reserved;
    USHORT substituteOffset;
    USHORT substituteLength;
    USHORT printOffset;
    USHORT printLength;
};

bool makeJunction(const std::wstring& link, const std::wstring& target)
{
    if (!CreateDirectoryW(link.c_str(), nullptr))
        return false;
    const std::wstring substitute = L"\\??\\" + target;
    const USHORT substituteBytes = USHORT(substitute.size() * sizeof(wchar_t));
    std::vector<char> buffer(sizeof(MountPointHeader) + substituteBytes + 2 * sizeof(wchar_t), 0);
    // The data length leaves out the first 8 bytes (tag, length, reserved). For the target C:\a
    // the substitute name has 8 characters or 16 bytes, so the buffer has 16 + 16 + 4 = 36 bytes,
    // the data length is 28, and the empty print name starts at 18, behind the first name's
    // terminator.
    MountPointHeader header{IO_REPARSE_TAG_MOUNT_POINT, USHORT(buffer.size() - 8), 0, 0, substituteBytes,
                            USHORT(substituteBytes + sizeof(wchar_t)), 0};
    std::memcpy(buffer.data(), &header, sizeof(header));
    std::memcpy(buffer.data() + sizeof(header), substitute.data(), substituteBytes);
    // Without the reparse-point flag the open would follow a link, and without backup semantics a
    // folder cannot be opened at all.
    UniqueHandle folder(CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    DWORD returned = 0;
    if (folder && DeviceIoControl(folder.get(), FSCTL_SET_REPARSE_POINT, buffer.data(), DWORD(buffer.size()), nullptr,
                                  0, &returned, nullptr))
        return true;
    // The handle was opened without sharing, so it must be closed before the half-made folder can
    // be removed.
    folder.reset();
    RemoveDirectoryW(link.c_str());
    return false;
}

std::wstring unixPath(const std::wstring& path)
{
    using UnixFileName = char*(CDECL*)(const wchar_t*);
    // Only Wine's kernel32 exports this function, so its absence is how Windows is told apart.
    const auto convert = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* name = convert ? convert(path.c_str()) : nullptr;
    if (!name)
        return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, name, -1, nullptr, 0);
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, name, -1, wide.data(), length);
    HeapFree(GetProcessHeap(), 0, name);
    // The length counted the terminator, which a std::wstring must not hold as a character.
    wide.resize(wide.size() - 1);
    return wide;
}

bool isLink(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Runs a program of the host system and waits until `done` holds, at most
// ten seconds.
template <typename Done>
bool runHostProgram(const wchar_t* program, std::wstring command, Done done)
{
    if (!TestSupport::startHostProgram(program, std::move(command)))
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Asked once more after the loop, so that an effect that appears right at the deadline still
    // counts.
    return done();
}

bool exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

template <typename Done>
bool makeHostSymbolicLink(const std::wstring& link, const std::wstring& target, Done done)
{
    const std::wstring unixTarget = unixPath(target);
    const std::wstring unixLink = unixPath(link);
    return !unixTarget.empty() && !unixLink.empty() &&
           runHostProgram(L"Z:\\bin\\ln", L"ln -s \"" + unixTarget + L"\" \"" + unixLink + L"\"", done);
}

} // namespace

bool makeDirectoryLink(const std::wstring& link, const std::wstring& target)
{
    // Waiting for the reparse attribute, not mere existence, makes sure that Wine already shows
    // the new entry as a link.
    return makeJunction(link, target) || makeHostSymbolicLink(link, target, [&] { return isLink(link); });
}

bool makeFileLink(const std::wstring& link, const std::wstring& target)
{
    // Wine's CreateSymbolicLinkW reports success and makes nothing.
    return (CreateSymbolicLinkW(link.c_str(), target.c_str(), 0) && exists(link))
        || makeHostSymbolicLink(link, target, [&] { return exists(link); });
}

bool makeHardLink(const std::wstring& link, const std::wstring& target)
{
    return CreateHardLinkW(link.c_str(), target.c_str(), nullptr);
}

void removeDirectoryLink(const std::wstring& link)
{
    // Anything that is not a link is left alone. On a link RemoveDirectoryW takes away the link
    // itself, and the host's rm, called without -r, does the same.
    if (!isLink(link) || RemoveDirectoryW(link.c_str()))
        return;
    const std::wstring unixLink = unixPath(link);
    if (!unixLink.empty())
        runHostProgram(L"Z:\\bin\\rm", L"rm \"" + unixLink + L"\"", [&] { return !isLink(link); });
}

void removeTreeWithLinks(const std::wstring& folder)
{
    const std::wstring unixFolder = unixPath(folder);
    if (unixFolder.empty())
        SafeFolder::removeTreeAt(folder);
    else if (exists(folder))
        runHostProgram(L"Z:\\bin\\rm", L"rm -rf \"" + unixFolder + L"\"", [&] { return !exists(folder); });
}
