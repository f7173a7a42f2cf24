// A picture of the setup window as scripts create it: the installer's own
// layouts and skin, with its shadow frame on a white desk, taken from the
// screen into build/<tree>/window.

#include "WindowFixture.h"

#include "LayoutSource.h"
#include "LoaderFileSystem.h"
#include "LoaderPreviewPng.h"
#include "MarkupSystem.h"
#include "OffscreenSurface.h"
#include "ProxyWindow.h"
#include "ShadowedWindow.h"
#include "TestSupport.h"

#include <string>

namespace {

class MainFrameScreenshot : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(MarkupSystem::init());
        files.map(L"style.lz", std::wstring(PACKED_DIR) + L"/style.lz");
        files.map(L"frame.lz", std::wstring(PACKED_DIR) + L"/frame.lz");
        MarkupSystem& markup = *MarkupSystem::instance();
        ASSERT_TRUE(markup.loadStyles(L"style.lz"));
        ASSERT_TRUE(markup.loadLayouts(L"frame.lz"));
        // The function holds a reference to the markup system, so it must not outlive it;
        // TearDown() takes it out again before the shutdown.
        LayoutSource::install([&markup](std::wstring_view name) { return markup.layoutLoader().loadLayout(name); });
    }
    void TearDown() override
    {
        // The order is the reverse of the setup: windows first, while the layouts and styles they
        // were built from still exist, then the layout source, then the markup system behind it.
        closeWindows();
        LayoutSource::install({});
        MarkupSystem::shutdown();
        WindowFixture::TearDown();
    }

    LoaderFileSystem files;
};

TEST_F(MainFrameScreenshot, ShowsTheSetupWindowInItsShadow)
{
    const RECT area{40, 40, 800, 560};
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    UniqueWindow desk(CreateWindowExW(0, L"Static", nullptr, WS_POPUP | WS_VISIBLE | SS_WHITERECT, area.left,
                                      area.top, width, height, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(desk);
    ShadowedWindow* window = open(std::make_unique<ShadowedWindow>(L"mainframe.xml"), nullptr, {100, 100});
    ASSERT_TRUE(window && window->proxy());
    EXPECT_EQ(window->root()->rect().right, 645);

    const HDC screen = GetDC(nullptr);
    const COLORREF white = RGB(255, 255, 255);
    // Drawn: the page inside the window, the shadow on the desk beside it.
    ASSERT_TRUE(TestSupport::pumpUntil([&] {
        // The window starts at {100, 100}, so {110, 110} is inside it and {95, 300} is five pixels
        // to its left, in the shadow. {60, 60} is bare desk and has to be white, which shows that
        // the desk itself has been drawn.
        return GetPixel(screen, 110, 110) != white && GetPixel(screen, 95, 300) != white &&
               GetPixel(screen, 60, 60) == white;
    }));
    OffscreenSurface shot;
    ASSERT_TRUE(shot.ensure(width, height));
    BitBlt(shot.dc(), 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    // GDI may still hold the copy in its batch; it has to be finished before the pixels are
    // touched directly.
    GdiFlush();
    // A copy from the screen brings no usable alpha, so each pixel is made opaque for the PNG.
    for (int i = 0; i < width * height; ++i)
        shot.pixels()[i] |= 0xFF000000u;
    const std::vector<uint8_t> png = LoaderPreviewPng::encode(width, height, shot.pixels());
    CreateDirectoryW(WINDOW_OUTPUT_DIR, nullptr);
    EXPECT_TRUE(TestSupport::writeFileBytes(std::wstring(WINDOW_OUTPUT_DIR) + L"/shadowed_mainframe.png", png.data(),
                                            png.size()));
}

} // namespace
