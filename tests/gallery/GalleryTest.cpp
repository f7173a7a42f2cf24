// The controls gallery: one window built from the gallery's own layout and
// styles over the installer's skin, holding every control class of the
// engine. The test drives a few of them with the real mouse and keyboard,
// checks that every class was built and painted with something to see, and
// leaves a picture of the window for people to look at.

#include "tests/window/WindowFixture.h"

#include "tests/markup/LoaderFileSystem.h"
#include "tests/markup/LoaderPreviewPng.h"
#include "markup/loader/MarkupSystem.h"
#include "markup/graphics/OffscreenSurface.h"
#include "tests/support/TestSupport.h"

#include "controls/Button.h"
#include "controls/CheckBox.h"
#include "controls/ComboBox.h"
#include "controls/Controls.h"
#include "markup/loader/CreatorRegistry.h"
#include "controls/Drawing.h"
#include "controls/Edit.h"
#include "controls/IconButton.h"
#include "controls/ImageButton.h"
#include "controls/Label.h"
#include "controls/LinkLabel.h"
#include "controls/ListBox.h"
#include "controls/PowerPoint.h"
#include "controls/ProgressBar.h"
#include "controls/RadioButton.h"
#include "controls/ScrollBar.h"
#include "controls/ScrollPanel.h"
#include "controls/Seperator.h"
#include "controls/Slider.h"
#include "ui/StackPanel.h"
#include "controls/TabControl.h"
#include "controls/TabItem.h"
#include "controls/TextBox.h"
#include "controls/TitleBar.h"
#include "controls/ToggleButton.h"
#include "controls/ToggleIconButton.h"
#include "controls/WebBrowser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

namespace {

// The controls of each class that exist, and the classes that were painted.
struct ClassLog {
    std::multimap<std::type_index, Control*> living;
    std::set<std::type_index> painted;
};
ClassLog classLog;

// Control class X as markup builds it, noting its life and its paints.
template <typename X>
class Noted : public X {
public:
    Noted() { classLog.living.emplace(typeid(X), this); }
    ~Noted() override
    {
        auto [first, last] = classLog.living.equal_range(typeid(X));
        for (auto each = first; each != last; ++each)
            if (each->second == this) {
                classLog.living.erase(each);
                break;
            }
    }
    void paint(HDC hdc, const RECT& rect, const RECT& clip) override
    {
        classLog.painted.insert(typeid(X));
        X::paint(hdc, rect, clip);
    }
};

struct GalleryClass {
    const wchar_t* element;
    std::type_index type;
};

class GalleryTest : public WindowFixture {
protected:
    static constexpr POINT kAt{60, 40};

    void SetUp() override
    {
        WindowFixture::SetUp();
        classLog = {};
        ASSERT_TRUE(MarkupSystem::init());
        files.map(L"style.lz", std::wstring(GALLERY_DIR) + L"/style.lz");
        files.map(L"frame.lz", std::wstring(GALLERY_DIR) + L"/frame.lz");
        MarkupSystem& markup = *MarkupSystem::instance();
        registerControls(markup.creatorRegistry());
        noteEveryClass(markup.creatorRegistry());
        ASSERT_TRUE(markup.loadStyles(L"style.lz"));
        ASSERT_TRUE(markup.loadLayouts(L"frame.lz"));
        std::unique_ptr<Control> root = markup.layoutLoader().loadLayout(L"gallery.xml");
        ASSERT_TRUE(root);
        window = open(std::make_unique<WindowImpl>(), std::move(root), kAt);
        ASSERT_TRUE(window);
    }

    void TearDown() override
    {
        closeWindows();
        MarkupSystem::shutdown();
        WindowFixture::TearDown();
    }

    template <typename X>
    void note(CreatorRegistry& registry, const wchar_t* element)
    {
        registry.registerControl<Noted<X>>(element);
        classes.push_back({element, typeid(X)});
    }

    void noteEveryClass(CreatorRegistry& registry)
    {
        note<Button>(registry, L"Button");
        note<ToggleButton>(registry, L"ToggleButton");
        note<CheckBox>(registry, L"CheckBox");
        note<RadioButton>(registry, L"RadioButton");
        note<IconButton>(registry, L"IconButton");
        note<ToggleIconButton>(registry, L"ToggleIconButton");
        note<ImageButton>(registry, L"ImageButton");
        note<Label>(registry, L"Label");
        note<LinkLabel>(registry, L"LinkLabel");
        note<Drawing>(registry, L"Image");
        note<Seperator>(registry, L"Seperator");
        note<TitleBar>(registry, L"TitleBar");
        note<TextBox>(registry, L"TextBox");
        note<Edit>(registry, L"Edit");
        note<ProgressBar>(registry, L"ProgressBar");
        note<Slider>(registry, L"Slider");
        note<ScrollBar>(registry, L"ScrollBar");
        note<ScrollPanel>(registry, L"ScrollPanel");
        note<ListBox>(registry, L"ListBox");
        note<ComboBox>(registry, L"ComboBox");
        note<TabControl>(registry, L"TabControl");
        note<TabItem>(registry, L"TabItem");
        note<PowerPoint>(registry, L"PowerPoint");
        note<WebBrowser>(registry, L"WebBrowser");
    }

    // The layout's control `id`; the test stops when the layout lacks it.
    template <typename X = Control>
    X& control(int32_t id) const
    {
        auto* found = dynamic_cast<X*>(window->findControl(id));
        if (!found)
            throw std::runtime_error("the gallery has no control " + std::to_string(id) + " of that class");
        return *found;
    }

    void clickOn(const Control& target) { RealInput::click(screenCentre(*window, target)); }

    // A point of `target` (its own space) on the screen.
    POINT screenAt(const Control& target, int x, int y) const
    {
        RECT area;
        target.windowRect(area);
        POINT point{area.left + x, area.top + y};
        ClientToScreen(window->hwnd(), &point);
        return point;
    }

    bool selectTab(int32_t tabs, int32_t item)
    {
        clickOn(control(item));
        return TestSupport::pumpUntil([&] {
            auto& strip = control<TabControl>(tabs);
            Control* page = strip.selectedItem() ? strip.selectedItem()->content() : nullptr;
            return strip.selectedItem() == &control(item) && page && EqualRect(&page->rect(), &strip.contentRect());
        });
    }

    // The window's own pixels, B, G, R, A from the top row.
    bool snapshot(OffscreenSurface& shot) const
    {
        const RECT client = window->clientRect();
        if (!shot.ensure(client.right, client.bottom))
            return false;
        SendMessageW(window->hwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(shot.dc()), PRF_CLIENT);
        GdiFlush();
        for (int i = 0; i < client.right * client.bottom; ++i)
            shot.pixels()[i] |= 0xFF000000u;
        return true;
    }

    // Some pixel inside `target` on the picture differs from the one just
    // above its top-left corner, where its parent shows.
    static bool showsSomething(const OffscreenSurface& shot, const Control& target)
    {
        RECT area;
        if (!target.windowRect(area) || IsRectEmpty(&area))
            return false;
        const uint32_t* pixels = shot.pixels();
        const uint32_t around = pixels[std::max<LONG>(area.top - 1, 0) * shot.width() + area.left];
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (pixels[y * shot.width() + x] != around)
                    return true;
        return false;
    }

    LoaderFileSystem files;
    WindowImpl* window = nullptr;
    std::vector<GalleryClass> classes;
};

TEST_F(GalleryTest, ShowsEveryControlDrivenByRealInput)
{
    control<TextBox>(301).setText(L"C:\\Program Files\\Vidora\\");
    control<Edit>(302).setText(L"A multi-line edit: this text wraps at character boundaries to the "
                               L"control's width.\nA second paragraph after a line break.");
    auto& combo = control<ComboBox>(303);
    for (const wchar_t* quality : {L"Original", L"1080p", L"720p", L"Audio only"})
        combo.addItem(quality);
    auto& progress = control<ProgressBar>(401);
    progress.setRange(100);
    progress.setPosition(64);
    // Markup makes vertical bars only, and a bar outside a scroll panel has
    // nothing to scroll until it is given a range.
    auto& across = control<ScrollBar>(403);
    across.setVertical(false);
    window->updateLayout();
    for (ScrollBar* bar : {&across, &control<ScrollBar>(404)}) {
        bar->setRange(400);
        bar->setPage(100);
        bar->EnsurePosition(100);
    }

    auto& check = control(201);
    clickOn(check);
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return check.hasFlag(ControlFlag::Checked); }));
    auto& radio = control(204);
    clickOn(radio);
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return radio.hasFlag(ControlFlag::Checked); }));
    auto& toggle = control(106);
    clickOn(toggle);
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return toggle.hasFlag(ControlFlag::Checked); }));

    auto& slider = control<Slider>(402);
    RECT track;
    slider.windowRect(track);
    RealInput::click(screenAt(slider, (track.right - track.left) * 3 / 4, 9));
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return slider.value() > Slider::kInitialValue; }));

    auto& list = control<ListBox>(501);
    Control* second = list.items().childAt(1);
    ASSERT_TRUE(second);
    clickOn(*second);
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return list.selectedItem() == second; }));

    auto& box = control<TextBox>(301);
    clickOn(box);
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return window->focusControl() == &box; }));
    RealInput::key(VK_END);
    for (const WORD key : {'V', 'I', 'D', 'O', 'R', 'A'})
        RealInput::key(key);
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return box.text() == L"C:\\Program Files\\Vidora\\vidora"; }));

    // Slide to the last tab and back; switch the left strip there and back.
    ASSERT_TRUE(selectTab(601, 604));
    ASSERT_TRUE(selectTab(601, 602));
    ASSERT_TRUE(selectTab(701, 703));
    ASSERT_TRUE(selectTab(701, 702));

    // Nothing under the mouse for the picture.
    ASSERT_TRUE(RealInput::moveTo(kAway));
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return window->hoverControl() == nullptr; }));

    OffscreenSurface shot;
    ASSERT_TRUE(snapshot(shot));
    for (const GalleryClass& expected : classes) {
        SCOPED_TRACE(std::wstring(expected.element).c_str());
        auto [first, last] = classLog.living.equal_range(expected.type);
        EXPECT_NE(first, last) << "built";
        EXPECT_TRUE(classLog.painted.count(expected.type)) << "painted";
        EXPECT_TRUE(std::any_of(first, last, [&](const auto& each) { return showsSomething(shot, *each.second); }))
            << "seen";
    }

    const std::vector<uint8_t> png = LoaderPreviewPng::encode(shot.width(), shot.height(), shot.pixels());
    CreateDirectoryW(GALLERY_DIR, nullptr);
    EXPECT_TRUE(TestSupport::writeFileBytes(std::wstring(GALLERY_DIR) + L"/gallery.png", png.data(), png.size()));
}

// The same gallery on a screen of 192 DPI: twice the size, every control
// still seen, drawn from the skins rendered at 2x. Saved as gallery@2x.png.
TEST_F(GalleryTest, DrawsEveryControlAtTwiceTheScale)
{
    const RECT normal = window->clientRect();
    RECT suggested = windowRectOf(window->hwnd());
    SendMessageW(window->hwnd(), WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    const RECT doubled = window->clientRect();
    EXPECT_EQ(doubled.right, 2 * normal.right);
    EXPECT_EQ(doubled.bottom, 2 * normal.bottom);

    OffscreenSurface shot;
    ASSERT_TRUE(snapshot(shot));
    for (const GalleryClass& expected : classes) {
        SCOPED_TRACE(std::wstring(expected.element).c_str());
        auto [first, last] = classLog.living.equal_range(expected.type);
        EXPECT_TRUE(std::any_of(first, last, [&](const auto& each) { return showsSomething(shot, *each.second); }))
            << "seen";
    }
    // The slide fills the doubled slideshow: its bottom-right quarter, where
    // the card would show through a slide drawn in its 1x pixels, is slide.
    RECT show;
    ASSERT_TRUE(control(801).windowRect(show));
    const auto at = [&](LONG x, LONG y) { return shot.pixels()[y * shot.width() + x]; };
    EXPECT_NE(at(show.left + (show.right - show.left) * 3 / 4, show.top + (show.bottom - show.top) * 3 / 4),
              at(show.left, show.top - 1));
    const std::vector<uint8_t> png = LoaderPreviewPng::encode(shot.width(), shot.height(), shot.pixels());
    CreateDirectoryW(GALLERY_DIR, nullptr);
    EXPECT_TRUE(TestSupport::writeFileBytes(std::wstring(GALLERY_DIR) + L"/gallery@2x.png", png.data(), png.size()));
}

} // namespace
