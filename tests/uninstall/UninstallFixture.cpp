/*
 * Installs the product, drives its uninstaller through real windows and reports what is left
 * behind. SetUp cleans the prefix, takes the m_before snapshot and then calls install(), for which
 * RealInstallation and KilledOnTheFinishPage have their own ways. A test goes through
 * startUninstaller(), confirmRemoval() and finishAndExit() in that order, as each relies on the
 * window and processes that the earlier ones stored. Pages are recognised by comparing window
 * captures with the skin's pictures. TearDown ends a remover that still runs and cleans the prefix
 * again.
 */
#include "tests/uninstall/UninstallFixture.h"

#include "tests/support/MessagePump.h"
#include "tests/uninstall/PreparedInstallation.h"
#include "tests/support/TestSupport.h"

#include <shlobj.h>
#include <shlwapi.h>

namespace {

constexpr POINT kAway{5, 795};
// Upper limit for a match: a capture that differs from a picture by this much or more is not taken
// for that page.
constexpr double kSamePicture = 12.0;
const wchar_t kWindowClass[] = L"WINDOW:512:000";

std::wstring pagePicture(int page)
{
    return std::wstring(E2E_SKIN_DIR) + L"page" + std::to_wstring(page) + L".png";
}

std::wstring appDataFolder()
{
    wchar_t path[MAX_PATH] = {};
    SHGetSpecialFolderPathW(nullptr, path, CSIDL_APPDATA, FALSE);
    return path;
}

void cleanPrefix()
{
    ASSERT_TRUE(ProductTraces::removeAll());
    // Taking away a file type's value leaves its key, empty; the uninstaller
    // removes such a key, so the state before the installation must not
    // hold one.
    for (const ProductTraces::Value& value : ProductTraces::values()) {
        // SHDeleteEmptyKeyW takes away a key only if it is empty, so a file type key that holds
        // anything else stays.
        if (value.root == HKEY_CLASSES_ROOT)
            SHDeleteEmptyKeyW(value.root, value.subkey.c_str());
    }
    ASSERT_TRUE(PrefixCleanup::removeFolder(appDataFolder() + L"\\Vidora"));
}

std::optional<std::wstring> uninstallCommand()
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NorvikVidora", 0,
            KEY_READ, &opened) != ERROR_SUCCESS)
        return std::nullopt;
    const UniqueRegKey key(opened);
    wchar_t command[MAX_PATH] = {};
    // Holds back one character of the zeroed buffer, so the command ends with a zero even if the
    // stored data has none.
    DWORD size = sizeof command - sizeof(wchar_t);
    if (RegQueryValueExW(key.get(), L"UninstallString", nullptr, nullptr, reinterpret_cast<BYTE*>(command), &size)
        != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(command);
}

// Travels through the EnumWindows parameter: `excluded` goes in and `found` comes out.
struct OtherWindow {
    DWORD excluded;
    HWND found;
};

BOOL CALLBACK matchOtherWindow(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<OtherWindow*>(parameter);
    wchar_t name[64] = {};
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // The shadow frame around a setup window is a tool window of the same class.
    const bool toolWindow = (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0;
    if (owner != search->excluded && IsWindowVisible(window) && !toolWindow && GetClassNameW(window, name, 64)
        && std::wstring_view(name) == kWindowClass) {
        // Returning FALSE ends the enumeration at the first match.
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The setup window of a process other than `excluded`, once one shows.
HWND waitForWindowOfAnotherProcess(DWORD excluded)
{
    OtherWindow search{excluded, nullptr};
    // Success is read from `found`, not from EnumWindows, which also returns FALSE when the
    // callback stops it early. After 30 seconds without a match the result is null.
    TestSupport::pumpUntil(
        [&] {
            EnumWindows(matchOtherWindow, LPARAM(&search));
            return search.found != nullptr;
        },
        30000);
    return search.found;
}

// Every Windows system has the user's run-at-logon key; a fresh prefix may
// not, and the installer would create it.
void ensureRunKey()
{
    HKEY created = nullptr;
    // Opens the key if it exists and creates it otherwise, so calling this before each test does
    // no harm.
    RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0, nullptr, 0, KEY_READ,
        nullptr, &created, nullptr);
    const UniqueRegKey key(created);
}

} // namespace

std::wstring UninstallFixture::installFolder()
{
    return ProductTraces::defaultInstallFolder();
}

// The order matters. The run key and the cleaning come before the snapshot, or leftovers of an
// earlier run would count as the original state. The installation comes after it, so that whatever
// it adds and the uninstaller leaves shows as a change.
void UninstallFixture::SetUp()
{
    ensureRunKey();
    cleanPrefix();
    ASSERT_TRUE(XdoInput::moveTo(kAway));
    m_before = PrefixSnapshot::take();
    ASSERT_TRUE(install());
}

bool UninstallFixture::install()
{
    // The default options turn on both the start at logon and the file types, so the uninstaller
    // has those entries to remove as well.
    return PreparedInstallation::create(installFolder(), {});
}

// Each step runs only if the one before it worked, and each click waits for its page's picture.
// The setup must also end by itself with code 0 within a minute.
bool RealInstallation::install()
{
    const auto setup = GuiProgram::start(E2E_SETUP_EXE);
    if (!setup)
        return false;
    const ScreenWindow window(setup->waitForWindow(kWindowClass));
    return window.hwnd() && waitForPage(window.hwnd(), 1) && window.click(UninstallLayout::quickInstall)
        && waitForPage(window.hwnd(), 4) && window.click(UninstallLayout::launchAtLogon)
        && window.click(UninstallLayout::installerFinish) && setup->waitForExit(60000) == 0u;
}

// Goes as far as page 4 like RealInstallation but ends the process there without clicking finish,
// so the uninstaller meets what the setup had done up to then.
bool KilledOnTheFinishPage::install()
{
    const auto setup = GuiProgram::start(E2E_SETUP_EXE);
    if (!setup)
        return false;
    const ScreenWindow window(setup->waitForWindow(kWindowClass));
    if (!window.hwnd() || !waitForPage(window.hwnd(), 1) || !window.click(UninstallLayout::quickInstall) ||
        !waitForPage(window.hwnd(), 4))
        return false;
    // The process ends with code 1 here, so the wait's result is not compared with 0 as in
    // RealInstallation.
    return TerminateProcess(setup->handle(), 1) && setup->waitForExit(30000);
}

void UninstallFixture::TearDown()
{
    // Must come before the remover is ended and m_window is reset, or there would be no window
    // left to capture.
    if (HasFailure() && m_window && m_window->exists())
        shoot(L"failed-uninstall-" + TestSupport::utf8ToWide(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A wait of zero only asks whether the process still runs. After ending it the code waits,
    // because Windows does not delete the file of a running program.
    if (m_remover && WaitForSingleObject(m_remover.get(), 0) == WAIT_TIMEOUT) {
        TerminateProcess(m_remover.get(), 1);
        WaitForSingleObject(m_remover.get(), 10000);
    }
    // The remover's copy waits for a boot that never comes in the test prefix.
    if (!m_removerPath.empty()) {
        DeleteFileW(m_removerPath.c_str());
        // Cuts the path at its last backslash to get the copy's folder. RemoveDirectoryW removes
        // it only if it is empty.
        RemoveDirectoryW(m_removerPath.substr(0, m_removerPath.find_last_of(L'\\')).c_str());
    }
    m_window.reset();
    m_uninstaller.reset();
    cleanPrefix();
}

// Starts the command that the registry's uninstall entry holds, so a registration without that
// entry fails here. True means that page 1 is showing.
bool UninstallFixture::startUninstaller()
{
    const auto command = uninstallCommand();
    if (!command)
        return false;
    m_uninstaller = GuiProgram::startCommandLine(*command);
    if (!m_uninstaller)
        return false;
    HWND found = m_uninstaller->waitForWindow(kWindowClass);
    if (!found)
        return false;
    m_window.emplace(found);
    return waitForPage(1);
}

// Needs a successful startUninstaller(). `beforeHandOver` may be empty; it runs after the click
// and before the wait for the second process's window.
bool UninstallFixture::confirmRemoval(const std::function<void()>& beforeHandOver)
{
    if (!m_window->click(UninstallLayout::uninstall))
        return false;
    if (beforeHandOver)
        beforeHandOver();
    HWND found = waitForWindowOfAnotherProcess(m_uninstaller->id());
    // The program from the program list waits for its copy's result.
    if (!found || !m_uninstaller->running())
        return false;
    DWORD removerId = 0;
    GetWindowThreadProcessId(found, &removerId);
    // The rights match the later uses: waiting for the process, ending it in TearDown, and asking
    // for its path and exit code.
    m_remover.reset(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, removerId));
    // From here on m_window is the remover's window, so later clicks and captures go to the copy
    // and not to the first program.
    m_window.emplace(found);
    if (!m_remover)
        return false;
    wchar_t path[MAX_PATH] = {};
    DWORD length = MAX_PATH;
    // On success `length` is the number of characters without the closing zero, which is what
    // assign() needs.
    if (!QueryFullProcessImageNameW(m_remover.get(), 0, path, &length))
        return false;
    m_removerPath.assign(path, length);
    return true;
}

// Returns 0 when the capture fails or no picture is close enough. With differences of 9, 4 and 15
// for pages 1, 3 and 4, page 1 is taken first as 9 is below 12, page 3 replaces it, and 15 changes
// nothing, so the result is 3.
int UninstallFixture::visiblePage(HWND window)
{
    const auto shot = WindowShot::capture(window);
    if (!shot)
        return 0;
    // The pictures share their dark backdrop: the closest one is the page.
    int closest = 0;
    double smallest = kSamePicture;
    for (const int page : {1, 3, 4}) {
        const auto difference = shot->differenceFrom(pagePicture(page), UninstallLayout::pictureArea);
        if (difference && *difference < smallest) {
            closest = page;
            smallest = *difference;
        }
    }
    return closest;
}

bool UninstallFixture::waitForPage(HWND window, int page, DWORD timeoutMs)
{
    return TestSupport::pumpUntil([&] { return visiblePage(window) == page; }, timeoutMs);
}

// The button sits on the page's plain white bar when it shows.
bool UninstallFixture::restartOffered() const
{
    const auto shot = WindowShot::capture(m_window->hwnd());
    return shot && shot->distinctColours(UninstallLayout::restartArea) > 1;
}

void UninstallFixture::shoot(const std::wstring& name) const
{
    const auto shot = WindowShot::capture(m_window->hwnd());
    ASSERT_TRUE(shot);
    EXPECT_TRUE(shot->savePng(std::wstring(E2E_SHOT_DIR) + name + L".png"));
    // A window that has not drawn its page has few colours, so the count tells a real picture from
    // an empty one.
    EXPECT_GT(shot->distinctColours({0, 0, shot->width(), shot->height()}), 100u) << "blank window";
}

void UninstallFixture::finishAndExit(DWORD expected)
{
    ASSERT_TRUE(m_window->click(UninstallLayout::finish));
    ASSERT_EQ(WaitForSingleObject(m_remover.get(), 30000), WAIT_OBJECT_0);
    DWORD code = 1;
    // Read only after the wait, since a process that still runs would report STILL_ACTIVE as its
    // code.
    GetExitCodeProcess(m_remover.get(), &code);
    EXPECT_EQ(code, expected);
    EXPECT_EQ(m_uninstaller->waitForExit(0), expected) << "the program list's command ends with its copy's result";
}

// Takes a new snapshot on each call and returns the changes that `allowed` turns down, so an empty
// result means that nothing unexpected was left or lost.
std::vector<std::wstring> UninstallFixture::changesSinceBeforeInstall(
    const std::function<bool(const std::wstring&)>& allowed) const
{
    std::vector<std::wstring> unexpected;
    for (const std::wstring& change : PrefixSnapshot::take().changesSince(m_before)) {
        if (!allowed(change))
            unexpected.push_back(change);
    }
    return unexpected;
}

// Fits as the filter for changesSinceBeforeInstall(). Only additions pass: "+ file" for
// medialist.json below the data folder is accepted, while a line that starts with "- " still
// counts as unexpected.
bool UninstallFixture::isUserData(const std::wstring& change)
{
    const std::wstring data = appDataFolder() + L"\\Vidora";
    return change.starts_with(L"+ folder " + data) || change.starts_with(L"+ file " + data + L"\\");
}
