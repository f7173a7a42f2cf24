// What the buttons look like on the screen in each state, painted with the
// build's own style archive: every opaque pixel of the state's skin must be
// on the screen where the button is.

#include "tests/window/WindowFixture.h"

#include "controls/Button.h"
#include "controls/CheckBox.h"
#include "controls/ImageButton.h"

#include "ui/AttrKeys.h"
#include "markup/graphics/Image.h"
#include "tests/markup/LoaderFileSystem.h"
#include "markup/loader/MarkupSystem.h"
#include "markup/graphics/OffscreenSurface.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// The screen's device context, released with the owner.
class ScreenDc {
public:
    ScreenDc() : m_dc(GetDC(nullptr)) {}
    ~ScreenDc() { ReleaseDC(nullptr, m_dc); }
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    HDC get() const { return m_dc; }

private:
    HDC m_dc;
};

class ButtonSkinTest : public WindowFixture {
protected:
    static constexpr POINT kWindowAt{100, 100};
    static constexpr POINT kButtonAt{30, 20};

    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(MarkupSystem::init());
        files.map(L"style.lz", std::wstring(PACKED_DIR) + L"/style.lz");
        ASSERT_TRUE(MarkupSystem::instance()->loadStyles(L"style.lz"));
    }
    void TearDown() override
    {
        closeWindows();
        MarkupSystem::shutdown();
        WindowFixture::TearDown();
    }

    Image* skin(const wchar_t* name) { return MarkupSystem::instance()->resourceRegistry().getImage(name); }

    // Opens a window with a button of kind X at kButtonAt, sized to hold
    // `sizeFrom` at `skinAt` (within the button) with as much room after it.
    template <typename X>
    X* openWith(const wchar_t* style, const Image& sizeFrom, POINT skinAt = {0, 0})
    {
        m_skinAt = {kButtonAt.x + skinAt.x, kButtonAt.y + skinAt.y};
        auto root = makeRoot(300, 120);
        X& button = place<X>(*root, {kButtonAt.x, kButtonAt.y, kButtonAt.x + sizeFrom.width() + 2 * skinAt.x,
                                     kButtonAt.y + sizeFrom.height() + 2 * skinAt.y}, style);
        m_window = open(std::make_unique<WindowImpl>(), std::move(root), kWindowAt);
        return m_window ? &button : nullptr;
    }

    static POINT screen(POINT client) { return {client.x + kWindowAt.x, client.y + kWindowAt.y}; }

    // The skin's opaque pixels as 0x00RRGGBB, keyed by position; the rest -1.
    static std::vector<int64_t> opaquePixels(const Image& image)
    {
        OffscreenSurface surface;
        if (!surface.ensure(image.width(), image.height()))
            return {};
        image.draw(surface.dc(), 0, 0);
        GdiFlush();
        std::vector<int64_t> pixels(size_t(image.width()) * image.height(), -1);
        for (size_t i = 0; i < pixels.size(); ++i)
            if (surface.pixels()[i] >> 24 == 0xFF)
                pixels[i] = surface.pixels()[i] & 0xFFFFFF;
        return pixels;
    }

    // True once the screen shows every opaque pixel of `image` where the
    // button's skin goes.
    bool showsSkin(const Image& image)
    {
        const std::vector<int64_t> expected = opaquePixels(image);
        OffscreenSurface shot;
        if (expected.empty() || !shot.ensure(image.width(), image.height()))
            return false;
        const POINT at = screen(m_skinAt);
        return TestSupport::pumpUntil([&] {
            ScreenDc screenDc;
            BitBlt(shot.dc(), 0, 0, image.width(), image.height(), screenDc.get(), at.x, at.y, SRCCOPY);
            GdiFlush();
            for (size_t i = 0; i < expected.size(); ++i)
                if (expected[i] >= 0 && int64_t(shot.pixels()[i] & 0xFFFFFF) != expected[i])
                    return false;
            return true;
        });
    }

    // Every step's skin must differ from the one before, or a step could pass
    // without the state having changed what is drawn.
    struct Step {
        const char* state;
        const wchar_t* skin;
        std::function<bool()> reach;
    };
    void runSteps(const std::vector<Step>& steps)
    {
        std::vector<int64_t> previous;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.state);
            Image* image = skin(step.skin);
            ASSERT_TRUE(image);
            const std::vector<int64_t> pixels = opaquePixels(*image);
            ASSERT_NE(pixels, previous);
            ASSERT_TRUE(step.reach());
            EXPECT_TRUE(showsSkin(*image));
            previous = pixels;
        }
    }

    // The mouse over the middle of `button`, until the window has seen it.
    bool hoverOver(const Control& button)
    {
        return RealInput::moveTo(screenCentre(*m_window, button)) &&
               TestSupport::pumpUntil([&] { return button.hasFlag(ControlFlag::Hover); });
    }
    static bool press(const Control& button)
    {
        RealInput::leftDown();
        return TestSupport::pumpUntil([&] { return button.hasFlag(ControlFlag::Captured); });
    }
    static bool release(const Control& button)
    {
        RealInput::leftUp();
        return TestSupport::pumpUntil([&] { return !button.hasFlag(ControlFlag::Captured); });
    }

    LoaderFileSystem files;
    WindowImpl* m_window = nullptr;
    POINT m_skinAt{};
};

TEST_F(ButtonSkinTest, ButtonShowsUpOverDownCheckedAndDisabledSkins)
{
    Image* up = skin(L"button_default.png");
    ASSERT_TRUE(up);
    Button* button = openWith<Button>(L"button.xml", *up);
    ASSERT_TRUE(button);

    runSteps({
        {"up", L"button_default.png", [] { return true; }},
        {"over", L"button_hover.png", [&] { return hoverOver(*button); }},
        {"down", L"button_active.png", [&] { return press(*button); }},
        {"over again", L"button_hover.png", [&] { return release(*button); }},
        {"checked by a script", L"button_active.png",
         [&] {
             button->setChecked(true);
             return true;
         }},
        {"disabled", L"button_disable.png",
         [&] {
             button->setFlag(ControlFlag::Enabled, false);
             button->invalidate(true);
             return true;
         }},
    });
}

TEST_F(ButtonSkinTest, CheckBoxWithoutStyleShowsTheDefaultIconsOfEachState)
{
    Image* up = skin(L"checkbox_default.png");
    ASSERT_TRUE(up);
    // The check-button style draws its icon 2 pixels in from the left.
    CheckBox* box = openWith<CheckBox>(nullptr, *up, {2, 0});
    ASSERT_TRUE(box);

    runSteps({
        {"up", L"checkbox_default.png", [] { return true; }},
        {"over", L"checkbox_hover.png", [&] { return hoverOver(*box); }},
        {"down", L"checkbox_click.png", [&] { return press(*box); }},
        {"checked over", L"checkbox_tick_hover.png",
         [&] {
             return release(*box) && TestSupport::pumpUntil([&] { return box->hasFlag(ControlFlag::Checked); });
         }},
        {"checked up", L"checkbox_tick_default.png",
         [&] {
             return RealInput::moveTo(kAway) &&
                    TestSupport::pumpUntil([&] { return !box->hasFlag(ControlFlag::Hover); });
         }},
    });
}

TEST_F(ButtonSkinTest, ImageButtonDrawsItsImageUnderItsStyle)
{
    Image* image = skin(L"button_hover.png");
    ASSERT_TRUE(image);
    ImageButton* button = openWith<ImageButton>(nullptr, *image);
    ASSERT_TRUE(button);
    button->setTextAttr(AttrKeys::img, L"button_hover.png");

    runSteps({
        {"image alone", L"button_hover.png", [&] {
             button->invalidate(true);
             return true;
         }},
        {"style over the image", L"button_default.png", [&] {
             button->setTextAttr(AttrKeys::style, L"button.xml");
             button->invalidate(true);
             return true;
         }},
    });
}

} // namespace
