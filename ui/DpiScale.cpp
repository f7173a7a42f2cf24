/*
 * Finds the DPI for a window by trying the per-window function first, then the screen's device
 * context, then the base value.
 */
#include "ui/DpiScale.h"


int DpiScale::ofWindow(HWND window)
{
    // Windows 10 and later; earlier systems have one DPI for every screen.
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    // A result of 0 counts as a failure and falls through to the screen's DPI, as does a null
    // window.
    if (getDpiForWindow && window)
        if (const UINT dpi = getDpiForWindow(window))
            return int(dpi);
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : kBase;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kBase;
}
