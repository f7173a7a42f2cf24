// Process entry of the installer. It takes no command-line options.

#include "ResourceFileSystem.h"

#include <windows.h>

namespace {

void registerResources(ResourceFileSystem& store)
{
    store.registerName(L"UI.lua", 111);
    store.registerName(L"frame.lz", 113);
    store.registerName(L"LG.lua", 114);
    store.registerName(L"program.lz", 115);
    store.registerName(L"style.lz", 116);
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    ResourceFileSystem store(GetModuleHandleW(nullptr));
    registerResources(store);
    activeFileSystem = &store;
    activeFileSystem = nullptr;
    return 0;
}
