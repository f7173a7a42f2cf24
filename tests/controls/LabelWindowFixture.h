#pragma once
// Fixture of the display controls: the window fixture with the markup system
// running over a small skin of known colours (or the installer's own), the
// display controls registered, and an off-screen surface to paint single
// controls on and read back.

#include "tests/window/WindowFixture.h"

#include "ui/EventId.h"
#include "tests/ui/FakeControlWindow.h"
#include "tests/markup/LoaderFileSystem.h"
#include "markup/graphics/OffscreenSurface.h"

#include <cstdint>

class LabelWindowFixture : public WindowFixture {
protected:
    static constexpr uint32_t kWhite = 0xFFFFFF;

    void SetUp() override;
    void TearDown() override;

    // The installer's style and layout archives in place of the small skin.
    bool useInstallerSkin();

    // Clears the surface to white and paints `control` at `rect`, clipped to
    // `clip` when given.
    void paintOnSurface(Control& control, const RECT& rect, const RECT* clip = nullptr);
    // 0xRRGGBB of a surface pixel.
    uint32_t pixel(int x, int y) const;
    // The smallest rectangle holding every pixel that is not white.
    RECT inkBounds() const;
    // What `control` asks for when attached to a window and offered ample
    // space.
    SIZE measured(Control& control);

    LoaderFileSystem files;
    OffscreenSurface surface;
    FakeControlWindow fakeWindow;
};
