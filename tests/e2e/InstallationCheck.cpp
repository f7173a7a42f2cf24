/*
 * Compares the state of the machine with what an installation should leave: files against the
 * payload archive, registry values, COM servers and shortcuts. expectInstalled checks presence
 * and, for an option that is off, absence; expectNothingInstalled goes through the product's known
 * traces and expects none. Both rest on readValue, which gives nothing for a missing key or value,
 * so the same reader serves either direction.
 */
#include "tests/e2e/InstallationCheck.h"

#include "runtime/ComObjects.h"
#include "tests/e2e/E2eDriver.h"
#include "ReleaseFacts.h"
#include "runtime/UniqueHandle.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <shlobj.h>

namespace InstallationCheck {

namespace {

const std::wstring kProductKey = L"Software\\NorvikVidora";
const std::wstring kUninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NorvikVidora";
const std::wstring kPolicyKey =
    L"SOFTWARE\\Microsoft\\Internet Explorer\\Low Rights\\ElevationPolicy\\{C961E6E2-8E2B-4E34-A0C4-5C4BE335209F}";
const std::wstring kRunKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// The handle goes into its owner even after a failed open, when it is still null, so both outcomes
// share one path.
bool keyExists(HKEY root, const std::wstring& subkey)
{
    HKEY opened = nullptr;
    const bool exists = RegOpenKeyExW(root, subkey.c_str(), 0, KEY_READ, &opened) == ERROR_SUCCESS;
    const UniqueRegKey key(opened);
    return exists;
}

// Looks up the module registered for the class and compares paths without regard to case, as
// Windows does.
void expectComServer(const wchar_t* clsid, const std::wstring& module)
{
    const auto server = readValue(HKEY_CLASSES_ROOT, std::wstring(L"CLSID\\") + clsid + L"\\InprocServer32", L"");
    // A fatal check leaves only this function; the caller goes on with its next check. The same
    // holds for expectString and expectNumber.
    ASSERT_TRUE(server) << "class " << clsid << " not registered";
    EXPECT_EQ(lstrcmpiW(server->text.c_str(), module.c_str()), 0) << server->text;
}

} // namespace

std::optional<RegistryValue> readValue(HKEY root, const std::wstring& subkey, const std::wstring& name)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, subkey.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return std::nullopt;
    const UniqueRegKey key(opened);
    DWORD type = 0, size = 0;
    // The first call asks only for type and size, the second fetches the data.
    if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    // One zeroed character more than the data. Registry text may be stored without its terminator:
    // "ab" in 4 bytes gets a 6-byte buffer, and since `size` still says 4, the last two bytes stay
    // zero and end the string.
    std::vector<BYTE> data(size + sizeof(wchar_t), 0);
    if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    RegistryValue value;
    value.type = type;
    // Only a DWORD of the proper size becomes a number. Everything else is read as text up to its
    // first zero, so callers must check `type` before they trust the field they compare.
    if (type == REG_DWORD && size == sizeof(DWORD))
        value.number = *reinterpret_cast<const DWORD*>(data.data());
    else
        value.text = reinterpret_cast<const wchar_t*>(data.data());
    return value;
}

void expectString(HKEY root, const std::wstring& subkey, const std::wstring& name, const std::wstring& text)
{
    const auto value = readValue(root, subkey, name);
    ASSERT_TRUE(value) << "missing " << testing::PrintToString(subkey + L" : " + name);
    // The type is checked along with the text, because readValue would also give text for an
    // expandable string or other data.
    EXPECT_EQ(value->type, DWORD(REG_SZ)) << testing::PrintToString(name);
    EXPECT_EQ(value->text, text) << testing::PrintToString(name);
}

void expectNumber(HKEY root, const std::wstring& subkey, const std::wstring& name, DWORD number)
{
    const auto value = readValue(root, subkey, name);
    ASSERT_TRUE(value) << "missing " << testing::PrintToString(subkey + L" : " + name);
    EXPECT_EQ(value->type, DWORD(REG_DWORD)) << testing::PrintToString(name);
    EXPECT_EQ(value->number, number) << testing::PrintToString(name);
}

// Loads the link file through the shell's own objects and returns the path it opens, or nothing as
// soon as one step fails.
std::optional<std::wstring> shortcutTarget(const std::wstring& link)
{
    // Declared first and so destroyed last: the interfaces below are released while COM is still
    // initialised.
    const ComInitialization com;
    UniqueComInterface<IShellLinkW> shellLink;
    IShellLinkW* created = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&created))))
        return std::nullopt;
    // The owner takes over the pointer right after creation, so each early return below releases
    // it.
    shellLink.reset(created);
    IPersistFile* persisted = nullptr;
    if (FAILED(shellLink.get()->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persisted))))
        return std::nullopt;
    const UniqueComInterface<IPersistFile> file(persisted);
    if (FAILED(file.get()->Load(link.c_str(), STGM_READ)))
        return std::nullopt;
    // The item list is what the shell opens; the link's path text may have
    // gone through the ANSI code page.
    PIDLIST_ABSOLUTE item = nullptr;
    wchar_t target[MAX_PATH] = {};
    // Needs a list as well as success, since GetIDList can succeed without giving one. The path
    // function expects room for MAX_PATH characters.
    const bool read = SUCCEEDED(shellLink.get()->GetIDList(&item)) && item && SHGetPathFromIDListW(item, target);
    // The list belongs to the caller and is freed on both outcomes; freeing null does nothing.
    CoTaskMemFree(item);
    if (!read)
        return std::nullopt;
    return std::wstring(target);
}

// `folder` must end with a backslash, because file names are appended to it directly and the
// registry values are expected to hold it in exactly this form.
void expectInstalled(const std::wstring& folder, bool defaultPlayer, bool launchAtLogon)
{
    const PayloadArchive payload(E2E_PROGRAM_LZ);
    // Fatal, because the archive also supplies the size expected in the uninstall key.
    ASSERT_TRUE(payload.ok());
    EXPECT_EQ(payload.mismatches(folder), std::vector<std::wstring>{}) << "files differing from program.lz";

    const std::wstring program = folder + L"VidoraUI.exe";
    // Both the program and the file argument are quoted, so blanks in either path do not split the
    // command: "C:\App\VidoraUI.exe" "%1".
    const std::wstring command = L"\"" + program + L"\" \"%1\"";
    expectString(HKEY_CURRENT_USER, kProductKey, L"InstallPath", folder);
    expectString(HKEY_CURRENT_USER, kProductKey, L"Run", program);
    expectString(HKEY_CURRENT_USER, kProductKey, L"Version", ReleaseFacts::kVersion);
    expectNumber(HKEY_CURRENT_USER, kProductKey, L"New", 1);
    expectString(HKEY_LOCAL_MACHINE, kPolicyKey, L"AppName", L"VidoraUI.exe");
    expectString(HKEY_LOCAL_MACHINE, kPolicyKey, L"AppPath", folder);
    expectNumber(HKEY_LOCAL_MACHINE, kPolicyKey, L"Policy", 0x80003);
    expectString(HKEY_CLASSES_ROOT, L"vuviv", L"", L"URL:Norvik直播专用链");
    expectString(HKEY_CLASSES_ROOT, L"vuviv", L"URL Protocol", program);
    expectString(HKEY_CLASSES_ROOT, L"vuviv\\shell\\open\\command", L"", command);
    expectString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayIcon", L"\"" + program + L"\"");
    expectString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayName", L"NorvikVidora");
    expectString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayVersion", ReleaseFacts::kVersion);
    expectString(HKEY_LOCAL_MACHINE, kUninstallKey, L"Publisher", ReleaseFacts::kPublisher);
    const std::wstring uninstaller = L"\"" + folder + L"unins000.exe\"";
    expectString(HKEY_LOCAL_MACHINE, kUninstallKey, L"UninstallString", uninstaller);
    expectString(HKEY_LOCAL_MACHINE, kUninstallKey, L"QuietUninstallString", uninstaller + L" /S");
    expectString(HKEY_LOCAL_MACHINE, kUninstallKey, L"InstallLocation", folder);
    // Bytes rounded up to whole kilobytes: 1024 bytes give 1, and 1025 give (1025 + 1023) / 1024 =
    // 2.
    expectNumber(HKEY_LOCAL_MACHINE, kUninstallKey, L"EstimatedSize", DWORD((payload.unpackedBytes() + 1023) / 1024));
    expectString(HKEY_LOCAL_MACHINE, kUninstallKey, L"URLInfoAbout", ReleaseFacts::kAboutAddress);

    // Each option is checked both ways, so an entry written although the option was off fails as
    // well.
    if (defaultPlayer) {
        expectString(HKEY_CLASSES_ROOT, L".flv", L"", L"nvflv");
        expectString(HKEY_CLASSES_ROOT, L"nvflv\\shell\\open\\command", L"", command);
        expectString(HKEY_CLASSES_ROOT, L".m4a", L"", L"nvm4a");
        expectString(HKEY_CLASSES_ROOT, L"nvm4a\\shell\\open\\command", L"", command);
    } else {
        // Only the product's own classes must be absent; what .flv and .m4a point to is not looked
        // at here.
        EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, L"nvflv"));
        EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, L"nvm4a"));
    }
    if (launchAtLogon) {
        wchar_t appData[MAX_PATH] = {};
        // The path comes without a trailing backslash, so the expected text adds one.
        ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, appData, CSIDL_APPDATA, FALSE));
        expectString(HKEY_CURRENT_USER, kRunKey, L"NorvikZEde Daemon", std::wstring(appData) + L"\\Vidora\\codecs\\trellod.exe");
    } else {
        EXPECT_FALSE(readValue(HKEY_CURRENT_USER, kRunKey, L"NorvikZEde Daemon"));
    }

    // Registered by regsvr32: vddumper.dll by the window, Vidora.ax by the worker.
    expectComServer(L"{E55DD8D9-2814-4D64-B156-661162AAC28F}", folder + L"vddumper.dll");
    expectComServer(L"{8035075E-1767-47F0-83AD-DCA17E4686E4}", folder + L"Vidora.ax");

    const std::vector<std::wstring> links = ProductTraces::shortcuts();
    // Runs parallel to shortcuts(): the first and third links open the program, the second the
    // uninstaller. A change to the order or number of links there must be made here too.
    const std::vector<std::wstring> targets = {program, folder + L"unins000.exe", program};
    for (size_t i = 0; i < links.size(); ++i) {
        const auto target = shortcutTarget(links[i]);
        // Stops at the first missing link, as there is no target to compare.
        ASSERT_TRUE(target) << "no shortcut " << testing::PrintToString(links[i]);
        EXPECT_EQ(lstrcmpiW(target->c_str(), targets[i].c_str()), 0) << testing::PrintToString(*target);
    }
}

void expectNothingInstalled(const std::wstring& folder)
{
    // This value comes back when the file's attributes cannot be read, as for a file that does not
    // exist.
    EXPECT_EQ(GetFileAttributesW((folder + L"VidoraUI.exe").c_str()), INVALID_FILE_ATTRIBUTES);
    for (const ProductTraces::Key& key : ProductTraces::keys())
        EXPECT_FALSE(keyExists(key.root, key.subkey)) << testing::PrintToString(key.subkey);
    // Values are checked apart from keys, so one left behind in a key that remains is still found.
    for (const ProductTraces::Value& value : ProductTraces::values())
        EXPECT_FALSE(readValue(value.root, value.subkey, value.name)) << testing::PrintToString(value.subkey);
    for (const std::wstring& link : ProductTraces::shortcuts())
        EXPECT_EQ(GetFileAttributesW(link.c_str()), INVALID_FILE_ATTRIBUTES) << testing::PrintToString(link);
}

} // namespace InstallationCheck
