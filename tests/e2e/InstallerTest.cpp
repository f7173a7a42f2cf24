#include "tests/e2e/AccessibleTree.h"
#include "tests/e2e/InstallationCheck.h"
#include "tests/e2e/InstallerFixture.h"

#include "product/ComServer.h"
#include "runtime/ExitCode.h"
#include "tests/support/FolderRights.h"
#include "tests/worker/HeldFile.h"
#include "tests/support/MessagePump.h"
#include "tests/runtime/SharedListWriter.h"
#include "tests/support/TestSupport.h"
#include "runtime/UniqueHandle.h"

#include "runtime/PackedArchive.h"
#include "ReleaseFacts.h"

#include <oleacc.h>
#include <tlhelp32.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace {

const std::wstring kQuitQuestion = L"安装程序未完成安装。如果您现在退出，您的程序将不能安装。\n\n"
                                   L"您可以以后再运行安装程序完成安装。\n\n退出安装程序吗？";

using Installer = InstallerFixture;

TEST_F(Installer, QuickInstallOnACleanPrefixInstallsAndRegistersEverything)
{
    ASSERT_TRUE(startInstaller());
    EXPECT_EQ(window().title(), L"Vidora安装程序");
    EXPECT_TRUE(closeButtonShown());
    const auto first = WindowShot::capture(window().hwnd());
    ASSERT_TRUE(first);
    EXPECT_GT(first->distinctColours(Layout::customInstallArea), 3u) << "no custom install button";
    shoot(L"page1-licence");

    ASSERT_TRUE(window().click(Layout::quickInstall));
    ASSERT_TRUE(waitForPage(4));
    EXPECT_TRUE(closeButtonShown());
    shoot(L"page4-finish");
    finishAndExit();

    InstallationCheck::expectInstalled(ProductTraces::defaultInstallFolder());
}

TEST_F(Installer, CloseButtonAsksFirstAndYesLeavesNothingBehind)
{
    ASSERT_TRUE(startInstaller());
    ASSERT_TRUE(window().click(Layout::close));
    answerBox(L"退出安装程序", kQuitQuestion, IDNO);
    EXPECT_TRUE(installer().running());
    EXPECT_TRUE(waitForPage(1));

    ASSERT_TRUE(window().click(Layout::close));
    answerBox(L"退出安装程序", kQuitQuestion, IDYES);
    EXPECT_EQ(waitForInstallerExit(), DWORD(ExitCode::Cancelled));
    InstallationCheck::expectNothingInstalled(ProductTraces::defaultInstallFolder());
}

TEST_F(Installer, SecondInstanceRefusesToRunWhileTheFirstRuns)
{
    ASSERT_TRUE(startInstaller());
    auto second = GuiProgram::start(E2E_SETUP_EXE);
    ASSERT_TRUE(second);
    const auto box = ForeignDialog::waitFor(second->handle());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->caption(), L"提示");
    EXPECT_EQ(box->text(), L"检测到Norvik安装或卸载程序正在运行，请结束后重试。");
    ASSERT_TRUE(ForeignBox::answer(*box, IDOK));
    EXPECT_EQ(second->waitForExit(), DWORD(ExitCode::AlreadyRunning));
    EXPECT_TRUE(installer().running());
    EXPECT_TRUE(window().visible());
}

} // namespace

namespace {

const std::wstring kDriveRoot = L"不能安装到盘符根路径";
const std::wstring kFullPath = L"你必须输入带驱动器卷标的完整路径，例如：\n\nC:\\Program Files\\";
const std::wstring kForbiddenCharacters = L"安装路径不能包含下列字符：\n\n? \" ' < > |";

struct RunningProgram {
    std::wstring path;
    DWORD parentId = 0;
};

DWORD parentOf(DWORD processId)
{
    const UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry))
        if (entry.th32ProcessID == processId)
            return entry.th32ParentProcessID;
    return 0;
}

// The product's main window, once one shows: its program and who started it.
std::optional<RunningProgram> runningProduct()
{
    HWND window = nullptr;
    TestSupport::pumpUntil([&] { return (window = FindWindowW(L"VidoraMainWindow", nullptr)) != nullptr; }, 30000);
    if (!window)
        return std::nullopt;
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    const UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
    wchar_t path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    if (!process || !QueryFullProcessImageNameW(process.get(), 0, path, &size))
        return std::nullopt;
    return RunningProgram{std::wstring(path, size), parentOf(id)};
}

bool writeText(const std::wstring& path, const std::string& text)
{
    return TestSupport::writeFileBytes(path, text.data(), text.size());
}

// Writes a REG_SZ value, creating the key; an empty name is the default value.
bool writeRegistryString(HKEY root, const std::wstring& subkey, const std::wstring& name, const std::wstring& text)
{
    HKEY created = nullptr;
    if (RegCreateKeyExW(root, subkey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &created, nullptr) != ERROR_SUCCESS)
        return false;
    const UniqueRegKey key(created);
    return RegSetValueExW(key.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          DWORD((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// A file of the install folder held open by another thread, as a running
// program holds it.
std::unique_ptr<HeldFile> holdInstalledFile(const std::wstring& path)
{
    CreateDirectoryW(ProductTraces::defaultInstallFolder().c_str(), nullptr);
    if (!writeText(path, "in use"))
        return nullptr;
    auto holder = std::make_unique<HeldFile>(path);
    return holder->held() ? std::move(holder) : nullptr;
}

// Blue pixels of the progress bar's middle row: the filled part.
int progressFill(const WindowShot& shot)
{
    int filled = 0;
    for (int x = 20; x < 536; ++x) {
        const uint32_t p = shot.pixel(x, 360);
        const int red = int(p >> 16), blue = int(p & 0xFF);
        if (blue > red + 40)
            ++filled;
    }
    return filled;
}

// The percentage label's text as the installer draws it (the bold default
// font, #333333, on the bar's white), rendered here by the same GDI.
struct RenderedText {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

RenderedText renderLabelText(const std::wstring& text)
{
    LOGFONTW logFont{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof logFont, &logFont);
    lstrcpynW(logFont.lfFaceName, L"新宋体", LF_FACESIZE);
    logFont.lfHeight = -12;
    logFont.lfWeight = FW_BOLD;
    const UniqueGdiObject font(CreateFontIndirectW(&logFont));
    const UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    const HGDIOBJ previousFont = SelectObject(dc.get(), font.get());
    SIZE size{};
    GetTextExtentPoint32W(dc.get(), text.c_str(), int(text.size()), &size);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const UniqueGdiObject bitmap(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const HGDIOBJ previousBitmap = SelectObject(dc.get(), bitmap.get());
    RECT bounds{0, 0, size.cx, size.cy};
    FillRect(dc.get(), &bounds, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc.get(), TRANSPARENT);
    SetTextColor(dc.get(), RGB(0x33, 0x33, 0x33));
    DrawTextW(dc.get(), text.c_str(), int(text.size()), &bounds, DT_SINGLELINE | DT_NOPREFIX);
    GdiFlush();
    RenderedText rendered{size.cx, size.cy, {}};
    const auto* p = static_cast<const uint32_t*>(bits);
    for (size_t i = 0; i < size_t(size.cx) * size.cy; ++i)
        rendered.pixels.push_back(p[i] & 0xFFFFFF);
    SelectObject(dc.get(), previousBitmap);
    SelectObject(dc.get(), previousFont);
    return rendered;
}

// The smallest mean difference per channel between `text` and the window
// anywhere near the percentage label.
double percentLabelDifference(const WindowShot& shot, const std::wstring& text)
{
    const RenderedText rendered = renderLabelText(text);
    double best = 255;
    for (int top = 345; top + rendered.height <= 376; ++top)
        for (int left = 597; left <= 603; ++left) {
            double total = 0;
            for (int y = 0; y < rendered.height; ++y)
                for (int x = 0; x < rendered.width; ++x) {
                    const uint32_t a = rendered.pixels[size_t(y) * rendered.width + x], b = shot.pixel(left + x, top + y);
                    for (int shift = 0; shift < 24; shift += 8)
                        total += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
                }
            best = std::min(best, total / (3.0 * rendered.width * rendered.height));
        }
    return best;
}

} // namespace

TEST_F(Installer, FolderBoxChecksWhatIsTypedAndInstallsIntoAFolderWithSpacesBracketsAndChineseName)
{
    const std::wstring folder = L"C:\\Vidora 测试 [1] (x)\\";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(writeText(folder + L"notes.txt", "kept"));

    ASSERT_TRUE(startInstaller());
    ASSERT_TRUE(window().click(Layout::customInstall));
    ASSERT_TRUE(waitForPage(2));
    shoot(L"page2-folder");

    struct Case {
        std::wstring typed;
        std::wstring message;
    };
    const Case cases[] = {
        {L"", L"安装路径不能为空"},
        {L"C:\\", kDriveRoot},
        {L"C:/", kDriveRoot},
        {L"C:", kFullPath},
        {L"Program Files", kFullPath},
        {L"Q:\\Vidora", L"输入的盘符无效"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.typed));
        typeFolder(c.typed);
        ASSERT_TRUE(window().click(Layout::startInstall));
        answerBox(L"错误", c.message, IDOK);
    }

    // Pasted text passes the key filter: starting the install refuses it.
    const Case pasted[] = {
        {L"C:\\Vidora?", kForbiddenCharacters},
        {L"C:\\Vi\"dora", kForbiddenCharacters},
        {L"C:\\Vidora<1>|x", kForbiddenCharacters},
        {L"C::\\Vidora", kFullPath},
        {L"C:\\Vidora:x", kFullPath},
    };
    for (const Case& c : pasted) {
        SCOPED_TRACE(testing::PrintToString(c.typed));
        pasteFolder(c.typed);
        ASSERT_TRUE(window().click(Layout::startInstall));
        answerBox(L"错误", c.message, IDOK);
    }

    // The second ":" and ? " ' < > | never reach the box.
    typeFolder(L"C:\\Vidora 测试 [1] (x):?\"'<>|");
    ASSERT_TRUE(setCheckBox(Layout::defaultPlayer, true));
    const std::wstring notEmpty = L"文件夹:\r\n\r\n" + folder + L"\r\n\r\n不为空。您一定要安装到该文件夹中么?";
    ASSERT_TRUE(window().click(Layout::startInstall));
    answerBox(L"提示", notEmpty, IDCANCEL);
    EXPECT_TRUE(waitForPage(2));
    ASSERT_TRUE(window().click(Layout::startInstall));
    answerBox(L"提示", notEmpty, IDOK);

    ASSERT_TRUE(waitForPage(4));
    ASSERT_TRUE(setCheckBox(Layout::launchAtLogon, true));
    shoot(L"page4-finish-checked");
    finishAndExit();
    InstallationCheck::expectInstalled(folder, true, true);
    EXPECT_TRUE(TestSupport::readFileBytes(folder + L"notes.txt")) << "a file of the user's was removed";
}

// What an earlier installation left in the registry, and where the update
// must go: the machine-wide uninstall entry decides, the user's own value,
// which any program of the user can write, does not.
struct EarlierInstallation {
    const char* name;
    HKEY root;
    const wchar_t* subkey;
    const wchar_t* value;
    const wchar_t* text;
    const wchar_t* folder; // empty: none found, a fresh installation
};

// The setup made `folder` outside the program files: it set its rights, so
// that other users may not change it, where a folder made plainly beside it
// gets what its parent passes on (on Windows, C:\ lets users change what is
// made in it; Wine shows only the Everyone entry that it maps to mode bits).
void expectRightsOfAFolderOutsideTheProgramFiles(const std::wstring& folder)
{
    const std::wstring plain = folder.substr(0, folder.size() - 1) + L" plain";
    ASSERT_TRUE(CreateDirectoryW(plain.c_str(), nullptr));
    const auto plainRights = FolderRights::dacl(plain);
    RemoveDirectoryW(plain.c_str());
    const auto rights = FolderRights::dacl(folder);
    ASSERT_TRUE(rights && plainRights);
    EXPECT_NE(*rights, *plainRights) << "the folder has the rights of any folder there";
    EXPECT_EQ(FolderRights::othersAccess(folder).value_or(GENERIC_ALL) & FolderRights::kChangingRights, 0u)
        << testing::PrintToString(*rights);
}

const wchar_t kUninstallEntry[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NorvikVidora";

class EarlierInstallationCase : public InstallerFixture, public testing::WithParamInterface<EarlierInstallation> {};

TEST_P(EarlierInstallationCase, DecidesTheFolderOfTheUpdate)
{
    const EarlierInstallation& c = GetParam();
    ASSERT_TRUE(writeRegistryString(c.root, c.subkey, c.value, c.text));
    const bool found = c.folder[0] != L'\0';

    ASSERT_TRUE(startInstaller());
    const auto shot = WindowShot::capture(window().hwnd());
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->distinctColours(Layout::customInstallArea) > 3u, !found) << "the custom install button";
    if (found)
        shoot(L"page1-update");

    ASSERT_TRUE(window().click(Layout::quickInstall));
    ASSERT_TRUE(waitForPage(4));
    finishAndExit();
    InstallationCheck::expectInstalled(found ? c.folder : ProductTraces::defaultInstallFolder());
    EXPECT_TRUE(found || GetFileAttributesW(L"C:\\Vidora Update") == INVALID_FILE_ATTRIBUTES);
    if (found)
        expectRightsOfAFolderOutsideTheProgramFiles(c.folder);
}

INSTANTIATE_TEST_SUITE_P(Entries, EarlierInstallationCase,
    testing::Values(
        EarlierInstallation{"InstallLocationWithForwardSlashes", HKEY_LOCAL_MACHINE, kUninstallEntry,
                            L"InstallLocation", L"C:/Vidora Update", L"C:\\Vidora Update\\"},
        EarlierInstallation{"UninstallStringOfAnEarlierVersion", HKEY_LOCAL_MACHINE, kUninstallEntry,
                            L"UninstallString", L"C:\\Vidora Update\\unins000.exe", L"C:\\Vidora Update\\"},
        EarlierInstallation{"OnlyTheUsersInstallPath", HKEY_CURRENT_USER, L"Software\\NorvikVidora", L"InstallPath",
                            L"C:/Vidora Update", L""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Installer, HeldPayloadFileIsRetriedOnceReleased)
{
    const std::wstring folder = ProductTraces::defaultInstallFolder();
    const std::wstring held = folder + L"libcurl.dll";
    const auto holder = holdInstalledFile(held);
    ASSERT_TRUE(holder);

    ASSERT_TRUE(startInstaller());
    ASSERT_TRUE(window().click(Layout::quickInstall));
    const auto box = expectBox(L"异常", L"文件可能被其他程序占用。\r\n" + held + L"\r\n请关闭占用的程序再重试");
    ASSERT_TRUE(box);
    // The worker waits for the answer at the fifth file: position 7 of 16.
    EXPECT_TRUE(waitForPage(3));
    EXPECT_FALSE(closeButtonShown()) << "the close button shows during progress";
    const auto shot = WindowShot::capture(window().hwnd());
    ASSERT_TRUE(shot);
    EXPECT_NEAR(progressFill(*shot), 516 * 7 / 16, 4);
    EXPECT_LT(percentLabelDifference(*shot, L"43%"), 2.0) << "7 of 16 shows as 43%";
    EXPECT_GT(percentLabelDifference(*shot, L"37%"), 2.0);
    shoot(L"page3-progress");

    // The filter's registration, the last step, waits while the test holds it.
    const UniqueHandle registrationHeld(CreateEventW(nullptr, TRUE, FALSE, kHoldRegistrationEvent));
    ASSERT_TRUE(registrationHeld);
    holder->release();
    ASSERT_TRUE(ForeignBox::answer(*box, IDRETRY));
    // The label keeps the width of its first text, "00% ": in the test prefix's
    // proportional stand-in for the monospaced 新宋体 the "%" of "100%" is cut.
    EXPECT_TRUE(TestSupport::pumpUntil([&] {
        const auto last = WindowShot::capture(window().hwnd());
        return last && percentLabelDifference(*last, L"100") < 2.0;
    })) << "the percentage label does not reach 100%";
    EXPECT_EQ(visiblePage(), 3);
    EXPECT_FALSE(closeButtonShown()) << "the close button shows during progress";
    shoot(L"page3-progress-end");
    SetEvent(registrationHeld.get());
    ASSERT_TRUE(waitForPage(4));
    finishAndExit();
    InstallationCheck::expectInstalled(folder);
}

TEST_F(Installer, HeldPayloadFileCancelledEndsWithoutRegistration)
{
    const std::wstring held = ProductTraces::defaultInstallFolder() + L"VidoraUI.exe";
    const auto holder = holdInstalledFile(held);
    ASSERT_TRUE(holder);

    ASSERT_TRUE(startInstaller());
    ASSERT_TRUE(window().click(Layout::quickInstall));
    answerBox(L"异常", L"文件可能被其他程序占用。\r\n" + held + L"\r\n请关闭占用的程序再重试", IDCANCEL);
    EXPECT_EQ(waitForInstallerExit(), DWORD(ExitCode::Cancelled));
    EXPECT_FALSE(InstallationCheck::readValue(HKEY_CURRENT_USER, L"Software\\NorvikVidora", L"InstallPath"));
}

// The product runs, as an earlier installation left it.
class RunningProduct : public InstallerFixture {
protected:
    // The product ends before the prefix is cleaned, which removes its files.
    void TearDown() override
    {
        product.reset();
        InstallerFixture::TearDown();
    }

    // The product's program, under `name` in `folder`; it puts its own path
    // into the shared running-process list.
    void runProductFrom(const std::wstring& folder, const std::wstring& name = L"VidoraUI.exe")
    {
        ASSERT_TRUE(PayloadArchive(E2E_PROGRAM_LZ).extractTo(folder));
        if (name != L"VidoraUI.exe") {
            ASSERT_TRUE(CopyFileW((folder + L"VidoraUI.exe").c_str(), (folder + name).c_str(), FALSE));
        }
        product = GuiProgram::start(folder + name);
        ASSERT_TRUE(product);
        ASSERT_TRUE(product->waitForWindow(L"VidoraMainWindow"));
    }

    void quickInstallAnswering(const std::wstring& question, int answer)
    {
        ASSERT_TRUE(startInstaller());
        ASSERT_TRUE(window().click(Layout::quickInstall));
        answerBox(L"提示", question, answer);
    }

    void expectNotRegistered()
    {
        EXPECT_FALSE(InstallationCheck::readValue(HKEY_CURRENT_USER, L"Software\\NorvikVidora", L"InstallPath"));
        EXPECT_FALSE(InstallationCheck::readValue(
            HKEY_CLASSES_ROOT, L"CLSID\\{E55DD8D9-2814-4D64-B156-661162AAC28F}\\InprocServer32", L""));
    }

    std::optional<GuiProgram> product;
};

const std::wstring kStopProduct = L"Vidora正在运行中，是否停止Vidora？";

TEST_F(RunningProduct, FromTheInstallFolderOkEndsItAndInstalls)
{
    runProductFrom(ProductTraces::defaultInstallFolder());
    quickInstallAnswering(kStopProduct, IDOK);
    EXPECT_TRUE(product->waitForExit(15000));
    ASSERT_TRUE(waitForPage(4));
    finishAndExit();
    InstallationCheck::expectInstalled(ProductTraces::defaultInstallFolder());
}

TEST_F(RunningProduct, FromTheInstallFolderCancelEndsSetupWithoutInstalling)
{
    runProductFrom(ProductTraces::defaultInstallFolder());
    quickInstallAnswering(kStopProduct, IDCANCEL);
    EXPECT_EQ(waitForInstallerExit(), DWORD(ExitCode::Cancelled));
    EXPECT_TRUE(product->running());
    expectNotRegistered();
}

// Another of the product's programs in the install folder is found through
// the running-process list it writes, and the worker asks for it to be ended.
const std::wstring kListedHelper = ProductTraces::defaultInstallFolder() + L"vidora_helper.exe";
const std::wstring kEndListed = L"立即结束以下程序来继续安装过程吗?\r\n" + kListedHelper + L"\r\n";

TEST_F(RunningProduct, ListedInTheInstallFolderOkEndsItAndInstalls)
{
    runProductFrom(ProductTraces::defaultInstallFolder(), L"vidora_helper.exe");
    quickInstallAnswering(kEndListed, IDOK);
    EXPECT_TRUE(product->waitForExit(15000));
    ASSERT_TRUE(waitForPage(4));
    finishAndExit();
    InstallationCheck::expectInstalled(ProductTraces::defaultInstallFolder());
}

TEST_F(RunningProduct, ListedInTheInstallFolderCancelEndsSetupWithoutRegistration)
{
    runProductFrom(ProductTraces::defaultInstallFolder(), L"vidora_helper.exe");
    quickInstallAnswering(kEndListed, IDCANCEL);
    EXPECT_EQ(waitForInstallerExit(), DWORD(ExitCode::Cancelled));
    EXPECT_TRUE(product->running());
    expectNotRegistered();
}

// Any program of the user may write the list: what it names outside the
// install folder is neither asked about nor ended, be it a copy of the
// product elsewhere or notepad.
TEST_F(RunningProduct, ListedElsewhereIsNeitherNamedNorEnded)
{
    runProductFrom(L"C:\\VidoraTest\\");
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    const auto notepad = GuiProgram::start(std::wstring(system) + L"\\notepad.exe");
    ASSERT_TRUE(notepad);
    ASSERT_TRUE(notepad->waitForWindow(L"Notepad"));
    SharedListWriter list;
    ASSERT_TRUE(list.ready());
    list.write(L"C:\\VidoraTest\\VidoraUI.exe;notepad.exe;" + std::wstring(system) + L"\\notepad.exe;");

    ASSERT_TRUE(startInstaller());
    ASSERT_TRUE(window().click(Layout::quickInstall));
    ASSERT_TRUE(waitForPage(4)) << "setup asked about the listed programs";
    finishAndExit();
    EXPECT_TRUE(product->running());
    EXPECT_TRUE(notepad->running());
    InstallationCheck::expectInstalled(ProductTraces::defaultInstallFolder());
}

// "立即启动" on systems with and without user account control, as Wine
// reports them to the installer: the first hands the program to explorer,
// the second starts it itself.
struct Launch {
    const char* name;
    const wchar_t* windowsVersion; // Wine's setting for the installer; empty: the prefix's own
    bool startedByInstaller;
};

class LaunchNow : public InstallerFixture, public testing::WithParamInterface<Launch> {
protected:
    static constexpr const wchar_t* kAppDefaults = L"Software\\Wine\\AppDefaults\\VidoraSetup.exe";

    void SetUp() override
    {
        InstallerFixture::SetUp();
        const std::wstring version = GetParam().windowsVersion;
        if (!version.empty()) {
            ASSERT_TRUE(writeRegistryString(HKEY_CURRENT_USER, kAppDefaults, L"Version", version));
        }
    }

    void TearDown() override
    {
        PrefixCleanup::removeKey(HKEY_CURRENT_USER, kAppDefaults);
        InstallerFixture::TearDown();
    }
};

TEST_P(LaunchNow, StartsTheInstalledProgram)
{
    ASSERT_TRUE(startInstaller());
    const DWORD installerId = installer().id();
    ASSERT_TRUE(window().click(Layout::quickInstall));
    ASSERT_TRUE(waitForPage(4));
    ASSERT_TRUE(window().click(Layout::launchNow));
    EXPECT_EQ(waitForInstallerExit(), 0u);
    const auto product = runningProduct();
    ASSERT_TRUE(product) << "the product did not start";
    EXPECT_EQ(lstrcmpiW(product->path.c_str(), (ProductTraces::defaultInstallFolder() + L"VidoraUI.exe").c_str()), 0)
        << testing::PrintToString(product->path);
    EXPECT_EQ(product->parentId == installerId, GetParam().startedByInstaller);
    InstallationCheck::expectInstalled(ProductTraces::defaultInstallFolder());
}

INSTANTIATE_TEST_SUITE_P(Versions, LaunchNow,
                         testing::Values(Launch{"ThroughExplorer", L"", false}, Launch{"WindowsXP", L"winxp", true}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// Where a test plants the registration of the filter that versions before
// this one registered, and whether the installer must unregister it.
struct EarlierFilter {
    const char* name;
    HKEY root;
    bool inInstallFolder; // the path is the install folder's own vddumper.dll
    bool unregistered;
};

class EarlierFilterCase : public InstallerFixture, public testing::WithParamInterface<EarlierFilter> {};

bool plantEarlierFilter(HKEY root, const std::wstring& path)
{
    return writeRegistryString(
        root, L"Software\\Classes\\CLSID\\{EF4A1097-E781-4683-901B-28C1CDE1A7C7}\\InprocServer32", L"", path);
}

const std::wstring kUninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NorvikVidora";

// A newer installed version (4.10 is newer than 4.2: the parts compare as
// numbers) is asked about: cancel ends setup and installs nothing, OK
// installs this version. The same version again is a repair, not asked.
TEST_F(Installer, ANewerInstalledVersionIsAskedAboutAndTheSameVersionIsRepaired)
{
    ASSERT_TRUE(writeRegistryString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayVersion", L"4.10.0.1"));
    const std::wstring question = std::wstring(L"已安装较新的版本 4.10.0.1，本安装程序的版本为 ") + ReleaseFacts::kVersion
        + L"。\r\n\r\n是否继续安装旧版本?";
    ASSERT_TRUE(startInstaller());
    ASSERT_TRUE(window().click(Layout::quickInstall));
    answerBox(L"提示", question, IDCANCEL);
    EXPECT_EQ(waitForInstallerExit(), DWORD(ExitCode::Cancelled));
    EXPECT_FALSE(TestSupport::readFileBytes(ProductTraces::defaultInstallFolder() + L"VidoraUI.exe"));
    EXPECT_EQ(InstallationCheck::readValue(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayVersion")->text, L"4.10.0.1");

    ASSERT_TRUE(startInstaller());
    ASSERT_TRUE(window().click(Layout::quickInstall));
    answerBox(L"提示", question, IDOK);
    ASSERT_TRUE(waitForPage(4));
    finishAndExit();
    InstallationCheck::expectInstalled(ProductTraces::defaultInstallFolder());

    ASSERT_TRUE(startInstaller());
    ASSERT_TRUE(window().click(Layout::quickInstall));
    ASSERT_TRUE(waitForPage(4)) << "no question for the installed version itself";
    finishAndExit();
    InstallationCheck::expectInstalled(ProductTraces::defaultInstallFolder());
}

std::wstring megabytes(uint64_t bytes)
{
    wchar_t text[32] = {};
    swprintf(text, 32, L"%.1f MB", double(bytes) / (1024 * 1024));
    return text;
}

uint64_t unpackedPayloadBytes()
{
    const std::vector<uint8_t> bytes = TestSupport::readFileBytes(E2E_PROGRAM_LZ).value_or(std::vector<uint8_t>());
    const PackedArchive archive = PackedArchive::open(bytes.data(), bytes.size());
    uint64_t total = 0;
    for (const auto& [name, entry] : archive.entries())
        total += entry.unpackedLength ? entry.unpackedLength : entry.storedLength;
    return total;
}

// A folder on a volume a little larger than the payload: the folder page shows what the installation
// needs and what the volume has, and starting refuses with both and writes
// nothing there.
TEST_F(Installer, ATinyVolumeIsRefusedWithTheSpaceNeededAndChangesNothing)
{
    std::wstring volume = E2E_SMALL_VOLUME;
    std::replace(volume.begin(), volume.end(), L'/', L'\\');
    ULARGE_INTEGER free{}, total{};
    if (!GetDiskFreeSpaceExW(volume.c_str(), &free, &total, nullptr) || total.QuadPart > (64u << 20))
        GTEST_SKIP() << "the test session could not mount a small file system here (mounting a tmpfs needs root or CAP_SYS_ADMIN)";
    const std::wstring folder = volume + L"\\Vidora 空间\\";
    ASSERT_EQ(GetFileAttributesW(folder.c_str()), INVALID_FILE_ATTRIBUTES) << "left by an earlier test";
    const std::wstring space = L"所需空间：" + megabytes(unpackedPayloadBytes() + (16u << 20)) + L"    可用空间：" +
                               megabytes(free.QuadPart);

    ASSERT_TRUE(startInstaller());
    ASSERT_TRUE(window().click(Layout::customInstall));
    ASSERT_TRUE(waitForPage(2));
    typeFolder(folder);
    shoot(L"page2-space");
    ASSERT_TRUE(window().click(Layout::startInstall));
    answerBox(L"错误", L"磁盘空间不足，无法安装到\r\n" + folder + L"\r\n\r\n" + space + L"\r\n\r\n请释放磁盘空间或选择其他文件夹。",
              IDOK);
    EXPECT_TRUE(waitForPage(2)) << "setup stays on the folder page";
    ASSERT_TRUE(window().click(Layout::close));
    answerBox(L"退出安装程序", kQuitQuestion, IDYES);
    EXPECT_EQ(waitForInstallerExit(), DWORD(ExitCode::Cancelled));
    EXPECT_EQ(GetFileAttributesW(folder.c_str()), INVALID_FILE_ATTRIBUTES) << "nothing written on the volume";
    EXPECT_FALSE(InstallationCheck::readValue(HKEY_CURRENT_USER, L"Software\\NorvikVidora", L"InstallPath"));
}

// The installer is killed in the middle of an update (waiting at a held
// file, every file before it already the new one); its next start puts the
// earlier installation back before it shows its window.
TEST_F(Installer, AnUpdateKilledMidwayIsRolledBackByTheNextStart)
{
    const std::wstring folder = ProductTraces::defaultInstallFolder();
    const PayloadArchive payload(E2E_PROGRAM_LZ);
    ASSERT_TRUE(payload.ok());
    CreateDirectoryW(folder.c_str(), nullptr);
    CreateDirectoryW((folder + L"Resource").c_str(), nullptr);
    CreateDirectoryW((folder + L"Resource\\splash").c_str(), nullptr);
    std::map<std::wstring, std::string> earlier;
    for (const std::wstring& name : payload.names()) {
        earlier[name] = "earlier " + std::string(name.begin(), name.end());
        ASSERT_TRUE(writeText(folder + name, earlier[name]));
    }
    ASSERT_TRUE(writeRegistryString(HKEY_CURRENT_USER, L"Software\\NorvikVidora", L"InstallPath", folder));
    const std::wstring held = folder + L"vddumper.dll";
    const auto holder = holdInstalledFile(held);
    ASSERT_TRUE(holder);
    earlier[L"vddumper.dll"] = "in use";

    ASSERT_TRUE(startInstaller());
    ASSERT_TRUE(window().click(Layout::quickInstall));
    ASSERT_TRUE(expectBox(L"异常", L"文件可能被其他程序占用。\r\n" + held + L"\r\n请关闭占用的程序再重试"));
    EXPECT_EQ(payload.mismatches(folder), std::vector<std::wstring>{L"vddumper.dll"}) << "the rest is the new version";
    ASSERT_TRUE(TerminateProcess(installer().handle(), 9));
    ASSERT_TRUE(waitForInstallerExit());
    holder->release();

    ASSERT_TRUE(startInstaller());
    auto files = TestSupport::filesBelow(folder);
    std::erase_if(files, [](const auto& entry) { return entry.first.ends_with(L'\\'); });
    EXPECT_EQ(files, earlier) << "the earlier files, no backup, no new file left";
    ASSERT_TRUE(window().click(Layout::close));
    answerBox(L"退出安装程序", kQuitQuestion, IDYES);
    EXPECT_EQ(waitForInstallerExit(), DWORD(ExitCode::Cancelled));
}

} // namespace

// The earlier filter is a copy of the demo dumper library, so unregistering
// it takes the dumper's class out again: that shows whether regsvr32 /u ran.
TEST_P(EarlierFilterCase, IsUnregisteredOnlyFromTheMachineClassesAndNeverTheNewModule)
{
    const EarlierFilter& c = GetParam();
    const std::wstring oldFolder = L"C:\\VidoraTest\\";
    ASSERT_TRUE(PayloadArchive(E2E_PROGRAM_LZ).extractTo(oldFolder));
    const std::wstring path =
        (c.inInstallFolder ? ProductTraces::defaultInstallFolder() : oldFolder) + L"vddumper.dll";
    ASSERT_TRUE(plantEarlierFilter(c.root, path));

    ASSERT_TRUE(startInstaller());
    ASSERT_TRUE(window().click(Layout::quickInstall));
    ASSERT_TRUE(waitForPage(4));
    finishAndExit();

    const auto dumper = InstallationCheck::readValue(
        HKEY_CLASSES_ROOT, L"CLSID\\{E55DD8D9-2814-4D64-B156-661162AAC28F}\\InprocServer32", L"");
    EXPECT_EQ(!dumper, c.unregistered);
}

INSTANTIATE_TEST_SUITE_P(Registrations, EarlierFilterCase,
                         testing::Values(EarlierFilter{"MachineWide", HKEY_LOCAL_MACHINE, false, true},
                                         EarlierFilter{"PerUser", HKEY_CURRENT_USER, false, false},
                                         EarlierFilter{"JustInstalled", HKEY_LOCAL_MACHINE, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Installing needs consent: the unchecked agreement disables both install
// buttons, and a click on them does nothing.
TEST_F(Installer, UncheckedAgreementDisablesBothInstallButtons)
{
    ASSERT_TRUE(startInstaller());
    const auto agreed = WindowShot::capture(window().hwnd());
    ASSERT_TRUE(agreed);
    ASSERT_TRUE(window().click(Layout::agree));
    // The click on the close button comes after the one on the disabled
    // button: when its question shows, the first click has been handled.
    ASSERT_TRUE(window().click(Layout::quickInstall));
    ASSERT_TRUE(window().click(Layout::customInstall));
    ASSERT_TRUE(window().click(Layout::close));
    answerBox(L"退出安装程序", kQuitQuestion, IDNO);
    EXPECT_TRUE(waitForPage(1));
    const auto refused = WindowShot::capture(window().hwnd());
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->pixel(Layout::quickInstallEdge.x, Layout::quickInstallEdge.y),
              agreed->pixel(Layout::quickInstallEdge.x, Layout::quickInstallEdge.y))
        << "the quick install button does not look disabled";
    shoot(L"page1-not-agreed");

    ASSERT_TRUE(window().click(Layout::agree));
    ASSERT_TRUE(window().click(Layout::quickInstall));
    ASSERT_TRUE(waitForPage(4));
    finishAndExit();
    InstallationCheck::expectInstalled(ProductTraces::defaultInstallFolder());
}

// The user's browser as far as the shell knows it: the program registered
// for https addresses, which the test puts in place of Wine's own for a while.
class BrowserStandIn {
public:
    explicit BrowserStandIn(const std::wstring& folder) : m_program(folder + L"browser.exe")
    {
        const auto earlier = InstallationCheck::readValue(HKEY_CLASSES_ROOT, kCommandKey, L"");
        m_earlier = earlier ? earlier->text : L"";
        m_ready = CopyFileW(PLANTED_PROGRAM, m_program.c_str(), FALSE)
            && writeRegistryString(HKEY_CLASSES_ROOT, kCommandKey, L"", L"\"" + m_program + L"\" \"%1\"");
    }
    ~BrowserStandIn()
    {
        writeRegistryString(HKEY_CLASSES_ROOT, kCommandKey, L"", m_earlier);
        DeleteFileW(m_program.c_str());
        DeleteFileW((m_program + L".ran").c_str());
    }
    BrowserStandIn(const BrowserStandIn&) = delete;
    BrowserStandIn& operator=(const BrowserStandIn&) = delete;

    bool ready() const { return m_ready; }
    struct Start {
        std::wstring commandLine;
        DWORD parentId = 0;
    };
    // How it was started, once it ran.
    std::optional<Start> started() const
    {
        const auto bytes = TestSupport::readFileBytes(m_program + L".ran");
        if (!bytes)
            return std::nullopt;
        const std::wstring record(reinterpret_cast<const wchar_t*>(bytes->data()), bytes->size() / sizeof(wchar_t));
        const size_t cut = record.rfind(L'\n');
        if (cut == std::wstring::npos)
            return std::nullopt;
        return Start{record.substr(0, cut), DWORD(std::stoul(record.substr(cut + 1)))};
    }

private:
    static constexpr const wchar_t* kCommandKey = L"https\\shell\\open\\command";
    std::wstring m_program;
    std::wstring m_earlier;
    bool m_ready = false;
};

// The licence opens in the user's browser, started by the desktop shell
// rather than by the elevated installer, and never through a program named
// by its bare name: an iexplore.exe planted in the current folder (the
// download folder the user started setup from) does not run.
TEST_F(Installer, LicenceLinkOpensTheUsersBrowserNeverAProgramOfTheCurrentFolder)
{
    const std::wstring folder = L"C:\\VidoraAb\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring planted = folder + L"iexplore.exe";
    ASSERT_TRUE(CopyFileW(PLANTED_PROGRAM, planted.c_str(), FALSE));
    const BrowserStandIn browser(folder);
    ASSERT_TRUE(browser.ready());
    wchar_t saved[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, saved);
    ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));
    const bool started = startInstaller();
    SetCurrentDirectoryW(saved);
    ASSERT_TRUE(started);

    ASSERT_TRUE(window().click(Layout::licenceLink));
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return browser.started().has_value(); }, 30000))
        << "the browser did not start";
    const auto start = browser.started();
    EXPECT_NE(start->commandLine.find(L"https://www.norvik-vidora.cn/licence.html"), std::wstring::npos)
        << testing::PrintToString(start->commandLine);
    // Wine has no integrity levels to show; what it shows is who started it.
    EXPECT_NE(start->parentId, installer().id()) << "the elevated installer started the browser itself";
    EXPECT_EQ(GetFileAttributesW((planted + L".ran").c_str()), INVALID_FILE_ATTRIBUTES) << "iexplore.exe ran";

    ASSERT_TRUE(window().click(Layout::close));
    answerBox(L"退出安装程序", kQuitQuestion, IDYES);
    EXPECT_EQ(waitForInstallerExit(), DWORD(ExitCode::Cancelled));
}

// The licence link takes mouse events although labels let them through: it
// darkens under the mouse and recovers when the mouse leaves. (Wine lends no
// way to read another process's cursor picture, so the hand is not checked.)
TEST_F(Installer, LicenceLinkAnswersTheMouse)
{
    ASSERT_TRUE(startInstaller());
    const auto resting = WindowShot::capture(window().hwnd());
    ASSERT_TRUE(resting);
    const auto linkChanged = [&] {
        const auto now = WindowShot::capture(window().hwnd());
        return now && now->differenceFrom(*resting, Layout::licenceLinkArea) > 3.0;
    };
    ASSERT_TRUE(window().hoverUntil(Layout::licenceLink, linkChanged)) << "the link does not darken";
    shoot(L"page1-licence-link-hover");

    ASSERT_TRUE(window().hoverUntil(Layout::agree, [&] { return !linkChanged(); })) << "the link stays dark";
}

// A person without a mouse: Tab to a control, Space to press it, Enter for
// the page's default button, Escape (or Alt+F4) for the close button.
class KeyboardInstaller : public InstallerFixture {
protected:
    // Presses `keys` and waits until `area` of the window looks different.
    bool keyChanges(const std::string& keys, RECT area) const
    {
        const auto before = WindowShot::capture(window().hwnd());
        if (!before || !XdoInput::key(keys))
            return false;
        return TestSupport::pumpUntil([&] {
            const auto now = WindowShot::capture(window().hwnd());
            return now && now->differenceFrom(*before, area) > 1.0;
        }, 10000);
    }
};

TEST_F(KeyboardInstaller, TabSpaceAndEnterInstallIntoAChosenFolderWithTheDefaultPlayerOption)
{
    ASSERT_TRUE(startInstaller());
    // The check box, the link, then the custom install button, which shows
    // the focus mark.
    ASSERT_TRUE(XdoInput::key("Tab"));
    ASSERT_TRUE(XdoInput::key("Tab"));
    ASSERT_TRUE(keyChanges("Tab", Layout::customInstallArea)) << "no focus mark on the custom install button";
    shoot(L"keyboard-page1-focus");
    ASSERT_TRUE(XdoInput::key("space"));
    ASSERT_TRUE(waitForPage(2));

    // The folder box first: select what it holds and type over it.
    ASSERT_TRUE(XdoInput::key("Tab"));
    ASSERT_TRUE(XdoInput::key("ctrl+a"));
    const std::wstring folder = L"C:\\Vidora Keys\\";
    ASSERT_TRUE(XdoInput::type(folder));
    // The browse button, then the default player option.
    ASSERT_TRUE(XdoInput::key("Tab"));
    ASSERT_TRUE(XdoInput::key("Tab"));
    ASSERT_TRUE(XdoInput::key("space"));
    shoot(L"keyboard-page2-option");
    ASSERT_TRUE(XdoInput::key("Return"));
    ASSERT_TRUE(waitForPage(4, 60000));
    // On the finish page Enter presses "完成".
    ASSERT_TRUE(XdoInput::key("Return"));
    EXPECT_EQ(waitForInstallerExit(), 0u);
    InstallationCheck::expectInstalled(folder, true, false);
}

TEST_F(KeyboardInstaller, AltF4AndEscapeAskLikeTheCloseButtonAndReturnAnswers)
{
    ASSERT_TRUE(startInstaller());
    ASSERT_TRUE(XdoInput::key("alt+F4"));
    {
        const auto box = expectBox(L"退出安装程序", kQuitQuestion);
        ASSERT_TRUE(box);
        // Tab to "否", then Return.
        ASSERT_TRUE(XdoInput::key("Tab"));
        ASSERT_TRUE(XdoInput::key("Return"));
        ASSERT_TRUE(ScreenWindow(box->window()).waitUntilGone(10000));
    }
    EXPECT_TRUE(installer().running());
    EXPECT_TRUE(waitForPage(1));

    ASSERT_TRUE(XdoInput::key("Escape"));
    {
        const auto box = expectBox(L"退出安装程序", kQuitQuestion);
        ASSERT_TRUE(box);
        // "是" is the box's default.
        ASSERT_TRUE(XdoInput::key("Return"));
    }
    EXPECT_EQ(waitForInstallerExit(), DWORD(ExitCode::Cancelled));
    InstallationCheck::expectNothingInstalled(ProductTraces::defaultInstallFolder());
}

// A screen reader in its own process: the installer's accessible tree from
// AccessibleObjectFromWindow, the quick install button found by role and
// name, pressed by its default action.
TEST_F(Installer, ScreenReaderFindsQuickInstallInTheTreeAndPressesIt)
{
    ASSERT_TRUE(startInstaller());
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    struct ComScope {
        ~ComScope() { CoUninitialize(); }
    } com;
    std::vector<std::pair<LONG, std::wstring>> listed;
    IAccessible* quickInstall = nullptr;
    ASSERT_TRUE(walkAccessibleTree(window().hwnd(), [&](IAccessible* child, LONG role, const std::wstring& name) {
        listed.emplace_back(role, name);
        if (!quickInstall && role == ROLE_SYSTEM_PUSHBUTTON && name == L"快速安装") {
            quickInstall = child;
            quickInstall->AddRef();
        }
    }));
    const auto has = [&](LONG role, const std::wstring& name) {
        return std::find(listed.begin(), listed.end(), std::pair{role, name}) != listed.end();
    };
    EXPECT_TRUE(has(ROLE_SYSTEM_CHECKBUTTON, L"同意使用协议"));
    EXPECT_TRUE(has(ROLE_SYSTEM_LINK, L"查看协议"));
    EXPECT_TRUE(has(ROLE_SYSTEM_PUSHBUTTON, L"自定义安装"));
    EXPECT_TRUE(has(ROLE_SYSTEM_PUSHBUTTON, L"关闭"));
    EXPECT_FALSE(has(ROLE_SYSTEM_PUSHBUTTON, L"开始安装")) << "the hidden pages are left out";
    ASSERT_TRUE(quickInstall);

    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR action = nullptr;
    EXPECT_EQ(quickInstall->get_accDefaultAction(self, &action), S_OK);
    EXPECT_EQ(action ? std::wstring(action) : L"", L"Press");
    SysFreeString(action);
    const RECT screen = window().rect();
    long left = 0, top = 0, width = 0, height = 0;
    EXPECT_EQ(quickInstall->accLocation(&left, &top, &width, &height, self), S_OK);
    EXPECT_EQ(left, screen.left + 489);
    EXPECT_EQ(top, screen.top + 338);
    EXPECT_EQ(width, 136);
    EXPECT_EQ(height, 43);
    EXPECT_EQ(quickInstall->accDoDefaultAction(self), S_OK);
    quickInstall->Release();
    ASSERT_TRUE(waitForPage(4, 60000)) << "the install did not start";
    finishAndExit();
    InstallationCheck::expectInstalled(ProductTraces::defaultInstallFolder());
}

// Rows of `area` that hold text-white pixels (the caption of a blue button),
// and how many of them repeat the row above exactly: a picture stretched
// from 96 DPI repeats rows, one drawn at the scale hardly ever does.
struct InkRows {
    int rows = 0;
    int repeated = 0;
};

InkRows inkRowsOf(const WindowShot& shot, RECT area)
{
    InkRows ink;
    bool previousInked = false;
    for (int y = area.top; y < area.bottom; ++y) {
        bool inked = false;
        bool same = y > area.top;
        for (int x = area.left; x < area.right; ++x) {
            const uint32_t p = shot.pixel(x, y);
            inked = inked || (((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200);
            same = same && p == shot.pixel(x, y - 1);
        }
        ink.rows += inked;
        ink.repeated += inked && previousInked && same;
        previousInked = inked;
    }
    return ink;
}

// Rows of `area` that repeat the row above exactly.
int repeatedRows(const WindowShot& shot, RECT area)
{
    int repeated = 0;
    for (int y = area.top + 1; y < area.bottom; ++y) {
        bool same = true;
        for (int x = area.left; x < area.right && same; ++x)
            same = shot.pixel(x, y) == shot.pixel(x, y - 1);
        repeated += same;
    }
    return repeated;
}

// The question a box owned by the setup window asks comes up centred over
// the window wherever it was dragged, at 96 and 192 DPI, inside the screen's
// work area also where the window hangs off the screen's corner; so does the
// folder picker. Each box is saved over its window as
// build/e2e/dpi-<dpi>-question.png.
TEST_F(KeyboardInstaller, OwnedQuestionsComeUpOverTheDraggedWindowAtEachDpi)
{
    for (const int dpi : {96, 192}) {
        SCOPED_TRACE(dpi);
        setScreenDpi(dpi);
        ASSERT_TRUE(startInstaller());
        const struct {
            const char* where;
            POINT grip; // on the title bar
            POINT by;
        } moves[] = {
            {"off-centre", scaled(POINT{300, 20}), {-250, 150}},
            {"off the bottom-right corner", scaled(POINT{20, 20}), {1350, 650}},
        };
        for (const auto& move : moves) {
            SCOPED_TRACE(move.where);
            ASSERT_TRUE(window().dragBy(move.grip, move.by));
            ASSERT_TRUE(XdoInput::key("Escape"));
            const auto box = expectBox(L"退出安装程序", kQuitQuestion);
            ASSERT_TRUE(box);
            RECT placed{};
            GetWindowRect(box->window(), &placed);
            const RECT owner = window().rect();
            MONITORINFO monitor{};
            monitor.cbSize = sizeof monitor;
            ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(window().hwnd(), MONITOR_DEFAULTTONEAREST), &monitor));
            const RECT work = monitor.rcWork;
            const int width = placed.right - placed.left, height = placed.bottom - placed.top;
            // Centred over the window, then moved inside the work area.
            const LONG left = std::clamp<LONG>((owner.left + owner.right - width) / 2, work.left, work.right - width);
            const LONG top = std::clamp<LONG>((owner.top + owner.bottom - height) / 2, work.top, work.bottom - height);
            EXPECT_NEAR(placed.left, left, 2);
            EXPECT_NEAR(placed.top, top, 2);
            EXPECT_GE(placed.left, work.left);
            EXPECT_GE(placed.top, work.top);
            EXPECT_LE(placed.right, work.right);
            EXPECT_LE(placed.bottom, work.bottom);
            if (move.by.x < 0) {
                // Wholly over the window, so the window's picture holds it.
                shoot(L"dpi-" + std::to_wstring(dpi) + L"-question");
                EXPECT_TRUE(ForeignBox::centredOver(*box, window().hwnd()));
            } else {
                EXPECT_GT(owner.right, work.right) << "the window does not hang off the screen";
                EXPECT_GT(owner.bottom, work.bottom) << "the window does not hang off the screen";
            }
            // Tab to "否", then Return: the setup stays.
            ASSERT_TRUE(XdoInput::key("Tab"));
            ASSERT_TRUE(XdoInput::key("Return"));
            ASSERT_TRUE(ScreenWindow(box->window()).waitUntilGone(10000));
            EXPECT_TRUE(installer().running());
            if (move.by.x < 0) {
                ASSERT_TRUE(window().click(scaled(Layout::customInstall)));
                ASSERT_TRUE(waitForPage(2));
                ASSERT_TRUE(window().click(scaled(Layout::browse)));
                const auto picker = ForeignDialog::waitFor(installer().handle(), 30000);
                ASSERT_TRUE(picker);
                EXPECT_TRUE(ForeignBox::centredOver(*picker, window().hwnd())) << "the folder picker";
                shoot(L"dpi-" + std::to_wstring(dpi) + L"-folder-picker");
                ASSERT_TRUE(XdoInput::key("Escape"));
                ASSERT_TRUE(ScreenWindow(picker->window()).waitUntilGone(10000));
            }
        }
        ASSERT_TRUE(XdoInput::key("Escape"));
        const auto last = expectBox(L"退出安装程序", kQuitQuestion);
        ASSERT_TRUE(last);
        ASSERT_TRUE(XdoInput::key("Return"));
        EXPECT_EQ(waitForInstallerExit(), DWORD(ExitCode::Cancelled));
    }
}

// The installer on screens of 96, 120, 144 and 192 DPI: the window at the
// scale, its pictures and text drawn for it (the page matches the picture
// rendered at that scale, nothing is stretched), and a mouse install at the
// scaled places. Each window is saved as build/e2e/dpi-<dpi>.png, its folder
// page as dpi-<dpi>-folder.png.
TEST_F(Installer, EachScreenDpiShowsTheWindowAtItsScaleAndInstallsWithTheMouse)
{
    // The middle of the quick install button, clear of its rounded corners.
    constexpr RECT captionArea{520, 342, 594, 377};
    int captionRowsAt96 = 0;
    for (const int dpi : {96, 120, 144, 192}) {
        SCOPED_TRACE(dpi);
        ASSERT_TRUE(ProductTraces::removeAll(testFolders()));
        setScreenDpi(dpi);
        ASSERT_TRUE(startInstaller()) << "no page 1 as rendered for this DPI";
        const RECT frame = window().rect();
        EXPECT_NEAR(frame.right - frame.left, 645.0 * dpi / 96, 2.0);
        EXPECT_NEAR(frame.bottom - frame.top, 400.0 * dpi / 96, 2.0);
        shoot(L"dpi-" + std::to_wstring(dpi));
        const auto shot = WindowShot::capture(window().hwnd());
        ASSERT_TRUE(shot);
        const RECT picture = scaled(Layout::pictureArea);
        EXPECT_LT(repeatedRows(*shot, picture), (picture.bottom - picture.top) / 10) << "the picture is stretched";
        const InkRows caption = inkRowsOf(*shot, scaled(captionArea));
        if (dpi == 96)
            captionRowsAt96 = caption.rows;
        EXPECT_NEAR(caption.rows, captionRowsAt96 * dpi / 96.0, 2.0) << "the caption's font is not scaled";
        EXPECT_LT(caption.repeated, caption.rows / 4) << "the caption is stretched";

        // The folder page too: the text box, its caret and the check box.
        ASSERT_TRUE(window().click(scaled(Layout::customInstall)));
        ASSERT_TRUE(waitForPage(2));
        ASSERT_TRUE(window().click(scaled(Layout::folderBox)));
        shoot(L"dpi-" + std::to_wstring(dpi) + L"-folder");
        ASSERT_TRUE(window().click(scaled(Layout::startInstall)));
        ASSERT_TRUE(waitForPage(4, 60000));
        ASSERT_TRUE(window().click(scaled(Layout::finish)));
        EXPECT_EQ(waitForInstallerExit(), 0u);
        InstallationCheck::expectInstalled(ProductTraces::defaultInstallFolder());
    }
}
