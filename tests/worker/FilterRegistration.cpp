/*
 * Reads how the video filter's class is registered, and changes that registration by running
 * regsvr32 from the system folder. The two query functions open the class key under
 * HKEY_CLASSES_ROOT afresh on each call and keep nothing between calls, so they show what the last
 * regsvr32 run left behind.
 */
#include "tests/worker/FilterRegistration.h"

#include "tests/product/ChildProcess.h"
#include "runtime/UniqueHandle.h"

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
    // One character is held back from the size, so a path stored without a terminator still ends
    // at the zeroed last element.
    DWORD bytes = sizeof path - sizeof(wchar_t);
    if (RegQueryValueExW(key.get(), nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(path), &bytes) != ERROR_SUCCESS)
        return {};
    return path;
}

namespace {

// Neither a failed start nor the result of the wait is reported; a caller learns the outcome from
// registeredModule().
void runRegsvr32(const std::wstring& arguments)
{
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    ChildProcess regsvr32;
    if (regsvr32.start(std::wstring(system) + L"\\regsvr32.exe", arguments))
        regsvr32.waitForExit(30000);
}

// Appends nothing for a key that can't be opened, so an unregistered class gives empty text.
void appendKeyText(HKEY parent, const std::wstring& path, std::wstring& text)
{
    HKEY raw = nullptr;
    if (RegOpenKeyExW(parent, path.c_str(), 0, KEY_READ, &raw) != ERROR_SUCCESS)
        return;
    const UniqueRegKey key(raw);
    text += L"[" + path + L"]\n";
    for (DWORD index = 0;; ++index) {
        wchar_t name[256] = {};
        DWORD nameLength = 256;
        BYTE data[1024] = {};
        DWORD bytes = sizeof data - sizeof(wchar_t);
        DWORD type = 0;
        if (RegEnumValueW(key.get(), index, name, &nameLength, nullptr, &type, data, &bytes) != ERROR_SUCCESS)
            break;
        // The type goes in as its number: a default REG_SZ value `a.ax` has an empty name and
        // becomes `=1:a.ax`.
        text += std::wstring(name) + L"=" + std::to_wstring(type) + L":" + reinterpret_cast<const wchar_t*>(data) + L"\n";
    }
    for (DWORD index = 0;; ++index) {
        wchar_t name[256] = {};
        DWORD nameLength = 256;
        if (RegEnumKeyExW(key.get(), index, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        // The path stays relative to `parent`, so each heading shows the whole path.
        appendKeyText(parent, path + L"\\" + name, text);
    }
}

} // namespace

void unregister(const std::wstring& module)
{
    runRegsvr32(L"/u /s \"" + module + L"\"");
}

void registerModule(const std::wstring& module)
{
    runRegsvr32(L"/s \"" + module + L"\"");
}

std::wstring classKeyText()
{
    std::wstring text;
    appendKeyText(HKEY_CLASSES_ROOT, L"CLSID\\{8035075E-1767-47F0-83AD-DCA17E4686E4}", text);
    return text;
}

} // namespace FilterRegistration
