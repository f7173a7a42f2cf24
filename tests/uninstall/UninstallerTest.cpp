// The uninstaller as a user meets it: started through its entry in the
// system's program list, worked by real mouse clicks, and the prefix compared
// afterwards with its state before the product was installed.

#include "tests/uninstall/UninstallFixture.h"

#include "runtime/ExitCode.h"
#include "tests/support/FolderRights.h"
#include "tests/support/MessagePump.h"
#include "tests/e2e/PlantedDlls.h"
#include "tests/uninstall/PreparedInstallation.h"
#include "runtime/RestartMarker.h"
#include "tests/runtime/SharedListWriter.h"
#include "tests/support/TestSupport.h"
#include "tests/uninstall/Utf8Text.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <ctime>
#include <functional>
#include <optional>

namespace {

std::string describe(const std::vector<std::wstring>& changes)
{
    std::string text;
    for (const std::wstring& change : changes)
        text += utf8Text(change) + "\n";
    return text;
}

bool exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Where earlier versions put the remover: the user's temp folder, under a
// name made of the time, which another program of the user could take
// first. Files planted there for the next two minutes must neither run nor
// change.
class PlantedOldCopies {
public:
    explicit PlantedOldCopies(const std::wstring& temp)
    {
        const long long now = time(nullptr);
        for (long long second = now; second < now + 120; ++second) {
            m_paths.push_back(temp + L"NorvikVidora-unins" + std::to_wstring(second) + L".exe");
            EXPECT_TRUE(TestSupport::writeFileBytes(m_paths.back(), kPlanted, sizeof kPlanted - 1));
        }
    }

    bool untouched() const
    {
        for (const std::wstring& path : m_paths) {
            const auto bytes = TestSupport::readFileBytes(path);
            if (!bytes || std::string(bytes->begin(), bytes->end()) != kPlanted)
                return false;
        }
        return true;
    }

private:
    static constexpr char kPlanted[] = "planted";
    std::vector<std::wstring> m_paths;
};

std::wstring windowsTempFolder()
{
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    return std::wstring(windows) + L"\\Temp\\";
}

std::wstring folderOf(const std::wstring& path)
{
    return path.substr(0, path.find_last_of(L'\\'));
}

// The remover is the uninstaller's copy in a fresh folder under the Windows
// folder's temp, named by a GUID, that only administrators and the system
// may open: other users get no right at all on it (where a plain folder
// there lets them read).
void expectPrivateCopy(const std::wstring& copy)
{
    const std::wstring temp = windowsTempFolder();
    ASSERT_EQ(lstrcmpiW(copy.substr(0, temp.size()).c_str(), temp.c_str()), 0) << utf8Text(copy);
    const std::wstring folder = folderOf(copy);
    const std::wstring name = folder.substr(temp.size());
    EXPECT_TRUE(name.size() == 38 && name.front() == L'{' && name.back() == L'}') << utf8Text(name);
    EXPECT_EQ(copy.substr(folder.size()), L"\\unins000.exe");
    EXPECT_EQ(FolderRights::othersAccess(folder), 0u) << utf8Text(FolderRights::dacl(folder).value_or(L"unreadable"));
}

// The uninstaller's log aside.
bool holdsNoFile(const std::wstring& folder)
{
    WIN32_FIND_DATAW found;
    UniqueFindHandle find(FindFirstFileW((folder + L"*").c_str(), &found));
    if (!find)
        return true;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            !std::wstring_view(found.cFileName).starts_with(L"NorvikVidora-uninstall.log"))
            return false;
    } while (FindNextFileW(find.get(), &found));
    return true;
}

using Uninstaller = UninstallFixture;

// The uninstaller started from the install folder shows `notice` and ends
// with `code` without a window, the installation untouched.
void expectRefusal(const std::wstring& folder, const std::wstring& notice, int code)
{
    const auto program = GuiProgram::start(folder + L"unins000.exe");
    ASSERT_TRUE(program);
    const auto box = ForeignDialog::waitFor(program->handle(), 30000);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->caption(), L"提示");
    EXPECT_EQ(box->text(), notice);
    ASSERT_TRUE(ForeignBox::answer(*box, IDOK));
    EXPECT_EQ(program->waitForExit(), DWORD(code));
    EXPECT_TRUE(exists(folder + L"unins000.exe"));
    EXPECT_TRUE(exists(folder + L"VidoraUI.exe"));
}

TEST_F(Uninstaller, RefusesToRunBesideAnInstallerOrBeforeAPendingRestart)
{
    {
        const UniqueHandle installer(CreateMutexW(nullptr, TRUE, L"Global\\NORVIKINSTALLER"));
        ASSERT_TRUE(installer);
        expectRefusal(installFolder(), L"检测到Norvik安装或卸载程序正在运行，请结束后重试。", ExitCode::AlreadyRunning);
    }
    writeRestartMarker();
    expectRefusal(installFolder(), L"检测到Norvik安装或卸载操作尚未完成，需要重启电脑。", ExitCode::RestartPending);
}

TEST_F(Uninstaller, RemovesWhatTheInstallerPutThereAndKeepsTheUsersData)
{
    const PlantedOldCopies planted(temp().path());
    ASSERT_TRUE(startUninstaller());
    shoot(L"uninstall-1-confirm");
    ASSERT_TRUE(confirmRemoval());
    expectPrivateCopy(removerPath());
    ASSERT_TRUE(waitForPage(4));
    EXPECT_FALSE(restartOffered());
    shoot(L"uninstall-4-finish");
    finishAndExit();

    const std::vector<std::wstring> unexpected = changesSinceBeforeInstall(isUserData);
    EXPECT_TRUE(unexpected.empty()) << describe(unexpected);
    EXPECT_TRUE(exists(PreparedInstallation::userDataFile()));
    EXPECT_FALSE(exists(temp().path() + L"vidora_restart"));
    EXPECT_TRUE(planted.untouched());
    EXPECT_TRUE(PendingBootOperations::deletes(removerPath()));
    EXPECT_TRUE(PendingBootOperations::deletes(folderOf(removerPath())));
}

// The user's temp folder, where the remover used to run from, is one that
// every program of the user can write: DLLs planted there, which both
// uninstaller processes would load native-first, stay unloaded.
TEST_F(Uninstaller, NeitherProcessLoadsDllsPlantedInTheTempFolder)
{
    const PlantedDlls planted(temp().path(), {L"unins000.exe"});
    ASSERT_TRUE(planted.planted());
    ASSERT_TRUE(startUninstaller());
    EXPECT_EQ(PlantedDlls::foreignModules(uninstaller().id()), std::vector<std::wstring>{});
    ASSERT_TRUE(confirmRemoval());
    EXPECT_EQ(PlantedDlls::foreignModules(GetProcessId(remover())), std::vector<std::wstring>{});
    ASSERT_TRUE(waitForPage(4));
    finishAndExit();
    EXPECT_EQ(planted.loaded(), std::vector<std::wstring>{});
}

TEST_F(Uninstaller, WithTheBoxTickedRemovesTheUsersDataToo)
{
    ASSERT_TRUE(startUninstaller());
    ASSERT_TRUE(window().click(UninstallLayout::userData));
    ASSERT_TRUE(confirmRemoval());
    ASSERT_TRUE(waitForPage(4));
    finishAndExit();

    const std::vector<std::wstring> unexpected = changesSinceBeforeInstall([](const std::wstring&) { return false; });
    EXPECT_TRUE(unexpected.empty()) << describe(unexpected);
}

TEST_F(Uninstaller, CancellingOrClosingChangesNothing)
{
    const struct {
        const char* name;
        std::function<bool()> leave;
    } ways[] = {{"cancel", [this] { return window().click(UninstallLayout::cancel); }},
                {"close", [this] { return window().click({619, 25}); }},
                // What the close button does, from the keyboard.
                {"escape", [] { return XdoInput::key("Escape"); }}};
    const PrefixSnapshot installed = PrefixSnapshot::take();
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(startUninstaller());
        ASSERT_TRUE(way.leave());
        EXPECT_EQ(uninstaller().waitForExit(), DWORD(ExitCode::Cancelled));
        const std::vector<std::wstring> changes = PrefixSnapshot::take().changesSince(installed);
        EXPECT_TRUE(changes.empty()) << describe(changes);
        EXPECT_TRUE(holdsNoFile(temp().path()));
    }
}

// The product runs, and one of its helper programs (in the codecs folder of
// its data) is in the shared running list: the uninstaller asks before
// ending each, as the installer does.
TEST_F(Uninstaller, WithTheProductRunningAsksToEndItFirst)
{
    auto product = GuiProgram::start(installFolder() + L"VidoraUI.exe");
    ASSERT_TRUE(product);
    ASSERT_TRUE(product->waitForWindow(L"VidoraMainWindow"));
    wchar_t appData[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, appData, CSIDL_APPDATA, FALSE));
    const std::wstring codecs = std::wstring(appData) + L"\\Vidora\\codecs\\";
    ASSERT_EQ(SHCreateDirectoryExW(nullptr, codecs.c_str(), nullptr), ERROR_SUCCESS);
    const std::wstring helperPath = codecs + L"vidora_helper.exe";
    ASSERT_TRUE(CopyFileW((installFolder() + L"VidoraUI.exe").c_str(), helperPath.c_str(), FALSE));
    auto helper = GuiProgram::start(helperPath);
    ASSERT_TRUE(helper);
    ASSERT_TRUE(helper->waitForWindow(L"VidoraMainWindow"));
    SharedListWriter runningList;
    ASSERT_TRUE(runningList.ready());
    runningList.write(helperPath + L";");

    ASSERT_TRUE(startUninstaller());
    ASSERT_TRUE(confirmRemoval([&] {
        const auto box = ForeignDialog::waitFor(uninstaller().handle(), 30000);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->caption(), L"提示");
        EXPECT_EQ(box->text(), L"Vidora正在运行中，是否停止Vidora？");
        EXPECT_TRUE(ForeignBox::centredOver(*box, window().hwnd())) << "not over the uninstaller's window";
        ASSERT_TRUE(ForeignBox::answer(*box, IDOK));
    }));
    EXPECT_TRUE(product->waitForExit(10000));

    const auto helpers = ForeignDialog::waitFor(remover(), 30000);
    ASSERT_TRUE(helpers);
    EXPECT_EQ(helpers->caption(), L"提示");
    EXPECT_EQ(helpers->text(), L"立即结束以下程序来继续卸载过程吗?\r\n" + helperPath + L"\r\n");
    EXPECT_TRUE(ForeignBox::centredOver(*helpers, window().hwnd())) << "not over the remover's window";
    shoot(L"uninstall-3-progress");
    ASSERT_TRUE(ForeignBox::answer(*helpers, IDOK));
    EXPECT_TRUE(helper->waitForExit(10000));
    ASSERT_TRUE(waitForPage(4));
    finishAndExit();

    const std::vector<std::wstring> unexpected = changesSinceBeforeInstall(isUserData);
    EXPECT_TRUE(unexpected.empty()) << describe(unexpected);
}

// A payload file that another program holds open cannot go now: it goes at
// the next boot, with the folders that hold it, and the finish page offers
// the restart.
TEST_F(Uninstaller, LeavesAFileInUseToTheNextBootAndOffersTheRestart)
{
    const std::wstring held = installFolder() + L"Resource\\style_pro.rpk";
    UniqueHandle holder(CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);

    ASSERT_TRUE(startUninstaller());
    ASSERT_TRUE(confirmRemoval());
    ASSERT_TRUE(waitForPage(4));
    EXPECT_TRUE(restartOffered());
    shoot(L"uninstall-4-finish-restart");
    EXPECT_TRUE(exists(temp().path() + L"vidora_restart"));
    finishAndExit(ExitCode::RestartNeeded);

    const std::wstring resource = installFolder() + L"Resource";
    const std::wstring folder = installFolder().substr(0, installFolder().size() - 1);
    EXPECT_TRUE(PendingBootOperations::deletes(held));
    EXPECT_TRUE(PendingBootOperations::deletes(resource));
    EXPECT_TRUE(PendingBootOperations::deletes(folder));
    const std::vector<std::wstring> unexpected = changesSinceBeforeInstall([&](const std::wstring& change) {
        return isUserData(change) || change == L"+ folder " + folder || change == L"+ folder " + resource
            || change.starts_with(L"+ file " + held + L" (");
    });
    EXPECT_TRUE(unexpected.empty()) << describe(unexpected);
    holder.reset();
}

// The whole road: the real installer puts the product there, the program
// list entry's command line takes it away again.
// A program in the place where an unquoted path with blanks would be read
// as one ("C:\Program Files\..." starts "C:\Program.exe").
class ProgramAtTheFirstBlank {
public:
    explicit ProgramAtTheFirstBlank(const std::wstring& path) : m_path(path.substr(0, path.find(L' ')) + L".exe")
    {
        m_planted = path.find(L' ') != std::wstring::npos && CopyFileW(PLANTED_PROGRAM, m_path.c_str(), FALSE);
    }
    ~ProgramAtTheFirstBlank()
    {
        DeleteFileW(m_path.c_str());
        DeleteFileW((m_path + L".ran").c_str());
    }
    ProgramAtTheFirstBlank(const ProgramAtTheFirstBlank&) = delete;
    ProgramAtTheFirstBlank& operator=(const ProgramAtTheFirstBlank&) = delete;

    bool planted() const { return m_planted; }
    bool ran() const { return GetFileAttributesW((m_path + L".ran").c_str()) != INVALID_FILE_ATTRIBUTES; }

private:
    std::wstring m_path;
    bool m_planted = false;
};

TEST_F(RealInstallation, UninstallingLeavesThePrefixAsItWasBeforeTheInstallation)
{
    const ProgramAtTheFirstBlank planted(installFolder());
    ASSERT_TRUE(planted.planted());
    const bool started = startUninstaller();
    EXPECT_FALSE(planted.ran()) << "the program list's command line started the planted program";
    ASSERT_TRUE(started);
    ASSERT_TRUE(confirmRemoval());
    ASSERT_TRUE(waitForPage(4));
    EXPECT_FALSE(restartOffered());
    finishAndExit();

    const std::vector<std::wstring> unexpected = changesSinceBeforeInstall(isUserData);
    EXPECT_TRUE(unexpected.empty()) << describe(unexpected);
}

// Registered as soon as the files were in place: a setup killed on its
// finish page leaves an installation that the program list removes.
TEST_F(KilledOnTheFinishPage, TheProgramListStillRemovesEverything)
{
    ASSERT_TRUE(startUninstaller());
    ASSERT_TRUE(confirmRemoval());
    ASSERT_TRUE(waitForPage(4));
    finishAndExit();

    const std::vector<std::wstring> unexpected = changesSinceBeforeInstall(isUserData);
    EXPECT_TRUE(unexpected.empty()) << describe(unexpected);
}

const wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NorvikVidora";

std::optional<std::wstring> uninstallValue(const wchar_t* name)
{
    wchar_t text[MAX_PATH] = {};
    DWORD size = sizeof text - sizeof(wchar_t);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kUninstallKey, name, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(text);
}

BOOL CALLBACK findSetupWindowOrBox(HWND window, LPARAM found)
{
    wchar_t name[64] = {};
    if (IsWindowVisible(window) && GetClassNameW(window, name, 64) &&
        (std::wstring_view(name) == L"WINDOW:512:000" || std::wstring_view(name) == L"#32770")) {
        *reinterpret_cast<bool*>(found) = true;
        return FALSE;
    }
    return TRUE;
}

bool setupWindowOrBoxShows()
{
    bool found = false;
    EnumWindows(findSetupWindowOrBox, LPARAM(&found));
    return found;
}

// As a deployment tool removes the product: the quiet command shows nothing
// and returns once the product is gone, with its copy's exit code.
TEST_F(RealInstallation, TheQuietUninstallCommandWaitsShowsNothingAndLeavesNothing)
{
    const auto command = uninstallValue(L"UninstallString");
    ASSERT_TRUE(command);
    EXPECT_EQ(uninstallValue(L"QuietUninstallString"), *command + L" /S");
    const std::wstring program = command->substr(1, command->size() - 2);
    EXPECT_EQ(L"\"" + program + L"\"", *command);
    const auto uninstaller = GuiProgram::start(program, L"/S");
    ASSERT_TRUE(uninstaller);
    bool shown = false;
    ASSERT_TRUE(TestSupport::pumpUntil(
        [&] {
            shown = shown || setupWindowOrBoxShows();
            return !uninstaller->running();
        },
        120000));
    EXPECT_EQ(uninstaller->waitForExit(0), 0u);
    EXPECT_FALSE(shown) << "a window or message box showed";
    // Its own file is all that is left when it returns; the copy takes it
    // and the folder right after.
    EXPECT_FALSE(exists(installFolder() + L"VidoraUI.exe"));
    EXPECT_FALSE(uninstallValue(L"DisplayName"));
    EXPECT_TRUE(TestSupport::pumpUntil([&] { return !exists(installFolder()); }, 30000));

    const std::vector<std::wstring> unexpected = changesSinceBeforeInstall(isUserData);
    EXPECT_TRUE(unexpected.empty()) << describe(unexpected);

    // One log: the program's lines, then its copy's after them, then the
    // result it took over.
    const auto bytes = TestSupport::readFileBytes(temp().path() + L"NorvikVidora-uninstall.log");
    ASSERT_TRUE(bytes);
    const std::string log(bytes->begin(), bytes->end());
    const size_t starter = log.find("uninstalling NorvikVidora from");
    const size_t copy = log.find("removing NorvikVidora");
    const size_t entry = log.find("regDeleteSubKey(HKEY_LOCAL_MACHINE, \"Software\\Microsoft\\Windows\\CurrentVersion"
                                  "\\Uninstall\\NorvikVidora\")");
    const size_t result = log.find("reported result 0");
    EXPECT_LT(starter, copy) << log;
    EXPECT_LT(copy, entry) << log;
    EXPECT_LT(entry, result) << log;
    EXPECT_NE(result, std::string::npos) << log;
}

} // namespace
