#include "runtime/SetupProgram.h"

#include "controls/ControlAccessibility.h"
#include "controls/Controls.h"
#include "runtime/ExitCode.h"
#include "runtime/InstallerMutex.h"
#include "markup/loader/MarkupSystem.h"
#include "runtime/ProductProcesses.h"
#include "runtime/ResourceFileSystem.h"
#include "runtime/RestartMarker.h"
#include "runtime/ResultChannel.h"
#include "runtime/RunableService.h"
#include "script/ScriptHost.h"
#include "settings/SettingsMigration.h"
#include "runtime/SetupLog.h"
#include "runtime/SetupSession.h"
#include "ui/UiSystem.h"
#include "script/UpdateBackup.h"

#include <ole2.h>
#include <windows.h>

#include <optional>
#include <string>

namespace {

void showNotice(const wchar_t* text)
{
    SetupSession::showMessage(nullptr, text, L"提示", MB_OK);
}

std::wstring fullPath(const std::wstring& path)
{
    wchar_t full[MAX_PATH];
    const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
    return length > 0 && length < MAX_PATH ? std::wstring(full, length) : path;
}

std::wstring programPath()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// A log named on the command line gets this run's lines after the earlier
// ones (the uninstaller's copy writes on in its starter's log); the default
// one in the temp folder keeps the previous run's as ".1".
void openLog(const CommandLine& commandLine, const wchar_t* defaultName)
{
    const std::optional<std::wstring> named = commandLine.value(L"LOG");
    if (named && !named->empty()) {
        SetupLog::open(fullPath(*named), SetupLog::Start::Append);
    } else {
        wchar_t temp[MAX_PATH];
        const DWORD length = GetTempPathW(MAX_PATH, temp);
        if (length > 0 && length < MAX_PATH)
            SetupLog::open(std::wstring(temp, length) + defaultName, SetupLog::Start::KeepPrevious);
    }
    SetupLog::write(L"started: " + programPath());
    SetupLog::write(L"options: " + commandLine.describe());
}

int finish(int code)
{
    SetupLog::write(L"exit code " + std::to_wstring(code));
    SetupLog::close();
    return code;
}

void registerResources(ResourceFileSystem& store)
{
    store.registerName(L"UI.lua", 111);
    store.registerName(L"frame.lz", 113);
    store.registerName(L"LG.lua", 114);
    store.registerName(L"program.lz", 115);
    store.registerName(L"style.lz", 116);
}

// The UI system with its dispatcher and bus, then the markup system's tables
// with every control class.
void initUi()
{
    UiSystem::initUi();
    if (MarkupSystem::init())
        registerControls(MarkupSystem::instance()->creatorRegistry());
    ControlAccessibility::install();
}

// Fonts, images and styles; a failing load does not stop start-up.
void loadResourceRegistry()
{
    if (MarkupSystem* markup = MarkupSystem::instance())
        markup->loadStyles(L"style.lz");
}

void loadLayouts()
{
    if (MarkupSystem* markup = MarkupSystem::instance())
        markup->loadLayouts(L"frame.lz");
}

void shutdownUi()
{
    MarkupSystem::shutdown();
    UiSystem::shutdownUi();
}

} // namespace

int SetupProgram::run() const
{
    SetupSession::begin(CommandLine::parse(CommandLine::processArguments()));
    const CommandLine& commandLine = SetupSession::commandLine();
    if (commandLine.helpWanted()) {
        // Asked for, so shown also with /S.
        MessageBoxW(nullptr, helpText, L"提示", MB_OK);
        return ExitCode::Success;
    }
    // Without a mutex at all start-up goes on unguarded. A refused second
    // instance leaves the log alone: the running one writes it.
    if (InstallerMutex::acquire() == InstallerMutex::Result::AlreadyRunning) {
        showNotice(L"检测到Norvik安装或卸载程序正在运行，请结束后重试。");
        return ExitCode::AlreadyRunning;
    }
    openLog(commandLine, logName);
    ResultChannel::adopt(commandLine);
    if (checkPendingRestart()) {
        SetupLog::write(L"an earlier setup or uninstallation waits for a restart");
        showNotice(L"检测到Norvik安装或卸载操作尚未完成，需要重启电脑。");
        return finish(ExitCode::RestartPending);
    }
    // Under the mutex, so no other setup's update is running: an update that
    // was killed is rolled back before anything looks at the installation.
    UpdateBackup::recoverInterrupted();
    if (preparesProduct) {
        SettingsMigration::migrateSettings();
        stopProductDaemons();
    }

    ResourceFileSystem store(GetModuleHandleW(nullptr));
    registerResources(store);
    activeFileSystem = &store;

    const bool oleReady = SUCCEEDED(OleInitialize(nullptr));
    NvService::RunableService::start();
    initUi();
    loadResourceRegistry();
    loadLayouts();
    ScriptHost::start();
    // Returns when the script ends, with its state closed.
    const bool ran = ScriptHost::runScript(L"UI.lua");
    const int exitCode = ran ? SetupSession::exitCode() : ExitCode::Failed;
    // A starter waiting for this copy's result may go now; the workers may
    // still have to remove its file once it has.
    ResultChannel::report(exitCode);

    shutdownUi();
    NvService::RunableService::stop(); // joins every worker, which may still read resources
    if (oleReady)
        OleUninitialize();
    InstallerMutex::release();
    activeFileSystem = nullptr;
    return finish(exitCode);
}
