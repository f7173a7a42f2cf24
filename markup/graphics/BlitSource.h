#pragma once
// The one memory device context that every image blit reads from. The last
// image drawn stays selected in it, so an image deselects its bitmap here
// before deleting it (a selected bitmap cannot be deleted).

#include "runtime/UniqueHandle.h"

#include <windows.h>

class BlitSource {
public:
    BlitSource();
    ~BlitSource();
    BlitSource(const BlitSource&) = delete;
    BlitSource& operator=(const BlitSource&) = delete;

    // The device context with `bitmap` selected; null when no context exists.
    HDC select(HBITMAP bitmap);
    // Puts the context's own bitmap back when `bitmap` is the selected one.
    void deselect(HBITMAP bitmap);

private:
    UniqueMemoryDc m_dc;
    HGDIOBJ m_ownBitmap = nullptr;
    HBITMAP m_selected = nullptr;
};
