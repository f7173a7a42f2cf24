// Malformed resources under Wine: layouts that cannot be built, styles and
// images that cannot be read, and the installer itself with a main layout
// that is not well-formed. Nothing crashes, no parse error leaves the
// markup subsystem, nothing is drawn for what could not be read.

#include "tests/scriptui/ScriptWindowFixture.h"
#include "tests/markup/StyleSurface.h"

#include "tests/product/ChildProcess.h"
#include "tests/support/DebugOutputCapture.h"
#include "runtime/ExitCode.h"
#include "tests/support/ForeignDialog.h"
#include "runtime/UniqueHandle.h"
#include "runtime/Utf8.h"

#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>

namespace {

using ResourceTest = ScriptWindowFixture;

BOOL CALLBACK noteScriptWindow(HWND hwnd, LPARAM found)
{
    *reinterpret_cast<bool*>(found) |= WindowBase::fromHandle(hwnd) != nullptr;
    return TRUE;
}

bool scriptWindowsExist()
{
    bool found = false;
    EnumThreadWindows(GetCurrentThreadId(), noteScriptWindow, LPARAM(&found));
    return found;
}

// createWindow gives nothing and makes no window; the script goes on.
TEST_F(ResourceTest, ALayoutThatCannotBeBuiltGivesNoWindow)
{
    struct Case {
        const char* layout;
        bool reported; // a debugger line names the file and the place
    };
    const Case cases[] = {
        {"broken.xml", true},       {"badattribute.xml", true}, {"empty.xml", false},
        {"noroot.xml", false},      {"unknownroot.xml", false}, {"missing.xml", false},
    };
    for (const Case& c : cases) {
        const DebugOutputCapture debugger;
        EXPECT_EQ(run(std::string("return createWindow('") + c.layout + "') == nil"), Strings{"true"}) << c.layout;
        EXPECT_FALSE(scriptWindowsExist()) << c.layout;
        const std::wstring text = debugger.text();
        EXPECT_EQ(text.find(toWide(c.layout) + L"(") != std::wstring::npos, c.reported)
            << c.layout << ": " << testing::PrintToString(text);
    }
    EXPECT_EQ(run("return 6 * 7"), Strings{"42"});
}

// A window whose styles and images cannot be read opens and paints; each of
// those controls draws nothing, while a control with a good style does.
TEST_F(ResourceTest, StylesAndImagesThatCannotBeReadDrawNothing)
{
    WindowImpl* window = openWindow("w = createWindow('badstyles.xml')");
    ASSERT_NE(window, nullptr);
    RedrawWindow(window->hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ASSERT_TRUE(TestSupport::pumpUntil([] { return !GetQueueStatus(QS_PAINT); }));

    const struct {
        int32_t id;
        const char* what;
    } unreadable[] = {
        {1, "style not well-formed"}, {2, "style without its configuration"}, {3, "style without properties"},
        {4, "skin that does not decode"}, {5, "skin cut short"}, {6, "skin not in the archive"},
        {7, "style not in the archive"}, {8, "image that does not decode"}, {9, "image cut short"},
    };
    for (const auto& c : unreadable) {
        Control* control = window->findControl(c.id);
        ASSERT_NE(control, nullptr) << c.what;
        StyleSurface surface(100, 20);
        const RECT rect{0, 0, 100, 20};
        control->paint(surface.dc(), rect, rect);
        EXPECT_TRUE(surface.untouched()) << c.what;
    }
    Control* good = window->findControl(10);
    ASSERT_NE(good, nullptr);
    StyleSurface surface(100, 20);
    const RECT rect{0, 0, 100, 20};
    good->paint(surface.dc(), rect, rect);
    EXPECT_FALSE(surface.untouched()) << "a readable style draws";
}

// The real installer with a main layout that is not well-formed: the setup
// script says under "错误" that the installer is damaged (no script error
// reaches the user), the installer ends with the failure code and has started no
// install.
TEST(BrokenInstaller, AMainLayoutThatIsNotWellFormedEndsTheInstallerWithAnError)
{
    ChildProcess setup;
    ASSERT_TRUE(setup.start(BROKEN_LAYOUT_SETUP));
    const UniqueHandle process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, setup.id()));
    ASSERT_TRUE(process);
    const std::optional<ForeignDialog> box = ForeignDialog::waitFor(process.get(), 60000);
    ASSERT_TRUE(box) << "exit code " << setup.waitForExit(0).value_or(STILL_ACTIVE);
    EXPECT_EQ(box->caption(), L"错误");
    EXPECT_EQ(box->text(), L"安装程序已损坏，无法显示安装界面，请重新下载安装程序。");
    EXPECT_TRUE(box->press(IDOK));
    EXPECT_EQ(setup.waitForExit(60000), std::optional<DWORD>(ExitCode::Failed));
}

} // namespace
