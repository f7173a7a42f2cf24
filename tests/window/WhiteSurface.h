#pragma once
// A control painted alone onto a white off-screen surface, to read its
// pixels back.

#include "ui/Control.h"
#include "markup/graphics/OffscreenSurface.h"

#include <windows.h>

inline bool paintOnWhite(OffscreenSurface& surface, Control& control, int width, int height)
{
    if (!surface.ensure(width, height))
        return false;
    const RECT whole{0, 0, width, height};
    FillRect(surface.dc(), &whole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    control.paint(surface.dc(), control.rect(), whole);
    GdiFlush();
    return true;
}
