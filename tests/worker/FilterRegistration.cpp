#include "FilterRegistration.h"

#include "ChildProcess.h"
#include "UniqueHandle.h"

#include <windows.h>

namespace FilterRegistration {

std::wstring registeredModule()
{
    HKEY raw = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L"CLSID\\{8035075E-1767-47F0-83AD-DCA17E4686E4}\\InprocServer32", 0, KEY_READ,
                      &raw) != ERROR_SUCCESS)
        return {};
    const UniqueRegKey key(raw);
    wchar_t path[MAX_PATH] = {};
    DWORD bytes = sizeof path - sizeof(wchar_t);
    if (RegQueryValueExW(key.get(), nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(path), &bytes) != ERROR_SUCCESS)
        return {};
    return path;
}

void unregister(const std::wstring& module)
{
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    ChildProcess regsvr32;
    if (regsvr32.start(std::wstring(system) + L"\\regsvr32.exe", L"/u /s \"" + module + L"\""))
        regsvr32.waitForExit(30000);
}

} // namespace FilterRegistration
