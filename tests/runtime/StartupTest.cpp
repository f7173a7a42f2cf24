/*
 * Runs the installer as a separate process and judges its start-up from outside, by the window or
 * notice it shows and by its exit code. TestProcess owns the process, ForeignDialog reads and
 * presses its notices, and waitForSetupWindow() watches for the setup window. A marker has to be
 * in place before the installer starts.
 */
#include "runtime/ExitCode.h"
#include "tests/support/ForeignDialog.h"
#include "tests/runtime/PrivateTempFolder.h"
#include "runtime/RestartMarker.h"
#include "tests/runtime/TestProcess.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

const std::wstring kAlreadyRunning = L"检测到Norvik安装或卸载程序正在运行，请结束后重试。";
const std::wstring kRestartPending = L"检测到Norvik安装或卸载操作尚未完成，需要重启电脑。";

std::vector<int> buttonIds(const ForeignDialog& dialog)
{
    std::vector<int> ids;
    for (const ForeignDialog::Button& button : dialog.buttons())
        ids.push_back(button.id);
    return ids;
}

// Start-up ran through to the setup script once its window shows.
bool waitForSetupWindow(const TestProcess& installer)
{
    const DWORD processId = GetProcessId(installer.handle());
    const auto shown = [processId] {
        // Another process may have a window of the same class, so the search goes on behind each
        // match until the owning process fits.
        for (HWND window = FindWindowW(L"WINDOW:512:000", nullptr); window;
             window = FindWindowExW(nullptr, window, L"WINDOW:512:000", nullptr)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == processId && IsWindowVisible(window))
                return true;
        }
        return false;
    };
    // The wait also ends when the installer exits, which spares the full timeout; the second
    // shown() tells that case from success.
    return TestSupport::pumpUntil([&] { return shown() || !installer.running(); }) && shown();
}

void expectNotice(const ForeignDialog& dialog, const std::wstring& text)
{
    EXPECT_EQ(dialog.caption(), L"提示");
    EXPECT_EQ(dialog.text(), text);
    // Comparing the whole list also proves that OK is the only button.
    EXPECT_EQ(buttonIds(dialog), std::vector<int>{IDOK});
    EXPECT_FALSE(dialog.hasOwner());
}

// The installer started with a temp folder of its own, so that the restart
// markers of these tests reach no other program.
class Startup : public testing::Test {
protected:
    std::optional<TestProcess> startInstaller() { return TestProcess::start(SETUP_EXE); }

    // Constructed before the test body, so the folder is in place when startInstaller() creates
    // the process.
    PrivateTempFolder temp;
};

TEST_F(Startup, WithNothingPendingReachesTheSetupWindow)
{
    auto installer = startInstaller();
    ASSERT_TRUE(installer);
    EXPECT_TRUE(waitForSetupWindow(*installer));
}

TEST_F(Startup, StaleRestartMarkerIsClearedAndStartUpGoesOn)
{
    // The name is appended without a separator, so temp.path() has to end in one.
    const std::wstring marker = temp.path() + L"vidora_restart";
    const char stale[] = "stale";
    // Writes the five letters without the terminating NUL that the array also holds.
    ASSERT_TRUE(TestSupport::writeFileBytes(marker, stale, 5));
    auto installer = startInstaller();
    ASSERT_TRUE(installer);
    EXPECT_TRUE(waitForSetupWindow(*installer));
    // INVALID_FILE_ATTRIBUTES is the answer for a file that is gone. Checking after the window
    // shows gives start-up the time to delete it.
    EXPECT_EQ(GetFileAttributesW(marker.c_str()), INVALID_FILE_ATTRIBUTES);
}

// The first installer waits at its pending-restart notice, holding the
// single-instance mutex; a second one must refuse to run and leave it be.
TEST_F(Startup, PendingRestartAndSecondInstanceEachShowTheirNotice)
{
    writeRestartMarker();
    auto first = startInstaller();
    ASSERT_TRUE(first);
    auto firstNotice = ForeignDialog::waitFor(first->handle());
    ASSERT_TRUE(firstNotice) << "no notice from the first installer";
    expectNotice(*firstNotice, kRestartPending);

    // The first notice is still open here, so the first installer is alive and holds its mutex
    // while the second starts.
    auto second = startInstaller();
    ASSERT_TRUE(second);
    auto secondNotice = ForeignDialog::waitFor(second->handle());
    ASSERT_TRUE(secondNotice) << "no notice from the second installer";
    expectNotice(*secondNotice, kAlreadyRunning);
    ASSERT_TRUE(secondNotice->press(IDOK));
    EXPECT_EQ(second->waitForExit(), DWORD(ExitCode::AlreadyRunning));

    // Closing the second notice must leave the first installer and its notice untouched. Nobody
    // presses OK there; the TestProcess destructor ends that process.
    EXPECT_TRUE(first->running());
    EXPECT_TRUE(IsWindowVisible(firstNotice->window()));
    EXPECT_TRUE(checkPendingRestart()) << "the marker must stay until the next boot";
}

} // namespace
