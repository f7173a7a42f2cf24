/*
 * Drives the installer from outside, as a user would, and judges it by its pixels. Each test runs
 * between two cleanings of the prefix; startInstaller then fills m_installer and m_window, which
 * the other window and box helpers need. Pages are recognised by comparing a capture of the window
 * with the reference pictures, and m_dpi selects both the picture and the scale of the compared
 * areas. Input goes through real clicks and keys, so the helpers poll for the result instead of
 * assuming it.
 */
#include "tests/e2e/InstallerFixture.h"

#include "tests/support/MessagePump.h"
#include "tests/support/TestSupport.h"
#include "ui/window/TextClipboard.h"

#include <algorithm>
#include <climits>

namespace {

// SetUp parks the pointer here, so that no test starts with it where the last click left it.
constexpr POINT kAway{5, 795};
// The screen shows a page's picture unscaled, so its pixels match closely;
// the pictures differ from each other by 20 and more in these areas.
constexpr double kSamePicture = 6.0;

// The rendering of a page's picture that a window at `dpi` shows.
std::wstring pagePicture(int page, int dpi)
{
    // The first threshold reached wins, so the order must stay descending: 144 gives "@1.5x", and
    // anything below 120 the plain picture.
    const wchar_t* suffix = dpi >= 192 ? L"@2x" : dpi >= 144 ? L"@1.5x" : dpi >= 120 ? L"@1.25x" : L"";
    return std::wstring(E2E_SKIN_DIR) + L"page" + std::to_wstring(page) + suffix + L".png";
}

bool writeLogPixels(int dpi)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    const DWORD value = DWORD(dpi);
    const bool written = RegSetValueExW(key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                        sizeof(value)) == ERROR_SUCCESS;
    RegCloseKey(key);
    return written;
}

// Registry keys that tests plant for the earlier video filter.
void removeEarlierFilterKeys()
{
    const std::wstring key = L"Software\\Classes\\CLSID\\{EF4A1097-E781-4683-901B-28C1CDE1A7C7}";
    PrefixCleanup::removeKey(HKEY_LOCAL_MACHINE, key);
    PrefixCleanup::removeKey(HKEY_CURRENT_USER, key);
}

// Processes go first, because Windows does not delete the file of a running program.
void cleanPrefix()
{
    PrefixCleanup::endProcesses(L"VidoraSetup.exe");
    removeEarlierFilterKeys();
    ASSERT_TRUE(ProductTraces::removeAll(InstallerFixture::testFolders()));
}

// A check box's mark is mostly the accent blue when checked, mostly white
// (with a blue border) when not.
bool markLooksChecked(const WindowShot& shot, POINT at)
{
    // Counts over a square of 16 by 16, 256 pixels in all, so the limit of 150 asks for well over
    // half. White never counts, as its blue does not exceed its red, and a thin blue border stays
    // below the limit.
    int blue = 0;
    for (int y = at.y - 8; y < at.y + 8; ++y)
        for (int x = at.x - 8; x < at.x + 8; ++x) {
            const uint32_t p = shot.pixel(x, y);
            blue += int(p & 0xFF) > int(p >> 16) + 40;
        }
    return blue > 150;
}

} // namespace

std::vector<std::wstring> InstallerFixture::testFolders()
{
    // A test that installs into a new folder must add it here, or its files survive into later
    // tests.
    return {L"C:\\Vidora Update\\", L"C:\\Vidora 测试 [1] (x)\\", L"C:\\VidoraTest\\", L"C:\\VidoraAb\\",
            L"C:\\Vidora Keys\\"};
}

void InstallerFixture::SetUp()
{
    cleanPrefix();
    ASSERT_TRUE(XdoInput::moveTo(kAway));
}

void InstallerFixture::TearDown()
{
    const bool failed = HasFailure();
    if (failed && m_window && m_window->exists()) {
        // A parameterised test's name contains "/", which would read as a folder in the picture's
        // path.
        std::wstring name = TestSupport::utf8ToWide(testing::UnitTest::GetInstance()->current_test_info()->name());
        std::replace(name.begin(), name.end(), L'/', L'-');
        shoot(L"failed-" + name);
    }
    m_window.reset();
    m_installer.reset();
    cleanPrefix();
    // The registry value outlives the test, while the next test's new fixture assumes 96 again.
    if (m_dpi != 96)
        setScreenDpi(96);
}

void InstallerFixture::setScreenDpi(int dpi)
{
    // m_dpi changes only once the value is written. Call this before startInstaller, which looks
    // for page 1 as rendered for m_dpi.
    ASSERT_TRUE(writeLogPixels(dpi));
    m_dpi = dpi;
}

POINT InstallerFixture::scaled(POINT offset) const
{
    // MulDiv rounds to the nearest pixel: 187 at 120 DPI is 233.75 and becomes 234.
    return {MulDiv(offset.x, m_dpi, 96), MulDiv(offset.y, m_dpi, 96)};
}

RECT InstallerFixture::scaled(RECT area) const
{
    return {MulDiv(area.left, m_dpi, 96), MulDiv(area.top, m_dpi, 96), MulDiv(area.right, m_dpi, 96),
            MulDiv(area.bottom, m_dpi, 96)};
}

bool InstallerFixture::startInstaller(const wchar_t* setup)
{
    m_installer = GuiProgram::start(setup);
    if (!m_installer)
        return false;
    HWND found = m_installer->waitForWindow(L"WINDOW:512:000");
    if (!found)
        return false;
    // Set before the wait for page 1, so that TearDown can still save the window if that page
    // never shows.
    m_window.emplace(found);
    return waitForPage(1);
}

int InstallerFixture::visiblePage() const
{
    const auto shot = WindowShot::capture(m_window->hwnd());
    if (!shot)
        return 0;
    // A message box comes up over the middle of the window: only the picture
    // above it counts.
    LONG uncovered = LONG_MAX;
    if (const auto box = ForeignDialog::shown(m_installer->handle())) {
        RECT boxRect{};
        GetWindowRect(box->window(), &boxRect);
        // Turned from screen to window coordinates: a window top of 200 and a box top of 330 leave
        // 130 rows, so pictureArea is compared from 50 to 130 only.
        uncovered = boxRect.top - m_window->rect().top;
    }
    int closest = 0;
    // Starting at the limit means that a page must differ by less than 6.0 to count at all; after
    // that the closest one wins.
    double smallest = kSamePicture;
    for (int page = 1; page <= 4; ++page) {
        RECT area = scaled(page == 2 ? Layout::folderPictureArea : Layout::pictureArea);
        area.bottom = std::min(area.bottom, uncovered);
        const auto difference = shot->differenceFrom(pagePicture(page, m_dpi), area);
        if (difference && *difference < smallest) {
            smallest = *difference;
            closest = page;
        }
    }
    return closest;
}

bool InstallerFixture::waitForPage(int page, DWORD timeoutMs) const
{
    return TestSupport::pumpUntil([&] { return visiblePage() == page; }, timeoutMs);
}

bool InstallerFixture::closeButtonShown() const
{
    // An unrecognised page also gives false, so wait for the page before expecting the button to
    // be absent.
    const int page = visiblePage();
    const auto shot = WindowShot::capture(m_window->hwnd());
    if (!shot || page == 0)
        return false;
    const auto difference = shot->differenceFrom(pagePicture(page, m_dpi), scaled(Layout::closeCross));
    // The reference picture has no cross, so here a large difference is the sign of the button.
    return difference && *difference >= kSamePicture;
}

void InstallerFixture::shoot(const std::wstring& name) const
{
    const auto shot = WindowShot::capture(m_window->hwnd());
    ASSERT_TRUE(shot);
    EXPECT_TRUE(shot->savePng(std::wstring(E2E_SHOT_DIR) + name + L".png"));
    EXPECT_GT(shot->distinctColours({0, 0, shot->width(), shot->height()}), 100u) << "blank window";
}

std::optional<ForeignDialog> InstallerFixture::expectBox(const std::wstring& caption, const std::wstring& text) const
{
    auto box = ForeignDialog::waitFor(m_installer->handle(), 30000);
    // EXPECT rather than ASSERT, which gtest allows only in functions returning void. A wrong
    // caption or text is recorded, but the box is still returned so that it can be answered.
    EXPECT_TRUE(box) << "no message box";
    if (!box)
        return std::nullopt;
    EXPECT_EQ(box->caption(), caption);
    EXPECT_EQ(box->text(), text);
    return box;
}

void InstallerFixture::answerBox(const std::wstring& caption, const std::wstring& text, int button) const
{
    const auto box = expectBox(caption, text);
    ASSERT_TRUE(box);
    ASSERT_TRUE(ForeignBox::answer(*box, button));
}

void InstallerFixture::typeFolder(const std::wstring& text) const
{
    // The offset is not scaled, so this fits 96 DPI only; tests at other scales click scaled
    // points themselves.
    ASSERT_TRUE(window().click(Layout::folderBox));
    ASSERT_TRUE(XdoInput::key("ctrl+a"));
    ASSERT_TRUE(XdoInput::key("BackSpace"));
    if (!text.empty()) {
        ASSERT_TRUE(XdoInput::type(text));
    }
}

bool InstallerFixture::setCheckBox(POINT at, bool checked) const
{
    const auto shows = [&] {
        const auto shot = WindowShot::capture(m_window->hwnd());
        return shot && markLooksChecked(*shot, at) == checked;
    };
    // A box already in the wanted state is not clicked. Looking again before each further click
    // keeps a late reaction from being toggled back.
    for (int attempt = 0; attempt < 3 && !shows(); ++attempt)
        if (!window().click(at) || TestSupport::pumpUntil(shows, 5000))
            break;
    return shows();
}

void InstallerFixture::pasteFolder(const std::wstring& text) const
{
    ASSERT_TRUE(TextClipboard::copy(nullptr, text));
    ASSERT_TRUE(window().click(Layout::folderBox));
    ASSERT_TRUE(XdoInput::key("ctrl+a"));
    ASSERT_TRUE(XdoInput::key("ctrl+v"));
}

void InstallerFixture::finishAndExit() const
{
    ASSERT_TRUE(window().click(Layout::finish));
    EXPECT_EQ(waitForInstallerExit(), 0u);
}

std::optional<DWORD> InstallerFixture::waitForInstallerExit() const
{
    return m_installer->waitForExit(60000);
}
