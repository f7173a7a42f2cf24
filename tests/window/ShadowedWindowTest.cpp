// Script windows and their click-through shadow frame, with the installer's
// own layouts and skin.

#include "tests/window/WindowFixture.h"

#include "controls/Controls.h"
#include "ui/EventId.h"
#include "tests/markup/LoaderFileSystem.h"
#include "tests/markup/LoaderPreviewPng.h"
#include "markup/loader/MarkupSystem.h"
#include "markup/graphics/OffscreenSurface.h"
#include "ui/window/ProxyWindow.h"
#include "ui/window/ShadowedWindow.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class ShadowedWindowTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(MarkupSystem::init());
        registerControls(MarkupSystem::instance()->creatorRegistry());
        files.map(L"style.lz", std::wstring(PACKED_DIR) + L"/style.lz");
        files.map(L"frame.lz", std::wstring(PACKED_DIR) + L"/frame.lz");
        ASSERT_TRUE(MarkupSystem::instance()->loadStyles(L"style.lz"));
        ASSERT_TRUE(MarkupSystem::instance()->loadLayouts(L"frame.lz"));
    }
    void TearDown() override
    {
        // Windows are closed while the layouts and styles they use are still loaded.
        closeWindows();
        MarkupSystem::shutdown();
        WindowFixture::TearDown();
    }

    // Opens the window without a root control, as its content comes from the named layout.
    ShadowedWindow* openMainFrame(POINT at, bool show)
    {
        return open(std::make_unique<ShadowedWindow>(L"mainframe.xml"), nullptr, at, show);
    }

    LoaderFileSystem files;
};

TEST_F(ShadowedWindowTest, FrameSurroundsTheWindowAndFollowsMovesResizesShowsAndHides)
{
    ShadowedWindow* window = openMainFrame({100, 100}, false);
    ASSERT_TRUE(window);
    ProxyWindow* proxy = window->proxy();
    ASSERT_TRUE(proxy);
    // Kept as a handle so that the last check can ask about the frame after the window is
    // destroyed, without going through the proxy.
    const HWND frame = proxy->hwnd();
    EXPECT_EQ(windowRectOf(window->hwnd()), (RECT{100, 100, 745, 500})) << "645 by 400 from the layout";
    // The frame reaches past the window by 20 on the left, 14 at the top, 16 on the right and 21
    // at the bottom: 745 + 16 = 761 and 500 + 21 = 521. The rectangles further down use the same
    // margins.
    EXPECT_EQ(windowRectOf(frame), (RECT{80, 86, 761, 521})) << "681 by 435 at (80, 86)";
    EXPECT_EQ(GetWindow(frame, GW_OWNER), window->hwnd());
    // Layered gives the shadow its alpha, transparent lets the mouse through, and the tool window
    // style keeps the frame off the taskbar.
    const LONG exStyle = GetWindowLongW(frame, GWL_EXSTYLE);
    EXPECT_EQ(exStyle & (WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW),
              WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW);
    EXPECT_FALSE(IsWindowVisible(frame));

    ASSERT_TRUE(bringToFront(window->hwnd()));
    EXPECT_TRUE(IsWindowVisible(frame));
    EXPECT_EQ(GetForegroundWindow(), window->hwnd()) << "the frame does not take the activation";

    // SetWindowPos sends its messages before it returns, so the frame has to be in place without
    // any pumping.
    SetWindowPos(window->hwnd(), nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(windowRectOf(frame), (RECT{180, 136, 861, 571}));
    SetWindowPos(window->hwnd(), nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Only the size changed: 200 + 300 + 16 = 516 and 150 + 200 + 21 = 371, while the top left
    // corner stays.
    EXPECT_EQ(windowRectOf(frame), (RECT{180, 136, 516, 371}));

    ShowWindow(window->hwnd(), SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(frame));
    DestroyWindow(window->hwnd());
    EXPECT_FALSE(IsWindow(frame)) << "the frame goes with its window";
}

TEST_F(ShadowedWindowTest, ClicksOnTheFrameReachTheWindowBelow)
{
    auto belowRoot = makeRoot(200, 200);
    events.watch(*belowRoot, "below", {EventId::LButtonDown});
    // Covers {20, 20} to {220, 220}, so it reaches under the left part of the frame opened next.
    WindowImpl* below = open(std::make_unique<WindowImpl>(), std::move(belowRoot), {20, 20});
    ASSERT_TRUE(below);
    ShadowedWindow* window = openMainFrame({100, 100}, true);
    ASSERT_TRUE(window && window->proxy());
    // Between the frame's left edge at 80 and the window's at 100, so the point is on the shadow
    // alone.
    RealInput::click({90, 150});
    EXPECT_TRUE(events.waitFor("below LButtonDown bubble"));
}

// Source-over of premultiplied pixels onto an opaque picture `width` wide. An
// opaque source (a plain window: GDI text leaves its alpha at 0) covers
// whatever lies below.
enum class Source { Premultiplied, Opaque };
// Half-transparent black, 0x80000000, over white leaves 255 * 127 / 255 = 127 in each channel,
// which gives 0xFF7F7F7F.
void blendOver(std::vector<uint32_t>& picture, int width, const uint32_t* source, int sourceWidth, int sourceHeight,
               int left, int top, Source kind)
{
    const int height = int(picture.size()) / width;
    for (int y = 0; y < sourceHeight; ++y) {
        for (int x = 0; x < sourceWidth; ++x) {
            const int px = left + x, py = top + y;
            // The source may stick out of the picture on any side; those pixels are left out.
            if (px < 0 || py < 0 || px >= width || py >= height)
                continue;
            const uint32_t s = source[y * sourceWidth + x];
            const uint32_t a = kind == Source::Opaque ? 255 : s >> 24;
            uint32_t& d = picture[size_t(py) * width + px];
            uint32_t out = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
                // The cap keeps a sum above 255 from spilling into the next channel.
                out |= std::min<uint32_t>(255, sc + dc * (255 - a) / 255) << shift;
            }
            d = out;
        }
    }
}

// Leaves pictures of the setup window in build/<tree>/window: the screen as
// Wine shows it, and the same scene composed as a compositing desktop would.
TEST_F(ShadowedWindowTest, FrameShadowsTheDeskAndShowsTheWindowThroughItsClearMiddle)
{
    const RECT area{40, 40, 800, 560};
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    // A white desk below, so that a drawn shadow tells from the bare display.
    UniqueWindow desk(CreateWindowExW(0, L"Static", nullptr, WS_POPUP | WS_VISIBLE | SS_WHITERECT, area.left,
                                      area.top, width, height, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(desk);
    ShadowedWindow* window = openMainFrame({100, 100}, true);
    ASSERT_TRUE(window && window->proxy());
    OffscreenSurface own;
    ASSERT_TRUE(own.ensure(645, 400));
    // Has the window paint itself into a bitmap, independent of what the screen shows. This gives
    // a pixel to compare the screen with, and the window's layer for the composed picture.
    SendMessageW(window->hwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(own.dc()), PRF_CLIENT);
    GdiFlush();
    // Row 200, column 300 of the window is {400, 300} on the screen, the point compared below. The
    // bitmap keeps red in the high byte and a COLORREF in the low one, so the channels are
    // repacked.
    const COLORREF ownPixel = RGB((own.pixels()[200 * 645 + 300] >> 16) & 0xFF,
                                  (own.pixels()[200 * 645 + 300] >> 8) & 0xFF, own.pixels()[200 * 645 + 300] & 0xFF);

    const HDC screen = GetDC(nullptr);
    const COLORREF white = RGB(255, 255, 255);
    // The band is drawn on the desk; inside it the window itself shows. (Without a
    // compositor the band cannot blend: its premultiplied colour covers the desk.)
    EXPECT_TRUE(TestSupport::pumpUntil([&] {
        // In turn: bare desk, the shadow band between x = 80 and 100, and the inside of the
        // window. The frame covers that last point too, so a match shows that its middle is clear.
        return GetPixel(screen, 60, 60) == white && GetPixel(screen, 90, 300) != white &&
               GetPixel(screen, 400, 300) == ownPixel;
    }));
    OffscreenSurface shot;
    ASSERT_TRUE(shot.ensure(width, height));
    BitBlt(shot.dc(), 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    GdiFlush();
    for (int i = 0; i < width * height; ++i)
        shot.pixels()[i] |= 0xFF000000u;
    const std::vector<uint8_t> png = LoaderPreviewPng::encode(width, height, shot.pixels());
    CreateDirectoryW(WINDOW_OUTPUT_DIR, nullptr);
    EXPECT_TRUE(TestSupport::writeFileBytes(std::wstring(WINDOW_OUTPUT_DIR) + L"/shadowed_mainframe.png", png.data(),
                                            png.size()));

    // What a compositing desktop shows: the frame's own premultiplied pixels
    // blended over the desk, the window on top.
    const RECT frame = windowRectOf(window->proxy()->hwnd());
    OffscreenSurface framePixels;
    ASSERT_TRUE(framePixels.ensure(frame.right - frame.left, frame.bottom - frame.top));
    // The alpha is left as painted here, unlike in the screen copy, because the blending needs it.
    SendMessageW(window->proxy()->hwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(framePixels.dc()), PRF_CLIENT);
    GdiFlush();
    // Starts as the opaque white desk.
    std::vector<uint32_t> composed(size_t(width) * height, 0xFFFFFFFFu);
    // Positions are relative to the pictured area: the frame goes to {40, 46} and the window,
    // blended second because it lies on top, to {60, 60}.
    blendOver(composed, width, framePixels.pixels(), frame.right - frame.left, frame.bottom - frame.top,
              frame.left - area.left, frame.top - area.top, Source::Premultiplied);
    blendOver(composed, width, own.pixels(), 645, 400, 100 - area.left, 100 - area.top, Source::Opaque);
    const std::vector<uint8_t> composedPng = LoaderPreviewPng::encode(width, height, composed.data());
    EXPECT_TRUE(TestSupport::writeFileBytes(std::wstring(WINDOW_OUTPUT_DIR) + L"/shadowed_mainframe_composed.png",
                                            composedPng.data(), composedPng.size()));
}

} // namespace
