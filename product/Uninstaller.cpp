// Stand-in for the product's uninstaller, which the shortcuts and the
// uninstall entry point at: it tells the user and changes nothing.

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    MessageBoxW(nullptr, L"此版本的NorvikVidora暂不支持卸载。", L"提示", MB_OK | MB_ICONINFORMATION);
    return 0;
}
