// Load on the worker's road to the setup window: a long run of notifications
// answered by a real script window, teardown while a worker waits for its
// answer, and scripts that keep calling methods on tables whose window and
// controls are gone.

#include "tests/scriptui/ScriptWindowFixture.h"

#include "runtime/RunableService.h"
#include "tests/support/TestSupport.h"
#include "tests/worker/WorkerMessage.h"
#include "runtime/Utf8.h"
#include "tests/worker/ScratchFolder.h"
#include "script/WorkerScriptHost.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>

using NvService::RunableService;
using TestSupport::pumpUntil;

namespace {

constexpr DWORD kLoadTimeoutMs = 300000;

struct Usage {
    DWORD handles = 0;
    size_t privateBytes = 0;
};

// Counted by hand: Wine answers neither GetProcessHandleCount nor the
// private bytes of GetProcessMemoryInfo. Handle values are multiples of 4.
DWORD openHandles()
{
    DWORD count = 0;
    for (uintptr_t value = 4; value < 0x10000; value += 4) {
        DWORD flags = 0;
        count += GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) ? 1 : 0;
    }
    return count;
}

size_t privateCommittedBytes()
{
    size_t bytes = 0;
    MEMORY_BASIC_INFORMATION region{};
    for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;
         at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            bytes += region.RegionSize;
        if (static_cast<const char*>(region.BaseAddress) + region.RegionSize < at)
            break;
    }
    return bytes;
}

Usage usageNow()
{
    return {openHandles(), privateCommittedBytes()};
}

// True once a thread message (the runnable service's WM_NULL for a queued
// runnable) waits in this thread's queue; it is left there.
bool threadMessageQueued(DWORD timeoutMs)
{
    const DWORD deadline = GetTickCount() + timeoutMs;
    MSG message;
    while (!PeekMessageW(&message, reinterpret_cast<HWND>(-1), WM_NULL, WM_NULL, PM_NOREMOVE)) {
        const DWORD left = deadline - GetTickCount();
        if (int32_t(left) <= 0)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, left, QS_POSTMESSAGE);
    }
    return true;
}

class LoadTest : public ScriptWindowFixture {
protected:
    void SetUp() override
    {
        ScriptWindowFixture::SetUp();
        ASSERT_TRUE(RunableService::start());
    }

    void TearDown() override
    {
        RunableService::stop();
        ScriptWindowFixture::TearDown();
    }

    // Serves `text` as the worker script `name`.
    void serveWorkerScript(const std::wstring& name, const std::string& text)
    {
        const std::wstring path = m_scripts.path() + name;
        ASSERT_TRUE(TestSupport::writeFileBytes(path, text.data(), text.size()));
        files.map(name, path);
    }

    ScratchFolder m_scripts{L"vidora load scripts"};
};

// The worker sends `count` messages in a row and checks each answer; the
// window's handler checks their order and answers from the message.
constexpr const char* kSender = R"lua(
local wrong = 0
for i = 1, config.count do
  if notifyMessage("{code=4,position=" .. i .. "}") ~= i % 1000 + 1 then wrong = wrong + 1 end
end
notifyMessage("{code=2,position=" .. config.count + 1 .. ",wrong=" .. wrong .. "}")
)lua";

constexpr const char* kReceiver = R"lua(
w = createWindow('mainframe.xml')
w:setMessageHandler(function(text)
  local message = load("return " .. text)()
  if message.position ~= last + 1 then outOfOrder = outOfOrder + 1 end
  last = message.position
  received = received + 1
  if message.code == 2 then wrongAnswers = message.wrong end
  return message.position % 1000 + 1
end)
)lua";

TEST_F(LoadTest, TenThousandNotificationsInARowAreAllAnsweredInOrderWithoutLeaks)
{
    serveWorkerScript(L"sender.lua", kSender);
    ASSERT_NE(openWindow(kReceiver), nullptr);
    const auto sendAndWait = [&](int count) {
        ASSERT_EQ(run("received, last, outOfOrder, wrongAnswers = 0, 0, 0, nil"), Strings{});
        ASSERT_TRUE(WorkerScriptHost::startWork(L"sender.lua", L"no archive", "{count=" + std::to_string(count) + "}"));
        ASSERT_TRUE(pumpUntil([&] { return run("return wrongAnswers ~= nil") == Strings{"true"}; }, kLoadTimeoutMs))
            << "stalled after " << run("return received")[0] << " messages";
        EXPECT_EQ(run("return received, outOfOrder, wrongAnswers"),
                  (Strings{std::to_string(count + 1), "0", "0"}));
    };
    // The first run makes what stays for the process's life: pools, the
    // reaper thread, the interpreter's caches.
    sendAndWait(1000);
    ASSERT_FALSE(HasFatalFailure());
    run("collectgarbage()");
    const Usage before = usageNow();

    sendAndWait(10000);

    // A worker's thread handle is closed once the reaper, which looks every
    // 10 seconds, has seen the thread end.
    Usage after;
    EXPECT_TRUE(pumpUntil(
        [&] {
            run("collectgarbage()");
            after = usageNow();
            return after.handles <= before.handles;
        },
        15000))
        << after.handles << " handles after, " << before.handles << " before";
    EXPECT_LT(after.privateBytes, before.privateBytes + (1u << 20))
        << "private bytes " << before.privateBytes << " before, " << after.privateBytes << " after";
    std::printf("10000 notifications: handles %lu -> %lu, private bytes %zu -> %zu\n", before.handles, after.handles,
                before.privateBytes, after.privateBytes);
}

// The worker's first message is queued but never run: the UI thread goes
// straight to start-up's teardown. Its wait ends with no answer (0), its
// later messages are not waited for, and the teardown returns once the
// worker has finished.
TEST_F(LoadTest, TeardownWhileAWorkerWaitsForAnAnswerLetsTheWorkerFinish)
{
    ASSERT_NE(openWindow("w = createWindow('mainframe.xml') w:setMessageHandler(function() return 1 end)"), nullptr);
    const std::wstring result = m_scripts.path() + L"answers.txt";
    serveWorkerScript(L"waiter.lua", R"lua(
local first = notifyMessage("{code=1}")
local second = notifyMessage("{code=4,position=1}")
local out = io.open(config.result, "w")
out:write(first, " ", second)
out:close()
)lua");
    const std::string config = "{result=" + WorkerMessage::quoted(toUtf8(result)) + "}";
    MSG queued;
    // Nothing of this thread's queue may be taken before the teardown.
    while (PeekMessageW(&queued, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD))
        DispatchMessageW(&queued);
    ASSERT_TRUE(WorkerScriptHost::startWork(L"waiter.lua", L"no archive", config));
    ASSERT_TRUE(threadMessageQueued(20000)) << "the worker's message was posted";

    ScriptHost::close();
    MarkupSystem::shutdown();
    UiSystem::shutdownUi();
    RunableService::stop();

    EXPECT_EQ(TestSupport::readFileBytes(result), (std::vector<uint8_t>{'0', ' ', '0'}));
}

// Every method of a window's table and of its controls' tables, called after
// the window is gone, with a few kinds of argument: nothing happens, nothing
// is returned (getName says "nil") and no script error is raised.
TEST_F(LoadTest, MethodsOnTablesOfADestroyedWindowAndItsControlsDoNothing)
{
    WindowImpl* window = openWindow(R"lua(
w = createWindow('mainframe.xml')
tables = {w}
local function collect(control)
  while control do
    tables[#tables + 1] = control
    if control.getFirstChild then collect(control:getFirstChild()) end
    control = control:getNext()
  end
end
collect(w:getRoot())
)lua");
    ASSERT_NE(window, nullptr);
    ASSERT_GT(std::stoi(run("return #tables")[0]), 20) << "the whole tree";
    ASSERT_EQ(run("return tables[2]:getName(), tables[2]:getWindow() == w"), (Strings{"Panel", "true"}));

    DestroyWindow(window->hwnd());

    EXPECT_EQ(run(R"lua(
local argumentSets = {{}, {1, 2, 3}, {"text", true}, {nil, {}}, {-1, 1e300, function() end}}
local calls, faults = 0, {}
for _, object in ipairs(tables) do
  for name, method in pairs(object) do
    for _, arguments in ipairs(argumentSets) do
      calls = calls + 1
      local results = table.pack(pcall(method, object, table.unpack(arguments, 1, 3)))
      local expected = name == "getName" and 2 or 1
      if not results[1] or results.n ~= expected or (name == "getName" and results[2] ~= "nil") then
        faults[#faults + 1] = name .. ": " .. tostring(results[2])
      end
    end
  end
end
return calls > 500, table.concat(faults, "; ")
)lua"),
              (Strings{"true", ""}));
}

} // namespace
