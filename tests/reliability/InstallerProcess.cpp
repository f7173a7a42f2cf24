// A process of its own that a fault test can kill at any moment:
//   reliability_installer install SCRIPT ARCHIVE INSTALLPATH
//     runs the worker script against the archive into INSTALLPATH, with a
//     window stand-in that goes on after every step and stops at the first
//     failure; exit code 0 once the worker reported the finished install.
//   reliability_installer write half|whole TARGET
//     writes 4 MB for TARGET through a temporary file, then waits to be
//     ended: half way through the writes, or after all of them.
//   reliability_installer recover
//     what the next start of setup does first: rolls back every update
//     that was killed.
//   reliability_installer hold PATH
//     holds PATH open without sharing, as a running program holds its own
//     files, until it is ended.

#include "tests/worker/PayloadFiles.h"
#include "tests/worker/WindowStandIn.h"
#include "tests/worker/WorkerMessage.h"

#include "tests/support/MessagePump.h"
#include "runtime/RunableService.h"
#include "script/TemporaryFile.h"
#include "ui/UiSystem.h"
#include "runtime/UniqueHandle.h"
#include "script/UpdateBackup.h"
#include "runtime/Utf8.h"
#include "script/WorkerScriptHost.h"

#include <shellapi.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

constexpr int kStop = 2;
constexpr int kGoOn = 1;

int install(const std::wstring& script, const std::wstring& archive, const std::wstring& installPath)
{
    if (!NvService::RunableService::start() || !UiSystem::initUi())
        return 3;
    bool finished = false;
    {
        PayloadFiles files;
        files.add(L"LG.lua", script);
        files.add(L"program.lz", archive);
        const WindowStandIn window([&](const WorkerMessage& message) {
            finished = finished || message.code == 2;
            return message.code == 5 || message.code == 6 || message.code == 10 ? kStop : kGoOn;
        });
        const std::string config = "{installPath=" + WorkerMessage::quoted(toUtf8(installPath)) + "}";
        if (WorkerScriptHost::startWork(L"LG.lua", L"program.lz", config))
            TestSupport::pumpUntil([&] { return files.allReleased(); }, INFINITE);
        NvService::RunableService::stop();
    }
    UiSystem::shutdownUi();
    return finished ? 0 : 1;
}

int hold(const std::wstring& path)
{
    const UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file)
        return 3;
    Sleep(INFINITE);
    return 0;
}

int write(const std::wstring& stage, const std::wstring& target)
{
    TemporaryFile file(target);
    const std::vector<uint8_t> piece(1 << 20, 0x5A);
    for (int i = 0; i < 4; ++i) {
        if (!file.write(piece.data(), piece.size()))
            return 3;
        if (i == 1 && stage == L"half")
            Sleep(INFINITE);
    }
    Sleep(INFINITE);
    return 0;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    const std::vector<std::wstring> args(arguments, arguments + count);
    LocalFree(arguments);
    if (args.size() == 5 && args[1] == L"install")
        return install(args[2], args[3], args[4]);
    if (args.size() == 4 && args[1] == L"write")
        return write(args[2], args[3]);
    if (args.size() == 2 && args[1] == L"recover") {
        UpdateBackup::recoverInterrupted();
        return 0;
    }
    if (args.size() == 3 && args[1] == L"hold")
        return hold(args[2]);
    return 2;
}
