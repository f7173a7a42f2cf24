// Runs the real LG.lua install of a payload archive into a folder, in a
// process of its own and as the setup window starts it (startWork, every
// message over the bus to a window stand-in that answers 1), for benchmarks
// that time whole installer processes.
//   install_host ARCHIVE TARGET (a folder path ending with a backslash)
// Exit code 0 once the worker reported the end of the installation.

#include "tests/support/MessagePump.h"
#include "tests/worker/PayloadFiles.h"
#include "runtime/RunableService.h"
#include "ui/UiSystem.h"
#include "runtime/Utf8.h"
#include "tests/worker/WindowStandIn.h"
#include "tests/worker/WorkerMessage.h"
#include "script/WorkerScriptHost.h"

#include <windows.h>

#include <string>

namespace {

constexpr DWORD kRunTimeoutMs = 600000;

// Questions are cancelled, so that a damaged payload ends the run.
int answer(const WorkerMessage& message)
{
    return message.code == 5 || message.code == 10 || message.code == 6 ? 2 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3)
        return 2;
    PayloadFiles files;
    files.add(L"LG.lua", WORKER_SCRIPT);
    files.add(L"program.lz", argv[1]);
    if (!NvService::RunableService::start() || !UiSystem::initUi())
        return 1;
    bool finished = false;
    {
        const WindowStandIn window(answer);
        const std::string config = "{installPath=" + WorkerMessage::quoted(toUtf8(argv[2])) + "}";
        finished = WorkerScriptHost::startWork(L"LG.lua", L"program.lz", config) &&
                   TestSupport::pumpUntil([&] { return files.allReleased(); }, kRunTimeoutMs) &&
                   !window.messages().empty() && window.messages().back().text == "{code=2}";
    }
    NvService::RunableService::stop();
    UiSystem::shutdownUi();
    return finished ? 0 : 1;
}
