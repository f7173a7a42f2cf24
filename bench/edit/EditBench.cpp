// The multi-line edit with a large text against a small one: a typed
// character, a backspace, a page of scrolling and a repaint should cost
// about the same in 1 MB as in 1 KB.

#include "ui/AttrKeys.h"
#include "bench/BenchSupport.h"
#include "controls/Edit.h"
#include "ui/EnumWords.h"
#include "ui/EventId.h"
#include "ui/Grid.h"
#include "markup/graphics/OffscreenSurface.h"
#include "ui/UiSystem.h"
#include "ui/window/WindowImpl.h"

#include <memory>
#include <string>

namespace {

// Builds two edits that differ in text length, 1,024 against 1,048,576 characters, and times four
// actions on each through BenchSupport::alternate. The large edit is side A, so a ratio near 1
// means that the cost does not grow with the text. Each action is followed by its opposite, so
// that rounds start from about the same state. Events go straight to the edit, with no message
// loop. kRounds exceeds kMinRounds and so is the count used; being odd, it makes the median a
// measured round.
constexpr int kRounds = 41;

// Lines of 20 to 99 characters, `size` characters in all.
std::wstring textOf(size_t size)
{
    std::wstring text;
    // 37 and 80 share no factor, so 80 lines in a row take each length from 20 to 99 once: 20, 57,
    // 94, 51 and so on.
    for (int line = 0; text.size() < size; ++line)
        text += std::wstring(size_t(20 + line * 37 % 80), wchar_t(L'a' + line % 26)) + L"\r\n";
    // The loop can overshoot; the cut gives exactly `size` characters and may fall inside a line.
    text.resize(size);
    return text;
}

// An edit of 400 by 300 in a window of its own, holding `text`.
struct EditWindow {
    explicit EditWindow(const std::wstring& text)
    {
        auto root = std::make_unique<Grid>();
        root->setSizeAttr(AttrKeys::initSize, 400, 300);
        auto child = std::make_unique<Edit>();
        child->setIntAttr(AttrKeys::horizontalAlign, EnumWords::stretch.asInt());
        child->setIntAttr(AttrKeys::verticalAlign, EnumWords::stretch.asInt());
        // The tree under `window` owns the edit from here on, so this pointer is good only while
        // the window lives.
        edit = static_cast<Edit*>(root->addChild(std::move(child)));
        window = std::make_unique<WindowImpl>();
        window->setRoot(std::move(root));
        window->create(0, WS_POPUP, 0, 0, 0, 0, nullptr);
        window->setFocus(edit);
        edit->setText(text);
        // The middle of the text: half of it follows every edit.
        caretTo(edit->length() / 2);
    }
    ~EditWindow()
    {
        // The handle goes first, while the WindowImpl is still alive: members are destroyed after
        // this body.
        if (window && IsWindow(window->hwnd()))
            DestroyWindow(window->hwnd());
    }

    void send(int id, WPARAM wParam)
    {
        Event event{id, EventRouting::Direct, wParam, 0, 0};
        edit->raiseEvent(event);
    }
    void press(WORD key) { send(EventId::KeyDown, key); }
    void type(wchar_t ch) { send(EventId::KeyPress, ch); }
    void caretTo(int index)
    {
        // Paged down from the top until the caret reaches the line holding `index`.
        press(VK_HOME);
        // Stops at the first page step on or past the wanted line, so the caret may end below
        // `index`. Each step must move the caret down, or the loop never ends.
        while (edit->lineNumberOf(edit->caretIndex()) < edit->lineNumberOf(index))
            press(VK_NEXT);
    }
    void paint()
    {
        const RECT area = edit->rect();
        edit->paint(surface.dc(), area, area);
    }

    std::unique_ptr<WindowImpl> window;
    Edit* edit = nullptr;
    OffscreenSurface surface;
};

} // namespace

int main()
{
    if (!UiSystem::initUi())
        return 1;
    {
        EditWindow small(textOf(1024));
        EditWindow large(textOf(1024 * 1024));
        small.surface.ensure(400, 300);
        large.surface.ensure(400, 300);

        const auto keystroke = [](EditWindow& w) {
            return [&w] {
                w.type(L'x');
                w.press(VK_BACK);
            };
        };
        auto pair = BenchSupport::alternate(kRounds, keystroke(large), keystroke(small));
        BenchSupport::printRatio("edit_keystroke_1mb_vs_1kb", pair.a.median / pair.b.median, "ms", pair.a, "1mb", pair.b, "1kb");

        const auto enter = [](EditWindow& w) {
            return [&w] {
                w.type(L'\r');
                w.press(VK_BACK);
            };
        };
        pair = BenchSupport::alternate(kRounds, enter(large), enter(small));
        BenchSupport::printRatio("edit_enter_1mb_vs_1kb", pair.a.median / pair.b.median, "ms", pair.a, "1mb", pair.b, "1kb");

        const auto page = [](EditWindow& w) {
            return [&w] {
                w.press(VK_NEXT);
                w.paint();
                w.press(VK_PRIOR);
                w.paint();
            };
        };
        pair = BenchSupport::alternate(kRounds, page(large), page(small));
        BenchSupport::printRatio("edit_page_and_paint_1mb_vs_1kb", pair.a.median / pair.b.median, "ms", pair.a, "1mb", pair.b,
                                 "1kb");

        const auto wheel = [](EditWindow& w) {
            return [&w] {
                // The wheel distance sits in the high word, as in WM_MOUSEWHEEL: -120 is one notch
                // down, 120 one notch back up.
                w.send(EventId::MouseWheel, WPARAM(MAKELONG(0, WORD(-120))));
                w.paint();
                w.send(EventId::MouseWheel, WPARAM(MAKELONG(0, 120)));
            };
        };
        pair = BenchSupport::alternate(kRounds, wheel(large), wheel(small));
        BenchSupport::printRatio("edit_wheel_and_paint_1mb_vs_1kb", pair.a.median / pair.b.median, "ms", pair.a, "1mb", pair.b,
                                 "1kb");
    }
    // Both EditWindows went out of scope with the block above, so no window outlives the UI
    // system.
    UiSystem::shutdownUi();
    return 0;
}
