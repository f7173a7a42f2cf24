// The real LG.lua updating an earlier installation of the large payload as
// it ships (every replaced file first moved into the backup, the journal
// flushed before the moves, the backup removed at the end) against the same
// script with the backup functions standing in as no-ops, where extraction
// simply replaces each file. Each update starts from a settled disk.

#include "bench/BenchSupport.h"
#include "tests/worker/FilterRegistration.h"
#include "tests/support/MessagePump.h"
#include "tests/worker/PayloadFiles.h"
#include "runtime/RunableService.h"
#include "tests/worker/ScratchFolder.h"
#include "tests/support/TestSupport.h"
#include "ui/UiSystem.h"
#include "runtime/UniqueHandle.h"
#include "runtime/Utf8.h"
#include "tests/worker/WindowStandIn.h"
#include "script/WorkerScriptHost.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr DWORD kRunTimeoutMs = 600000;

// Put in front of the script, these replace the system functions it calls.
constexpr const char* kWithoutBackup =
    "function beginUpdate() return true end\n"
    "function backUpFile() return true end\n"
    "function backUpFiles(paths) return #paths end\n"
    "function recordComServer() return true end\n"
    "function commitUpdate() return true end\n"
    "function rollbackUpdate() return true end\n";

// Every file of the installation on the disk before a measured update, so
// that no update pays for writing back what the one before it left in the
// cache: a real update starts from a settled installation.
void settle(const std::wstring& folder)
{
    for (const std::wstring& name : ScratchFolder::filesUnder(folder)) {
        const UniqueHandle file(CreateFileW((folder + name).c_str(), GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                            0, nullptr));
        if (file)
            FlushFileBuffers(file.get());
    }
}

int answer(const WorkerMessage& message)
{
    return message.code == 5 || message.code == 10 || message.code == 6 ? 2 : 1;
}

} // namespace

int main()
{
    const std::vector<uint8_t> script = TestSupport::readFileBytes(WORKER_SCRIPT).value_or(std::vector<uint8_t>{});
    if (script.empty()) {
        std::fprintf(stderr, "update_bench: cannot read the worker script\n");
        return 1;
    }
    const ScratchFolder scripts(L"vidora update bench scripts");
    std::string withoutBackup = kWithoutBackup;
    withoutBackup.append(script.begin(), script.end());
    const std::wstring withoutPath = scripts.path() + L"LG-without-backup.lua";
    TestSupport::writeFileBytes(withoutPath, withoutBackup.data(), withoutBackup.size());

    PayloadFiles files;
    files.add(L"LG.lua", WORKER_SCRIPT);
    files.add(L"LG-without-backup.lua", withoutPath);
    files.add(L"program.lz", BENCH_ARCHIVE);
    if (!NvService::RunableService::start() || !UiSystem::initUi()) {
        std::fprintf(stderr, "update_bench: no runnable service or UI system\n");
        return 1;
    }
    const ScratchFolder target(L"vidora update bench");
    const std::string config = "{installPath=" + WorkerMessage::quoted(toUtf8(target.path())) + "}";
    bool allOk = true;
    auto update = [&](const wchar_t* scriptName) {
        const WindowStandIn window(answer);
        files.resetCounts();
        allOk &= WorkerScriptHost::startWork(scriptName, L"program.lz", config) &&
                 TestSupport::pumpUntil([&] { return files.allReleased(); }, kRunTimeoutMs) &&
                 !window.messages().empty() && window.messages().back().text == "{code=2}";
    };
    // The earlier installation that every measured run updates.
    update(L"LG.lua");
    auto timed = [&](const wchar_t* scriptName) {
        return [&, scriptName] {
            settle(target.path());
            const double start = BenchSupport::nowMs();
            update(scriptName);
            return BenchSupport::nowMs() - start;
        };
    };
    const std::vector<BenchSupport::Spread> t =
        BenchSupport::rotate(BenchSupport::kMinRounds, {timed(L"LG.lua"), timed(L"LG-without-backup.lua")});
    const bool noBackupLeft = GetFileAttributesW((target.path() + L".vidora-backup").c_str()) == INVALID_FILE_ATTRIBUTES;
    NvService::RunableService::stop();
    UiSystem::shutdownUi();
    FilterRegistration::unregister(target.path() + L"Vidora.ax");
    if (!allOk || !noBackupLeft) {
        std::fprintf(stderr, "update_bench: an update did not finish, or left its backup\n");
        return 1;
    }
    // The cost of the backup: time with it over time without it.
    BenchSupport::printRatio("update_with_rollback_vs_without", t[0].median / t[1].median, "ms", t[0], "with_rollback",
                             t[1], "without_rollback");
    return 0;
}
