// The host of the setup-window script: running scripts, their errors, print,
// and the bookkeeping calls into the script's own records.

#include "tests/script/ChunkResults.h"
#include "tests/support/DebugOutputCapture.h"
#include "tests/support/MessageBoxHook.h"
#include "script/ScriptBookkeeping.h"
#include "tests/script/ScriptFiles.h"
#include "script/ScriptHost.h"
#include "script/ScriptObjects.h"
#include "tests/script/ShippedPrelude.h"
#include "runtime/Utf8.h"

#include <gtest/gtest.h>

#include <algorithm>

using Strings = std::vector<std::string>;

namespace {

// Every test gets its own in-memory files, message box hook and debugger output capture.
// TearDown() closes a state the test left open while these members still exist, as they are
// destroyed only after it.
class ScriptHostTest : public testing::Test {
protected:
    void TearDown() override { ScriptHost::close(); }

    // An open host that ran the shipped prelude, with its bookkeeping functions.
    lua_State* startWithBookkeeping()
    {
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so
        // cannot stand in a function that returns one.
        EXPECT_TRUE(ScriptHost::start());
        lua_State* L = ScriptHost::state();
        EXPECT_EQ(runShippedPrelude(L), Strings{});
        return L;
    }

    // Whether this test's debugger output holds a write of exactly `text`.
    bool wrote(const std::wstring& text) const
    {
        const std::vector<std::wstring> lines = debugOutput.lines();
        // Compares whole writes, so a trailing newline matters: printed text is looked up without
        // one, bookkeeping reports with one.
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }

    ScriptFiles files;
    MessageBoxHook boxes;
    DebugOutputCapture debugOutput;
};

struct ErrorCase {
    const char* script;
    const char* message;
};

TEST_F(ScriptHostTest, ScriptErrorsAreShownUnderTheErrorCaptionAndCloseTheState)
{
    const ErrorCase cases[] = {
        {"local x = = 1", R"m([string "local x = = 1"]:1: unexpected symbol near '=')m"},
        {"x = 1\nlocal = 2", R"m([string "x = 1..."]:2: <name> expected near '=')m"},
        {"error('第二 failure')", R"m([string "error('第二 failure')"]:1: 第二 failure)m"},
        {"error({})", "(error object is a table value)"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.script);
        // Replaces the script of the previous round, since add() overwrites an existing name.
        files.add(L"UI.lua", c.script);
        const size_t before = boxes.boxes().size();
        // A new state is needed in each round because a failed run closes the one it used.
        ASSERT_TRUE(ScriptHost::start());
        EXPECT_FALSE(ScriptHost::runScript(L"UI.lua"));
        EXPECT_EQ(ScriptHost::state(), nullptr);
        // Counting from the value before the run proves that each failure shows exactly one box.
        ASSERT_EQ(boxes.boxes().size(), before + 1);
        const MessageBoxHook::Box& box = boxes.boxes().back();
        EXPECT_EQ(box.caption, L"错误");
        EXPECT_EQ(box.text, toWide(c.message));
        EXPECT_EQ(box.type, UINT(MB_OK));
    }
}

TEST_F(ScriptHostTest, AScriptThatRunsToItsEndShowsNothing)
{
    // The returned values must not be taken for a failure: the run still counts as successful.
    files.add(L"UI.lua", "print('UI.lua ran') return 1, 2, 3");
    ASSERT_TRUE(ScriptHost::start());
    EXPECT_TRUE(ScriptHost::runScript(L"UI.lua"));
    // The state is closed after a successful run just as after a failed one.
    EXPECT_EQ(ScriptHost::state(), nullptr);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_TRUE(wrote(L"UI.lua ran"));
}

TEST_F(ScriptHostTest, AMissingScriptOrStateRunsNothingAndShowsNothing)
{
    ASSERT_TRUE(ScriptHost::start());
    // No file was added, so read() gives null. The run fails without a box, yet the state is
    // closed all the same.
    EXPECT_FALSE(ScriptHost::runScript(L"UI.lua"));
    EXPECT_EQ(ScriptHost::state(), nullptr);
    // Now the script exists but the state does not. Had it run, its error would have raised a box,
    // which the last check rules out.
    files.add(L"UI.lua", "error('not to be run')");
    EXPECT_FALSE(ScriptHost::runScript(L"UI.lua"));
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ScriptHostTest, StartOpensTheLibrariesAndTheRegistryTables)
{
    ASSERT_TRUE(ScriptHost::start());
    lua_State* L = ScriptHost::state();
    // The ten names give ten results; the parentheses in Strings(10, "table") build ten equal
    // entries to match.
    EXPECT_EQ(chunkResults(L, "return type(_G), type(package), type(coroutine), type(table), type(io), type(os),"
                              " type(string), type(bit32), type(math), type(debug)"),
              Strings(10, "table"));
    // next() gives a single nil for an empty table. The five results therefore say that __window
    // and __timer are empty and that __control holds exactly two tables, both empty.
    EXPECT_EQ(chunkResults(L, "local r = debug.getregistry()"
                              " return next(r.__window), next(r.__timer), #r.__control,"
                              " next(r.__control[1]), next(r.__control[2])"),
              (Strings{"nil", "nil", "2", "nil", "nil"}));
    // The predefined key is 0x80000001, which as a signed 32-bit number is -2147483648 + 1 =
    // -2147483647.
    EXPECT_EQ(chunkResults(L, "return type(regQueryString), type(getSystemFolder), HKEY_CURRENT_USER"),
              (Strings{"function", "function", "-2147483647"}));
}

struct PrintCase {
    const char* script;
    const wchar_t* output;
};

TEST_F(ScriptHostTest, PrintWritesItsFirstArgumentToTheDebuggerOutput)
{
    // Only the first argument is written, so 'second' must not appear, and a number is written as
    // its text.
    const PrintCase cases[] = {
        {"print('plain words')", L"plain words"},
        {"print('h\u00e9llo w\u00f6rld')", L"h\u00e9llo w\u00f6rld"},
        {"print('first', 'second')", L"first"},
        {"print(4096)", L"4096"},
    };
    ASSERT_TRUE(ScriptHost::start());
    // One state serves all the cases, because chunkResults(), unlike runScript(), leaves it open.
    for (const PrintCase& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(chunkResults(ScriptHost::state(), c.script), Strings{});
        EXPECT_TRUE(wrote(c.output));
    }
}

int s_methodCalls = 0;

// Hands the handle it was called with back to the script, so the test sees which one the wrapper
// found, and counts the calls that got through.
int recordSelf(lua_State* L, HandleNumber self)
{
    ++s_methodCalls;
    pushHandleNumber(L, self);
    return 1;
}

constexpr luaL_Reg kControlMethods[] = {{"probe", ScriptObjects::controlMethod<recordSelf>}, {nullptr, nullptr}};
constexpr luaL_Reg kWindowMethods[] = {{"probe", ScriptObjects::windowMethod<recordSelf>}, {nullptr, nullptr}};

// Lets one test body run for controls and windows alike, each with its own method wrapper and its
// own pair of add and remove functions.
struct ObjectKind {
    const char* name;
    const luaL_Reg* methods;
    void (*add)(lua_State*, int, HandleNumber);
    void (*remove)(lua_State*, HandleNumber);
};

// Addresses above 2 GB are negative handle numbers.
const HandleNumber kHandle = handleNumberOf(reinterpret_cast<void*>(uintptr_t(0x80001230)));

TEST_F(ScriptHostTest, MethodsOfObjectsTheScriptForgotDoNothing)
{
    const ObjectKind kinds[] = {
        {"control", kControlMethods, ScriptBookkeeping::addControl, ScriptBookkeeping::removeControl},
        {"window", kWindowMethods, ScriptBookkeeping::addWindow, ScriptBookkeeping::removeWindow},
    };
    lua_State* L = startWithBookkeeping();
    for (const ObjectKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        s_methodCalls = 0;
        // Two tables with the same methods are made, but only "object" is registered below. The
        // difference between them is therefore the record, not the methods.
        ScriptObjects::pushObjectTable(L, {kind.methods});
        // lua_setglobal pops its value, so a copy is pushed first and the table itself stays on
        // the stack for kind.add().
        lua_pushvalue(L, -1);
        lua_setglobal(L, "object");
        ScriptObjects::pushObjectTable(L, {kind.methods});
        lua_setglobal(L, "stranger");
        kind.add(L, -1, kHandle);
        lua_pop(L, 1);
        // The first value counts the results of one call and the second is the handle from
        // another, so this chunk calls the method twice.
        EXPECT_EQ(chunkResults(L, "return select('#', object:probe()), object:probe()"),
                  (Strings{"1", std::to_string(kHandle)}));
        // A count of 0 means that nothing at all came back; a returned nil would count as 1.
        EXPECT_EQ(chunkResults(L, "return select('#', stranger:probe())"), Strings{"0"});
        kind.remove(L, kHandle);
        EXPECT_EQ(chunkResults(L, "return select('#', object:probe())"), Strings{"0"});
        // Both calls come from the first chunk. The stranger and the removed object never reached
        // recordSelf.
        EXPECT_EQ(s_methodCalls, 2);
        EXPECT_EQ(lua_gettop(L), 0);
    }
}

TEST_F(ScriptHostTest, ControlRecordsAnswerUntilTheControlIsRemoved)
{
    lua_State* L = startWithBookkeeping();
    lua_newtable(L);
    // Keeps the absolute index, since a negative one would point elsewhere after the next push.
    const int object = lua_gettop(L);
    ScriptBookkeeping::addControl(L, object, kHandle);
    ScriptBookkeeping::pushControl(L, kHandle);
    // Raw equality of tables is identity, so the very table that was added has to come back.
    EXPECT_TRUE(lua_rawequal(L, -1, object));
    EXPECT_EQ(ScriptBookkeeping::queryControlHandle(L, object), kHandle);
    ScriptBookkeeping::pushControlDispatcher(L, object);
    EXPECT_TRUE(lua_istable(L, -1));
    // Removes the control and its dispatcher, leaving only the object.
    lua_pop(L, 2);

    ScriptBookkeeping::removeControl(L, kHandle);
    ScriptBookkeeping::pushControl(L, kHandle);
    EXPECT_TRUE(lua_isnil(L, -1));
    // A control without a record answers 0, which the host takes as no handle.
    EXPECT_EQ(ScriptBookkeeping::queryControlHandle(L, object), 0);
    lua_pop(L, 1);
    EXPECT_EQ(lua_gettop(L), 1);
}

enum class HandlerStep { Add, Remove };

struct HandlerCase {
    HandlerStep step;
    lua_Integer eventId;
    const char* function;
    bool result;
};

// Adding answers true when the event had no handler before, and removing answers true when none is
// left. All steps share one table, so each result depends on the steps before it.
TEST_F(ScriptHostTest, HandlerResultsTellTheFirstAddedAndTheLastRemoved)
{
    // For event 5 the list grows to f, g, f. Removing f takes out the first one only, leaving g,
    // f; removing g leaves f; removing g again changes nothing and answers false; removing f
    // empties the list and answers true. Event 6 keeps a list of its own throughout.
    const HandlerCase steps[] = {
        {HandlerStep::Remove, 5, "f", true}, // nothing registered
        {HandlerStep::Add, 5, "f", true},
        {HandlerStep::Add, 5, "g", false},
        {HandlerStep::Add, 5, "f", false},
        {HandlerStep::Add, 6, "g", true},
        {HandlerStep::Remove, 5, "f", false},
        {HandlerStep::Remove, 5, "g", false},
        {HandlerStep::Remove, 5, "g", false}, // not in the list: the list stays
        {HandlerStep::Remove, 5, "f", true},
        {HandlerStep::Add, 5, "g", true},
        {HandlerStep::Remove, 6, "g", true},
    };
    lua_State* L = startWithBookkeeping();
    chunkResults(L, "function f() end function g() end");
    lua_newtable(L);
    const int handlers = lua_gettop(L);
    for (const HandlerCase& s : steps) {
        SCOPED_TRACE(std::string(s.step == HandlerStep::Add ? "add " : "remove ") + s.function + " for " +
                     std::to_string(s.eventId));
        // The function lies on top as index -1 for the call below and is popped after the check,
        // so the handler table stays alone on the stack.
        lua_getglobal(L, s.function);
        const bool result = s.step == HandlerStep::Add
                                ? ScriptBookkeeping::addHandler(L, handlers, s.eventId, -1)
                                : ScriptBookkeeping::removeHandler(L, handlers, s.eventId, -1);
        EXPECT_EQ(result, s.result);
        lua_pop(L, 1);
    }
    EXPECT_EQ(lua_gettop(L), 1);
}

TEST_F(ScriptHostTest, InvokedHandlersRunInOrderUntilOneHandlesTheEvent)
{
    lua_State* L = startWithBookkeeping();
    // note() builds a handler that logs its name and arguments and returns the given answer. Only
    // "second" returns true; the other two return nil, which means not handled.
    chunkResults(L, "calls = ''"
                    " function note(name, answer) return function(sender, id, w, l)"
                    "   calls = calls .. name .. '(' .. sender.name .. ',' .. id .. ',' .. w .. ',' .. l .. ')'"
                    "   return answer end end"
                    " first, second, third = note('first'), note('second', true), note('third')"
                    " sender = {name = 'button'}");
    lua_newtable(L);
    const int handlers = lua_gettop(L);
    for (const char* name : {"first", "second", "third"}) {
        lua_getglobal(L, name);
        ScriptBookkeeping::addHandler(L, handlers, 2, -1);
        lua_pop(L, 1);
    }
    lua_getglobal(L, "sender");
    // 4000000000 does not fit a signed 32-bit integer, so the log also shows that the value
    // arrives without wrapping to a negative one.
    EXPECT_TRUE(ScriptBookkeeping::invokeHandlers(L, handlers, -1, 2, 4000000000.0, -7));
    // Event 3 has no handlers: the answer is false and nothing is logged.
    EXPECT_FALSE(ScriptBookkeeping::invokeHandlers(L, handlers, -1, 3, 0, 0));
    lua_pop(L, 1);
    // "third" is absent because the true from "second" ended the round.
    EXPECT_EQ(chunkResults(L, "return calls"), Strings{"first(button,2,4000000000,-7)second(button,2,4000000000,-7)"});
    EXPECT_EQ(lua_gettop(L), 1);
}

TEST_F(ScriptHostTest, WindowRecordsCarryTheMessageHandlerAndItsAnswer)
{
    lua_State* L = startWithBookkeeping();
    // measure() keeps the text it received and answers twice its length in bytes; silent() returns
    // nothing.
    chunkResults(L, "window, other = {}, {}"
                    " function measure(text) received = text return #text * 2 end"
                    " function silent() end");
    lua_getglobal(L, "window");
    const int window = lua_gettop(L);
    lua_getglobal(L, "other");
    const int other = lua_gettop(L);
    ScriptBookkeeping::addWindow(L, window, kHandle);
    EXPECT_EQ(ScriptBookkeeping::queryWindowHandle(L, window), kHandle);
    EXPECT_EQ(ScriptBookkeeping::queryWindowHandle(L, other), 0);
    ScriptBookkeeping::pushWindow(L, kHandle);
    EXPECT_TRUE(lua_rawequal(L, -1, window));
    lua_pop(L, 1);

    lua_getglobal(L, "measure");
    ScriptBookkeeping::setMessageHandler(L, window, -1);
    lua_pop(L, 1);
    // Backslashes and non-ASCII text must reach the handler byte for byte. Both Lua's # and size()
    // count UTF-8 bytes, so the expected answer is size() * 2.
    const std::string message = "{code = 5, file = \"C:\\\\目录\\\\a.dll\"}";
    EXPECT_EQ(ScriptBookkeeping::invokeMessageHandler(L, window, message), lua_Integer(message.size() * 2));
    EXPECT_EQ(chunkResults(L, "return received"), Strings{message});
    // This window was never added, so there is no handler to ask and the answer is 0.
    EXPECT_EQ(ScriptBookkeeping::invokeMessageHandler(L, other, message), 0);
    lua_getglobal(L, "silent");
    // Replaces measure() as the handler. A handler that returns nothing must also be read as 0.
    ScriptBookkeeping::setMessageHandler(L, window, -1);
    lua_pop(L, 1);
    EXPECT_EQ(ScriptBookkeeping::invokeMessageHandler(L, window, message), 0);

    ScriptBookkeeping::removeWindow(L, kHandle);
    ScriptBookkeeping::pushWindow(L, kHandle);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
    EXPECT_EQ(lua_gettop(L), 2);
}

TEST_F(ScriptHostTest, TimerRecordsFireUntilKilledOrTheirWindowGoes)
{
    lua_State* L = startWithBookkeeping();
    // tick() returns a function that appends its name, so the text in fired records which timers
    // ran and in what order.
    chunkResults(L, "fired = ''"
                    " function tick(name) return function() fired = fired .. name end end");
    const HandleNumber window = 100, otherWindow = 200;
    // Timers 1 and 2 belong to the first window and timer 3 to the other, which lets the test tell
    // killing one timer from removing all those of a window.
    const struct {
        HandleNumber timer;
        const char* name;
        HandleNumber window;
    } timers[] = {{1, "a", window}, {2, "b", window}, {3, "c", otherWindow}};
    for (const auto& t : timers) {
        lua_getglobal(L, "tick");
        lua_pushstring(L, t.name);
        // Calls tick(name) and leaves the new function on top, where setTimer() takes it as index
        // -1.
        lua_call(L, 1, 1);
        ScriptBookkeeping::setTimer(L, t.timer, -1, t.window);
        lua_pop(L, 1);
    }
    // Fires all three IDs in every round, including those already gone, which must do nothing.
    const auto fireAll = [&] {
        for (HandleNumber timer : {1, 2, 3})
            ScriptBookkeeping::onTimer(L, timer);
    };
    fireAll();
    // Timer 1 exists, but both the ID and the window have to match, so the next round is still
    // complete.
    ScriptBookkeeping::killTimer(L, 1, otherWindow); // not that window's timer
    fireAll();
    ScriptBookkeeping::killTimer(L, 1, window);
    fireAll();
    ScriptBookkeeping::removeTimer(L, window);
    fireAll();
    // The adjacent literals join into "abcabcbcc", one piece for each round: all three, all three
    // again, without a once timer 1 is killed, and only c once the first window's timers are
    // removed.
    EXPECT_EQ(chunkResults(L, "return fired"), Strings{"abc" "abc" "bc" "c"});
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ScriptHostTest, AMissingOrFailingBookkeepingFunctionAnswersNothingAndIsReported)
{
    lua_State* L = startWithBookkeeping();
    // Breaks the functions in two ways: one is missing altogether, the others raise an error when
    // called.
    chunkResults(L, "lua_queryControlHandle = nil"
                    " function lua_addHandler() error('handler list broken') end"
                    " function lua_queryControl() error('query broken') end");
    lua_newtable(L);
    const int object = lua_gettop(L);
    EXPECT_EQ(ScriptBookkeeping::queryControlHandle(L, object), 0);
    // The same table serves as handler table and as function; neither matters, as the replaced
    // lua_addHandler fails before looking at its arguments.
    EXPECT_FALSE(ScriptBookkeeping::addHandler(L, object, 1, object));
    // Even after a failed call one value is pushed, here nil, so the caller's pop stays balanced.
    ScriptBookkeeping::pushControl(L, kHandle);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
    EXPECT_EQ(lua_gettop(L), 1);
    // A report is the function's name, a colon, Lua's message and a newline. In the next one,
    // "test" is the chunk name that chunkResults() passes when loading.
    EXPECT_TRUE(wrote(L"lua_queryControlHandle: attempt to call a nil value\n"));
    EXPECT_TRUE(wrote(L"lua_addHandler: [string \"test\"]:1: handler list broken\n"));
}

// A script may give its globals a failing __index: the host reads its
// functions raw, so a missing one is still only missing, never an error
// outside a protected call (which would end the process).
TEST_F(ScriptHostTest, AGlobalsMetatableCannotBreakTheHostsCalls)
{
    lua_State* L = startWithBookkeeping();
    // The function is cleared before the metatable is set. From then on an ordinary read of a
    // missing global raises an error, while a raw read still gives nil.
    chunkResults(L, "lua_queryControlHandle = nil"
                    " setmetatable(_G, {__index = function() error('no such global') end})");
    lua_newtable(L);
    EXPECT_EQ(ScriptBookkeeping::queryControlHandle(L, lua_gettop(L)), 0);
    lua_pop(L, 1);
    // An even stack shows that the failed lookup left nothing behind.
    EXPECT_EQ(lua_gettop(L), 0);
}

} // namespace
