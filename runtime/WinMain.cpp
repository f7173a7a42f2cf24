// Process entry of the installer. It takes no command-line options and
// always returns 0.

#include "SetupProgram.h"
#include "SystemModule.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // Before anything else can load a DLL.
    SystemModule::restrictDllSearch();
    return SetupProgram{.preparesProduct = true}.run();
}
