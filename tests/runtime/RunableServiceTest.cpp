// Work items carried to the UI thread by the runnable service.

#include "tests/support/MessagePump.h"
#include "runtime/RunableService.h"
#include "runtime/UniqueHandle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <vector>

using NvService::RunableService;
using TestSupport::pumpUntil;

namespace {

// Wraps any callable as a work item, so each test can state in a lambda what its item does.
struct CallRunable : NvService::IRunable {
    explicit CallRunable(std::function<void()> f) : call(std::move(f)) {}
    void run() override { call(); }
    std::function<void()> call;
};

// Returns a shared pointer, whose use count lets the lifetime tests see whether the service still
// holds an item.
NvService::RunablePtr runable(std::function<void()> f)
{
    return std::make_shared<CallRunable>(std::move(f));
}

// The service is started on the test's own thread, which therefore plays the UI thread and has to
// pump messages before an item can run.
class RunableServiceTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(RunableService::start()); }
    void TearDown() override { RunableService::stop(); }
};

TEST_F(RunableServiceTest, ItemsRunInPostingOrderOnTheUiThread)
{
    std::vector<int> order;
    const DWORD ui = GetCurrentThreadId();
    std::atomic<bool> onUiThread{true};
    for (int i = 1; i <= 3; ++i)
        RunableService::post(runable([&, i] {
            order.push_back(i);
            // The flag starts true and is only ever and-ed, so a single item on a wrong thread
            // leaves it false.
            onUiThread = onUiThread && GetCurrentThreadId() == ui;
        }));
    EXPECT_TRUE(pumpUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(onUiThread);
}

DWORD WINAPI postFromWorker(void* ranOnPtr)
{
    auto* ranOn = static_cast<std::atomic<DWORD>*>(ranOnPtr);
    RunableService::post(runable([ranOn] { *ranOn = GetCurrentThreadId(); }));
    return 0;
}

TEST_F(RunableServiceTest, ItemsPostedFromAWorkerRunOnTheUiThread)
{
    const DWORD ui = GetCurrentThreadId();
    std::atomic<DWORD> ranOn{0};
    UniqueHandle worker(CreateThread(nullptr, 0, postFromWorker, &ranOn, 0, nullptr));
    // No thread has the id 0, so 0 can stand for "has not run yet".
    EXPECT_TRUE(pumpUntil([&] { return ranOn != 0; }));
    EXPECT_EQ(ranOn, ui);
    // The item may run while the worker is still returning from post, so the thread is waited for
    // before the test ends.
    WaitForSingleObject(worker.get(), INFINITE);
}

BOOL CALLBACK findDialog(HWND window, LPARAM found)
{
    wchar_t cls[16] = {};
    GetClassNameW(window, cls, 16);
    // "#32770" is the window class of system dialogs, message boxes included. Returning FALSE ends
    // the enumeration at the first visible one.
    if (lstrcmpW(cls, L"#32770") == 0 && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// The box's own loop pumps the thread message, so the item runs inside it
// and can close it.
TEST_F(RunableServiceTest, AnItemRunsInsideAMessageBoxLoop)
{
    bool sawBox = false;
    // Posted before the box opens, because MessageBoxW does not return until the box is closed,
    // and here the item closes it.
    RunableService::post(runable([&] {
        HWND box = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), findDialog, LPARAM(&box));
        sawBox = box != nullptr;
        if (box)
            PostMessageW(box, WM_COMMAND, IDOK, 0);
    }));
    EXPECT_EQ(MessageBoxW(nullptr, L"waiting for the runnable", L"test", MB_OK), IDOK);
    EXPECT_TRUE(sawBox);
}

TEST_F(RunableServiceTest, DelayedItemsRunInDueOrder)
{
    std::vector<int> order;
    // The later item is posted first, so running in posting order would give {2, 1} and fail.
    RunableService::postDelayed(runable([&] { order.push_back(2); }), 120);
    RunableService::postDelayed(runable([&] { order.push_back(1); }), 20);
    const ULONGLONG posted = GetTickCount64();
    EXPECT_TRUE(pumpUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // The second item is due about 120 ms after its post. The limit of 100 leaves room for coarse
    // ticks and for the time between that post and the reading of the clock.
    EXPECT_GE(GetTickCount64() - posted, 100u);
}

TEST(RunableServiceLifetime, PostAfterStopQueuesNothing)
{
    ASSERT_TRUE(RunableService::start());
    MSG msg;
    // Empties the queue of older messages, so that the final peek can only find one posted after
    // stop.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    RunableService::stop();
    EXPECT_FALSE(RunableService::running());
    auto item = runable([] { ADD_FAILURE() << "ran after stop"; });
    RunableService::post(item);
    EXPECT_EQ(item.use_count(), 1);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_NULL, WM_NULL, PM_REMOVE));
}

TEST(RunableServiceLifetime, StopDropsQueuedItemsUnrun)
{
    ASSERT_TRUE(RunableService::start());
    auto item = runable([] { ADD_FAILURE() << "dropped item ran"; });
    RunableService::post(item);
    // One reference is the test's and one the queue's; after stop only the first may remain.
    EXPECT_EQ(item.use_count(), 2);
    RunableService::stop();
    EXPECT_EQ(item.use_count(), 1);
    // Its thread message is still queued: pumping it runs nothing.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

// Shared between test and worker. The outcome is -1 until postAndWait has returned, then 0 or 1
// for its result; the event is manual-reset and starts unsignalled.
struct WaitingPost {
    NvService::RunablePtr item;
    UniqueHandle ran{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    std::atomic<int> outcome{-1};
};

DWORD WINAPI postAndWaitWorker(void* param)
{
    auto* post = static_cast<WaitingPost*>(param);
    post->outcome = RunableService::postAndWait(post->item, post->ran.get());
    return 0;
}

// A worker waiting for an item that stop drops must not wait for ever, and
// once stopped nothing is queued or waited for at all.
TEST(RunableServiceLifetime, StopReleasesAWorkerWaitingForItsItem)
{
    ASSERT_TRUE(RunableService::start());
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    WaitingPost post{runable([] { ADD_FAILURE() << "dropped item ran"; })};
    HANDLE worker = CreateThread(nullptr, 0, postAndWaitWorker, &post, 0, nullptr);
    ASSERT_TRUE(worker);
    // Registered so that stop waits for this thread; the outcome can then be read directly after
    // stop.
    RunableService::registerThread(worker);
    // The item's thread message shows that it is queued.
    const auto queued = [&] { return PeekMessageW(&msg, nullptr, WM_NULL, WM_NULL, PM_NOREMOVE) != FALSE; };
    const ULONGLONG deadline = GetTickCount64() + 10000;
    // Waits for a posted message in steps of at most 100 ms. The ten second deadline turns a post
    // that never arrives into a failure instead of a hang.
    while (!queued() && GetTickCount64() < deadline)
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_POSTMESSAGE);
    ASSERT_TRUE(queued());
    RunableService::stop();
    // 0 shows that the worker was released with a false result; -1 would mean that it was still
    // waiting.
    EXPECT_EQ(post.outcome, 0);
    EXPECT_EQ(post.item.use_count(), 1);

    EXPECT_FALSE(RunableService::postAndWait(post.item, post.ran.get()));
    EXPECT_EQ(post.item.use_count(), 1);
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

std::atomic<bool> lateWorkerFinished;

// Keeps working for a while after the service stopped.
DWORD WINAPI lateWorker(void*)
{
    // This loop ends only when running() turns false, so stop has to clear that state before it
    // waits for its threads, or both would wait for ever.
    while (RunableService::running())
        Sleep(1);
    // The delay keeps the flag false long enough for a stop that returns too early to be caught.
    Sleep(300);
    lateWorkerFinished = true;
    return 0;
}

// stop must not return before the registered thread has ended.
TEST(RunableServiceLifetime, StopWaitsForARegisteredWorker)
{
    ASSERT_TRUE(RunableService::start());
    lateWorkerFinished = false;
    HANDLE worker = CreateThread(nullptr, 0, lateWorker, nullptr, 0, nullptr);
    ASSERT_TRUE(worker);
    RunableService::registerThread(worker);
    RunableService::stop();
    EXPECT_TRUE(lateWorkerFinished);
}

} // namespace
