#pragma once
// Owners for the window-system handles of the UI core.

#include "UniqueHandle.h"

struct WindowTraits {
    using Handle = HWND;
    static Handle empty() { return nullptr; }
    static bool valid(Handle h) { return h != nullptr; }
    static void close(Handle h) { DestroyWindow(h); }
};
using UniqueWindow = UniqueResource<WindowTraits>;

// A window class registered without an instance handle.
struct WindowClassTraits {
    using Handle = ATOM;
    static Handle empty() { return 0; }
    static bool valid(Handle h) { return h != 0; }
    static void close(Handle h) { UnregisterClassW(MAKEINTATOM(h), nullptr); }
};
using UniqueWindowClass = UniqueResource<WindowClassTraits>;
