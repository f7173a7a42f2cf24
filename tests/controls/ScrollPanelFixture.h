#pragma once
// Fixture of the scrolling controls: the display fixture over the
// installer's own style archive, whose scroll bars are 12 pixels thick with
// 12-pixel arrows, and one window with a 200 x 100 panel at kPanelArea.

#include "ui/AttrKeys.h"
#include "tests/controls/LabelWindowFixture.h"

#include "controls/ScrollBar.h"
#include "controls/ScrollPanel.h"

class ScrollPanelFixture : public LabelWindowFixture {
protected:
    static constexpr RECT kPanelArea{20, 20, 220, 120};
    static constexpr int kBar = 12;

    // Opens the window with `panel` (a new ScrollPanel when null) holding a
    // content control of `width` x `height` unless `height` is 0.
    template <typename Panel = ScrollPanel>
    Panel& openWith(int width, int height, int32_t vertical, int32_t horizontal)
    {
        auto root = makeRoot(300, 200);
        auto& made = place<Panel>(*root, kPanelArea);
        made.setIntAttr(AttrKeys::scrollvertical, vertical);
        made.setIntAttr(AttrKeys::scrollhorizontal, horizontal);
        if (height > 0) {
            auto inner = std::make_unique<Control>();
            inner->setIntAttr(AttrKeys::width, width);
            inner->setIntAttr(AttrKeys::height, height);
            made.addChild(std::move(inner));
        }
        panel = &made;
        window = open(std::make_unique<WindowImpl>(), std::move(root), {100, 100});
        return made;
    }

    // A point of the panel (its own space) on the screen.
    POINT screenAt(int x, int y) const
    {
        POINT point{kPanelArea.left + x, kPanelArea.top + y};
        ClientToScreen(window->hwnd(), &point);
        return point;
    }

    // A point of the vertical bar (its own space) on the screen.
    POINT onVerticalBar(int x, int y) const
    {
        return screenAt(kPanelArea.right - kPanelArea.left - kBar + x, y);
    }

    bool pressAt(POINT point)
    {
        if (!RealInput::moveTo(point))
            return false;
        RealInput::leftDown();
        return TestSupport::pumpUntil([&] { return window->captureControl() != nullptr; });
    }

    bool release()
    {
        RealInput::leftUp();
        return TestSupport::pumpUntil([&] { return window->captureControl() == nullptr; });
    }

    WindowImpl* window = nullptr;
    ScrollPanel* panel = nullptr;
};
