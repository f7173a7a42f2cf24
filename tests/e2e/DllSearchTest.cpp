// Both programs run elevated from folders that other programs of the user
// can write: no DLL may come from there. The import tables name only
// libraries that Windows always takes from its system folder, and the
// installer started from a download folder full of planted DLLs, native
// first as Windows loads them, loads none of them.

#include "tests/e2e/GuiProgram.h"
#include "tests/e2e/PlantedDlls.h"
#include "runtime/UniqueHandle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <set>
#include <string>
#include <vector>

namespace {

// Windows' known DLLs on every system from Vista on: the loader maps them
// from the system folder whatever the search order says.
const std::set<std::string> kKnownDlls = {
    "advapi32.dll", "clbcatq.dll", "comdlg32.dll", "gdi32.dll", "imagehlp.dll", "imm32.dll", "kernel32.dll",
    "msctf.dll", "msvcrt.dll", "normaliz.dll", "nsi.dll", "ole32.dll", "oleaut32.dll", "rpcrt4.dll", "setupapi.dll",
    "shell32.dll", "shlwapi.dll", "user32.dll", "wldap32.dll", "ws2_32.dll"};

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// A program's image, mapped as the loader would see it, without running it.
class ProgramImage {
public:
    explicit ProgramImage(const std::wstring& path)
        : m_module(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE))
    {
    }

    bool loaded() const { return bool(m_module); }

    // Every DLL named by the import table and the delayed-import table.
    std::vector<std::string> importedDlls() const
    {
        std::vector<std::string> names;
        const auto* imports = directory<IMAGE_IMPORT_DESCRIPTOR>(IMAGE_DIRECTORY_ENTRY_IMPORT);
        for (; imports && imports->Name; ++imports)
            names.push_back(lower(at<char>(imports->Name)));
        const auto* delayed = directory<IMAGE_DELAYLOAD_DESCRIPTOR>(IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT);
        for (; delayed && delayed->DllNameRVA; ++delayed)
            names.push_back(lower(at<char>(delayed->DllNameRVA)));
        return names;
    }

    // The application manifest, which binds side-by-side assemblies.
    std::string manifest() const
    {
        HMODULE module = m_module.get();
        HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
        HGLOBAL data = found ? LoadResource(module, found) : nullptr;
        const char* text = data ? static_cast<const char*>(LockResource(data)) : nullptr;
        return text ? std::string(text, SizeofResource(module, found)) : std::string();
    }

private:
    // An image-resource handle carries flags in its low bits.
    const BYTE* base() const { return reinterpret_cast<const BYTE*>(ULONG_PTR(m_module.get()) & ~ULONG_PTR(3)); }

    template <typename T>
    const T* at(DWORD rva) const
    {
        return reinterpret_cast<const T*>(base() + rva);
    }

    template <typename T>
    const T* directory(int entry) const
    {
        const auto* dos = at<IMAGE_DOS_HEADER>(0);
        const auto* nt = at<IMAGE_NT_HEADERS32>(DWORD(dos->e_lfanew));
        const IMAGE_DATA_DIRECTORY& data = nt->OptionalHeader.DataDirectory[entry];
        return data.VirtualAddress ? at<T>(data.VirtualAddress) : nullptr;
    }

    UniqueModule m_module;
};

TEST(ImportTables, NameOnlyKnownDllsOrAssembliesTheManifestBinds)
{
    for (const wchar_t* program : {SETUP_EXE, UNINSTALLER_EXE}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(program)));
        const ProgramImage image(program);
        ASSERT_TRUE(image.loaded());
        const std::vector<std::string> imports = image.importedDlls();
        EXPECT_FALSE(imports.empty());
        const bool bindsCommonControls = image.manifest().find("Microsoft.Windows.Common-Controls") != std::string::npos;
        for (const std::string& name : imports) {
            const bool bound = name == "comctl32.dll" && bindsCommonControls;
            EXPECT_TRUE(kKnownDlls.contains(name) || bound) << name << " would be looked for beside the program";
        }
    }
}

// A download folder that holds a copy of the installer; the current folder
// while it lives, as when the user starts the installer from there.
class DownloadFolder {
public:
    DownloadFolder()
    {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        m_path = std::wstring(temp) + L"planted-download\\";
        CreateDirectoryW(m_path.c_str(), nullptr);
        m_copied = CopyFileW(SETUP_EXE, setup().c_str(), FALSE) != FALSE;
        GetCurrentDirectoryW(MAX_PATH, m_savedCurrent);
        SetCurrentDirectoryW(m_path.c_str());
    }
    ~DownloadFolder()
    {
        SetCurrentDirectoryW(m_savedCurrent);
        DeleteFileW(setup().c_str());
        RemoveDirectoryW(m_path.c_str());
    }
    DownloadFolder(const DownloadFolder&) = delete;
    DownloadFolder& operator=(const DownloadFolder&) = delete;

    bool ready() const { return m_copied; }
    const std::wstring& path() const { return m_path; }
    std::wstring setup() const { return m_path + L"VidoraSetup.exe"; }

private:
    std::wstring m_path;
    bool m_copied = false;
    wchar_t m_savedCurrent[MAX_PATH] = {};
};

TEST(DownloadFolder, PlantedDllsBesideTheInstallerAreNotLoaded)
{
    const DownloadFolder download;
    ASSERT_TRUE(download.ready());
    const PlantedDlls planted(download.path(), {L"VidoraSetup.exe"});
    ASSERT_TRUE(planted.planted());

    auto setup = GuiProgram::start(download.setup());
    ASSERT_TRUE(setup);
    ASSERT_TRUE(setup->waitForWindow(L"WINDOW:512:000", 60000)) << "the installer shows no window";
    EXPECT_EQ(planted.loaded(), std::vector<std::wstring>{});
    EXPECT_EQ(PlantedDlls::foreignModules(setup->id()), std::vector<std::wstring>{});
}

} // namespace
