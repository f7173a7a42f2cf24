// The buttons under real mouse input: when a press becomes a Click, what the
// check-style buttons make of it, and a button destroyed while its release is
// being handled.

#include "tests/window/WindowFixture.h"

#include "controls/Button.h"
#include "controls/ButtonControls.h"
#include "controls/CheckBox.h"
#include "controls/IconButton.h"
#include "controls/ImageButton.h"
#include "controls/RadioButton.h"
#include "controls/ToggleButton.h"
#include "controls/ToggleIconButton.h"

#include "markup/loader/CreatorRegistry.h"
#include "ui/EventId.h"
#include "tests/support/MessagePump.h"
#include "runtime/UniqueHandle.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>

namespace {

// kWindowAt is a screen position; the other three are client coordinates. The button spans 100 by
// 30 pixels, so kInside is its exact centre, and kOutside lies right of and below it but still
// within the 300 by 200 root.
constexpr POINT kWindowAt{100, 100};
constexpr RECT kButtonArea{40, 30, 140, 60};
constexpr POINT kInside{90, 45};
constexpr POINT kOutside{200, 150};

using MakeButton = std::function<std::unique_ptr<Control>()>;

// Hands out a recipe rather than a control, because the case table is built before any fixture is
// set up and each test needs a fresh button of its own.
template <typename X>
MakeButton maker()
{
    return [] { return std::make_unique<X>(); };
}

class ButtonTest : public WindowFixture {
protected:

    // A window holding the button that `make` builds, at kButtonArea.
    Control& openWithButton(const MakeButton& make)
    {
        auto root = makeRoot(300, 200);
        Control& button = placeMade(*root, make);
        openRoot(std::move(root));
        return button;
    }

    // Keeps a plain pointer to the root before the window takes ownership of it, so a test can
    // still change the tree later. A failed open doesn't stop the caller, which is why the tests
    // assert m_window before going on.
    void openRoot(std::unique_ptr<Grid> root)
    {
        m_root = root.get();
        m_window = open(std::make_unique<WindowImpl>(), std::move(root), kWindowAt);
        EXPECT_TRUE(m_window);
    }

    // Pins the control by left and top margins and a fixed size: kButtonArea becomes margins 40
    // and 30, width 100, height 30. The left and top alignments make those margins act as a
    // position. The parent owns the control, so the returned reference lasts only until the
    // control is removed.
    Control& placeMade(Panel& parent, const MakeButton& make, const RECT& area = kButtonArea)
    {
        std::unique_ptr<Control> made = make();
        made->setRectAttr(AttrKeys::margin, area.left, area.top, 0, 0);
        made->setIntAttr(AttrKeys::width, area.right - area.left);
        made->setIntAttr(AttrKeys::height, area.bottom - area.top);
        made->setIntAttr(AttrKeys::horizontalAlign, EnumWords::left.asInt());
        made->setIntAttr(AttrKeys::verticalAlign, EnumWords::top.asInt());
        Control& button = *parent.addChild(std::move(made));
        return button;
    }

    // Takes the client area's corner to lie at kWindowAt, so kInside (90, 45) becomes (190, 145)
    // on the screen.
    static POINT screen(POINT client) { return {client.x + kWindowAt.x, client.y + kWindowAt.y}; }

    // Presses at `from` and releases at `to` (client points), and returns once
    // the release has been handled and anything it posted has been delivered.
    void pressAndRelease(POINT from, POINT to)
    {
        ASSERT_TRUE(RealInput::moveTo(screen(from)));
        // Read before the input is sent, so a message that arrives at once still counts as new.
        // The press has to be taken before the cursor moves on, or the two ends of a drag could
        // not be told apart.
        const int downs = s_leftDowns;
        RealInput::leftDown();
        ASSERT_TRUE(TestSupport::pumpUntil([&] { return s_leftDowns > downs; }));
        ASSERT_TRUE(RealInput::moveTo(screen(to)));
        const int ups = s_leftUps;
        RealInput::leftUp();
        ASSERT_TRUE(TestSupport::pumpUntil([&] { return s_leftUps > ups; }));
        // A Click is posted during the release rather than raised by it, so a test that looked at
        // its log without this wait could miss one.
        ASSERT_TRUE(deliverPosted());
    }

    void click(POINT at) { pressAndRelease(at, at); }

    // True once everything posted to the dispatcher before now has run.
    static bool deliverPosted()
    {
        // Queues a marker behind whatever is already waiting and pumps until it runs. This relies
        // on the dispatcher running its posts in order.
        bool delivered = false;
        const bool posted = UiSystem::post(
            &delivered, [](void* flag, uintptr_t, uintptr_t) { *static_cast<bool*>(flag) = true; }, 0, 0);
        return posted && TestSupport::pumpUntil([&] { return delivered; });
    }

    size_t count(const std::string& entry) const { return size_t(std::count(m_log.begin(), m_log.end(), entry)); }

    // Logs "<name> <event>" for the events this file follows.
    void log(Control& control, const std::string& name, std::initializer_list<int32_t> ids)
    {
        // An id missing from this table makes at() throw, so a test that follows another event
        // needs an entry here first.
        static const std::map<int32_t, std::string> names{{EventId::Click, "Click"},
                                                         {EventId::ValueChange, "ValueChange"},
                                                         {EventId::LostCapture, "LostCapture"},
                                                         {EventId::LButtonUp, "LButtonUp"}};
        // The handler owns its copy of the text, since the name and the loop variable are gone
        // when it runs. All controls write to the one log, which therefore also records the order
        // of events between them.
        for (const int32_t id : ids)
            events.act(control, id, [this, entry = name + " " + names.at(id)](Event&) { m_log.push_back(entry); });
    }

    void SetUp() override
    {
        WindowFixture::SetUp();
        // Hooks this thread's queue instead of listening to the button, so presses that miss it or
        // find it disabled are counted too and pressAndRelease can wait for them in the same way.
        m_mouseHook.reset(SetWindowsHookExW(WH_MOUSE, &countButtonMessages, nullptr, GetCurrentThreadId()));
        ASSERT_TRUE(m_mouseHook);
    }

    // Called as this thread takes a mouse message from its queue; the pump
    // dispatches it before it looks at its condition again.
    static LRESULT CALLBACK countButtonMessages(int code, WPARAM message, LPARAM info)
    {
        // A quick second press comes as a double click.
        if (code == HC_ACTION && (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK))
            ++s_leftDowns;
        // HC_ACTION leaves out messages that are only peeked at and stay in the queue; those would
        // be counted again when they are removed.
        if (code == HC_ACTION && message == WM_LBUTTONUP)
            ++s_leftUps;
        return CallNextHookEx(nullptr, code, message, info);
    }

    // Static because the hook procedure is a plain function without an object. The counts are not
    // reset between tests, so only the difference from an earlier reading means anything.
    static inline int s_leftDowns = 0;
    static inline int s_leftUps = 0;

    Grid* m_root = nullptr;
    WindowImpl* m_window = nullptr;
    std::vector<std::string> m_log;
    // Removes the hook when the fixture object is destroyed, which is after TearDown has run.
    UniqueResource<SimpleTraits<HHOOK, &UnhookWindowsHookEx>> m_mouseHook;
};

// One press and release, both in client points, with the outcome expected of it: the number of
// Clicks and whether the button ends up checked.
struct ClickCase {
    const char* name;
    MakeButton make;
    POINT press;
    POINT release;
    bool enabled;
    size_t clicks;
    bool checked;
};

class ButtonClickTest : public ButtonTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ButtonClickTest, PressAndReleaseGiveClicksAndCheckedState)
{
    const ClickCase& c = GetParam();
    Control& button = openWithButton(c.make);
    ASSERT_TRUE(m_window);
    button.setFlag(ControlFlag::Enabled, c.enabled);
    log(button, "button", {EventId::Click, EventId::ValueChange});

    pressAndRelease(c.press, c.release);

    EXPECT_EQ(count("button Click"), c.clicks);
    EXPECT_EQ(button.hasFlag(ControlFlag::Checked), c.checked);
    // The button starts unchecked and is clicked at most once, so ending up checked means exactly
    // one change and ending up unchecked means none.
    EXPECT_EQ(count("button ValueChange"), c.checked ? 1u : 0u);
    // Holds for every case, including a release outside the button, where no Click comes to show
    // that the press has ended.
    EXPECT_FALSE(button.hasFlag(ControlFlag::Captured));
}

// The first seven cases compare the kinds under the same click. The rest use a CheckBox, where a
// wrong click would show in the checked state as well as in the log. Each name becomes part of the
// test's name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ButtonClickTest,
    ::testing::Values(
        ClickCase{"Button", maker<Button>(), kInside, kInside, true, 1, false},
        ClickCase{"IconButton", maker<IconButton>(), kInside, kInside, true, 1, false},
        ClickCase{"ImageButton", maker<ImageButton>(), kInside, kInside, true, 1, false},
        ClickCase{"ToggleButton", maker<ToggleButton>(), kInside, kInside, true, 1, true},
        ClickCase{"ToggleIconButton", maker<ToggleIconButton>(), kInside, kInside, true, 1, true},
        ClickCase{"CheckBox", maker<CheckBox>(), kInside, kInside, true, 1, true},
        ClickCase{"RadioButton", maker<RadioButton>(), kInside, kInside, true, 1, true},
        // The right and bottom edges are outside.
        ClickCase{"ReleasedOnTheRightEdge", maker<CheckBox>(), kInside, {kButtonArea.right, 45}, true, 0, false},
        ClickCase{"ReleasedOutside", maker<CheckBox>(), kInside, kOutside, true, 0, false},
        ClickCase{"PressedOutside", maker<CheckBox>(), kOutside, kInside, true, 0, false},
        ClickCase{"Disabled", maker<CheckBox>(), kInside, kInside, false, 0, false}),
    [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

TEST_F(ButtonTest, ClickArrivesAfterTheMouseMessageThatCausedItWhichTheButtonConsumes)
{
    Control& button = openWithButton(maker<Button>());
    ASSERT_TRUE(m_window);
    // LostCapture marks the release message in the log: a Click logged after it was not raised
    // from within the button's release handler.
    log(button, "button", {EventId::LButtonUp, EventId::LostCapture, EventId::Click});

    click(kInside);

    // The window releases capture at the end of its release message. The
    // button's own release handler consumes the release: later ones never see it.
    EXPECT_EQ(m_log, (std::vector<std::string>{"button LostCapture", "button Click"}));
}

TEST_F(ButtonTest, ToggleButtonKeepsItsStateUntilClickedAgain)
{
    Control& toggle = openWithButton(maker<ToggleButton>());
    ASSERT_TRUE(m_window);
    log(toggle, "toggle", {EventId::ValueChange});

    click(kInside);
    // Takes the hover away between the clicks, to show that the checked state doesn't depend on
    // the mouse staying over the button.
    ASSERT_TRUE(RealInput::moveTo(kAway));
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return !toggle.hasFlag(ControlFlag::Hover); }));
    EXPECT_TRUE(toggle.hasFlag(ControlFlag::Checked));
    click(kInside);
    EXPECT_FALSE(toggle.hasFlag(ControlFlag::Checked));
    EXPECT_EQ(count("toggle ValueChange"), 2u);
}

TEST_F(ButtonTest, LaterClickHandlerOfACheckBoxSeesTheNewState)
{
    Control& box = openWithButton(maker<CheckBox>());
    ASSERT_TRUE(m_window);
    std::vector<bool> seen;
    // Added after the button's own handler, so it sees the state already switched: true on the
    // first click, false on the second.
    events.act(box, EventId::Click, [&](Event&) { seen.push_back(box.hasFlag(ControlFlag::Checked)); });

    click(kInside);
    click(kInside);

    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(ButtonTest, RadioButtonsCheckOnlyThemselvesAndHandlersKeepTheGroupExclusive)
{
    auto root = makeRoot(300, 200);
    // The three areas share x 20 to 100 and don't overlap in y, so the clicks at y 35, 95 and 155
    // each hit one button.
    Control& first = placeMade(*root, maker<RadioButton>(), {20, 20, 100, 50});
    Control& second = placeMade(*root, maker<RadioButton>(), {20, 80, 100, 110});
    Control& third = placeMade(*root, maker<RadioButton>(), {20, 140, 100, 170});
    openRoot(std::move(root));
    ASSERT_TRUE(m_window);
    log(first, "first", {EventId::ValueChange});
    log(second, "second", {EventId::ValueChange});
    // Only the first two form a group, kept exclusive as the setup script does.
    Control* group[] = {&first, &second};
    // The member is captured by value because it changes with each turn of the loop. Testing
    // Checked first makes the handler act only for the button being switched on, so unchecking the
    // other one cannot set off a chain.
    for (Control* member : group)
        events.act(*member, EventId::ValueChange, [&, member](Event&) {
            if (member->hasFlag(ControlFlag::Checked))
                for (Control* other : group)
                    if (other != member)
                        other->setChecked(false);
        });

    click({60, 35});
    EXPECT_TRUE(first.hasFlag(ControlFlag::Checked));
    click({60, 35});
    EXPECT_EQ(count("first ValueChange"), 1u) << "clicking a checked radio button changes nothing";
    click({60, 95});
    EXPECT_TRUE(second.hasFlag(ControlFlag::Checked));
    EXPECT_FALSE(first.hasFlag(ControlFlag::Checked));
    click({60, 155});
    EXPECT_TRUE(third.hasFlag(ControlFlag::Checked));
    EXPECT_TRUE(second.hasFlag(ControlFlag::Checked)) << "a radio button unchecks no other by itself";
}

TEST_F(ButtonTest, ButtonDestroyedWhileItsReleaseIsHandledRaisesNoClick)
{
    Control& doomed = openWithButton(maker<CheckBox>());
    ASSERT_TRUE(m_window);
    // Kept only for comparison in the failure message; the reference itself must not be used once
    // the button is gone.
    const void* doomedAddress = &doomed;
    Control* successor = nullptr;
    // Capture ends within the release message, after the button's own
    // LButtonUp handler has queued its Click: destroy it there and put a new
    // button in its place, most likely at the same address.
    events.act(doomed, EventId::LostCapture, [&](Event&) {
        // From here on the captured reference is dead, so the rest of the handler works only with
        // the successor.
        m_root->removeChild(doomed);
        successor = &placeMade(*m_root, maker<CheckBox>());
        // Gives the successor its place at once, so that it occupies the old button's area while
        // the queued Click is still pending.
        m_window->updateLayout();
        log(*successor, "successor", {EventId::Click, EventId::ValueChange});
    });

    click(kInside);

    ASSERT_TRUE(successor);
    // At the same address the check is strictest: a queued Click matched by pointer alone would
    // reach the successor, log an entry and check it.
    EXPECT_TRUE(m_log.empty()) << (successor == doomedAddress ? "same address" : "new address");
    EXPECT_FALSE(successor->hasFlag(ControlFlag::Checked));
}

TEST(ButtonControlsTest, ElementsBuildTheirOwnClassesAllNamedButton)
{
    struct Element {
        const wchar_t* name;
        bool (*isKind)(const Control&);
    };
    const Element elements[] = {
        {L"Button", [](const Control& c) { return dynamic_cast<const Button*>(&c) != nullptr; }},
        {L"ToggleButton", [](const Control& c) { return dynamic_cast<const ToggleButton*>(&c) != nullptr; }},
        {L"CheckBox", [](const Control& c) { return dynamic_cast<const CheckBox*>(&c) != nullptr; }},
        {L"RadioButton", [](const Control& c) { return dynamic_cast<const RadioButton*>(&c) != nullptr; }},
        {L"IconButton", [](const Control& c) { return dynamic_cast<const IconButton*>(&c) != nullptr; }},
        {L"ToggleIconButton", [](const Control& c) { return dynamic_cast<const ToggleIconButton*>(&c) != nullptr; }},
        {L"ImageButton", [](const Control& c) { return dynamic_cast<const ImageButton*>(&c) != nullptr; }},
    };
    CreatorRegistry registry;
    registerButtonControls(registry);
    for (const Element& element : elements) {
        // Every kind reports the class name Button, so the name can't tell them apart and the test
        // has to look at the C++ type.
        std::unique_ptr<Control> control = registry.createControl(element.name);
        ASSERT_TRUE(control) << testing::PrintToString(std::wstring(element.name));
        EXPECT_TRUE(element.isKind(*control));
        EXPECT_EQ(control->className(), L"Button");
        // The mask 0x1E0 picks the bits 0x20, 0x40, 0x80 and 0x100. The expected 0x160 has all of
        // them but 0x80, and flags outside the mask are ignored.
        EXPECT_EQ(control->flags() & 0x1E0u, 0x160u) << "RepaintOnMouse, CaptureOnPress, PressClearsFocus; not Focusable";
    }
}

} // namespace
