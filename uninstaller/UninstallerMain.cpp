// Process entry of the product's uninstaller. It takes no command-line
// options and always returns 0.

#include "SetupProgram.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return SetupProgram{.preparesProduct = false}.run();
}
