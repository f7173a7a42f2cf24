// A second release made with make release from a fixture release file
// (another version, one file added, one removed), installed over the demo
// release as a user updates: its files byte for byte, its version in the
// registry and on page 1, the removed file gone, and the installed
// uninstaller's signature valid.

#include "tests/e2e/AccessibleTree.h"
#include "tests/e2e/InstallationCheck.h"
#include "tests/e2e/InstallerFixture.h"
#include "tests/e2e/PayloadArchive.h"
#include "tests/support/TestSupport.h"
#include "tests/release/VersionInfo.h"

#include <chrono>
#include <thread>

namespace {

using SecondRelease = InstallerFixture;

// The names the window's accessibility tree shows, depth first.
std::vector<std::wstring> accessibleNames(HWND window)
{
    std::vector<std::wstring> names;
    if (FAILED(CoInitialize(nullptr)))
        return names;
    walkAccessibleTree(window, [&](IAccessible*, LONG, const std::wstring& name) { names.push_back(name); });
    CoUninitialize();
    return names;
}

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// osslsigncode's verdict on `program`, run on the host: true when it
// verified the signature against the throw-away certificate.
bool signatureVerifies(const std::wstring& program)
{
    const std::wstring copy = std::wstring(CHECK_DIR) + L"installed-unins000.exe";
    const std::wstring verdict = std::wstring(CHECK_DIR) + L"verdict.txt";
    DeleteFileW(verdict.c_str());
    if (!CopyFileW(program.c_str(), copy.c_str(), FALSE))
        return false;
    const std::wstring unixDir = std::wstring(CHECK_DIR).substr(2);
    const std::wstring script = L"osslsigncode verify -CAfile '" + std::wstring(CERT_PEM) + L"' -in '" + unixDir
        + L"installed-unins000.exe' >/dev/null 2>&1; echo $? > '" + unixDir + L"verdict.tmp'; mv '" + unixDir
        + L"verdict.tmp' '" + unixDir + L"verdict.txt'";
    if (!TestSupport::startHostProgram(L"Z:\\bin\\sh", L"/bin/sh -c \"" + script + L"\""))
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!exists(verdict) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto bytes = TestSupport::readFileBytes(verdict);
    return bytes && !bytes->empty() && (*bytes)[0] == '0';
}

TEST_F(SecondRelease, InstallsOverTheDemoReleaseWithItsFilesVersionAndSignature)
{
    ASSERT_TRUE(startInstaller());
    ASSERT_TRUE(window().click(Layout::quickInstall));
    ASSERT_TRUE(waitForPage(4));
    finishAndExit();
    const std::wstring folder = ProductTraces::defaultInstallFolder();
    ASSERT_TRUE(exists(folder + REMOVED_FILE)) << "the demo release installs the file the second one removes";

    const auto version = readVersionInfo(SECOND_SETUP);
    ASSERT_TRUE(version);
    EXPECT_EQ(version->productVersion, SECOND_VERSION);
    ASSERT_TRUE(startInstaller(SECOND_SETUP));
    const std::vector<std::wstring> names = accessibleNames(window().hwnd());
    EXPECT_NE(std::find(names.begin(), names.end(), std::wstring(L"Ver: ") + SECOND_VERSION), names.end())
        << "page 1 shows the second release's version; it shows: " << testing::PrintToString(names);
    shoot(L"second-release-page1");
    ASSERT_TRUE(window().click(Layout::quickInstall));
    ASSERT_TRUE(waitForPage(4));
    finishAndExit();

    const PayloadArchive payload(SECOND_ARCHIVE);
    ASSERT_TRUE(payload.ok());
    EXPECT_EQ(payload.mismatches(folder), std::vector<std::wstring>{}) << "files differing from the second release";
    EXPECT_FALSE(exists(folder + REMOVED_FILE));
    EXPECT_FALSE(exists(folder + REMOVED_FOLDER)) << "the folder the removed file leaves empty";
    const std::wstring uninstallKey = std::wstring(L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + SECOND_PRODUCT;
    InstallationCheck::expectString(HKEY_LOCAL_MACHINE, uninstallKey, L"DisplayVersion", SECOND_VERSION);
    InstallationCheck::expectString(HKEY_CURRENT_USER, std::wstring(L"Software\\") + SECOND_PRODUCT, L"Version", SECOND_VERSION);
    EXPECT_TRUE(signatureVerifies(folder + L"unins000.exe"));
}

} // namespace
