// The combo box under the real mouse and keyboard, over the installer's own
// skin: a press opens the drop-down below (or above) the combo and runs its
// loop; a click on an item or the keys pick, Escape and a click elsewhere
// close without a change; ValueChange comes once per change; the drop-down
// window goes with its owner. The steps inside the drop-down's loop run from
// a timer, since the press that opened it does not return before it closes.

#include "tests/controls/LabelWindowFixture.h"

#include "ui/AttrKeys.h"
#include "controls/ComboBox.h"
#include "controls/ComboHelperWnd.h"
#include "controls/ListBox.h"
#include "controls/ScrollBar.h"
#include "ui/StackPanel.h"
#include "tests/window/StepTimer.h"
#include "tests/e2e/WindowShot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// Ends a drop-down loop that a failing test would otherwise never leave.
class LoopWatchdog : public Timer {
public:
    LoopWatchdog() : Timer(15000) {}
    void arm(HWND popup)
    {
        m_popup = popup;
        m_ticks = 0;
        start();
    }
    void onTimer() override
    {
        // Starting ticks at once.
        if (++m_ticks < 2)
            return;
        fired = true;
        stop();
        PostMessageW(m_popup, WM_CLOSE, 0, 0);
    }
    bool fired = false;

private:
    HWND m_popup = nullptr;
    int m_ticks = 0;
};

// Pumps as pumpUntil does until a quit message comes, which it takes.
std::optional<WPARAM> pumpUntilQuit(DWORD timeoutMs = 30000)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (GetTickCount64() < deadline) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                return message.wParam;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return std::nullopt;
}

const std::vector<std::wstring> kThree{L"Alpha", L"Beta", L"Gamma"};

class ComboBoxTest : public LabelWindowFixture {
protected:
    static constexpr RECT kComboArea{20, 20, 220, 50};
    static constexpr RECT kAwayArea{20, 200, 220, 240};
    static constexpr uint32_t kSelectedTint = 0xE6E6FD;

    void SetUp() override
    {
        LabelWindowFixture::SetUp();
        ASSERT_TRUE(useInstallerSkin());
    }

    void TearDown() override
    {
        steps.stop();
        watchdog.stop();
        LabelWindowFixture::TearDown();
    }

    // A window at `at` (screen) with the combo showing `text` over `items`,
    // and another control well below it.
    void openWith(const std::vector<std::wstring>& items, std::wstring_view text, POINT at = {100, 100})
    {
        auto root = makeRoot(300, 260, L"textbox_bkgnd.xml");
        combo = &place<ComboBox>(*root, kComboArea);
        away = &place<Control>(*root, kAwayArea);
        for (const std::wstring& item : items)
            combo->addItem(item);
        combo->setTextAttr(AttrKeys::text, text);
        window = open(std::make_unique<WindowImpl>(), std::move(root), at);
        ASSERT_TRUE(window);
        ASSERT_TRUE(combo->popup());
        popup = combo->popup()->hwnd();
        events.clear();
        events.watch(*combo, "combo", {EventId::ValueChange});
    }

    bool popupShown() const { return IsWindowVisible(popup) && GetActiveWindow() == popup; }

    // Presses the combo with the real mouse, then pumps until every step has
    // run inside the drop-down's loop and the drop-down is closed again.
    bool clickComboAndRunSteps()
    {
        watchdog.arm(popup);
        steps.start();
        RealInput::click(screenCentre(*window, *combo));
        const bool ran = TestSupport::pumpUntil([&] { return steps.done() && !IsWindowVisible(popup); }, 30000);
        watchdog.stop();
        return ran && !watchdog.fired;
    }

    // A click without waiting for the cursor, which would pump messages
    // outside the drop-down's loop.
    static void clickAt(POINT screen)
    {
        SetCursorPos(screen.x, screen.y);
        RealInput::leftDown();
        RealInput::leftUp();
    }

    static void press(std::initializer_list<WORD> keys)
    {
        for (WORD key : keys)
            RealInput::key(key);
    }

    ListBox& list() const { return combo->popup()->list(); }
    Control* item(int index) const { return list().items().childAt(index); }

    std::wstring comboText() const
    {
        std::wstring_view text;
        combo->findTextAttr(AttrKeys::text, text);
        return std::wstring(text);
    }

    long changes() const { return std::count(events.entries.begin(), events.entries.end(), "combo 31 direct"); }

    RECT comboOnScreen() const
    {
        RECT area;
        combo->windowRect(area);
        MapWindowPoints(window->hwnd(), nullptr, reinterpret_cast<POINT*>(&area), 2);
        return area;
    }

    // The centre of a drop-down item on the screen.
    POINT itemOnScreen(int index) const
    {
        RECT area;
        item(index)->windowRect(area);
        POINT centre{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
        ClientToScreen(popup, &centre);
        return centre;
    }

    WindowImpl* window = nullptr;
    ComboBox* combo = nullptr;
    Control* away = nullptr;
    HWND popup = nullptr;
    StepTimer steps;
    LoopWatchdog watchdog;
};

TEST_F(ComboBoxTest, ClickOpensTheListBelowAndAClickOnAnItemPicksIt)
{
    openWith(kThree, L"Alpha");
    const RECT below{kComboArea.left, kComboArea.bottom, kComboArea.right, kComboArea.bottom + 3 * 24 + 4};

    RECT opened{};
    bool checkedWhileOpen = false;
    Control* selectedWhileOpen = nullptr;
    std::optional<WindowShot> shot;
    // Waits for the drop-down to be painted: the shown value's row has the
    // selection's tint.
    steps.then(
        [&] {
            if (!popupShown())
                return false;
            shot = WindowShot::capture(window->hwnd());
            return shot && shot->pixel(below.left + 150, below.top + 2 + 12) == kSelectedTint;
        },
        [&] {
            opened = windowRectOf(popup);
            checkedWhileOpen = combo->hasFlag(ControlFlag::Checked);
            selectedWhileOpen = list().selectedItem();
            clickAt(itemOnScreen(2));
        });
    ASSERT_TRUE(clickComboAndRunSteps());
    ASSERT_TRUE(shot);
    EXPECT_TRUE(shot->savePng(std::wstring(SHOT_DIR) + L"/combo_open.png"));

    RECT expected = below;
    MapWindowPoints(window->hwnd(), nullptr, reinterpret_cast<POINT*>(&expected), 2);
    EXPECT_EQ(opened, expected);
    EXPECT_TRUE(checkedWhileOpen);
    EXPECT_EQ(selectedWhileOpen, item(0));
    EXPECT_EQ(comboText(), L"Gamma");
    EXPECT_EQ(changes(), 1);
    EXPECT_FALSE(combo->hasFlag(ControlFlag::Checked));
    EXPECT_EQ(GetActiveWindow(), window->hwnd());
}

// The character of the key that closes the list comes after it: the loop
// ends without taking it, and it reaches the list afterwards.
TEST_F(ComboBoxTest, KeysMoveThroughTheListEnterPicksAndEscapeKeepsTheText)
{
    struct Case {
        const char* name;
        std::wstring shown;
        std::initializer_list<WORD> keys;
        std::wstring expected;
        long changes;
    };
    const Case cases[] = {
        {"down twice and enter", L"Alpha", {VK_DOWN, VK_DOWN, VK_RETURN}, L"Gamma", 1},
        {"up from the bottom", L"Gamma", {VK_UP, VK_RETURN}, L"Beta", 1},
        {"down past the last item", L"Gamma", {VK_DOWN, VK_RETURN}, L"Gamma", 0},
        {"escape after a move", L"Alpha", {VK_DOWN, VK_ESCAPE}, L"Alpha", 0},
        {"enter on the shown item", L"Beta", {VK_RETURN}, L"Beta", 0},
        {"down with nothing shown starts at the top", L"", {VK_DOWN, VK_RETURN}, L"Alpha", 1},
        {"enter with nothing selected", L"Delta", {VK_RETURN}, L"Delta", 0},
    };
    openWith(kThree, L"");
    events.watch(list(), "list", {EventId::KeyPress});
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        combo->setTextAttr(AttrKeys::text, test.shown);
        events.clear();
        steps.then([&] { return popupShown(); }, [&] { press(test.keys); });
        ASSERT_TRUE(clickComboAndRunSteps());
        EXPECT_EQ(comboText(), test.expected);
        EXPECT_EQ(changes(), test.changes);
        // Enter and Escape type the characters of their key codes.
        EXPECT_TRUE(events.waitFor("list KeyPress bubble " + std::to_string(*(test.keys.end() - 1))));
        ASSERT_TRUE(TestSupport::pumpUntil([&] { return GetActiveWindow() == window->hwnd(); }));
    }
}

TEST_F(ComboBoxTest, ClickOutsideClosesWithoutAChangeAndTheReleaseReachesTheWindow)
{
    openWith(kThree, L"Beta");
    events.watch(*away, "away", {EventId::LButtonDown, EventId::LButtonUp});
    steps.then([&] { return popupShown(); }, [&] { clickAt(screenCentre(*window, *away)); });
    ASSERT_TRUE(clickComboAndRunSteps());
    EXPECT_EQ(comboText(), L"Beta");
    EXPECT_EQ(changes(), 0);
    EXPECT_EQ(GetActiveWindow(), window->hwnd());
    // The press only closed the list; the release is the window's again.
    ASSERT_TRUE(events.waitFor("away LButtonUp bubble"));
    EXPECT_FALSE(events.contains("away LButtonDown bubble"));
}

TEST_F(ComboBoxTest, ListHoldsAtMostSixRowsAndOpensUpwardAtTheBottomOfTheScreen)
{
    struct Case {
        const char* name;
        int items;
        POINT window;
        int height;
        bool downward;
        bool scrolls;
        int dpi;
    };
    const int screenBottom = GetSystemMetrics(SM_CYSCREEN);
    const Case cases[] = {
        {"no items", 0, {100, 100}, 4, true, false, 96},
        {"six items", 6, {100, 100}, 148, true, false, 96},
        {"ten items", 10, {100, 100}, 148, true, true, 96},
        {"ten items at the bottom", 10, {100, screenBottom - 60}, 148, false, true, 96},
        {"six items at 192 DPI", 6, {100, 100}, 296, true, false, 192},
        // Six pixels of room below the list: less than the margin's 8.
        {"six items near the bottom at 192 DPI", 6, {100, screenBottom - 2 * kComboArea.bottom - 296 - 6}, 296, false,
         false, 192},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<std::wstring> items;
        for (int i = 0; i < test.items; ++i)
            items.push_back(L"Item " + std::to_wstring(i));
        openWith(items, L"", test.window);
        RECT suggested = windowRectOf(window->hwnd());
        SendMessageW(window->hwnd(), WM_DPICHANGED, MAKEWPARAM(test.dpi, test.dpi), reinterpret_cast<LPARAM>(&suggested));
        RECT opened{};
        bool downward = false;
        bool scrolls = false;
        int itemHeight = 0;
        steps.then([&] { return popupShown(); },
                   [&] {
                       opened = windowRectOf(popup);
                       if (const Control* item = list().items().firstChild())
                           itemHeight = item->rect().bottom - item->rect().top;
                       downward = combo->popup()->openedDownward();
                       scrolls = list().verticalBar() && list().verticalBar()->hasFlag(ControlFlag::Enabled);
                       press({VK_ESCAPE});
                   });
        ASSERT_TRUE(clickComboAndRunSteps());
        const RECT area = comboOnScreen();
        EXPECT_EQ(opened.left, area.left);
        EXPECT_EQ(opened.right, area.right);
        EXPECT_EQ(opened.bottom - opened.top, test.height);
        EXPECT_EQ(downward, test.downward);
        EXPECT_EQ(downward ? opened.top : opened.bottom, downward ? area.bottom : area.top);
        EXPECT_EQ(scrolls, test.scrolls);
        if (test.items) {
            EXPECT_EQ(itemHeight, MulDiv(ComboHelperWnd::kItemHeight, test.dpi, 96));
        }
        closeWindows();
        EXPECT_FALSE(IsWindow(popup));
    }
}

TEST_F(ComboBoxTest, QuitMessageEndsTheListAndReachesTheOuterLoop)
{
    openWith(kThree, L"Alpha");
    steps.then([&] { return popupShown(); }, [&] { PostQuitMessage(7); });
    watchdog.arm(popup);
    steps.start();
    RealInput::click(screenCentre(*window, *combo));
    const std::optional<WPARAM> quitCode = pumpUntilQuit();
    watchdog.stop();
    ASSERT_TRUE(quitCode);
    EXPECT_FALSE(watchdog.fired);
    EXPECT_EQ(*quitCode, 7u);
    EXPECT_FALSE(IsWindowVisible(popup));
    EXPECT_EQ(comboText(), L"Alpha");
}

TEST_F(ComboBoxTest, CloseRequestOnlyClosesTheList)
{
    openWith(kThree, L"Alpha");
    for (int round = 0; round < 2; ++round) {
        steps.then([&] { return popupShown(); }, [&] { PostMessageW(popup, WM_CLOSE, 0, 0); });
        ASSERT_TRUE(clickComboAndRunSteps()) << "round " << round;
        EXPECT_TRUE(IsWindow(popup));
        EXPECT_EQ(combo->popup()->hwnd(), popup);
        EXPECT_EQ(comboText(), L"Alpha");
        ASSERT_TRUE(TestSupport::pumpUntil([&] { return GetActiveWindow() == window->hwnd(); }));
    }
}

TEST_F(ComboBoxTest, DropDownWindowGoesWithItsOwnerWindow)
{
    openWith(kThree, L"Alpha");
    ASSERT_TRUE(IsWindow(popup));
    DestroyWindow(window->hwnd());
    EXPECT_FALSE(IsWindow(popup));

    // Also from inside the drop-down's own loop.
    openWith(kThree, L"Alpha");
    const HWND owner = window->hwnd();
    steps.then([&] { return popupShown(); }, [&] { DestroyWindow(owner); });
    ASSERT_TRUE(clickComboAndRunSteps());
    EXPECT_FALSE(IsWindow(owner));
    EXPECT_FALSE(IsWindow(popup));
}

} // namespace
