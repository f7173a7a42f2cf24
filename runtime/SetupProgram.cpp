#include "SetupProgram.h"

#include "ControlAccessibility.h"
#include "Controls.h"
#include "InstallerMutex.h"
#include "MarkupSystem.h"
#include "ProductProcesses.h"
#include "ResourceFileSystem.h"
#include "RestartMarker.h"
#include "RunableService.h"
#include "ScriptHost.h"
#include "SettingsMigration.h"
#include "UiSystem.h"
#include "UpdateBackup.h"

#include <ole2.h>
#include <windows.h>

namespace {

void showNotice(const wchar_t* text)
{
    MessageBoxW(nullptr, text, L"提示", MB_OK);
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
    // Without a mutex at all start-up goes on unguarded.
    if (InstallerMutex::acquire() == InstallerMutex::Result::AlreadyRunning) {
        showNotice(L"检测到Norvik安装或卸载程序正在运行，请结束后重试。");
        return 0;
    }
    if (checkPendingRestart()) {
        showNotice(L"检测到Norvik安装或卸载操作尚未完成，需要重启电脑。");
        return 0;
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
    ScriptHost::runScript(L"UI.lua"); // returns when the script ends, with its state closed

    shutdownUi();
    NvService::RunableService::stop(); // joins every worker, which may still read resources
    if (oleReady)
        OleUninitialize();
    InstallerMutex::release();
    activeFileSystem = nullptr;
    return 0;
}
