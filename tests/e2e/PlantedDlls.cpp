/*
 * Copies one test DLL into a folder under several system library names, sets the load order of
 * those names for each program, and undoes both when destroyed. The constructor, the destructor
 * and loaded() walk the same name list, so a name added there is planted, checked and removed
 * alike. A load is seen through the marker file beside the copy. foreignModules() needs no object:
 * it inspects the module list of a running process.
 */
#include "tests/e2e/PlantedDlls.h"

#include "runtime/UniqueHandle.h"

#include <shlwapi.h>
#include <tlhelp32.h>

#include <string_view>

namespace {

constexpr const wchar_t* kNames[] = {L"comctl32", L"msimg32", L"version", L"uxtheme", L"dwmapi", L"cryptbase"};
constexpr wchar_t kAppDefaults[] = L"Software\\Wine\\AppDefaults\\";

bool setLoadOrder(const std::wstring& program, const wchar_t* name, const wchar_t* order)
{
    const std::wstring key = kAppDefaults + program + L"\\DllOverrides";
    // RegSetKeyValueW creates the key when it is missing. The size is in bytes and counts the
    // terminating null: "builtin" gives (7 + 1) * 2 = 16.
    return RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, REG_SZ, order,
                           DWORD((wcslen(order) + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool startsWithNoCase(const std::wstring& text, const std::wstring& prefix)
{
    // The length is checked first so that the comparison never runs past the end of `text`.
    return text.size() >= prefix.size() && CompareStringOrdinal(text.c_str(), int(prefix.size()), prefix.c_str(),
                                                                int(prefix.size()), TRUE) == CSTR_EQUAL;
}

std::vector<std::wstring> systemFolders()
{
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    // The closing backslash keeps a sibling such as "C:\windows\system32x\a.dll" from passing as a
    // system path.
    return {std::wstring(windows) + L"\\system32\\", std::wstring(windows) + L"\\syswow64\\"};
}

// Wine's own builtin libraries are listed under the path where a native one
// was looked for; their headers say what they are.
bool isWineBuiltin(HANDLE process, const BYTE* base)
{
    // The DOS header fills the first 0x40 bytes and Wine's 16-character signature follows it. A
    // header that cannot be read counts as not builtin, so the module is reported rather than
    // passed over.
    char header[0x60] = {};
    SIZE_T read = 0;
    if (!ReadProcessMemory(process, base, header, sizeof header, &read) || read != sizeof header)
        return false;
    return std::string_view(header + 0x40, 16) == "Wine builtin DLL";
}

} // namespace

PlantedDlls::PlantedDlls(std::wstring folder, std::vector<std::wstring> programs)
    : m_folder(std::move(folder)), m_programs(std::move(programs))
{
    for (const wchar_t* name : kNames) {
        // Once a step fails, && skips all later copies and registry writes, and m_planted stays
        // false.
        m_planted = m_planted && CopyFileW(PLANTED_DLL, (m_folder + name + L".dll").c_str(), FALSE);
        for (const std::wstring& program : m_programs) {
            const bool wineImportsIt = std::wstring_view(name) == L"version";
            m_planted = m_planted && setLoadOrder(program, name, wineImportsIt ? L"builtin" : L"native,builtin");
        }
    }
}

PlantedDlls::~PlantedDlls()
{
    for (const std::wstring& program : m_programs) {
        RegDeleteTreeW(HKEY_CURRENT_USER, (kAppDefaults + program + L"\\DllOverrides").c_str());
        // Gone when nothing else was set for the program.
        SHDeleteEmptyKeyW(HKEY_CURRENT_USER, (kAppDefaults + program).c_str());
    }
    for (const wchar_t* name : kNames) {
        DeleteFileW((m_folder + name + L".dll").c_str());
        // A marker left behind would make the next object on this folder report a load that never
        // happened in its time.
        DeleteFileW((m_folder + name + L".dll.loaded").c_str());
    }
}

std::vector<std::wstring> PlantedDlls::loaded() const
{
    std::vector<std::wstring> names;
    for (const wchar_t* name : kNames) {
        if (GetFileAttributesW((m_folder + name + L".dll.loaded").c_str()) != INVALID_FILE_ATTRIBUTES)
            names.push_back(name);
    }
    return names;
}

std::vector<std::wstring> PlantedDlls::foreignModules(DWORD processId)
{
    std::vector<std::wstring> foreign;
    // TH32CS_SNAPMODULE32 adds the 32-bit modules when the caller is a 64-bit process.
    const UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32, processId));
    MODULEENTRY32W module{};
    module.dwSize = sizeof module;
    // Without a module list the result is a text instead of an empty list, so a test that expects
    // no foreign modules fails here.
    if (!snapshot || !Module32FirstW(snapshot.get(), &module))
        return {L"no module list"};
    const UniqueHandle process(OpenProcess(PROCESS_VM_READ | PROCESS_QUERY_INFORMATION, FALSE, processId));
    bool first = true;
    do {
        const std::wstring path = module.szExePath;
        bool system = false;
        for (const std::wstring& folder : systemFolders())
            system = system || startsWithNoCase(path, folder);
        // The first module is the program itself.
        if (!system && !first && !isWineBuiltin(process.get(), module.modBaseAddr))
            foreign.push_back(path);
        first = false;
    } while (Module32NextW(snapshot.get(), &module));
    return foreign;
}
