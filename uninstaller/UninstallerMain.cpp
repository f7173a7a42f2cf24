// Process entry of the product's uninstaller. Its options and exit codes
// are those of the README's "Unattended install".

#include "runtime/SetupProgram.h"
#include "runtime/SystemModule.h"

#include <windows.h>

namespace {

constexpr const wchar_t* kHelp =
    L"NorvikVidora卸载程序的命令行选项：\n\n"
    L"/S\t静默卸载：不显示窗口和提示，保留个人数据\n"
    L"/LOG=路径\t日志文件（默认为 %TEMP%\\NorvikVidora-uninstall.log）\n"
    L"/? 或 /HELP\t显示本说明\n\n"
    L"退出代码：\n"
    L"0\t卸载成功\n"
    L"3010\t卸载成功，重启电脑后删除剩余文件\n"
    L"1602\t用户取消了卸载\n"
    L"1603\t卸载失败（原因见日志）\n"
    L"1618\t另一个安装或卸载程序正在运行\n"
    L"350\t之前的安装或卸载需要先重启电脑";

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // Before anything else can load a DLL.
    SystemModule::restrictDllSearch();
    return SetupProgram{.preparesProduct = false, .logName = L"NorvikVidora-uninstall.log", .helpText = kHelp}.run();
}
