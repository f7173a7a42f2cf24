#pragma once
// Markup sizes and positions are in 96-DPI units; a window shows them at its
// own DPI, rounded to whole pixels.

#include <windows.h>

struct DpiScale {
    static constexpr int kBase = 96;

    static int apply(int value, int dpi) { return dpi == kBase ? value : MulDiv(value, dpi, kBase); }
    static RECT apply(const RECT& rect, int dpi)
    {
        return {apply(rect.left, dpi), apply(rect.top, dpi), apply(rect.right, dpi), apply(rect.bottom, dpi)};
    }
    // The DPI a window is shown at: its own where the system says so, else
    // the screen's, else 96.
    static int ofWindow(HWND window);

    // The DPI of the window being painted (96 outside painting): skin
    // pictures are picked and drawn for it.
    static int drawing() { return s_drawing; }
    class Drawing {
    public:
        explicit Drawing(int dpi) : m_previous(s_drawing) { s_drawing = dpi; }
        ~Drawing() { s_drawing = m_previous; }
        Drawing(const Drawing&) = delete;
        Drawing& operator=(const Drawing&) = delete;

    private:
        int m_previous;
    };

private:
    static inline int s_drawing = kBase;
};
