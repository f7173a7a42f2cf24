// regsvr32 registers and unregisters the product's COM modules: the class
// key points at the module it was registered from.

#include "tests/product/ChildProcess.h"
#include "tests/product/ProductInstall.h"

#include "runtime/UniqueHandle.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// A module's file name in the payload and the class id that its registration is checked under.
struct ComModule {
    const wchar_t* file;
    const wchar_t* clsid;
};

const ComModule kModules[] = {
    {L"Vidora.ax", L"{8035075E-1767-47F0-83AD-DCA17E4686E4}"},
    {L"vddumper.dll", L"{E55DD8D9-2814-4D64-B156-661162AAC28F}"},
};

std::wstring regsvr32Path()
{
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    return std::wstring(system) + L"\\regsvr32.exe";
}

// Gives regsvr32's exit code, or nothing when it cannot start or takes over 30 seconds; in the
// latter case the local ChildProcess ends it on return.
std::optional<DWORD> runRegsvr32(const std::wstring& arguments)
{
    ChildProcess regsvr32;
    if (!regsvr32.start(regsvr32Path(), arguments))
        return std::nullopt;
    return regsvr32.waitForExit(30000);
}

// Reads a REG_SZ value below HKEY_CLASSES_ROOT; a null value name reads the key's default value. A
// missing key, another type or a text too long for the buffer gives nothing.
std::optional<std::wstring> readClassString(const std::wstring& subkey, const wchar_t* value)
{
    HKEY raw = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, subkey.c_str(), 0, KEY_READ, &raw) != ERROR_SUCCESS)
        return std::nullopt;
    UniqueRegKey key(raw);
    wchar_t text[1024] = {};
    // Registry strings may be stored without a terminator, so the last of the 1024 zeroed units is
    // withheld from the query and always ends the text.
    DWORD bytes = sizeof text - sizeof(wchar_t), type = 0;
    if (RegQueryValueExW(key.get(), value, nullptr, &type, reinterpret_cast<BYTE*>(text), &bytes) != ERROR_SUCCESS ||
        type != REG_SZ)
        return std::nullopt;
    return std::wstring(text);
}

bool classKeyExists(const std::wstring& subkey)
{
    HKEY raw = nullptr;
    const bool exists = RegOpenKeyExW(HKEY_CLASSES_ROOT, subkey.c_str(), 0, KEY_READ, &raw) == ERROR_SUCCESS;
    UniqueRegKey key(raw);
    return exists;
}

TEST(ComRegistration, Regsvr32RegistersTheModuleAndUnregistersIt)
{
    ProductInstall install({L"Vidora.ax", L"vddumper.dll"});
    ASSERT_TRUE(install.ok());
    for (const ComModule& module : kModules) {
        SCOPED_TRACE(testing::Message() << module.file);
        const std::wstring path = install.path(module.file), classKey = std::wstring(L"CLSID\\") + module.clsid;
        const std::wstring serverKey = classKey + L"\\InprocServer32";
        // A registration left from before would let the checks below pass without regsvr32 having
        // done anything.
        ASSERT_FALSE(classKeyExists(classKey));

        // An empty optional never equals 0, so a failed start or a timeout fails here too.
        EXPECT_EQ(runRegsvr32(L"/s \"" + path + L"\""), 0u);
        EXPECT_EQ(readClassString(serverKey, nullptr), path);
        EXPECT_EQ(readClassString(serverKey, L"ThreadingModel"), L"Both");

        EXPECT_EQ(runRegsvr32(L"/u /s \"" + path + L"\""), 0u);
        EXPECT_FALSE(classKeyExists(classKey));
    }
}

} // namespace
