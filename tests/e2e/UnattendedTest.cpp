// The installer as deployment tools start it: /S, /D=, /LOG=, its exit
// codes and its log, on the test prefix's real file system and registry.

#include "tests/e2e/InstallationCheck.h"
#include "tests/e2e/InstallerFixture.h"

#include "runtime/ExitCode.h"
#include "tests/worker/HeldFile.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestSupport.h"
#include "runtime/UniqueHandle.h"
#include "runtime/Utf8.h"

#include <algorithm>
#include <memory>
#include <sstream>

namespace {

const wchar_t kUserShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// Carries the process id into the EnumWindows callback and the answer back out.
struct WindowSearch {
    DWORD processId;
    bool found;
};

BOOL CALLBACK matchVisibleWindow(HWND window, LPARAM param)
{
    // EnumWindows hands its callback a single LPARAM, so the address of the caller's WindowSearch
    // travels in it.
    auto& search = *reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search.processId && IsWindowVisible(window)) {
        search.found = true;
        // One match is enough, and FALSE ends the enumeration.
        return FALSE;
    }
    return TRUE;
}

bool showsAnyWindow(DWORD processId)
{
    WindowSearch search{processId, false};
    // The return value is no use here, as EnumWindows also returns FALSE when the callback stops
    // it. The answer is in search.found.
    EnumWindows(matchVisibleWindow, LPARAM(&search));
    return search.found;
}

struct Outcome {
    // Empty when no exit code was obtained. Comparing an empty optional with a DWORD gives false,
    // so the EXPECT_EQ checks on it then fail.
    std::optional<DWORD> exitCode;
    bool windowShown = false;
};

// Watches the program until it ends: its exit code, and whether any window
// of it, a message box included, ever showed.
Outcome watchUntilExit(const GuiProgram& program, DWORD timeoutMs = 60000)
{
    Outcome outcome;
    TestSupport::pumpUntil(
        [&] {
            // Once true it stays true, so a window that showed briefly still counts if one of the
            // polls saw it; after that the enumeration is skipped.
            outcome.windowShown = outcome.windowShown || showsAnyWindow(program.id());
            return !program.running();
        },
        timeoutMs);
    // The waiting is already done by the pumping above, so this only collects the code.
    outcome.exitCode = program.waitForExit(0);
    return outcome;
}

std::wstring tempFolder()
{
    wchar_t path[MAX_PATH];
    // The length leaves out the terminating null, and the path ends with a backslash, so file
    // names can be appended directly.
    const DWORD length = GetTempPathW(MAX_PATH, path);
    return std::wstring(path, length);
}

// Read as a tool that follows the log reads it, sharing it with its writer.
std::string logText(const std::wstring& path)
{
    const UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, 0, nullptr));
    // The size is taken once, before reading, so for a log that is still growing this returns what
    // was there at that moment. A missing file gives the same empty text as an empty log.
    std::string text(file ? GetFileSize(file.get(), nullptr) : 0, '\0');
    DWORD read = 0;
    if (!file || !ReadFile(file.get(), text.data(), DWORD(text.size()), &read, nullptr))
        return {};
    // Drops the zero bytes at the end if fewer bytes were read than the size announced.
    text.resize(read);
    return text;
}

bool contains(const std::string& text, const std::wstring& part)
{
    // The log is searched as UTF-8 bytes, so the wide text is converted first.
    return text.find(toUtf8(part)) != std::string::npos;
}

// Both parts must stand in the same line, in either order; finding them in two different lines is
// not enough.
bool hasLineWith(const std::string& text, const std::string& first, const std::string& second)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find(first) != std::string::npos && line.find(second) != std::string::npos)
            return true;
    return false;
}

std::string lastLine(const std::string& text)
{
    // Skips the closing "\r\n" so that its line feed is not taken for the start of the last line.
    // For "a\r\nbc\r\n" (7 characters) end is 5, the search backwards from 4 finds the line feed
    // at 2, and the result is "bc\r\n". The line keeps its ending, which the callers look for.
    const size_t end = text.size() >= 2 ? text.size() - 2 : 0;
    const size_t start = text.rfind('\n', end > 0 ? end - 1 : 0);
    return text.substr(start == std::string::npos ? 0 : start + 1);
}

// Looks at one value under the user's key and one under the machine's; either one present means
// that a setup registered the product.
void expectNotRegistered()
{
    EXPECT_FALSE(InstallationCheck::readValue(HKEY_CURRENT_USER, L"Software\\NorvikVidora", L"InstallPath"));
    EXPECT_FALSE(InstallationCheck::readValue(
        HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NorvikVidora", L"UninstallString"));
}

using Unattended = InstallerFixture;

TEST_F(Unattended, SilentInstallIntoAFolderWithSpacesAndChineseNameShowsNothingAndLogsEveryFile)
{
    const std::wstring folder = L"C:\\Vidora 测试 [1] (x)\\";
    const std::wstring log = tempFolder() + L"NorvikVidora-setup.log";
    // A log from an earlier run could satisfy the checks below, so it goes before the setup
    // starts.
    DeleteFileW(log.c_str());
    // As a nullsoft-type package entry passes it: the folder last, unquoted.
    const auto setup = GuiProgram::start(E2E_SETUP_EXE, L"/S /D=C:\\Vidora 测试 [1] (x)");
    ASSERT_TRUE(setup);
    const Outcome outcome = watchUntilExit(*setup);
    EXPECT_EQ(outcome.exitCode, DWORD(ExitCode::Success));
    EXPECT_FALSE(outcome.windowShown) << "a window or message box showed";
    // The option was given without the closing backslash that `folder` has; both must mean the
    // same place.
    InstallationCheck::expectInstalled(folder);

    const std::string text = logText(log);
    ASSERT_FALSE(text.empty()) << "no log in the temp folder";
    // rfind with position 0 can match only at the very start, which makes it a "starts with" test
    // for the UTF-8 byte order mark.
    EXPECT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u) << "the log does not say it is UTF-8";
    // The expected names come from the archive itself, so a file added to the payload is checked
    // without a change here. The " (" after the name ends it: "extract a.dll (" does not match a
    // line for "a.dll.bak".
    for (const std::wstring& name : PayloadArchive(E2E_PROGRAM_LZ).names())
        EXPECT_TRUE(contains(text, L"extract " + name + L" (")) << "the log misses " << toUtf8(name);
    // The folder was passed without quotes, but the log shows it with them.
    EXPECT_TRUE(contains(text, L"options: /S /D=\"C:\\Vidora 测试 [1] (x)\""));
    EXPECT_TRUE(contains(text, L"regWriteString(HKEY_LOCAL_MACHINE, \"Software\\Microsoft\\Windows\\CurrentVersion"
                               L"\\Uninstall\\NorvikVidora\", \"UninstallString\""));
    EXPECT_NE(lastLine(text).find("exit code 0\r\n"), std::string::npos) << lastLine(text);
}

// Over an earlier installation (its files as the payload has them) whose
// program another process holds open. The log grows while the setup runs,
// so a deployment tool can follow it.
TEST_F(Unattended, SilentInstallOverAHeldFileFailsInBoundedTimeAndKeepsTheEarlierFiles)
{
    const std::wstring folder = ProductTraces::defaultInstallFolder();
    const PayloadArchive payload(E2E_PROGRAM_LZ);
    // Only files are laid down, no registry entries, so expectNotRegistered() further down tells
    // what this setup did and not what was there before.
    ASSERT_TRUE(payload.extractTo(folder));
    const std::wstring held = folder + L"VidoraUI.exe";
    HeldFile holder(held);
    ASSERT_TRUE(holder.held());
    const std::wstring log = tempFolder() + L"Vidora unattended 日志.log";
    DeleteFileW(log.c_str());

    const auto setup = GuiProgram::start(E2E_SETUP_EXE, L"/LOG=\"" + log + L"\" /S");
    ASSERT_TRUE(setup);
    // The log is read afresh at each poll, while the setup is still writing it.
    EXPECT_TRUE(TestSupport::pumpUntil([&] { return logText(log).find("file in use, trying again") != std::string::npos; },
                                       30000));
    EXPECT_TRUE(setup->running()) << "the retries were logged only at the end";
    // Ten seconds of retries, then the failure.
    const Outcome outcome = watchUntilExit(*setup, 60000);
    EXPECT_EQ(outcome.exitCode, DWORD(ExitCode::Failed));
    EXPECT_FALSE(outcome.windowShown);
    // Released before the comparison, which has to open and read every file of the payload, the
    // held one included.
    holder.release();
    // Comparing with an empty list instead of asking empty() makes a failure print the names that
    // differ. A file that has been deleted is listed as well.
    EXPECT_EQ(payload.mismatches(folder), std::vector<std::wstring>{}) << "an earlier file changed";
    expectNotRegistered();

    const std::string text = logText(log);
    EXPECT_TRUE(hasLineWith(text, toUtf8(held), ": error "))
        << "no line names the held file with the system's error\n" << text;
    // The "\r\n" after the number makes sure that the code ends there and that the last line was
    // written completely.
    EXPECT_NE(lastLine(text).find("exit code 1603\r\n"), std::string::npos) << lastLine(text);
    DeleteFileW(log.c_str());
}

// A silent setup never replaces a newer installed version (1638), and
// refuses a volume without room for the installation (1603); neither shows a
// box, writes a file or registers anything, and the log says why.
TEST_F(Unattended, SilentSetupRefusesANewerVersionAndAVolumeWithoutRoom)
{
    const std::wstring log = tempFolder() + L"NorvikVidora-setup.log";
    const std::wstring uninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NorvikVidora";
    HKEY created = nullptr;
    // A key with nothing but a version stands in for a newer installation; no files are needed for
    // the setup to refuse.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, uninstallKey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &created,
                              nullptr),
              ERROR_SUCCESS);
    // sizeof a wide literal counts the terminating null, as REG_SZ data should: 9 characters, 18
    // bytes.
    RegSetValueExW(created, L"DisplayVersion", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"4.10.0.1"),
                   sizeof L"4.10.0.1");
    RegCloseKey(created);
    DeleteFileW(log.c_str());
    auto setup = GuiProgram::start(E2E_SETUP_EXE, L"/S");
    ASSERT_TRUE(setup);
    Outcome outcome = watchUntilExit(*setup);
    EXPECT_EQ(outcome.exitCode, DWORD(ExitCode::NewerVersionInstalled));
    EXPECT_FALSE(outcome.windowShown);
    EXPECT_FALSE(TestSupport::readFileBytes(ProductTraces::defaultInstallFolder() + L"VidoraUI.exe"));
    EXPECT_TRUE(contains(logText(log), L"the installed version 4.10.0.1 is newer")) << logText(log);
    // As just shown, the setup refuses while this key exists, so it has to go before the second
    // half can reach the check for space.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, uninstallKey.c_str());

    std::wstring volume = E2E_SMALL_VOLUME;
    std::replace(volume.begin(), volume.end(), L'/', L'\\');
    ULARGE_INTEGER total{};
    // The limit is 64 MiB of total size, not of free space. A larger volume means that the small
    // file system is not mounted there and the setup might find room. The skip leaves only the
    // second half out, as the checks above have already run.
    if (!GetDiskFreeSpaceExW(volume.c_str(), nullptr, &total, nullptr) || total.QuadPart > (64u << 20))
        GTEST_SKIP() << "the test session could not mount a small file system here (mounting a tmpfs needs root or CAP_SYS_ADMIN)";
    const std::wstring folder = volume + L"\\Vidora 静默\\";
    setup = GuiProgram::start(E2E_SETUP_EXE, L"/S /D=" + folder);
    ASSERT_TRUE(setup);
    outcome = watchUntilExit(*setup);
    EXPECT_EQ(outcome.exitCode, DWORD(ExitCode::Failed));
    EXPECT_FALSE(outcome.windowShown);
    // The folder itself must be absent too, not just empty, so the refusal has to come before it
    // is created.
    EXPECT_EQ(GetFileAttributesW(folder.c_str()), INVALID_FILE_ATTRIBUTES) << "nothing written on the volume";
    EXPECT_TRUE(contains(logText(log), L"not enough space in " + folder)) << logText(log);
    expectNotRegistered();
}

// Asked for, the options and the exit codes show also with /S; nothing else
// happens.
TEST_F(Unattended, HelpShowsTheOptionsAndExitCodes)
{
    for (const wchar_t* arguments : {L"/?", L"/S /help"}) {
        // Adds the arguments to each failure message, which would otherwise not say which of the
        // two rounds it came from.
        SCOPED_TRACE(toUtf8(arguments));
        const auto setup = GuiProgram::start(E2E_SETUP_EXE, arguments);
        ASSERT_TRUE(setup);
        const auto box = ForeignDialog::waitFor(setup->handle(), 30000);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->caption(), L"提示");
        for (const wchar_t* part : {L"/S", L"/D=", L"/LOG=", L"3010", L"1602", L"1603", L"1618", L"1638", L"350"})
            EXPECT_NE(box->text().find(part), std::wstring::npos) << toUtf8(part);
        // The setup waits in its box, so it can end only after the answer; without one, waiting
        // for the exit code makes no sense and the test stops.
        ASSERT_TRUE(ForeignBox::answer(*box, IDOK));
        EXPECT_EQ(setup->waitForExit(), DWORD(ExitCode::Success));
    }
    InstallationCheck::expectNothingInstalled(ProductTraces::defaultInstallFolder());
}

TEST_F(Unattended, ASecondSetupBesideARunningOneRefusesWithoutABox)
{
    // This first setup is left at its window, unanswered, so that it is still running when the
    // second one starts.
    ASSERT_TRUE(startInstaller());
    const auto second = GuiProgram::start(E2E_SETUP_EXE, L"/S");
    ASSERT_TRUE(second);
    const Outcome outcome = watchUntilExit(*second, 30000);
    EXPECT_EQ(outcome.exitCode, DWORD(ExitCode::AlreadyRunning));
    EXPECT_FALSE(outcome.windowShown);
    // The second setup must leave the first one alone as well as refuse.
    EXPECT_TRUE(installer().running());
}

// The product's data folder cannot be found, so the worker script fails:
// the window says so, closes with the failure code and lets the next setup
// run.
class WorkerFailure : public InstallerFixture {
protected:
    void SetUp() override
    {
        InstallerFixture::SetUp();
        // Saved before anything is overwritten. If this fails, the assertion below ends SetUp()
        // with the user's value untouched, and the test body does not run.
        m_appData = InstallationCheck::readValue(HKEY_CURRENT_USER, kUserShellFolders, L"AppData");
        ASSERT_TRUE(m_appData);
        ASSERT_TRUE(writeAppData(REG_EXPAND_SZ, L"Q:\\nowhere"));
    }

    void TearDown() override
    {
        // TearDown() runs even after a failed SetUp(); an empty m_appData then means that there is
        // nothing to put back.
        if (m_appData) {
            // The type is restored with the text, because a path holding variables such as
            // %USERPROFILE% is expanded only as REG_EXPAND_SZ.
            EXPECT_TRUE(writeAppData(m_appData->type, m_appData->text));
        }
        InstallerFixture::TearDown();
    }

    // Used both to break the value and to restore it. The size is in bytes with the terminating
    // null: "Q:\nowhere" gives (10 + 1) * 2 = 22.
    static bool writeAppData(DWORD type, const std::wstring& path)
    {
        HKEY opened = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kUserShellFolders, 0, KEY_SET_VALUE, &opened) != ERROR_SUCCESS)
            return false;
        const UniqueRegKey key(opened);
        return RegSetValueExW(key.get(), L"AppData", 0, type, reinterpret_cast<const BYTE*>(path.c_str()),
                              DWORD((path.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }

    // The user's own value, type and text, kept from SetUp() to TearDown().
    std::optional<RegistryValue> m_appData;
};

TEST_F(WorkerFailure, ShowsTheErrorEndsWithTheFailureCodeAndLetsTheNextSetupRun)
{
    ASSERT_TRUE(startInstaller());
    ASSERT_TRUE(window().click(Layout::quickInstall));
    const auto box = ForeignDialog::waitFor(installer().handle(), 30000);
    ASSERT_TRUE(box) << "no error shows";
    EXPECT_EQ(box->caption(), L"错误");
    // Only the beginning is compared, so the details after the blank line may vary.
    EXPECT_EQ(box->text().rfind(L"安装过程发生异常\r\n\r\n", 0), 0u) << toUtf8(box->text());
    ASSERT_TRUE(ForeignBox::answer(*box, IDOK));
    EXPECT_EQ(waitForInstallerExit(), DWORD(ExitCode::Failed));
    expectNotRegistered();

    // While a setup runs, a second one is refused, so a new start shows that the failed one let go
    // of whatever marks it as running. The data folder is still the broken one here, as TearDown()
    // has not run yet.
    EXPECT_TRUE(startInstaller()) << "the next setup does not start";
}

} // namespace
