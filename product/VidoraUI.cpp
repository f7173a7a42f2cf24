// The demo product's main program: lists itself as running for as long as
// its window is open.

#include "product/MainWindow.h"
#include "product/ModulePath.h"
#include "product/RunningProcessEntry.h"

namespace {

int runMessageLoop()
{
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return int(message.wParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    // Listed before the window appears, so that whoever sees the window
    // also finds the entry. The program runs on without it.
    RunningProcessEntry entry;
    entry.add(modulePath(nullptr));
    MainWindow window(entry);
    if (!window.create(instance, showCommand))
        return 1;
    return runMessageLoop();
}
