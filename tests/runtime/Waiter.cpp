// Stand-in for a product program in process tests: it runs until it is
// ended, or until the test program named on its command line exits, so that a
// failed test leaves nothing running. It never exits with 0 or -8 itself, so
// those codes tell that it was ended.
#include "runtime/UniqueHandle.h"

#include <cwchar>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int)
{
    const auto parentId = DWORD(std::wcstoul(commandLine, nullptr, 10));
    UniqueHandle parent(OpenProcess(SYNCHRONIZE, FALSE, parentId));
    if (parent)
        WaitForSingleObject(parent.get(), INFINITE);
    return 2;
}
