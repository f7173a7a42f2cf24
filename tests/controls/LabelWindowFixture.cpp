/*
 * Runs the markup system over a test skin and lets tests paint one control at a time into memory
 * and inspect the result. paintOnSurface clears and draws, and pixel and inkBounds then read
 * whatever was last left on the shared surface. SetUp must have run first, since it sizes that
 * surface and loads the styles.
 */
#include "tests/controls/LabelWindowFixture.h"

#include "controls/DisplayControls.h"
#include "markup/loader/MarkupSystem.h"

#include <algorithm>

void LabelWindowFixture::SetUp()
{
    WindowFixture::SetUp();
    ASSERT_TRUE(MarkupSystem::init());
    registerDisplayControls(MarkupSystem::instance()->creatorRegistry());
    files.map(L"style.lz", DISPLAY_ARCHIVE);
    ASSERT_TRUE(MarkupSystem::instance()->loadStyles(L"style.lz"));
    ASSERT_TRUE(surface.ensure(600, 120));
}

void LabelWindowFixture::TearDown()
{
    // Windows go first, so that their controls are gone before the markup system shuts down.
    closeWindows();
    MarkupSystem::shutdown();
    WindowFixture::TearDown();
}

bool LabelWindowFixture::useInstallerSkin()
{
    files.map(L"style.lz", std::wstring(PACKED_DIR) + L"/style.lz");
    files.map(L"frame.lz", std::wstring(PACKED_DIR) + L"/frame.lz");
    MarkupSystem& markup = *MarkupSystem::instance();
    return markup.loadStyles(L"style.lz") && markup.loadLayouts(L"frame.lz");
}

void LabelWindowFixture::paintOnSurface(Control& control, const RECT& rect, const RECT* clip)
{
    const RECT all{0, 0, surface.width(), surface.height()};
    // Lifts the clip left by an earlier call; otherwise the fill would whiten just that part.
    SelectClipRgn(surface.dc(), nullptr);
    FillRect(surface.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (clip)
        IntersectClipRect(surface.dc(), clip->left, clip->top, clip->right, clip->bottom);
    control.paint(surface.dc(), rect, clip ? *clip : all);
    GdiFlush();
}

uint32_t LabelWindowFixture::pixel(int x, int y) const
{
    return surface.pixels()[y * surface.width() + x] & 0xFFFFFF;
}

RECT LabelWindowFixture::inkBounds() const
{
    // Starts inverted, so with no ink left stays at the surface's width and right at 0. Right and
    // bottom are exclusive, hence the + 1.
    RECT bounds{surface.width(), surface.height(), 0, 0};
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x)
            if (pixel(x, y) != kWhite)
                bounds = {std::min<LONG>(bounds.left, x), std::min<LONG>(bounds.top, y),
                          std::max<LONG>(bounds.right, x + 1), std::max<LONG>(bounds.bottom, y + 1)};
    return bounds;
}

SIZE LabelWindowFixture::measured(Control& control)
{
    control.attach(fakeWindow);
    const SIZE size = control.measure(1000, 1000);
    control.detach();
    return size;
}
