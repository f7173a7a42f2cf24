/*
 * Exercises the deferred work that UiSystem::post and Control::postEvent queue for the UI thread:
 * its order, its destination, its thread and what becomes of it at shutdown. The fixture starts
 * the UI system and attaches a root Grid to a fake window before each test, so a test only has to
 * post, pump messages and look at what ran. Plain calls leave their trace through a void pointer
 * to a local of the test, while events leave theirs in the HandlerLog. Queued work holds that raw
 * pointer, so the local has to live until the work has run.
 */
#include "ui/EventId.h"
#include "tests/ui/FakeControlWindow.h"
#include "ui/Grid.h"
#include "tests/ui/HandlerLog.h"
#include "tests/support/MessagePump.h"
#include "ui/UiSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

using Names = std::vector<std::string>;
using TestSupport::pumpUntil;

void appendArgument(void* values, uintptr_t value, uintptr_t)
{
    static_cast<std::vector<uintptr_t>*>(values)->push_back(value);
}

void setFlag(void* flag, uintptr_t, uintptr_t)
{
    *static_cast<bool*>(flag) = true;
}

class DispatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test posts to a system
        // that did not start.
        ASSERT_TRUE(UiSystem::initUi());
        root->attach(window);
    }
    void TearDown() override
    {
        // The tree lets go of the window while the UI system is still up; the shutdown test keeps
        // the same order by hand.
        root->detach();
        UiSystem::shutdownUi();
    }

    // Pumps until a call posted now has run: everything posted before it
    // has run too.
    static bool drainPosted()
    {
        bool ran = false;
        return UiSystem::post(&ran, &setFlag, 0, 0) && pumpUntil([&] { return ran; });
    }

    // Members are destroyed in reverse order: root and its controls go first, then the log whose
    // handlers they point to, then the window.
    FakeControlWindow window;
    HandlerLog log;
    std::unique_ptr<Grid> root = std::make_unique<Grid>();
};

TEST_F(DispatcherTest, RunsDeferredCallsOnAHiddenWindowInPostingOrder)
{
    const HWND dispatcher = UiSystem::instance()->dispatcherWindow();
    wchar_t className[64] = {};
    GetClassNameW(dispatcher, className, 64);
    EXPECT_STREQ(className, L"Dispatcher_Quillon124");
    EXPECT_FALSE(IsWindowVisible(dispatcher));
    // The tool window style keeps a window out of the taskbar and the Alt+Tab list.
    EXPECT_TRUE(GetWindowLongW(dispatcher, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_NE(UiSystem::alphaBlend(), nullptr);
    EXPECT_FALSE(UiSystem::initUi()) << "the system already runs";

    std::vector<uintptr_t> ran;
    for (uintptr_t value : {1, 2, 3})
        ASSERT_TRUE(UiSystem::post(&ran, &appendArgument, value, 0));
    EXPECT_TRUE(ran.empty()) << "deferred, not run at once";
    ASSERT_TRUE(pumpUntil([&] { return ran.size() == 3; }));
    EXPECT_EQ(ran, (std::vector<uintptr_t>{1, 2, 3}));
}

TEST_F(DispatcherTest, PostedEventsReachTheirControlsInPostingOrderWithAFreshResult)
{
    Control& a = *root->addChild(std::make_unique<Control>());
    Control& b = *root->addChild(std::make_unique<Control>());
    std::vector<int32_t> resultsSeen;
    auto noteResult = [&](Control*, Event* event) { resultsSeen.push_back(event->result); };
    log.add(a, EventId::Click, "a click", noteResult);
    log.add(b, EventId::ValueChange, "b change", noteResult);

    // The event goes in with 5 in its fifth field, yet the handler is expected to read a result of
    // 0.
    ASSERT_TRUE(a.postEvent({EventId::Click, EventRouting::Direct, 0, 0, 5}));
    ASSERT_TRUE(b.postEvent({EventId::ValueChange}));
    ASSERT_TRUE(pumpUntil([&] { return log.calls.size() == 2; }));
    EXPECT_EQ(log.names(), (Names{"a click", "b change"}));
    EXPECT_EQ(resultsSeen, (std::vector<int32_t>{0, 0}));
}

TEST_F(DispatcherTest, AnEventPostedForADestroyedControlNeverReachesTheControlAtItsAddress)
{
    Control* button = root->addChild(std::make_unique<Control>());
    ASSERT_TRUE(button->postEvent({EventId::Click}));
    // Destroys the control while its click is still queued.
    root->removeChild(*button).reset();
    Control* successor = root->addChild(std::make_unique<Control>());
    // The test only means something if the address is reused, since a stale pointer would then
    // reach a live control.
    ASSERT_EQ(successor, button) << "the pool hands the freed block out again at once";
    log.add(*successor, EventId::Click, "successor");

    ASSERT_TRUE(drainPosted());
    EXPECT_TRUE(log.calls.empty());

    // Shows that the handler is wired up, so the empty log above came from the dropped event.
    ASSERT_TRUE(successor->postEvent({EventId::Click}));
    ASSERT_TRUE(drainPosted());
    EXPECT_EQ(log.names(), Names{"successor"}) << "its own events do arrive";
}

TEST_F(DispatcherTest, AnEventPostedForAControlDetachedMeanwhileIsDropped)
{
    Control& control = *root->addChild(std::make_unique<Control>());
    log.add(control, EventId::Click, "click");
    ASSERT_TRUE(control.postEvent({EventId::Click}));
    // Keeping the control alive makes detachment, not destruction, the reason for the drop.
    std::unique_ptr<Control> detached = root->removeChild(control);

    ASSERT_TRUE(drainPosted());
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(DispatcherTest, CallsPostedFromAnotherThreadRunOnTheUiThread)
{
    DWORD threadId = 0;
    std::thread([&] {
        // The lambda captures nothing, so it converts to the plain function pointer that post
        // takes; a failed post would show up as the pump below giving up.
        UiSystem::post(&threadId, [](void* id, uintptr_t, uintptr_t) { *static_cast<DWORD*>(id) = GetCurrentThreadId(); },
                       0, 0);
    }).join();
    ASSERT_TRUE(pumpUntil([&] { return threadId != 0; }));
    EXPECT_EQ(threadId, GetCurrentThreadId());
}

TEST_F(DispatcherTest, ShutdownRunsCallsStillQueuedAndLaterPostsAreDropped)
{
    bool ran = false;
    ASSERT_TRUE(UiSystem::post(&ran, &setFlag, 0, 0));
    root->detach();
    UiSystem::shutdownUi();
    // No messages were pumped by the test, so it was the shutdown itself that ran the call.
    EXPECT_TRUE(ran);
    EXPECT_EQ(UiSystem::instance(), nullptr);

    bool late = false;
    EXPECT_FALSE(UiSystem::post(&late, &setFlag, 0, 0));
    EXPECT_FALSE(root->postEvent({EventId::Click}));

    // TearDown detaches and shuts down once more, so the test hands back a running system and an
    // attached root.
    ASSERT_TRUE(UiSystem::initUi()) << "the class is registered afresh";
    root->attach(window);
}

} // namespace
