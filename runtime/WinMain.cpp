// Process entry of the installer. Its options and exit codes are those of
// the README's "Unattended install".

#include "runtime/SetupProgram.h"
#include "runtime/SystemModule.h"

#include <windows.h>

namespace {

constexpr const wchar_t* kHelp =
    L"Vidora安装程序的命令行选项：\n\n"
    L"/S\t静默安装：不显示窗口和提示，每个问题取默认回答\n"
    L"/D=路径\t安装文件夹（放在最后，可含空格，不加引号）\n"
    L"/LOG=路径\t日志文件（默认为 %TEMP%\\NorvikVidora-setup.log）\n"
    L"/? 或 /HELP\t显示本说明\n\n"
    L"退出代码：\n"
    L"0\t安装成功\n"
    L"3010\t安装成功，需要重启电脑\n"
    L"1602\t用户取消了安装\n"
    L"1603\t安装失败（原因见日志）\n"
    L"1618\t另一个安装或卸载程序正在运行\n"
    L"1638\t已安装更新的版本\n"
    L"350\t之前的安装或卸载需要先重启电脑";

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // Before anything else can load a DLL.
    SystemModule::restrictDllSearch();
    return SetupProgram{.preparesProduct = true, .logName = L"NorvikVidora-setup.log", .helpText = kHelp}.run();
}
