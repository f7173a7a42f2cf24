// Script windows and their click-through shadow frame, with layouts built in
// code.

#include "WindowFixture.h"

#include "EventId.h"
#include "LayoutSource.h"
#include "ProxyWindow.h"
#include "ShadowedWindow.h"

#include <functional>
#include <map>
#include <string>

namespace {

class ShadowedWindowTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        LayoutSource::install([](std::wstring_view name) -> std::unique_ptr<Control> {
            if (name == L"main.xml")
                return mainLayout();
            if (name == ShadowedWindow::kProxyLayoutName)
                return shadowLayout();
            return nullptr;
        });
    }
    void TearDown() override
    {
        WindowFixture::TearDown();
        LayoutSource::install({});
    }

    // A 645 by 400 page.
    static std::unique_ptr<Control> mainLayout()
    {
        auto root = std::make_unique<Grid>();
        root->setTextAttr(AttrKeys::style, L"#3366cc");
        auto page = std::make_unique<Control>();
        page->setIntAttr(AttrKeys::width, 645);
        page->setIntAttr(AttrKeys::height, 400);
        root->addChild(std::move(page));
        return root;
    }

    // A half-transparent black band, fully clear over the window.
    static std::unique_ptr<Control> shadowLayout()
    {
        auto root = std::make_unique<Grid>();
        root->setTextAttr(AttrKeys::style, L"#80000000");
        auto middle = std::make_unique<Control>();
        const RECT extent = ShadowedWindow::kShadowExtent;
        middle->setRectAttr(AttrKeys::margin, extent.left, extent.top, extent.right, extent.bottom);
        middle->setTextAttr(AttrKeys::style, L"#00000000");
        root->addChild(std::move(middle));
        return root;
    }

    ShadowedWindow* openShadowed(POINT at, bool show)
    {
        return open(std::make_unique<ShadowedWindow>(L"main.xml"), nullptr, at, show);
    }
};

TEST_F(ShadowedWindowTest, FrameSurroundsTheWindowAndFollowsMovesResizesShowsAndHides)
{
    ShadowedWindow* window = openShadowed({100, 100}, false);
    ASSERT_TRUE(window);
    ProxyWindow* proxy = window->proxy();
    ASSERT_TRUE(proxy);
    const HWND frame = proxy->hwnd();
    EXPECT_EQ(windowRectOf(window->hwnd()), (RECT{100, 100, 745, 500})) << "645 by 400 from the layout";
    EXPECT_EQ(windowRectOf(frame), (RECT{80, 86, 761, 521})) << "681 by 435 at (80, 86)";
    EXPECT_EQ(GetWindow(frame, GW_OWNER), window->hwnd());
    const LONG exStyle = GetWindowLongW(frame, GWL_EXSTYLE);
    EXPECT_EQ(exStyle & (WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW),
              WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW);
    EXPECT_FALSE(IsWindowVisible(frame));

    ASSERT_TRUE(bringToFront(window->hwnd()));
    EXPECT_TRUE(IsWindowVisible(frame));
    EXPECT_EQ(GetForegroundWindow(), window->hwnd()) << "the frame does not take the activation";

    SetWindowPos(window->hwnd(), nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(windowRectOf(frame), (RECT{180, 136, 861, 571}));
    SetWindowPos(window->hwnd(), nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(windowRectOf(frame), (RECT{180, 136, 516, 371}));

    ShowWindow(window->hwnd(), SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(frame));
    DestroyWindow(window->hwnd());
    EXPECT_FALSE(IsWindow(frame)) << "the frame goes with its window";
}

TEST_F(ShadowedWindowTest, FrameShowsItsBandAndLetsTheWindowShowThroughItsClearMiddle)
{
    // A white desk below, so that a drawn band tells from the bare display.
    UniqueWindow desk(CreateWindowExW(0, L"Static", nullptr, WS_POPUP | WS_VISIBLE | SS_WHITERECT, 40, 40, 760,
                                      520, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(desk);
    ShadowedWindow* window = openShadowed({100, 100}, true);
    ASSERT_TRUE(window && window->proxy());
    const HDC screen = GetDC(nullptr);
    auto pixelAt = [&](int x, int y) { return GetPixel(screen, x, y) & 0xFFFFFF; };
    // Without a compositor the band cannot blend with what lies below: it
    // shows its premultiplied colour (black here) over whatever is there.
    EXPECT_TRUE(TestSupport::pumpUntil([&] {
        return pixelAt(60, 60) == 0xFFFFFF && pixelAt(90, 300) == 0 && pixelAt(400, 300) == 0xCC6633;
    })) << std::hex << "desk " << pixelAt(60, 60) << ", band " << pixelAt(90, 300) << ", window "
        << pixelAt(400, 300);
    ReleaseDC(nullptr, screen);
}

TEST_F(ShadowedWindowTest, ClicksOnTheFrameReachTheWindowBelow)
{
    auto belowRoot = makeRoot(200, 200);
    events.watch(*belowRoot, "below", {EventId::LButtonDown});
    WindowImpl* below = open(std::make_unique<WindowImpl>(), std::move(belowRoot), {20, 20});
    ASSERT_TRUE(below);
    ShadowedWindow* window = openShadowed({100, 100}, true);
    ASSERT_TRUE(window && window->proxy());
    RealInput::click({90, 150});
    EXPECT_TRUE(events.waitFor("below LButtonDown bubble"));
}

} // namespace
