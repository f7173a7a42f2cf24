// Mouse and keyboard input, fed through the system's input queue, and the
// control events the window turns it into.

#include "tests/window/WindowFixture.h"

#include "ui/EventId.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

class InputRoutingTest : public WindowFixture {
protected:
    // Where openWith() puts each window. screen() adds just this offset, so client {60, 35}
    // becomes screen {160, 135}; move the windows through this constant and the mouse targets
    // follow.
    static constexpr POINT kWindowAt{100, 100};

    WindowImpl* openWith(std::unique_ptr<Control> root)
    {
        return open(std::make_unique<WindowImpl>(), std::move(root), kWindowAt);
    }

    // Screen point of a client point.
    static POINT screen(POINT client) { return {client.x + kWindowAt.x, client.y + kWindowAt.y}; }

    // Counts exact matches of the whole entry. Tests use it to wait for a second occurrence, since
    // waitFor() is already satisfied by the first one.
    size_t count(const std::string& entry) const
    {
        return size_t(std::count(events.entries.begin(), events.entries.end(), entry));
    }
};

TEST_F(InputRoutingTest, PressDragOutsideAndReleaseKeepTheButtonCapturedWhileHoverFollowsTheMouse)
{
    auto root = makeRoot(300, 200);
    Control& button = place(*root, {20, 20, 100, 50});
    button.setFlag(ControlFlag::CaptureOnPress | ControlFlag::RepaintOnMouse, true);
    events.watch(button, "button",
                 {EventId::MouseEnter, EventId::MouseLeave, EventId::MouseMove, EventId::PrevLButtonDown,
                  EventId::LButtonDown, EventId::PrevLButtonUp, EventId::LButtonUp, EventId::GotCapture,
                  EventId::LostCapture});
    WindowImpl* window = openWith(std::move(root));
    ASSERT_TRUE(window);

    RealInput::moveTo(screen({60, 35}));
    ASSERT_TRUE(events.waitFor("button MouseEnter direct"));
    // Remembers where the press begins, so that the entering and hovering before it stay out of
    // the comparison below.
    const size_t pressedAt = events.entries.size();
    RealInput::leftDown();
    ASSERT_TRUE(events.waitFor("button LButtonDown bubble"));
    EXPECT_EQ(window->captureControl(), &button);
    EXPECT_TRUE(button.hasFlag(ControlFlag::Captured));
    // Moves queued together merge into one message: wait for each.
    RealInput::moveTo(screen({64, 38}));
    ASSERT_TRUE(events.waitFor("button MouseMove direct"));
    // Still inside the 300 by 200 client area but off the button, so hover is lost while the
    // capture stays.
    RealInput::moveTo(screen({150, 150}));
    ASSERT_TRUE(events.waitFor("button MouseLeave direct"));
    // A screen point beyond the window, which ends at {400, 300}. Without the capture neither this
    // move nor the release would reach the button.
    RealInput::moveTo({700, 600});
    RealInput::leftUp();
    ASSERT_TRUE(events.waitFor("button LostCapture direct"));

    // Under capture the moves and the release arrive as "direct" instead of "bubble". How many
    // move messages come is up to the system, so runs are collapsed: the last MouseMove entry
    // stands for the moves at both outside points.
    EXPECT_EQ(events.collapsed(pressedAt),
              (Names{"button PrevLButtonDown preview", "button GotCapture direct", "button LButtonDown bubble",
                     "button MouseMove direct", "button MouseLeave direct", "button MouseMove direct",
                     "button LButtonUp direct", "button LostCapture direct"}));
    // Counted in the raw entries, because collapsed() would show two LostCapture entries in a row
    // as one.
    EXPECT_EQ(count("button LostCapture direct"), 1u);
    EXPECT_EQ(window->captureControl(), nullptr);
    EXPECT_FALSE(button.hasFlag(ControlFlag::Captured | ControlFlag::Hover));
}

TEST_F(InputRoutingTest, HoverEntersRootFirstAndChangesOnlyWhereTheChainsDiffer)
{
    auto root = makeRoot(300, 200);
    auto& panel = place<Grid>(*root, {10, 10, 210, 110});
    Control& first = place(panel, {10, 10, 60, 60});
    Control& second = place(panel, {100, 10, 150, 60});
    const std::initializer_list<int32_t> hoverEvents{EventId::MouseEnter, EventId::MouseLeave};
    events.watch(*root, "root", hoverEvents);
    events.watch(panel, "panel", hoverEvents);
    events.watch(first, "first", hoverEvents);
    events.watch(second, "second", hoverEvents);
    // `root` is null once it has been moved into the window, so a plain pointer is kept for the
    // flag check at the end. The window is still open then.
    Control* rootControl = root.get();
    WindowImpl* window = openWith(std::move(root));
    ASSERT_TRUE(window);

    struct Move {
        const char* what;
        POINT client;
        Names expected;
    };
    // Each row starts where the row before left the mouse, so their order matters. Controls are
    // entered from the outermost inwards and left from the innermost outwards; those in both the
    // old and the new chain get nothing, as the panel and the root do in the sibling row.
    const Move moves[] = {
        {"from outside into a nested control", {45, 45}, {"root MouseEnter direct", "panel MouseEnter direct",
                                                          "first MouseEnter direct"}},
        {"to its sibling", {135, 45}, {"first MouseLeave direct", "second MouseEnter direct"}},
        {"to their parent", {190, 100}, {"second MouseLeave direct"}},
        {"out of the window", {400, 300}, {"panel MouseLeave direct", "root MouseLeave direct"}},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.what);
        events.clear();
        RealInput::moveTo(screen(move.client));
        // Waiting for the last expected entry means the earlier ones must be there too. The full
        // comparison then catches extra entries and a wrong order.
        ASSERT_TRUE(events.waitFor(move.expected.back())) << ::testing::PrintToString(events.entries);
        EXPECT_EQ(events.entries, move.expected);
    }
    EXPECT_EQ(window->hoverControl(), nullptr);
    EXPECT_FALSE(rootControl->hasFlag(ControlFlag::Hover));
}

TEST_F(InputRoutingTest, HoverFollowsTreesDeeperThanThirtyTwoLevels)
{
    auto root = makeRoot(300, 200);
    Panel* level = root.get();
    // Each level is two pixels narrower and lower than the one around it; the fortieth still
    // measures 219 by 119 and lies under the point used below. With the root the hover chain is 41
    // controls long.
    for (int depth = 1; depth <= 40; ++depth)
        level = &place<Grid>(*level, {1, 1, 300 - 2 * depth, 200 - 2 * depth});
    Control& innermost = *level;
    // Just the two ends of the chain are watched, so two entries are enough to show that enter and
    // leave ran its whole length in the right order.
    events.watch(innermost, "innermost", {EventId::MouseEnter, EventId::MouseLeave});
    events.watch(*root, "root", {EventId::MouseEnter, EventId::MouseLeave});
    WindowImpl* window = openWith(std::move(root));
    ASSERT_TRUE(window);

    RealInput::moveTo(screen({150, 100}));
    ASSERT_TRUE(events.waitFor("innermost MouseEnter direct"));
    EXPECT_EQ(events.entries, (Names{"root MouseEnter direct", "innermost MouseEnter direct"}));
    EXPECT_EQ(window->hoverControl(), &innermost);
    RealInput::moveTo(kAway);
    ASSERT_TRUE(events.waitFor("root MouseLeave direct"));
    // Skips the two MouseEnter entries compared above.
    EXPECT_EQ(events.collapsed(2), (Names{"innermost MouseLeave direct", "root MouseLeave direct"}));
    EXPECT_FALSE(innermost.hasFlag(ControlFlag::Hover));
}

TEST_F(InputRoutingTest, RemovingTheControlUnderAPressReleasesCaptureFocusAndHover)
{
    auto root = makeRoot(300, 200);
    auto& panel = place<Grid>(*root, {10, 10, 210, 110});
    Control& pressed = place(panel, {10, 10, 60, 60});
    // Both flags are needed: the press has to give the control the capture and the focus, so that
    // removing it has both to release.
    pressed.setFlag(ControlFlag::CaptureOnPress | ControlFlag::Focusable, true);
    events.watch(pressed, "pressed",
                 {EventId::LButtonDown, EventId::LostCapture, EventId::LostFocus, EventId::MouseLeave,
                  EventId::Detached});
    events.watch(panel, "panel", {EventId::MouseEnter, EventId::MouseLeave, EventId::MouseMove});
    WindowImpl* window = openWith(std::move(root));
    ASSERT_TRUE(window);

    RealInput::moveTo(screen({45, 45}));
    RealInput::leftDown();
    ASSERT_TRUE(events.waitFor("pressed LButtonDown bubble"));
    events.clear();
    // The entries are compared without pumping in between, so the removal itself has to raise all
    // four events before it returns, with Detached first. The returned pointer owns the control
    // and keeps it alive through the checks.
    std::unique_ptr<Control> removed = panel.removeChild(pressed);
    EXPECT_EQ(events.entries, (Names{"pressed Detached direct", "pressed LostCapture direct",
                                     "pressed LostFocus direct", "pressed MouseLeave direct"}));
    EXPECT_EQ(window->captureControl(), nullptr);
    EXPECT_EQ(window->focusControl(), nullptr);
    EXPECT_EQ(window->hoverControl(), nullptr);
    // The system's own mouse capture has to go as well as the window's record of it.
    EXPECT_NE(GetCapture(), window->hwnd());
    // The control is destroyed before more input arrives, so the window has to handle the release
    // and the move below without it.
    removed.reset();

    // Hover is found again from the real position: the panel is still
    // entered, so it only sees the moves now.
    events.clear();
    // The button has been down since the press on the removed control. Letting it go here also
    // keeps it from staying down for the tests that follow.
    RealInput::leftUp();
    RealInput::moveTo(screen({50, 50}));
    ASSERT_TRUE(events.waitFor("panel MouseMove bubble"));
    EXPECT_FALSE(events.contains("panel MouseEnter direct"));
    EXPECT_EQ(window->hoverControl(), &panel);
}

TEST_F(InputRoutingTest, DisabledControlSwallowsButtonsMovesAndWheelButGetsHoverCursorAndTooltip)
{
    auto root = makeRoot(300, 200);
    Control& disabled = place(*root, {20, 20, 100, 60});
    disabled.setFlag(ControlFlag::Enabled, false);
    disabled.setTextAttr(AttrKeys::tooltip, L"unavailable");
    // An enabled neighbour that serves as a marker: its MouseEnter shows that all input sent
    // earlier has been handled.
    Control& probe = place(*root, {150, 20, 200, 60});
    const std::initializer_list<int32_t> watched{
        EventId::MouseEnter,  EventId::MouseLeave,      EventId::QueryCursor, EventId::MouseMove,
        EventId::MouseWheel,  EventId::PrevLButtonDown, EventId::LButtonDown, EventId::PrevLButtonUp,
        EventId::LButtonUp,   EventId::LButtonDbClick};
    // The root is watched for the same events to show that what the disabled control swallows is
    // not passed on to its parent either.
    events.watch(*root, "root", watched);
    events.watch(disabled, "disabled", watched);
    events.watch(probe, "probe", {EventId::MouseEnter});
    WindowImpl* window = openWith(std::move(root));
    ASSERT_TRUE(window);

    RealInput::moveTo(screen({60, 40}));
    ASSERT_TRUE(events.waitFor("disabled QueryCursor direct"));
    RealInput::leftDown();
    RealInput::leftUp();
    RealInput::wheel(WHEEL_DELTA);
    // The nudges go to {61, 40} and back, which is still on the disabled control, so they start no
    // new hover.
    ASSERT_TRUE(RealInput::restUntil(screen({60, 40}), [&] { return IsWindowVisible(window->tooltipWindow()) != FALSE; }))
        << "disabled controls show their tooltips";
    // Input is handled in order: once the probe is entered, the clicks and
    // the wheel on the disabled control have been handled too.
    RealInput::moveTo(screen({175, 40}));
    ASSERT_TRUE(events.waitFor("probe MouseEnter direct"));

    // Only the entries before the leave are checked, because moves over the enabled probe may
    // bubble to the root afterwards. If the leave is missing, the whole record is checked and the
    // contains() test for it fails as well.
    const auto untilProbe = std::find(events.entries.begin(), events.entries.end(), "disabled MouseLeave direct");
    const Names beforeLeaving(events.entries.begin(), untilProbe);
    for (const std::string& entry : beforeLeaving)
        EXPECT_TRUE(entry.find("MouseEnter") != std::string::npos || entry.find("QueryCursor") != std::string::npos)
            << entry;
    EXPECT_TRUE(events.contains("disabled MouseEnter direct"));
    EXPECT_TRUE(events.contains("disabled MouseLeave direct"));
    EXPECT_FALSE(IsWindowVisible(window->tooltipWindow())) << "a hover change hides the tooltip";
}

TEST_F(InputRoutingTest, DoubleClickArrivesAsASecondPressUnlessTheControlWantsIt)
{
    struct Case {
        bool wantsDoubleClick;
        Names expected;
    };
    // Only the third entry differs. A control that wants double clicks gets LButtonDbClick in
    // place of the second LButtonDown, and the release after it is an ordinary LButtonUp in both
    // cases.
    const Case cases[] = {
        {false, {"target LButtonDown bubble", "target LButtonUp bubble", "target LButtonDown bubble",
                 "target LButtonUp bubble"}},
        {true, {"target LButtonDown bubble", "target LButtonUp bubble", "target LButtonDbClick direct",
                "target LButtonUp bubble"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.wantsDoubleClick ? "wants double clicks" : "no double clicks");
        auto root = makeRoot(300, 200);
        Control& target = place(*root, {20, 20, 100, 60});
        target.setFlag(ControlFlag::WantsDoubleClick, test.wantsDoubleClick);
        // The recorder lives through both cases, so the entries of the first would otherwise count
        // towards the second.
        events.clear();
        events.watch(target, "target", {EventId::LButtonDown, EventId::LButtonUp, EventId::LButtonDbClick});
        WindowImpl* window = openWith(std::move(root));
        ASSERT_TRUE(window);
        RealInput::doubleClick(screen({60, 40}));
        // waitFor() would return at the first release, before the second press has been handled.
        ASSERT_TRUE(TestSupport::pumpUntil([&] { return count("target LButtonUp bubble") == 2; }));
        EXPECT_EQ(events.entries, test.expected);
        // Both cases open their window at the same place, so the first window has to be gone
        // before the next one opens.
        DestroyWindow(window->hwnd());
    }
}

TEST_F(InputRoutingTest, KeysGoToTheFocusAfterAncestorsPreviewThemAndAreDroppedWithoutFocus)
{
    auto root = makeRoot(300, 200);
    Control& field = place(*root, {20, 20, 100, 60});
    field.setFlag(ControlFlag::Focusable, true);
    // Added before the root's recorder, so that a C marked as handled does not get as far as that
    // recorder. The expected list therefore has no entry with 67, the code of C, not even for the
    // root's preview.
    events.act(*root, EventId::PrevKeyDown, [](Event& event) {
        if (event.wParam == 'C')
            event.result = 1;
    });
    events.watch(*root, "root", {EventId::PrevKeyDown, EventId::KeyDown});
    events.watch(field, "field", {EventId::PrevKeyDown, EventId::KeyDown, EventId::GotFocus});
    WindowImpl* window = openWith(std::move(root));
    ASSERT_TRUE(window);

    // Sent while nothing has the focus, so it is dropped: no entry with 65, the code of A, may
    // turn up.
    RealInput::key('A');
    RealInput::click(screen({60, 40}));
    ASSERT_TRUE(events.waitFor("field GotFocus direct"));
    RealInput::key('C');
    RealInput::key('B');
    // Keys are handled in the order they were sent. Once B, code 66, has bubbled up to the root, A
    // and C have been dealt with too, and their absence from the list means something.
    ASSERT_TRUE(events.waitFor("root KeyDown bubble 66"));

    EXPECT_EQ(events.entries,
              (Names{"field GotFocus direct", "root PrevKeyDown preview 66",
                     "field PrevKeyDown preview 66", "field KeyDown bubble 66", "root KeyDown bubble 66"}));
    EXPECT_EQ(window->focusControl(), &field);
}

TEST_F(InputRoutingTest, FocusIsRememberedOnDeactivationAndRestoredOnKeyboardActivationOnly)
{
    // Covers {600, 100} to {800, 300} on the screen, clear of the window under test, which ends at
    // x = 400. A click at {700, 200} therefore lands in its middle and takes the activation away.
    WindowImpl* other = open(std::make_unique<WindowImpl>(), makeRoot(200, 200), {600, 100});
    ASSERT_TRUE(other);
    auto root = makeRoot(300, 200);
    Control& field = place(*root, {20, 20, 100, 60});
    field.setFlag(ControlFlag::Focusable, true);
    events.watch(field, "field", {EventId::GotFocus, EventId::LostFocus});
    events.watch(*root, "root", {EventId::LButtonDown});
    WindowImpl* window = openWith(std::move(root));
    ASSERT_TRUE(window);

    RealInput::click(screen({60, 40}));
    ASSERT_TRUE(events.waitFor("field GotFocus direct"));
    RealInput::click({700, 200});
    ASSERT_TRUE(events.waitFor("field LostFocus direct"));
    // Losing the activation moves the control from focusControl() to savedFocus(): the window has
    // no current focus, but knows which control to give it back to.
    EXPECT_EQ(window->focusControl(), nullptr);
    EXPECT_EQ(window->savedFocus(), &field);
    EXPECT_TRUE(field.hasFlag(ControlFlag::Focused)) << "kept while remembered";

    // Activation that is not a click (no window manager here to Alt+Tab).
    SetForegroundWindow(window->hwnd());
    // The first GotFocus is still in the record, so the test waits for a count of two.
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return count("field GotFocus direct") == 2; }));
    EXPECT_EQ(window->focusControl(), &field);
    EXPECT_EQ(window->savedFocus(), nullptr);

    RealInput::click({700, 200});
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return count("field LostFocus direct") == 2; }));
    // This point is on the root, outside the field, so the click gives no other control the focus
    // and the remembered one stays as it was.
    RealInput::click(screen({200, 150}));
    ASSERT_TRUE(events.waitFor("root LButtonDown bubble"));
    // The system may finish a click activation after the click itself.
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return GetForegroundWindow() == window->hwnd(); }));
    EXPECT_EQ(count("field GotFocus direct"), 2u) << "a click activation brings its own focus rules";
    EXPECT_EQ(window->focusControl(), nullptr);
    EXPECT_EQ(window->savedFocus(), &field);
    EXPECT_TRUE(field.hasFlag(ControlFlag::Focused));
}

// Tab and Shift+Tab over what is shown; Space, Enter and Escape press what a
// dialog's keys press.
class KeyboardTest : public InputRoutingTest {
protected:
    // Adds a control that Tab can reach, with `extraFlags` set in the same call. The parent owns
    // the control; the reference is for setting it up further.
    static Control& stop(Panel& parent, const RECT& area, uint32_t extraFlags = 0)
    {
        Control& control = place(parent, area);
        control.setFlag(ControlFlag::TabStop | extraFlags, true);
        return control;
    }

    // Shift is released again after the Tab, as the system would otherwise treat the keys of later
    // steps as shifted.
    static void shiftTab()
    {
        RealInput::keyDown(VK_SHIFT);
        RealInput::key(VK_TAB);
        RealInput::keyUp(VK_SHIFT);
    }

    // Presses `key`, then Enter, and returns the Click entries recorded up to
    // the Enter's one: the key's own presses, if any, come first.
    std::vector<std::string> clicksOf(WORD key, const std::string& enterClick)
    {
        // Without this, an Enter click recorded by an earlier call would end the wait at once.
        events.clear();
        RealInput::key(key);
        RealInput::key(VK_RETURN);
        // Enter marks the end of the key's effects, so a key that presses nothing can be checked
        // without waiting for a timeout. If no Enter click comes, the text returned matches no
        // expected list and names the missing entry in the failure message.
        if (!events.waitFor(enterClick))
            return {"no " + enterClick};
        // Leaves out the last entry, which is Enter's. With a check box focused, Space and Enter
        // record "check Click direct" and "ok Click direct", and only the first is returned.
        std::vector<std::string> clicks(events.entries.begin(), events.entries.end() - 1);
        return clicks;
    }
};

TEST_F(KeyboardTest, TabWalksTheShownEnabledStopsInLayoutOrderAndWrapsRoundBothWays)
{
    auto root = makeRoot(400, 200);
    Control& first = stop(*root, {10, 10, 40, 40});
    Panel& hidden = place<Grid>(*root, {50, 10, 100, 60});
    // This stop is itself visible and enabled; it is the hidden panel around it that has to keep
    // Tab out.
    stop(hidden, {0, 0, 20, 20});
    hidden.setFlag(ControlFlag::Visible, false);
    stop(*root, {110, 10, 140, 40}).setFlag(ControlFlag::Enabled, false);
    // A plain control without TabStop, which Tab has to pass over as well.
    place(*root, {150, 10, 180, 40});
    // The group is no stop itself, but the walk has to go into it and come out again to reach
    // `last`.
    Panel& group = place<Grid>(*root, {190, 10, 300, 100});
    // A text field that takes every key it gets: Tab still leaves it.
    Control& field = stop(group, {0, 0, 60, 30}, ControlFlag::Focusable);
    events.act(field, EventId::KeyDown, [](Event& event) { event.result = 1; });
    Control& last = stop(*root, {310, 10, 340, 40});
    WindowImpl* window = openWith(std::move(root));
    ASSERT_TRUE(window);

    // The first Tab starts with nothing focused and lands on the first stop; the fourth wraps
    // round from the last one.
    const std::vector<Control*> forward{&first, &field, &last, &first};
    for (Control* expected : forward) {
        RealInput::key(VK_TAB);
        ASSERT_TRUE(TestSupport::pumpUntil([&] { return window->focusControl() == expected; }));
        EXPECT_TRUE(expected->hasFlag(ControlFlag::Focused));
    }
    EXPECT_FALSE(last.hasFlag(ControlFlag::Focused));
    // Focus is on `first` here, so going back wraps to `last` and then enters the group from
    // behind.
    shiftTab();
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return window->focusControl() == &last; }));
    shiftTab();
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return window->focusControl() == &field; }));

    // Hiding the focused control drops the focus; Tab starts over.
    field.setFlag(ControlFlag::Visible, false);
    // Setting the flag is paired with forget(), and the focus has to be gone when that returns, as
    // nothing is pumped before the check.
    window->forget(field);
    EXPECT_EQ(window->focusControl(), nullptr);
    RealInput::key(VK_TAB);
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return window->focusControl() == &first; }));
}

TEST_F(KeyboardTest, SpacePressesTheFocusEnterTheDefaultOrAFocusedPushButtonEscapeTheShownCancel)
{
    auto root = makeRoot(400, 200);
    // The tab order is field, check, other, ok, cancel. Focusable makes this one the text field of
    // the test; `check` has neither that flag nor PushButton.
    Control& field = stop(*root, {10, 10, 60, 40}, ControlFlag::Focusable);
    Control& check = stop(*root, {70, 10, 100, 40});
    Control& other = stop(*root, {110, 10, 140, 40}, ControlFlag::PushButton);
    Control& ok = stop(*root, {150, 10, 180, 40}, ControlFlag::PushButton);
    ok.setIntAttr(AttrKeys::isDefault, 1);
    Control& cancel = stop(*root, {190, 10, 220, 40}, ControlFlag::PushButton);
    cancel.setIntAttr(AttrKeys::cancel, 1);
    events.watch(field, "field", {EventId::Click});
    events.watch(check, "check", {EventId::Click});
    events.watch(other, "other", {EventId::Click});
    events.watch(ok, "ok", {EventId::Click});
    events.watch(cancel, "cancel", {EventId::Click});
    WindowImpl* window = openWith(std::move(root));
    ASSERT_TRUE(window);

    // No focus yet: Space presses nothing, Escape the cancel button.
    EXPECT_EQ(clicksOf(VK_SPACE, "ok Click direct"), Names{});
    // Enter presses the default button although it does not have the focus.
    EXPECT_EQ(clicksOf(VK_ESCAPE, "ok Click direct"), Names{"cancel Click direct"});

    RealInput::key(VK_TAB);
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return window->focusControl() == &field; }));
    EXPECT_EQ(clicksOf(VK_SPACE, "ok Click direct"), Names{}) << "a text field keeps its spaces";

    RealInput::key(VK_TAB);
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return window->focusControl() == &check; }));
    EXPECT_EQ(clicksOf(VK_SPACE, "ok Click direct"), Names{"check Click direct"}) << "Enter passes a check box by";

    RealInput::key(VK_TAB);
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return window->focusControl() == &other; }));
    EXPECT_EQ(clicksOf(VK_SPACE, "other Click direct"), Names{"other Click direct"})
        << "a focused push button takes Enter from the default";

    // The cancel button hidden (as while the install runs): Escape does nothing.
    cancel.setFlag(ControlFlag::Visible, false);
    window->forget(cancel);
    EXPECT_EQ(clicksOf(VK_ESCAPE, "other Click direct"), Names{});
    // With `ok` disabled and `cancel` hidden, the stops left are field, check and other, so the
    // next Tab wraps from `other` to `field`.
    ok.setFlag(ControlFlag::Enabled, false);
    window->forget(ok);
    RealInput::key(VK_TAB);
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return window->focusControl() == &field; }));
    events.clear();
    // No click is expected, so there is no entry to wait for. The Tab sent after Enter is the
    // marker instead: when the focus has reached `check`, Enter has been handled.
    RealInput::key(VK_RETURN);
    RealInput::key(VK_TAB);
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return window->focusControl() == &check; }));
    EXPECT_EQ(events.entries, Names{}) << "a disabled default is not pressed";
}

} // namespace
