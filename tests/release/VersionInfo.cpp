/*
 * Loads a program's version resource into memory and copies its fixed version number and named
 * strings into a VersionInfo. An unreadable resource or fixed part gives no result, while a
 * missing string only leaves its field empty.
 */
#include "tests/release/VersionInfo.h"

#include <windows.h>

#include <vector>

namespace {

std::wstring stringValue(const std::vector<BYTE>& data, const wchar_t* name)
{
    void* value = nullptr;
    UINT length = 0;
    // Looks only in the string table under this language and code page key; strings stored under
    // another key are not found.
    const std::wstring path = std::wstring(L"\\StringFileInfo\\080404B0\\") + name;
    if (!VerQueryValueW(data.data(), path.c_str(), &value, &length) || !value)
        return {};
    // The value points into data, so it is copied out before that buffer goes.
    return std::wstring(static_cast<const wchar_t*>(value));
}

} // namespace

std::optional<VersionInfo> readVersionInfo(const std::wstring& program)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
    if (size == 0)
        return std::nullopt;
    std::vector<BYTE> data(size);
    if (!GetFileVersionInfoW(program.c_str(), 0, size, data.data()))
        return std::nullopt;
    void* fixed = nullptr;
    UINT length = 0;
    // The root block is the fixed part; its length is checked before the cast.
    if (!VerQueryValueW(data.data(), L"\\", &fixed, &length) || length < sizeof(VS_FIXEDFILEINFO))
        return std::nullopt;
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
    VersionInfo result;
    result.fixedVersion = std::to_wstring(HIWORD(info->dwFileVersionMS)) + L"." + std::to_wstring(LOWORD(info->dwFileVersionMS))
        + L"." + std::to_wstring(HIWORD(info->dwFileVersionLS)) + L"." + std::to_wstring(LOWORD(info->dwFileVersionLS));
    result.fileVersion = stringValue(data, L"FileVersion");
    result.productVersion = stringValue(data, L"ProductVersion");
    result.companyName = stringValue(data, L"CompanyName");
    result.fileDescription = stringValue(data, L"FileDescription");
    result.legalCopyright = stringValue(data, L"LegalCopyright");
    result.originalFilename = stringValue(data, L"OriginalFilename");
    result.productName = stringValue(data, L"ProductName");
    return result;
}
