/*
 * Lists the registry entries, shortcuts, folders and programs of the product and can remove them
 * all. The lists are built anew at each call, with the folder paths asked from the shell, and
 * removeAll() hands each one to the matching PrefixCleanup method. Programs are ended first
 * because a running program keeps its files from being deleted.
 */
#include "tests/e2e/ProductTraces.h"

#include "tests/e2e/PrefixCleanup.h"

#include <shlobj.h>

namespace {

std::wstring specialFolder(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    // FALSE asks for the path without creating the folder, so looking for a trace does not leave
    // one.
    if (!SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE))
        return {};
    return path;
}

} // namespace

std::vector<ProductTraces::Key> ProductTraces::keys()
{
    // removeAll() deletes each of these with everything below it, so a key shared with other
    // programs must go into values() instead.
    return {
        {HKEY_CURRENT_USER, L"Software\\NorvikVidora"},
        {HKEY_LOCAL_MACHINE,
         L"SOFTWARE\\Microsoft\\Internet Explorer\\Low Rights\\ElevationPolicy\\{C961E6E2-8E2B-4E34-A0C4-5C4BE335209F}"},
        {HKEY_CLASSES_ROOT, L"vuviv"},
        {HKEY_CLASSES_ROOT, L"nvflv"},
        {HKEY_CLASSES_ROOT, L"nvm4a"},
        {HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NorvikVidora"},
        // The classes of the demo COM libraries (vddumper.dll, Vidora.ax).
        {HKEY_CLASSES_ROOT, L"CLSID\\{E55DD8D9-2814-4D64-B156-661162AAC28F}"},
        {HKEY_CLASSES_ROOT, L"CLSID\\{8035075E-1767-47F0-83AD-DCA17E4686E4}"},
    };
}

std::vector<ProductTraces::Value> ProductTraces::values()
{
    return {
        {HKEY_CURRENT_USER, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", L"NorvikZEde Daemon"},
        {HKEY_CLASSES_ROOT, L".flv", L""},
        {HKEY_CLASSES_ROOT, L".m4a", L""},
    };
}

std::wstring ProductTraces::startMenuFolder()
{
    return specialFolder(CSIDL_COMMON_PROGRAMS) + L"\\NorvikVidora";
}

std::vector<std::wstring> ProductTraces::shortcuts()
{
    const std::wstring menu = startMenuFolder();
    return {menu + L"\\NorvikVidora.lnk", menu + L"\\卸载 NorvikVidora.lnk",
            specialFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\NorvikVidora.lnk"};
}

std::wstring ProductTraces::defaultInstallFolder()
{
    return specialFolder(CSIDL_PROGRAM_FILES) + L"\\NorvikVidora\\";
}

std::vector<std::wstring> ProductTraces::programNames()
{
    // These are compared with bare executable names, so a path here would never match.
    return {L"VidoraUI.exe", L"unins000.exe"};
}

bool ProductTraces::removeAll(const std::vector<std::wstring>& installFolders)
{
    bool clean = true;
    // The call stands left of `clean` so that it runs even after an earlier failure; the other way
    // round, && would skip every later removal.
    for (const std::wstring& name : programNames())
        clean = PrefixCleanup::endProcesses(name) && clean;
    for (const Key& key : keys())
        clean = PrefixCleanup::removeKey(key.root, key.subkey) && clean;
    for (const Value& value : values())
        clean = PrefixCleanup::removeValue(value.root, value.subkey, value.name) && clean;
    for (const std::wstring& shortcut : shortcuts())
        clean = PrefixCleanup::removeFile(shortcut) && clean;
    // Two of the shortcuts lie in this folder. It is removed whole, so other files in it go too.
    clean = PrefixCleanup::removeFolder(startMenuFolder()) && clean;
    clean = PrefixCleanup::removeFolder(defaultInstallFolder()) && clean;
    // A folder that is already gone counts as removed, so naming the default folder or one folder
    // twice does no harm.
    for (const std::wstring& folder : installFolders)
        clean = PrefixCleanup::removeFolder(folder) && clean;
    return clean;
}
