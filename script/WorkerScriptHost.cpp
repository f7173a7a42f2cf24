#include "script/WorkerScriptHost.h"

#include "script/ExtractFile.h"
#include "script/ExtractionPool.h"
#include "runtime/FileSystem.h"
#include "script/NotifyRunable.h"
#include "runtime/PackedArchive.h"
#include "script/ResourceView.h"
#include "runtime/RunableService.h"
#include "script/ScriptValues.h"
#include "runtime/SetupLog.h"
#include "runtime/SetupSession.h"
#include "script/StagingFolder.h"
#include "script/SystemLibrary.h"
#include "runtime/Utf8.h"
#include "runtime/UniqueHandle.h"

#include <ole2.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Copied into the thread, so that a later startWork cannot change what a
// running worker reads.
struct WorkerStart {
    std::wstring scriptName;
    std::wstring archiveName;
    std::string configText;
};

// A buffer read from the resource store, given back to the store that made it.
class ResourceBuffer {
public:
    explicit ResourceBuffer(const std::wstring& name) : m_store(activeFileSystem)
    {
        if (m_store)
            m_data = m_store->read(name, &m_size);
    }
    ~ResourceBuffer()
    {
        if (m_data)
            m_store->release(m_data);
    }
    ResourceBuffer(const ResourceBuffer&) = delete;
    ResourceBuffer& operator=(const ResourceBuffer&) = delete;

    const uint8_t* data() const { return m_data; }
    size_t size() const { return m_size; }
    const char* text() const { return reinterpret_cast<const char*>(m_data); }

private:
    FileSystem* m_store;
    uint8_t* m_data = nullptr;
    size_t m_size = 0;
};

// The script's deepest nesting of C calls is bounded by Lua; the program's
// default reserve of 2 MB would be committed whole under Wine, which
// commits every thread's whole stack (and at least 1 MB of it).
constexpr SIZE_T kWorkerStackBytes = 1024 * 1024;

struct StateCloser {
    void operator()(lua_State* L) const { lua_close(L); }
};

std::string stringArgument(lua_State* L, int index)
{
    size_t length = 0;
    const char* text = lua_isstring(L, index) ? lua_tolstring(L, index, &length) : nullptr;
    return text ? std::string(text, length) : std::string();
}

int notifyMessage(lua_State* L)
{
    lua_pushinteger(L, LuaWork::NotifyRunable::send(stringArgument(L, 1)));
    return 1;
}

std::wstring entrySize(const PackedArchive& archive, std::wstring name)
{
    std::replace(name.begin(), name.end(), L'\\', L'/');
    const PackedArchive::Entry* entry = archive.find(name);
    return entry ? std::to_wstring(entry->unpackedLength) + L" bytes" : L"not in the archive";
}

// Each file in the log: its name, its size and how the writing went, with
// the system's error where one is known.
void logExtraction(const PackedArchive& archive, const std::wstring& name, const std::wstring& target, bool written,
                   DWORD error = ERROR_SUCCESS)
{
    if (!SetupLog::isOpen())
        return;
    const std::wstring line = L"extract " + name + L" (" + entrySize(archive, name) + L") to " + target;
    if (written)
        SetupLog::write(line + L": done");
    else if (error == ERROR_SUCCESS)
        SetupLog::write(line + L": failed");
    else
        SetupLog::writeError(line + L": failed", error);
}

// The worker's archive is the closure's upvalue.
int extractFileFunction(lua_State* L)
{
    const auto* archive = static_cast<const PackedArchive*>(lua_touserdata(L, lua_upvalueindex(1)));
    const std::wstring name = wideArgument(L, 1), target = wideArgument(L, 2);
    SetLastError(ERROR_SUCCESS);
    const bool written = extractFile(*archive, name, target);
    logExtraction(*archive, name, target, written, GetLastError());
    lua_pushboolean(L, written);
    return 1;
}

std::vector<ExtractionPool::Job> jobsOf(lua_State* L, int list, const std::wstring& folder)
{
    std::vector<ExtractionPool::Job> jobs;
    const lua_Unsigned count = lua_istable(L, list) ? lua_rawlen(L, list) : 0;
    for (lua_Unsigned i = 1; i <= count; ++i) {
        lua_rawgeti(L, list, int(i));
        std::wstring name = wideArgument(L, -1);
        lua_pop(L, 1);
        jobs.push_back({name, folder + name});
    }
    return jobs;
}

// Calls finished(index, written) with a 1-based index; only false from it
// stops. An error stops as well and stays on the stack for the caller.
bool callFinished(lua_State* L, int callback, size_t index, bool written)
{
    lua_pushvalue(L, callback);
    lua_pushinteger(L, lua_Integer(index + 1));
    lua_pushboolean(L, written);
    if (lua_pcall(L, 2, 1, 0) != LUA_OK)
        return false;
    const bool stop = lua_isboolean(L, -1) && !lua_toboolean(L, -1);
    lua_pop(L, 1);
    return !stop;
}

// extractFiles(names, folder [, finished]): every entry of the list `names`
// to folder .. name, on the extraction pool, with files that replace others
// staged inside `folder`. finished(i, written) is called for each name in
// the list's order, once it and every name before it are done. Returns a
// list of booleans, one per name: whether its file was written. The
// archive is the closure's upvalue.
int extractFilesFunction(lua_State* L)
{
    const auto* archive = static_cast<const PackedArchive*>(lua_touserdata(L, lua_upvalueindex(1)));
    const bool hasCallback = lua_isfunction(L, 3);
    lua_createtable(L, 0, 0);
    const int results = lua_gettop(L);
    {
        const std::wstring folder = wideArgument(L, 2);
        const std::vector<ExtractionPool::Job> jobs = jobsOf(L, 1, folder);
        const StagingFolder staging(folder);
        const std::vector<bool> written = ExtractionPool::run(
            *archive, jobs, staging.path(), ExtractionPool::defaultThreads(), [&](size_t index, bool ok) {
                logExtraction(*archive, jobs[index].entryName, jobs[index].target, ok);
                return !hasCallback || callFinished(L, 3, index, ok);
            });
        for (size_t i = 0; i < written.size(); ++i) {
            lua_pushboolean(L, written[i]);
            lua_rawseti(L, results, int(i + 1));
        }
    }
    // Raised only here, once the batch's threads, folder and lists are gone.
    if (lua_gettop(L) > results)
        return lua_error(L);
    return 1;
}

int startWorkFunction(lua_State* L)
{
    const std::wstring script = wideArgument(L, 1);
    const bool started = WorkerScriptHost::startWork(script, wideArgument(L, 2), stringArgument(L, 3));
    SetupLog::write(L"worker " + script + (started ? L" started" : L" could not start"));
    lua_pushboolean(L, started);
    return 1;
}

void registerWorkerGlobals(lua_State* L, const PackedArchive& archive)
{
    lua_pushcfunction(L, notifyMessage);
    lua_setglobal(L, "notifyMessage");
    lua_pushlightuserdata(L, const_cast<PackedArchive*>(&archive));
    lua_pushcclosure(L, extractFileFunction, 1);
    lua_setglobal(L, "extractFile");
    lua_pushlightuserdata(L, const_cast<PackedArchive*>(&archive));
    lua_pushcclosure(L, extractFilesFunction, 1);
    lua_setglobal(L, "extractFiles");
}

// A config text that does not compile leaves config unset; the script then
// reports that itself.
void setConfig(lua_State* L, const std::string& configText)
{
    if (configText.empty())
        return;
    const std::string chunk = "config = " + configText;
    OutputDebugStringA(chunk.c_str());
    OutputDebugStringW(L"\n");
    const int top = lua_gettop(L);
    if (luaL_loadstring(L, chunk.c_str()) == LUA_OK)
        lua_pcall(L, 0, 0, 0);
    lua_settop(L, top);
}

// A text as a quoted string literal of the message protocol.
std::string quoted(const std::string& text)
{
    std::string literal = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': literal += "\\\""; break;
        case '\\': literal += "\\\\"; break;
        case '\n': literal += "\\n"; break;
        case '\r': literal += "\\r"; break;
        case '\0': literal += "\\0"; break;
        default: literal += c;
        }
    }
    return literal + "\"";
}

// A worker that fails tells the window, as a failing installation does
// (code 6), so that the window does not wait for a worker that is gone. With
// no window listening the error shows on its own.
void reportFailure(const std::string& error)
{
    SetupLog::writeUtf8("worker failed: " + error);
    if (LuaWork::NotifyRunable::send("{code=6,error=" + quoted(error) + "}") == 0)
        SetupSession::showMessage(nullptr, toWide(error), L"错误", MB_OK);
}

void runScript(lua_State* L, const std::wstring& name)
{
    const ResourceBuffer script(name);
    if (!script.data()) {
        reportFailure("无法读取" + toUtf8(name));
        return;
    }
    const int top = lua_gettop(L);
    if (luaL_loadstring(L, script.text()) != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK)
        reportFailure(luaL_tolstring(L, -1, nullptr));
    else
        SetupLog::write(L"worker " + name + L" ended");
    lua_settop(L, top);
}

// A missing archive leaves every extraction failing, which the script asks
// the window about.
void runWorker(const WorkerStart& start)
{
    const ResourceView archiveData(start.archiveName);
    const PackedArchive archive =
        archiveData.data() ? PackedArchive::open(archiveData.data(), archiveData.size()) : PackedArchive();
    const std::unique_ptr<lua_State, StateCloser> state(luaL_newstate());
    if (!state)
        return;
    lua_State* L = state.get();
    luaL_openlibs(L);
    registerSystemLibrary(L);
    registerWorkerGlobals(L, archive);
    setConfig(L, start.configText);
    runScript(L, start.scriptName);
}

DWORD WINAPI workerThread(void* param)
{
    const std::unique_ptr<WorkerStart> start(static_cast<WorkerStart*>(param));
    const bool oleReady = SUCCEEDED(OleInitialize(nullptr));
    runWorker(*start);
    if (oleReady)
        OleUninitialize();
    return 0;
}

} // namespace

bool WorkerScriptHost::startWork(std::wstring scriptName, std::wstring archiveName, std::string configText)
{
    // Without the service nothing would wait for the thread, and start-up
    // would free the resource store under it.
    if (!NvService::RunableService::running())
        return false;
    auto start = std::make_unique<WorkerStart>(
        WorkerStart{std::move(scriptName), std::move(archiveName), std::move(configText)});
    UniqueHandle thread(
        CreateThread(nullptr, kWorkerStackBytes, workerThread, start.get(), STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
    if (!thread)
        return false;
    start.release();
    NvService::RunableService::registerThread(thread.release());
    return true;
}

void WorkerScriptHost::registerStartWork(lua_State* L)
{
    lua_pushcfunction(L, startWorkFunction);
    lua_setglobal(L, "startWork");
}
