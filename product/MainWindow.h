#pragma once
// The product's main window: a title card titled "Vidora". Ending the
// session takes the program's running entry out of the shared list, because
// the process may be ended without returning from its message loop.

#include "runtime/UniqueHandle.h"

class RunningProcessEntry;

class MainWindow {
public:
    explicit MainWindow(RunningProcessEntry& entry) : m_entry(entry) {}
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    bool create(HINSTANCE instance, int showCommand);

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void createFonts();
    void paint();
    void drawCard(HDC dc, const RECT& client) const;
    void drawLens(HDC dc, POINT centre) const;

    RunningProcessEntry& m_entry;
    UniqueWindow m_window;
    UniqueGdiObject m_titleFont;
    UniqueGdiObject m_textFont;
    UniqueGdiObject m_smallFont;
};
