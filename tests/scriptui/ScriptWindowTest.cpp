// Window objects as the setup script sees them: the modal loop and its end,
// timers, placing the window and its message boxes, worker notifications,
// and what is left of the objects once the window is gone.

#include "tests/scriptui/ScriptWindowFixture.h"

#include "tests/support/MessageBoxHook.h"
#include "script/NotifyRunable.h"
#include "runtime/RunableService.h"

#include <cstdlib>
#include <thread>

namespace {

using ScriptWindowTest = ScriptWindowFixture;

TEST_F(ScriptWindowTest, OnlyANonZeroCodeEndsTheDialogAndItsTimersRunUntilKilled)
{
    EXPECT_EQ(run(R"lua(
      w = createWindow('mainframe.xml')
      local page = w:getChild(1000)
      ticksA, ticksB, endedAt = 0, 0, 0
      local a
      a = w:setTimer(10, function()
        ticksA = ticksA + 1
        if ticksA == 3 then w:killTimer(a) end
      end)
      w:setTimer(10, function()
        ticksB = ticksB + 1
        if ticksB == 2 then w:endDialog(0) end
        if ticksB >= 6 and ticksA == 3 and endedAt == 0 then
          endedAt = ticksB
          w:endDialog(2)
        end
      end)
      local result = w:showDialog()
      local registry = debug.getregistry()
      local timersLeft, windowsLeft = #registry.__timer, #registry.__window
      -- A second dialog's ticks show that the first one's timers are gone.
      local second, secondTicks = createWindow('mainframe.xml'), 0
      second:setTimer(10, function()
        secondTicks = secondTicks + 1
        if secondTicks == 5 then second:endDialog(1) end
      end)
      second:showDialog(w)
      return result, ticksA, ticksB == endedAt, timersLeft, windowsLeft,
        select('#', w:getPosition()), select('#', w:setTimer(10, print)), w:getChild(1000) == nil,
        page:getName(), select('#', page:getText()), select('#', page:setVisible(false))
    )lua"),
              (Strings{"2", "3", "true", "0", "0", "0", "0", "true", "nil", "0", "0"}));
}

// Fifty units above: at 192 DPI a hundred pixels, for the doubled window.
// Positions on the screen stay the system's pixels either way.
TEST_F(ScriptWindowTest, CenterScreenPutsTheWindowFiftyUnitsAboveTheCentre)
{
    WindowImpl* window = openWindow();
    ASSERT_TRUE(window);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const Strings centred = {std::to_string((screenWidth - 645) / 2), std::to_string((screenHeight - 400 - 100) / 2)};
    EXPECT_EQ(run("w:centerScreen() return w:getPosition()"), centred);
    if (screenWidth == 1920 && screenHeight == 1080) {
        EXPECT_EQ(centred, (Strings{"637", "290"}));
    }
    RECT rect{};
    GetWindowRect(window->hwnd(), &rect);
    EXPECT_EQ(rect.right - rect.left, 645);
    EXPECT_EQ(rect.bottom - rect.top, 400);
    EXPECT_EQ(run("w:setPosition(30, -40) return w:getPosition()"), (Strings{"30", "-40"}));

    RECT suggested = rect;
    SendMessageW(window->hwnd(), WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    GetWindowRect(window->hwnd(), &rect);
    ASSERT_EQ(rect.right - rect.left, 1290);
    ASSERT_EQ(rect.bottom - rect.top, 800);
    EXPECT_EQ(run("w:centerScreen() return w:getPosition()"),
              (Strings{std::to_string((screenWidth - 1290) / 2), std::to_string((screenHeight - 800 - 200) / 2)}));
    EXPECT_EQ(run("w:setPosition(30, -40) return w:getPosition()"), (Strings{"30", "-40"}));
}

TEST_F(ScriptWindowTest, TitleShowCommandAndMessageBoxesReachTheNativeWindow)
{
    WindowImpl* window = openWindow();
    ASSERT_TRUE(window);
    MessageBoxHook boxes(IDNO);
    EXPECT_EQ(run("w:setTitle('Vidora 安装') return w:showMessageBox('继续吗？', '提示', 4)"), Strings{"7"});
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, L"提示");
    EXPECT_EQ(boxes.boxes()[0].text, L"继续吗？");
    EXPECT_EQ(boxes.boxes()[0].type, UINT(MB_YESNO));
    wchar_t title[32]{};
    GetWindowTextW(window->hwnd(), title, 32);
    EXPECT_STREQ(title, L"Vidora 安装");
    ASSERT_EQ(run("w:showWindow(0)"), Strings{});
    EXPECT_FALSE(IsWindowVisible(window->hwnd()));
}

// The centre of `window` on the screen, or (-1, -1) once it is gone.
POINT centreOf(HWND window)
{
    RECT rect{};
    if (!GetWindowRect(window, &rect))
        return {-1, -1};
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

bool sameCentre(POINT a, POINT b)
{
    return std::abs(a.x - b.x) <= 2 && std::abs(a.y - b.y) <= 2;
}

// A box comes up over its window, and a second box shown by a timer inside
// the first one's loop comes up over the window where it has moved since;
// the first box, dragged away meanwhile, stays where it was dragged when it
// is active again. Both answers reach the script.
TEST_F(ScriptWindowTest, OwnedBoxesComeUpOverTheWindowAlsoWhenOneOpensInsideAnother)
{
    WindowImpl* window = openWindow();
    ASSERT_TRUE(window);
    const HWND owner = window->hwnd();
    constexpr POINT kMovedWindow{150, 120};
    constexpr POINT kDraggedBox{20, 20};
    POINT outerAt{}, innerAt{}, ownerAt{}, movedOwnerAt{}, outerAfter{};
    bool foreground = false;
    std::thread watcher([&] {
        const auto boxNamed = [](const wchar_t* caption) {
            HWND box = nullptr;
            TestSupport::pumpUntil([&] { return (box = FindWindowW(L"#32770", caption)) && IsWindowVisible(box); });
            return box;
        };
        const HWND outer = boxNamed(L"A");
        outerAt = centreOf(outer);
        ownerAt = centreOf(owner);
        SetWindowPos(outer, nullptr, kDraggedBox.x, kDraggedBox.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        const POINT draggedAt = centreOf(outer);
        // The script's timer waits for the window to be here.
        SetWindowPos(owner, nullptr, kMovedWindow.x, kMovedWindow.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        const HWND inner = boxNamed(L"B");
        innerAt = centreOf(inner);
        movedOwnerAt = centreOf(owner);
        PostMessageW(inner, WM_COMMAND, IDOK, 0);
        TestSupport::pumpUntil([&] { return !IsWindow(inner); });
        // As a click on it would: the first box comes to the front again.
        SetForegroundWindow(outer);
        foreground = TestSupport::pumpUntil([&] { return GetForegroundWindow() == outer; });
        outerAfter = centreOf(outer);
        outerAfter = {outerAfter.x - draggedAt.x, outerAfter.y - draggedAt.y};
        PostMessageW(outer, WM_COMMAND, IDCANCEL, 0);
    });
    const Strings answers = run(R"lua(
      local inner
      w:setTimer(10, function()
        local x, y = w:getPosition()
        if x == 150 and y == 120 and not inner then
          inner = 0
          inner = w:showMessageBox('inner', 'B', 0)
        end
      end)
      return w:showMessageBox('outer', 'A', 1), inner
    )lua");
    watcher.join();
    EXPECT_EQ(answers, (Strings{std::to_string(IDCANCEL), std::to_string(IDOK)}));
    EXPECT_TRUE(sameCentre(outerAt, ownerAt));
    EXPECT_TRUE(sameCentre(innerAt, movedOwnerAt));
    EXPECT_TRUE(foreground);
    EXPECT_EQ(outerAfter.x, 0);
    EXPECT_EQ(outerAfter.y, 0);
}

class WorkerNotificationTest : public ScriptWindowFixture {
protected:
    void SetUp() override
    {
        ScriptWindowFixture::SetUp();
        ASSERT_TRUE(NvService::RunableService::start());
    }
    void TearDown() override
    {
        NvService::RunableService::stop();
        ScriptWindowFixture::TearDown();
    }

    // Sends `text` from a worker thread while this thread pumps.
    int32_t notifyFromWorker(const std::string& text)
    {
        int32_t answer = -1;
        std::thread worker([&] { answer = LuaWork::NotifyRunable::send(text); });
        const bool answered = TestSupport::pumpUntil([&] { return answer != -1; });
        worker.join();
        EXPECT_TRUE(answered);
        return answer;
    }
};

TEST_F(WorkerNotificationTest, TheHandlerAnswersAndWithoutOneTheAnswerIsZero)
{
    WindowImpl* window = openWindow();
    ASSERT_TRUE(window);
    const std::string message = "{code = 4, text = '正在安装'}";
    EXPECT_EQ(notifyFromWorker(message), 0) << "no handler";

    ASSERT_EQ(run(R"lua(
      calls = 0
      local function answer(text) calls = calls + 1 received = text return 7 end
      w:setMessageHandler(answer)
      w:setMessageHandler(answer)
    )lua"),
              Strings{});
    EXPECT_EQ(notifyFromWorker(message), 7);
    EXPECT_EQ(run("return received, calls"), (Strings{message, "1"}));

    ASSERT_EQ(run("w:setMessageHandler(function() return 'no number' end)"), Strings{});
    EXPECT_EQ(notifyFromWorker(message), 0) << "a non-number answers 0";

    DestroyWindow(window->hwnd());
    EXPECT_EQ(notifyFromWorker(message), 0) << "a destroyed window hears nothing";
}

} // namespace
