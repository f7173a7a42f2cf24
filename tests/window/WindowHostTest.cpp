// The window host: sizing, the modal loop, the invalid area of layered
// windows, timers, the caret and tooltips, on real windows.

#include "tests/window/WindowFixture.h"

#include "ui/EventId.h"
#include "markup/graphics/OffscreenSurface.h"
#include "tests/window/StepTimer.h"
#include "ui/Timer.h"
#include "ui/window/WindowHandles.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The tests use raw pointers from open(), which gives up ownership once the window exists.
// Teardown works from the recorded handles and skips those no longer valid, so a test may destroy
// its own windows early.
class WindowHostTest : public WindowFixture {};

// Copies the span, so that a whole dirty list can be compared in one expectation, order and count
// included.
std::vector<RECT> listOf(std::span<const RECT> rects)
{
    return {rects.begin(), rects.end()};
}

// Both windows are created with width and height 0, so the measured size can only come from the
// control tree: 800 by 600 from the attribute, or 645 by 400 from the page inside.
TEST_F(WindowHostTest, WindowTakesItsSizeFromInitSizeOrTheLayoutAndKeepsARoundedShape)
{
    struct Case {
        const char* what;
        bool initSize;
        SIZE expected;
    };
    for (const Case& test : {Case{"initSize wins over the content", true, {800, 600}},
                             Case{"the content's size without initSize", false, {645, 400}}}) {
        SCOPED_TRACE(test.what);
        auto root = std::make_unique<Grid>();
        if (test.initSize)
            root->setSizeAttr(AttrKeys::initSize, 800, 600);
        root->setSizeAttr(AttrKeys::roundCorner, 5, 5);
        auto page = std::make_unique<Control>();
        page->setIntAttr(AttrKeys::width, 645);
        page->setIntAttr(AttrKeys::height, 400);
        root->addChild(std::move(page));
        WindowImpl* window = open(std::make_unique<WindowImpl>(), std::move(root), {50, 50}, false);
        ASSERT_TRUE(window);
        const RECT area = windowRectOf(window->hwnd());
        EXPECT_EQ(area.right - area.left, test.expected.cx);
        EXPECT_EQ(area.bottom - area.top, test.expected.cy);
        EXPECT_EQ(area.left, 50);

        // GetWindowRgn copies into a region that must already exist, hence the empty one.
        // COMPLEXREGION is what rounded corners give; a plain rectangle would be reported as
        // SIMPLEREGION.
        UniqueGdiObject region(CreateRectRgn(0, 0, 0, 0));
        ASSERT_EQ(GetWindowRgn(window->hwnd(), static_cast<HRGN>(region.get())), COMPLEXREGION);
        SetWindowPos(window->hwnd(), nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT box;
        // The region read earlier was a copy, so it has to be fetched again after the resize. Its
        // coordinates start at the window's own corner, which makes the right edge equal to the
        // new width of 300.
        GetWindowRgn(window->hwnd(), static_cast<HRGN>(region.get()));
        GetRgnBox(static_cast<HRGN>(region.get()), &box);
        EXPECT_EQ(box.right, 300) << "the shape follows every resize";
        DestroyWindow(window->hwnd());
    }
}

// Notes, on this thread, every message that reaches `target`: those taken
// from its queue (input and posted ones, also those the modal loop then
// drops) and those sent to it.
class MessageWatch {
public:
    // A message and its first parameter (the command alone for WM_SYSCOMMAND).
    using Message = std::pair<UINT, WPARAM>;

    // The instance is registered before the hooks are set, so their first call already finds it.
    // Both hooks are limited to the current thread, which is why no module handle is passed. Only
    // one watch can be active at a time, because a second would take over `s_active`.
    explicit MessageWatch(HWND target) : m_target(target)
    {
        s_active = this;
        m_taken.reset(SetWindowsHookExW(WH_GETMESSAGE, &MessageWatch::onTaken, nullptr, GetCurrentThreadId()));
        m_sent.reset(SetWindowsHookExW(WH_CALLWNDPROC, &MessageWatch::onSent, nullptr, GetCurrentThreadId()));
    }
    // The body runs before the members are destroyed, so a hook call arriving in between finds no
    // watch and notes nothing.
    ~MessageWatch() { s_active = nullptr; }
    MessageWatch(const MessageWatch&) = delete;
    MessageWatch& operator=(const MessageWatch&) = delete;

    bool hooked() const { return m_taken && m_sent; }
    // Whether `message` arrived, and whether `later` arrived with or after `earlier`.
    bool saw(Message message) const { return std::ranges::find(m_seen, message) != m_seen.end(); }
    // The search for `later` starts at the first `earlier`, so an occurrence before it does not
    // count: B, A, B satisfies (A, B), while B, A does not. The modal test needs this, as it sends
    // SC_CLOSE itself before Alt+F4 produces another.
    bool sawInOrder(Message earlier, Message later) const
    {
        const auto first = std::ranges::find(m_seen, earlier);
        return first != m_seen.end() && std::find(first, m_seen.end(), later) != m_seen.end();
    }

private:
    void note(HWND hwnd, UINT message, WPARAM wParam)
    {
        // Windows uses the low four bits of a WM_SYSCOMMAND parameter internally, so they are
        // masked off before comparing: 0xF063 becomes 0xF060, which is SC_CLOSE.
        if (hwnd == m_target)
            m_seen.emplace_back(message, message == WM_SYSCOMMAND ? wParam & 0xFFF0 : wParam);
    }
    static LRESULT CALLBACK onTaken(int code, WPARAM wParam, LPARAM lParam)
    {
        // This hook also runs when a message is merely peeked at and left in the queue. Counting
        // removals alone keeps such a message from being noted twice.
        if (code == HC_ACTION && wParam == PM_REMOVE && s_active) {
            const MSG& message = *reinterpret_cast<const MSG*>(lParam);
            s_active->note(message.hwnd, message.message, message.wParam);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    // Called before the window procedure gets the message, so a sent message is noted even if
    // handling it destroys the window.
    static LRESULT CALLBACK onSent(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HC_ACTION && s_active) {
            const CWPSTRUCT& message = *reinterpret_cast<const CWPSTRUCT*>(lParam);
            s_active->note(message.hwnd, message.message, message.wParam);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    // Hook procedures receive no user data, so the static pointer is their way back to the
    // instance.
    static inline MessageWatch* s_active = nullptr;
    HWND m_target;
    std::vector<Message> m_seen;
    // Both hooks are declared after `m_seen` and therefore destroyed before the list they fill.
    UniqueHook m_taken;
    UniqueHook m_sent;
};

// Moved to a screen of 144 DPI, the window takes the layout's size at that
// DPI and lays its controls out again: markup sizes are 96-DPI units.
TEST_F(WindowHostTest, DpiChangeScalesTheWindowAndTheLayout)
{
    auto root = makeRoot(300, 200);
    Control& child = place(*root, {10, 20, 60, 40});
    WindowImpl* window = open(std::make_unique<WindowImpl>(), std::move(root), {100, 100});
    ASSERT_TRUE(window);
    ASSERT_EQ(window->dpi(), 96) << "the test program is not DPI-aware";
    EXPECT_EQ(child.rect().left, 10);

    // 144 / 96 is 1.5, so 300 by 200 becomes 450 by 300, the size of this rectangle too, and the
    // child's {10, 20, 60, 40} becomes {15, 30, 90, 60}.
    RECT suggested{100, 100, 550, 400};
    SendMessageW(window->hwnd(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(window->dpi(), 144);
    const RECT client = window->clientRect();
    EXPECT_EQ(client.right, 450);
    EXPECT_EQ(client.bottom, 300);
    const RECT area = child.rect();
    EXPECT_EQ(area.left, 15);
    EXPECT_EQ(area.top, 30);
    EXPECT_EQ(area.right, 90);
    EXPECT_EQ(area.bottom, 60);
    EXPECT_EQ(windowRectOf(window->hwnd()).left, 100) << "at the suggested place";

    // The rectangle is still 450 wide, yet the client area must return to 300: the size comes from
    // the layout at the new DPI, not from the suggestion.
    SendMessageW(window->hwnd(), WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(window->clientRect().right, 300);
    EXPECT_EQ(child.rect().right, 60);
}

// showDialog blocks, so the test acts from StepTimer steps that run while the modal loop pumps
// messages. The first step makes four close requests, the second types Alt+F4 and then 'Z', whose
// release ends the loop with 3. The watch shows that Alt+F4 really arrived, and the press count
// that each request became one click on the cancel button.
TEST_F(WindowHostTest, ModalLoopTurnsCloseRequestsIntoTheCancelButtonAndEndsOnlyThroughEndDialog)
{
    WindowImpl* owner = open(std::make_unique<WindowImpl>(), makeRoot(200, 100), {600, 400});
    ASSERT_TRUE(owner);
    auto root = makeRoot(300, 200);
    Control& field = place(*root, {10, 10, 50, 50});
    field.setFlag(ControlFlag::Focusable, true);
    Control& cancel = place(*root, {60, 10, 90, 40});
    cancel.setIntAttr(AttrKeys::cancel, 1);
    int cancelPresses = 0;
    events.act(cancel, EventId::Click, [&](Event&) { ++cancelPresses; });
    WindowImpl* dialog = open(std::make_unique<WindowImpl>(), std::move(root), {100, 100}, false);
    ASSERT_TRUE(dialog);
    const HWND hwnd = dialog->hwnd();
    MessageWatch watch(hwnd);
    ASSERT_TRUE(watch.hooked());
    // On the release, so that the loop ends with no keystroke of the test
    // left unread in the queue.
    int pressesBeforeZ = -1;
    events.act(field, EventId::KeyUp, [&](Event& event) {
        if (event.wParam == 'Z') {
            // Read before endDialog, so nothing that ending the loop sets off can change the
            // count. A value still at -1 means the 'Z' never arrived.
            pressesBeforeZ = cancelPresses;
            dialog->endDialog(3);
        }
    });

    // Keystrokes go to the foreground window, whoever's it is: the dialog
    // takes it back should another program have taken it, and has it when
    // they are sent. They are queued in order, so 'Z' comes after Alt+F4.
    auto dialogInFront = [&] {
        // StepTimer polls this condition, so a refused SetForegroundWindow is simply tried again
        // on the next tick. The result is read back rather than assumed.
        if (GetForegroundWindow() != hwnd)
            SetForegroundWindow(hwnd);
        return GetForegroundWindow() == hwnd;
    };
    bool ownerDisabled = false;
    StepTimer steps;
    steps.then([&] { return IsWindowVisible(hwnd) != FALSE; }, [&] {
        ownerDisabled = !IsWindowEnabled(owner->hwnd());
        // Posted requests wait in the queue until the step has returned, while sent ones are
        // handled inside the call, so both ways into the window are covered.
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
        SendMessageW(hwnd, WM_CLOSE, 0, 0);
        PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        // Zero must not end the loop. If it did, showDialog would return before the second step
        // and the result could not be 3.
        dialog->endDialog(0);
    });
    steps.then(dialogInFront, [&] {
        // The handler that ends the loop sits on `field`, so the focus has to be there before any
        // key is sent. Alt is released before 'Z', which would otherwise arrive as a system key.
        dialog->setFocus(&field);
        RealInput::keyDown(VK_MENU);
        RealInput::key(VK_F4);
        RealInput::keyUp(VK_MENU);
        RealInput::key('Z');
    });
    // Has to differ from 3, the expected result, and from zero, which leaves the loop running.
    constexpr int kGaveUp = -1;
    steps.giveUpAfter(15000, [&] { dialog->endDialog(kGaveUp); });
    // Starting runs the handler at once, but the dialog is still hidden, so no step runs until
    // showDialog has shown it.
    steps.start();
    const int result = dialog->showDialog(owner->hwnd());
    // The give-up action is still pending and refers to the dialog, so the timer must not tick
    // again once the dialog is gone.
    steps.stop();

    ASSERT_NE(result, kGaveUp) << "the dialog never had the foreground, or the keystrokes went elsewhere";
    EXPECT_EQ(result, 3);
    const MessageWatch::Message altF4{WM_SYSKEYDOWN, VK_F4};
    EXPECT_TRUE(watch.saw(altF4)) << "Alt+F4 reached the dialog";
    EXPECT_TRUE(watch.sawInOrder(altF4, {WM_SYSCOMMAND, SC_CLOSE})) << "and asked it to close";
    // Four requests of the test, then Alt+F4: each pressed the cancel button,
    // none closed the window.
    EXPECT_EQ(pressesBeforeZ, 5);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_TRUE(IsWindowEnabled(owner->hwnd()));
    EXPECT_EQ(GetActiveWindow(), owner->hwnd());
}

// The loop has to return 0, not the quit code, and put WM_QUIT back with its code of 7 intact.
TEST_F(WindowHostTest, QuitMessageEndsTheModalLoopWithZeroAndIsLeftForTheOuterLoop)
{
    WindowImpl* dialog = open(std::make_unique<WindowImpl>(), makeRoot(300, 200), {100, 100}, false);
    ASSERT_TRUE(dialog);
    const HWND hwnd = dialog->hwnd();
    StepTimer steps;
    steps.then([&] { return IsWindowVisible(hwnd) != FALSE; }, [] { PostQuitMessage(7); });
    steps.start();
    EXPECT_EQ(dialog->showDialog(nullptr), 0);
    steps.stop();
    EXPECT_FALSE(IsWindow(hwnd));
    MSG quit;
    // Taking the message out also keeps it from ending the message loop of a later test.
    ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, 7u);
}

TEST_F(WindowHostTest, ModalLoopReturnsWhenItsWindowIsDestroyedFromUnderIt)
{
    WindowImpl* owner = open(std::make_unique<WindowImpl>(), makeRoot(200, 100), {600, 400});
    ASSERT_TRUE(owner);
    // Created by hand because open() passes no owner. The handle is not recorded for teardown, as
    // the window goes when its owner does.
    auto owned = std::make_unique<WindowImpl>();
    owned->setRoot(makeRoot(300, 200));
    ASSERT_TRUE(owned->create(0, WS_POPUP, 100, 100, 0, 0, owner->hwnd()));
    WindowImpl* dialog = owned.release();
    const HWND hwnd = dialog->hwnd();
    // Destroying the owner takes its owned dialog with it.
    StepTimer steps;
    steps.then([&] { return IsWindowVisible(hwnd) != FALSE; }, [&] {
        dialog->endDialog(0);
        DestroyWindow(owner->hwnd());
    });
    // Should the dialog survive, end it rather than wait forever.
    steps.then([] { return true; }, [&] {
        // This step's condition is already true, so it runs in the same timer pass, right after
        // the owner is destroyed. The handle is tested before the pointer is used, and a result of
        // 9 would fail the expectation of 0.
        if (IsWindow(hwnd))
            dialog->endDialog(9);
    });
    steps.start();
    EXPECT_EQ(dialog->showDialog(owner->hwnd()), 0);
    steps.stop();
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WindowHostTest, LayeredWindowMergesContainsAndCapsItsDirtyRectangles)
{
    auto window = std::make_unique<WindowImpl>();
    window->setLayered(true);
    WindowImpl* layered = open(std::move(window), makeRoot(300, 200, L"#ff0000"), {100, 100}, false);
    ASSERT_TRUE(layered);
    // The rectangle of the first paint has to be gone before the test adds its own, or the lists
    // below would not start from empty.
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return layered->dirtyRects().empty(); }))
        << "the first paint, requested at creation, runs";
    painter.clips.clear();

    layered->invalidateRect({0, 0, 10, 10});
    // Shares the edge y = 10 and the same left and right sides with the first rectangle, so the
    // two join exactly into {0, 0, 10, 20}.
    layered->invalidateRect({0, 10, 10, 20});
    EXPECT_EQ(listOf(layered->dirtyRects()), (std::vector<RECT>{{0, 0, 10, 20}}));
    layered->invalidateRect({2, 2, 5, 5});
    EXPECT_EQ(listOf(layered->dirtyRects()), (std::vector<RECT>{{0, 0, 10, 20}}));
    layered->invalidateRect({0, 0, 10, 30});
    EXPECT_EQ(listOf(layered->dirtyRects()), (std::vector<RECT>{{0, 0, 10, 30}})) << "a larger one replaces it";

    std::vector<RECT> first20{{0, 0, 10, 30}};
    // Nineteen squares of 5 by 5, placed 12 apart from x = 20 to x = 241. The gaps of 7 keep them
    // from merging, so with the rectangle already dirty the list holds exactly 20.
    for (int i = 0; i < 19; ++i)
        first20.push_back({20 + i * 12, 50, 25 + i * 12, 55});
    for (size_t i = 1; i < first20.size(); ++i)
        layered->invalidateRect(first20[i]);
    EXPECT_EQ(listOf(layered->dirtyRects()), first20);
    EXPECT_TRUE(painter.clips.empty()) << "nothing painted before a flush";

    // One more than the list takes: the 20 waiting are painted first, and this one then starts a
    // new list alone.
    layered->invalidateRect({0, 100, 5, 105});
    EXPECT_EQ(listOf(layered->dirtyRects()), (std::vector<RECT>{{0, 100, 5, 105}}));
    EXPECT_EQ(painter.clips, first20) << "the 21st flushed the first 20, each painted once";

    layered->flush();
    painter.clips.clear();
    layered->flush();
    EXPECT_TRUE(painter.clips.empty()) << "nothing dirty, nothing painted";
}

TEST_F(WindowHostTest, PrintClientPaintsTheTreeIntoTheGivenContextOnlyWhenAskedForTheClientArea)
{
    auto root = makeRoot(300, 200, L"#ff0000");
    place(*root, {10, 10, 20, 20}, L"#0000ff");
    WindowImpl* window = open(std::make_unique<WindowImpl>(), std::move(root), {100, 100}, false);
    ASSERT_TRUE(window);
    OffscreenSurface target;
    ASSERT_TRUE(target.ensure(300, 200));

    SendMessageW(window->hwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(target.dc()), PRF_NONCLIENT);
    // GDI may batch its drawing, so it is flushed before the surface's memory is read directly.
    GdiFlush();
    EXPECT_EQ(target.pixels()[0], 0u) << "no client area asked for, nothing painted";

    SendMessageW(window->hwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(target.dc()), PRF_CLIENT);
    GdiFlush();
    EXPECT_EQ(target.pixels()[0], 0xFFFF0000u);
    // Pixels are indexed as row times width plus column. Row 15, column 15 lies inside the child
    // at {10, 10, 20, 20}, while pixel 0 above shows the root.
    EXPECT_EQ(target.pixels()[15 * 300 + 15], 0xFF0000FFu);
}

class CountingTimer : public Timer {
public:
    explicit CountingTimer(UINT interval) : Timer(interval) {}
    void onTimer() override { ++ticks; }
    int ticks = 0;
};

TEST_F(WindowHostTest, TimerTicksAtOnceOnStartAndStopsHarmlesslyTwice)
{
    CountingTimer timer(10);
    timer.start();
    EXPECT_TRUE(timer.active());
    EXPECT_EQ(timer.ticks, 1) << "the handler runs at once";
    timer.start();
    EXPECT_EQ(timer.ticks, 1) << "starting a running timer does nothing";
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return timer.ticks >= 3; }));

    timer.stop();
    timer.stop();
    EXPECT_FALSE(timer.active());
    const int stoppedAt = timer.ticks;
    // A second timer of the same interval shows time passing.
    CountingTimer witness(10);
    // The first tick comes from start() itself, so five ticks mean four intervals have passed, in
    // which a timer still running would have ticked.
    witness.start();
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return witness.ticks >= 5; }));
    EXPECT_EQ(timer.ticks, stoppedAt);

    timer.start();
    EXPECT_EQ(timer.ticks, stoppedAt + 1);
}

TEST_F(WindowHostTest, CaretGoesDarkAtOnceThenBlinksIntoTheWindow)
{
    WindowImpl* window = open(std::make_unique<WindowImpl>(), makeRoot(300, 200), {100, 100});
    ASSERT_TRUE(window);
    const HDC screen = GetDC(nullptr);
    // Reads the screen rather than the window, so it sees what is really displayed. The 100s are
    // the window's position.
    auto pixelAt = [&](int x, int y) { return GetPixel(screen, 100 + x, 100 + y) & 0xFFFFFF; };
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return pixelAt(50, 45) == 0xFFFFFF; }));

    // A caret of 1 by 16 at (50, 40) covers column 50 from row 40 to 55, so (50, 45) lies on it
    // and (51, 45) just beside it.
    window->setCaretSize(1, 16);
    window->showCaret(50, 40);
    EXPECT_TRUE(window->caretBlinking());
    EXPECT_FALSE(window->caretVisible()) << "the first blink runs at once";
    EXPECT_TRUE(TestSupport::pumpUntil([&] { return pixelAt(50, 45) == WindowImpl::kCaretColour; }));
    EXPECT_EQ(pixelAt(51, 45), 0xFFFFFFu);

    window->hideCaret();
    EXPECT_FALSE(window->caretBlinking());
    EXPECT_TRUE(TestSupport::pumpUntil([&] { return pixelAt(50, 45) == 0xFFFFFF; }));
    ReleaseDC(nullptr, screen);
}

TEST_F(WindowHostTest, TooltipAppearsBelowTheRestingCursorAndStaysOnTheScreen)
{
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const std::wstring text = L"0123456789";
    struct Case {
        const char* what;
        POINT cursor;
        int expectedLeft;
    };
    // The tip is 10 * 14 + 2 = 142 wide. From 250 before the right edge it fits and starts at the
    // cursor; from 40 before the edge it would run over, so it is moved left to end at the edge.
    const Case cases[] = {
        {"room to the right", {screenWidth - 250, 140}, screenWidth - 250},
        {"near the right edge", {screenWidth - 40, 140}, screenWidth - int(text.size()) * 14 - 2},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        auto root = makeRoot(280, 100);
        Control& tipped = place(*root, {0, 0, 280, 100});
        tipped.setTextAttr(AttrKeys::tooltip, text);
        // Spans the last 280 pixels of the screen's width and rows 100 to 200, so both cursor
        // positions lie over the control with the tooltip.
        WindowImpl* window = open(std::make_unique<WindowImpl>(), std::move(root), {screenWidth - 280, 100});
        ASSERT_TRUE(window);
        ASSERT_TRUE(RealInput::restUntil(test.cursor, [&] { return IsWindowVisible(window->tooltipWindow()) != FALSE; }));
        const RECT tip = windowRectOf(window->tooltipWindow());
        // The tip's frame sits one pixel outside the point it is tracked at.
        EXPECT_NEAR(tip.left, test.expectedLeft, 1);
        EXPECT_NEAR(tip.top, test.cursor.y + 19, 1);
        RealInput::moveTo(kAway);
        ASSERT_TRUE(TestSupport::pumpUntil([&] { return !IsWindowVisible(window->tooltipWindow()); }))
            << "leaving the window hides it";
        DestroyWindow(window->hwnd());
    }
}

} // namespace
