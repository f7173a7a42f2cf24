#pragma once
// Fixture of the uninstaller's end-to-end tests: a prefix without any trace
// of the product, its state taken, then an installation made as the
// installer makes it (or by the installer itself, RealInstallation), and the
// uninstaller started through the command line
// of its entry in the system's program list. The uninstaller confirms in one
// process and removes in another (its copy in the temp folder); window()
// is the one showing. Offsets are those of uninstall.xml, relative to the
// window's top-left corner.

#include "tests/e2e/E2eDriver.h"
#include "tests/uninstall/PendingBootOperations.h"
#include "tests/uninstall/PrefixSnapshot.h"
#include "tests/runtime/PrivateTempFolder.h"
#include "runtime/UniqueHandle.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace UninstallLayout {
// The installer's quick install (page 1) and finish page (page 4).
constexpr POINT quickInstall{557, 360};
constexpr POINT launchAtLogon{30, 360};
constexpr POINT installerFinish{407, 360};
// Confirmation page
constexpr POINT userData{30, 360};
constexpr POINT cancel{407, 360};
constexpr POINT uninstall{557, 360};
// Finish page
constexpr POINT restartNow{407, 360};
constexpr RECT restartArea{339, 339, 475, 381};
constexpr POINT finish{557, 360};
// Where the pages show nothing but their picture: below the title, above
// the page's text.
constexpr RECT pictureArea{0, 50, 645, 260};
} // namespace UninstallLayout

class UninstallFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Installs the product after the prefix's state was taken.
    virtual bool install();

    static std::wstring installFolder();

    // Runs the program list entry's command line and waits for the
    // confirmation page.
    bool startUninstaller();
    // Clicks "卸载"; the program in the install folder waits while its copy
    // in the temp folder shows. `beforeHandOver` answers what the first one
    // asks.
    bool confirmRemoval(const std::function<void()>& beforeHandOver = {});
    // The page (1, 3 or 4, as its picture is the installer's) that a setup
    // window shows; 0 for none.
    static int visiblePage(HWND window);
    static bool waitForPage(HWND window, int page, DWORD timeoutMs = 60000);
    int visiblePage() const { return visiblePage(m_window->hwnd()); }
    bool waitForPage(int page, DWORD timeoutMs = 60000) const { return waitForPage(m_window->hwnd(), page, timeoutMs); }
    bool restartOffered() const;
    // Saves the window as E2E_SHOT_DIR/<name>.png and checks that it is not blank.
    void shoot(const std::wstring& name) const;
    // "完成" on the finish page, then the remover and the program that waits
    // for it end with `code`.
    void finishAndExit(DWORD code = 0);
    // Changes of the prefix since before the installation that `allowed`
    // does not accept.
    std::vector<std::wstring> changesSinceBeforeInstall(const std::function<bool(const std::wstring&)>& allowed) const;

    static bool isUserData(const std::wstring& change);

    GuiProgram& uninstaller() { return *m_uninstaller; }
    const ScreenWindow& window() const { return *m_window; }
    const PrivateTempFolder& temp() const { return m_temp; }
    HANDLE remover() const { return m_remover.get(); }
    // The full path of the remover's program.
    const std::wstring& removerPath() const { return m_removerPath; }

private:
    PrivateTempFolder m_temp;
    PendingBootOperations m_pending;
    PrefixSnapshot m_before;
    std::optional<GuiProgram> m_uninstaller;
    std::optional<ScreenWindow> m_window;
    UniqueHandle m_remover;
    std::wstring m_removerPath;
};

// The product installed by the real installer: quick install, started at
// logon.
class RealInstallation : public UninstallFixture {
protected:
    bool install() override;
};

// The real installer, ended by force while it shows its finish page, as a
// crash or a log-off ends it.
class KilledOnTheFinishPage : public UninstallFixture {
protected:
    bool install() override;
};
