#pragma once
// Fixture of the installer's end-to-end tests: a prefix without any trace of
// the product, the installer started as a user starts it, and its pages told
// apart by the pictures they show. Offsets are those of mainframe.xml,
// relative to the window's top-left corner.

#include "tests/e2e/E2eDriver.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace Layout {
// Page 1
constexpr POINT agree{30, 360};
constexpr POINT quickInstall{557, 360};
// Inside the quick install button, clear of its text.
constexpr POINT quickInstallEdge{500, 350};
constexpr POINT customInstall{407, 360};
constexpr RECT customInstallArea{339, 339, 475, 381};
constexpr POINT licenceLink{150, 360};
constexpr RECT licenceLinkArea{126, 350, 176, 370};
// Page 2
constexpr POINT folderBox{187, 89};
constexpr POINT browse{379, 89};
constexpr POINT defaultPlayer{40, 135};
constexpr POINT startInstall{557, 360};
// Page 4
constexpr POINT launchAtLogon{30, 360};
constexpr POINT finish{407, 360};
constexpr POINT launchNow{557, 360};
// Every page
constexpr POINT close{619, 25};
// The middle of the close button, where its cross is drawn.
constexpr RECT closeCross{614, 20, 625, 31};
// Where a page shows its own picture and nothing else: the middle of pages
// 1, 3 and 4, which share their backdrop, and the right of page 2, whose
// controls are on the left. A message box over the window hides the lower
// part.
constexpr RECT pictureArea{230, 50, 415, 190};
constexpr RECT folderPictureArea{420, 45, 645, 190};
} // namespace Layout

class InstallerFixture : public testing::Test {
public:
    // Folders a test installs into besides the default one; removed before
    // and after every test.
    static std::vector<std::wstring> testFolders();

protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the installer (or another release's setup) and waits for its window.
    bool startInstaller(const wchar_t* setup = E2E_SETUP_EXE);
    // The DPI of the screen the installer is started on from now on, through
    // the prefix's "LogPixels"; the fixture puts 96 back at the end. Pages
    // are then told apart by the pictures rendered for that DPI.
    void setScreenDpi(int dpi);
    int screenDpi() const { return m_dpi; }
    // A point (or rectangle) of mainframe.xml at the screen's DPI.
    POINT scaled(POINT offset) const;
    RECT scaled(RECT area) const;
    // The page (1 to 4) whose picture the window shows; 0 for none.
    int visiblePage() const;
    bool waitForPage(int page, DWORD timeoutMs = 30000) const;
    bool closeButtonShown() const;
    // Saves the window as E2E_SHOT_DIR/<name>.png and checks that it is not blank.
    void shoot(const std::wstring& name) const;
    // The next message box of the installer, checked for caption and text.
    std::optional<ForeignDialog> expectBox(const std::wstring& caption, const std::wstring& text) const;
    // Answers the next box, which must have that caption and text.
    void answerBox(const std::wstring& caption, const std::wstring& text, int button) const;
    // Clicks the check box whose mark is at `at` until its mark shows it
    // `checked`: a click can come before the window takes input again.
    bool setCheckBox(POINT at, bool checked) const;
    // Replaces the folder box's text by typing.
    void typeFolder(const std::wstring& text) const;
    // Replaces the folder box's text by pasting it from the clipboard with Ctrl+V.
    void pasteFolder(const std::wstring& text) const;
    // From the finish page: "完成", then the installer ends with 0.
    void finishAndExit() const;
    std::optional<DWORD> waitForInstallerExit() const;

    ScreenWindow& window() { return *m_window; }
    const ScreenWindow& window() const { return *m_window; }
    GuiProgram& installer() { return *m_installer; }

private:
    std::optional<GuiProgram> m_installer;
    std::optional<ScreenWindow> m_window;
    int m_dpi = 96;
};
