// Dragging the setup window by its title bar with the real mouse: the
// window and its shadow frame follow; the press goes on to the ancestors
// once the move has ended.

#include "tests/controls/LabelWindowFixture.h"

#include "ui/window/ProxyWindow.h"
#include "ui/window/ShadowedWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class TitleBarTest : public LabelWindowFixture {};

// True when `thread` runs the system's move loop.
bool inMoveLoop(DWORD thread)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    return GetGUIThreadInfo(thread, &info) && (info.flags & GUI_INMOVESIZE) != 0;
}

bool windowIsAt(HWND hwnd, const RECT& start, POINT offset)
{
    RECT now{};
    return GetWindowRect(hwnd, &now) && now.left == start.left + offset.x && now.top == start.top + offset.y;
}

TEST_F(TitleBarTest, DraggingTheTitleBarMovesTheWindowAndItsShadow)
{
    ASSERT_TRUE(useInstallerSkin());
    ShadowedWindow* window = open(std::make_unique<ShadowedWindow>(L"mainframe.xml"), nullptr, {100, 100});
    ASSERT_TRUE(window && window->proxy());
    Control* root = window->root();
    events.watch(*root, "root", {EventId::LButtonDown});
    const RECT before = windowRectOf(window->hwnd());
    const POINT grip{before.left + 300, before.top + 20};
    constexpr POINT kDrag{60, 40};

    // The move loop runs inside the press on this thread, so the mouse is
    // driven from another one.
    const DWORD uiThread = GetCurrentThreadId();
    std::atomic<bool> released = false;
    std::atomic<bool> sawMoveLoop = false;
    std::atomic<int> stepsDone = 0;
    std::thread hand([&] {
        const POINT offsets[] = {{kDrag.x / 2, kDrag.y / 2}, kDrag};
        if (RealInput::moveTo(grip)) {
            RealInput::leftDown();
            sawMoveLoop = TestSupport::pumpUntil([&] { return inMoveLoop(uiThread); });
            // Each step waits for the loop to have moved the window: a release
            // queued behind a move it has not read yet ends the loop short, and
            // the loop now and then misses the first move after it starts, so
            // the hand rests there, nudging, until the window follows.
            for (POINT offset : offsets)
                if (RealInput::restUntil({grip.x + offset.x, grip.y + offset.y},
                                         [&] { return windowIsAt(window->hwnd(), before, offset); }))
                    ++stepsDone;
            RealInput::leftUp();
        }
        released = true;
    });
    const bool ended = TestSupport::pumpUntil([&] { return released.load(); }, 40000);
    const bool moved = TestSupport::pumpUntil([&] { return windowIsAt(window->hwnd(), before, kDrag); });
    hand.join();
    const RECT now = windowRectOf(window->hwnd());
    ASSERT_TRUE(ended && sawMoveLoop && stepsDone == 2 && moved)
        << "released " << ended << ", move loop seen " << sawMoveLoop << ", mouse steps " << stepsDone
        << ", window at " << now.left << "," << now.top << " from " << before.left << "," << before.top;
    EXPECT_TRUE(events.waitFor("root LButtonDown bubble")) << "the press goes on after the move";

    const RECT frame = windowRectOf(window->proxy()->hwnd());
    const RECT after = windowRectOf(window->hwnd());
    EXPECT_EQ(frame.left, after.left - ShadowedWindow::kShadowExtent.left);
    EXPECT_EQ(frame.top, after.top - ShadowedWindow::kShadowExtent.top);
    EXPECT_EQ(frame.right, after.right + ShadowedWindow::kShadowExtent.right);
    EXPECT_EQ(frame.bottom, after.bottom + ShadowedWindow::kShadowExtent.bottom);
}

} // namespace
