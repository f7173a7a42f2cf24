// The text box in a real window: typed keys, mouse presses and drags, and
// Wine's real clipboard, all through the system's input queue.

#include "controls/TextBox.h"
#include "controls/TextControls.h"
#include "tests/window/WindowFixture.h"

#include "ui/EventId.h"
#include "markup/loader/MarkupSystem.h"
#include "markup/graphics/OffscreenSurface.h"

#include <imm.h>

#include <string>

namespace {

// Opens a window holding two boxes, queues input, and pumps messages until a counter or a box
// property shows that the input has arrived; only then are the results checked. The counters move
// only if a test has first registered the handlers with countKeyPresses, which type() waits on, or
// countKeyDowns, which press() and ctrl() wait on. Painting is checked on the screen itself and
// once on an offscreen surface with a narrowed clip. A second fixture builds the box from XML
// instead of placing it by hand.
constexpr POINT kWindowAt{100, 100};
// Both areas are in client coordinates. This one is 200 wide and 30 high, so inBox(100) is client
// (120, 25) and screen (220, 125).
constexpr RECT kBoxArea{20, 10, 220, 40};
constexpr RECT kOtherBoxArea{20, 60, 220, 90};
// The same white as the "#ffffff" given to the boxes. With all three bytes equal, the byte order
// of a COLORREF does not matter here.
constexpr COLORREF kBackground = 0xFFFFFF;

// Unicode text put on or read from the clipboard from outside the box.
struct Clipboard {
    // Returns false if the clipboard cannot be opened, the memory cannot be had or the data is not
    // accepted. The size comes from the string's length, so embedded terminators are copied along:
    // five characters such as "ab\0cd" take six wchar_t with the final terminator.
    static bool put(const std::wstring& text)
    {
        if (!OpenClipboard(nullptr))
            return false;
        EmptyClipboard();
        // The clipboard takes only movable global memory, which is why the block has to be locked
        // to fill it and unlocked before it is handed over.
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
        bool placed = false;
        if (memory) {
            if (void* data = GlobalLock(memory)) {
                memcpy(data, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
                GlobalUnlock(memory);
                placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
            }
            // Once SetClipboardData succeeds the system owns the block and it must not be freed
            // here; after a failure it is still ours.
            if (!placed)
                GlobalFree(memory);
        }
        CloseClipboard();
        return placed;
    }
    // Gives an empty string when there is no Unicode text, and the marker "<not open>" when the
    // clipboard could not be opened, so a failed open cannot pass for an empty clipboard.
    static std::wstring text()
    {
        std::wstring text;
        if (!OpenClipboard(nullptr))
            return L"<not open>";
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            if (auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
                // Copies up to the first terminator. The copy has to be made before the unlock and
                // the close, because the memory belongs to the clipboard.
                text = chars;
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
        return text;
    }
};

// One pixel of the screen.
COLORREF screenPixel(POINT at)
{
    // Reads what is really displayed, the blinking caret included, rather than asking the window
    // to paint again.
    HDC screen = GetDC(nullptr);
    const COLORREF pixel = GetPixel(screen, at.x, at.y);
    ReleaseDC(nullptr, screen);
    return pixel;
}

class TextBoxTest : public WindowFixture {
protected:
    // The tree is built and the handler attached before the window opens. The root then passes to
    // the window, and box and other remain as plain pointers into a tree the fixture does not own.
    void SetUp() override
    {
        WindowFixture::SetUp();
        auto root = makeRoot(240, 100);
        box = &place<TextBox>(*root, kBoxArea, L"#ffffff");
        other = &place<TextBox>(*root, kOtherBoxArea, L"#ffffff");
        // Changes made by setText count as well as typed ones, so tests that fill the box first
        // either reset the counter or include that change in what they expect.
        events.act(*box, EventId::ValueChange, [this](Event&) { ++valueChanges; });
        window = open(std::make_unique<WindowImpl>(), std::move(root), kWindowAt);
        ASSERT_TRUE(window);
    }

    // Adds the window position directly to client coordinates, which holds only while the client
    // area starts at the window's top left corner.
    static POINT screen(POINT client) { return {client.x + kWindowAt.x, client.y + kWindowAt.y}; }
    // Screen point at `x` pixels from the box's left edge, halfway down.
    static POINT inBox(int x) { return screen({kBoxArea.left + x, (kBoxArea.top + kBoxArea.bottom) / 2}); }
    // Left edge of the text, in client coordinates.
    static int textLeft() { return kBoxArea.left + TextBox::kHorizontalPadding; }

    // The click also places the caret: 100 pixels in lies beyond the end of a short text, so the
    // caret lands behind its last character.
    void focusBox()
    {
        RealInput::click(inBox(100));
        // Waits for the caret as well as the focus. A failed ASSERT in a helper leaves only the
        // helper, and the calling test carries on.
        ASSERT_TRUE(TestSupport::pumpUntil([&] { return window->focusControl() == box && window->caretVisible(); }));
    }

    // Types `keys` (virtual-key codes) and waits for the last to arrive.
    void type(const std::string& keys)
    {
        // The target is relative to the keys counted so far: with 3 already counted, type("D")
        // waits for 4. Without countKeyPresses the wait can only time out.
        const int expected = keyPresses + int(keys.size());
        // The cast through unsigned char keeps codes above 0x7F positive, so "\xBA" is sent as
        // 0xBA and not sign-extended to 0xFFBA. Letters are key codes, so 'A' without Shift types
        // "a".
        for (char key : keys)
            RealInput::key(WORD(static_cast<unsigned char>(key)));
        ASSERT_TRUE(TestSupport::pumpUntil([&] { return keyPresses >= expected; }));
    }
    void countKeyPresses()
    {
        // Counts the key press even when another handler then rejects the character, so type()
        // also returns for a key that leaves the text unchanged.
        events.act(*box, EventId::PrevKeyPress, [this](Event&) { ++keyPresses; });
    }

    // Sends each key with Ctrl held and waits until the box has seen it.
    void ctrl(WORD key)
    {
        const int expected = keyDowns + 1;
        RealInput::keyDown(VK_CONTROL);
        RealInput::key(key);
        RealInput::keyUp(VK_CONTROL);
        ASSERT_TRUE(TestSupport::pumpUntil([&] { return keyDowns >= expected; }));
    }
    void press(WORD key)
    {
        const int expected = keyDowns + 1;
        RealInput::key(key);
        ASSERT_TRUE(TestSupport::pumpUntil([&] { return keyDowns >= expected; }));
    }
    void countKeyDowns()
    {
        events.act(*box, EventId::PrevKeyDown, [this](Event& event) {
            // Modifiers are left out because ctrl() produces two key-down events; counting the
            // Ctrl one would end the wait before the real key had arrived.
            if (event.wParam != VK_CONTROL && event.wParam != VK_SHIFT)
                ++keyDowns;
        });
    }

    // Where an input method opens its composition window: at the caret.
    POINT compositionPoint() const
    {
        // SendMessageW returns only after the window has handled the message, so the position can
        // be read back at once. The result is in client coordinates, or {-1, -1} when there is no
        // input context or no position was set.
        SendMessageW(window->hwnd(), WM_IME_STARTCOMPOSITION, 0, 0);
        const HIMC ime = ImmGetContext(window->hwnd());
        COMPOSITIONFORM form{};
        const bool placed = ime && ImmGetCompositionWindow(ime, &form);
        if (ime)
            ImmReleaseContext(window->hwnd(), ime);
        return placed ? form.ptCurrentPos : POINT{-1, -1};
    }

    // Measures in the GUI font, so expected positions follow whatever font the system supplies
    // instead of fixed pixel numbers.
    int textWidth(std::wstring_view text) const { return guiFontTextWidth(window->hwnd(), text); }

    WindowImpl* window = nullptr;
    TextBox* box = nullptr;
    TextBox* other = nullptr;
    int valueChanges = 0;
    int keyPresses = 0;
    int keyDowns = 0;
};

TEST_F(TextBoxTest, TypingBackspaceAndArrowsEditAtTheCaretWithOneValueChangePerEdit)
{
    countKeyPresses();
    countKeyDowns();
    focusBox();
    type("ABC");
    EXPECT_EQ(box->text(), L"abc");
    EXPECT_EQ(box->caretIndex(), 3);
    EXPECT_EQ(valueChanges, 3);

    press(VK_LEFT);
    // In this single line Up moves like Left: the caret goes from 3 to 2 to 1, and the backspace
    // then removes the "a" before it.
    press(VK_UP);
    EXPECT_EQ(box->caretIndex(), 1);
    press(VK_BACK);
    EXPECT_EQ(box->text(), L"bc");
    EXPECT_EQ(box->caretIndex(), 0);
    EXPECT_EQ(valueChanges, 4);
    // Nothing before the caret: nothing deleted, nothing raised.
    press(VK_BACK);
    press(VK_LEFT);
    EXPECT_EQ(box->text(), L"bc");
    EXPECT_EQ(valueChanges, 4);

    press(VK_RIGHT);
    press(VK_DOWN);
    // The caret goes 0, 1, 2; this last step finds it already at the end of "bc" and leaves it
    // there.
    press(VK_RIGHT);
    EXPECT_EQ(box->caretIndex(), 2);
    type("D");
    EXPECT_EQ(box->text(), L"bcd");
    // The anchor has moved along with the caret, so typing leaves no selection behind.
    EXPECT_EQ(box->anchorIndex(), 3);
}

TEST_F(TextBoxTest, TypingOverASelectionDeletesItThenInserts)
{
    countKeyPresses();
    countKeyDowns();
    box->setText(L"0123456");
    focusBox();
    ctrl('A');
    EXPECT_EQ(box->anchorIndex(), 0);
    EXPECT_EQ(box->caretIndex(), 7);
    // Drops the change raised by setText, so that only the edits below are counted.
    valueChanges = 0;
    type("X");
    EXPECT_EQ(box->text(), L"x");
    // Replacing a selection raises two changes, one for the deletion and one for the insertion.
    EXPECT_EQ(valueChanges, 2);
    // A backspace takes a whole selection, not one more character.
    ctrl('A');
    press(VK_BACK);
    EXPECT_EQ(box->text(), L"");
    EXPECT_EQ(valueChanges, 3);
}

TEST_F(TextBoxTest, PrevKeyPressHandlerKeepsAColonOut)
{
    countKeyPresses();
    bool colonSeen = false;
    events.act(*box, EventId::PrevKeyPress, [&](Event& event) {
        if (event.wParam == L':') {
            colonSeen = true;
            // A non-zero result keeps the character from being inserted. No change is raised for
            // it either, which is why the test ends with two and not three.
            event.result = 1;
        }
    });
    focusBox();
    type("C");
    RealInput::keyDown(VK_SHIFT);
    type("\xBA"); // VK_OEM_1: ';' and, shifted, ':'
    // Shift has to be up again before the next key, or the "d" would arrive as a capital.
    RealInput::keyUp(VK_SHIFT);
    type("D");
    EXPECT_TRUE(colonSeen);
    EXPECT_EQ(box->text(), L"cd");
    EXPECT_EQ(valueChanges, 2);
}

TEST_F(TextBoxTest, PressDragAndDoubleClickSelectAndLosingTheFocusCollapses)
{
    box->setText(L"abcdefgh");
    const int end = textWidth(L"abcdefgh");
    // One pixel past the boundary after "ab" is still nearest to that boundary, so the press gives
    // index 2.
    RealInput::click(inBox(TextBox::kHorizontalPadding + textWidth(L"ab") + 1));
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return window->focusControl() == box && box->caretIndex() == 2; }));
    EXPECT_EQ(box->anchorIndex(), 2);
    const HCURSOR beam = LoadCursorW(nullptr, IDC_IBEAM);
    EXPECT_TRUE(TestSupport::pumpUntil([&] { return GetCursor() == beam; })) << "the pointer over the box";

    // From the end of the text to beyond the box's left edge.
    RealInput::moveTo(inBox(TextBox::kHorizontalPadding + end + 2));
    RealInput::leftDown();
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return box->caretIndex() == 8 && box->hasFlag(ControlFlag::Captured); }));
    RealInput::moveTo(inBox(TextBox::kHorizontalPadding + textWidth(L"abc") + 1));
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return box->caretIndex() == 3; }));
    // The point is outside the box, and the move reaches it only because the press captured the
    // mouse.
    RealInput::moveTo(inBox(-30));
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return box->caretIndex() == 0; }));
    RealInput::leftUp();
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return !box->hasFlag(ControlFlag::Captured); }));
    // The anchor stays where the press began while the caret moves, so this selection runs
    // backwards from 8 to 0.
    EXPECT_EQ(box->anchorIndex(), 8);

    RealInput::click(inBox(100));
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return box->caretIndex() == 8 && box->anchorIndex() == 8; }));
    // This second press at the same point follows the click closely enough to make a double-click,
    // which selects everything: anchor 0, caret 8.
    RealInput::leftDown();
    RealInput::leftUp();
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return box->anchorIndex() == 0; }));
    EXPECT_EQ(box->caretIndex(), 8);

    RealInput::click(screen({kOtherBoxArea.left + 50, kOtherBoxArea.top + 10}));
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return window->focusControl() == other; }));
    EXPECT_EQ(box->anchorIndex(), box->caretIndex());
    // The one change is from setText; selecting, dragging and losing the focus raise none.
    EXPECT_EQ(valueChanges, 1);
}

TEST_F(TextBoxTest, CopyCutAndPasteGoThroughTheSystemClipboard)
{
    countKeyDowns();
    box->setText(L"hello world");
    focusBox();
    ASSERT_TRUE(Clipboard::put(L"before"));
    // Nothing selected: the clipboard keeps what it had.
    ctrl('C');
    EXPECT_EQ(Clipboard::text(), L"before");

    ctrl('A');
    ctrl('C');
    EXPECT_EQ(Clipboard::text(), L"hello world");
    EXPECT_EQ(box->text(), L"hello world");

    ctrl('X');
    EXPECT_EQ(box->text(), L"");
    EXPECT_EQ(Clipboard::text(), L"hello world");

    ASSERT_TRUE(Clipboard::put(L"a\r\nb\tc"));
    valueChanges = 0;
    ctrl('V');
    // Carriage return, line feed and tab each become one space, so the six characters stay six and
    // the caret ends at 6.
    EXPECT_EQ(box->text(), L"a  b c");
    EXPECT_EQ(box->caretIndex(), 6);
    EXPECT_EQ(valueChanges, 1);

    // Pasting over a selection replaces it.
    ASSERT_TRUE(Clipboard::put(L"Z"));
    ctrl('A');
    ctrl('V');
    EXPECT_EQ(box->text(), L"Z");

    // Another program's text ends at its first terminator.
    ASSERT_TRUE(Clipboard::put(std::wstring(L"ab\0cd", 5)));
    ctrl('A');
    ctrl('V');
    EXPECT_EQ(box->text(), L"ab");

    // No text on the clipboard: nothing happens.
    ctrl('A');
    // The cut leaves the box empty, so the "Z" pasted next is its whole text and the later paste
    // has something recognisable to leave alone.
    ctrl('X');
    ASSERT_TRUE(Clipboard::put(L"Z"));
    ctrl('V');
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    valueChanges = 0;
    // ctrl() returns only after the box has seen the key, so the unchanged text is not merely a
    // paste still waiting in the queue.
    ctrl('V');
    EXPECT_EQ(box->text(), L"Z");
    EXPECT_EQ(valueChanges, 0);
}

TEST_F(TextBoxTest, CapacityHoldsForSetTextTypingAndPaste)
{
    countKeyPresses();
    countKeyDowns();
    const std::wstring tooLong(3000, L'q');
    box->setText(tooLong);
    EXPECT_EQ(box->text(), tooLong.substr(0, TextBox::kCapacity));
    EXPECT_EQ(valueChanges, 1);
    box->setText(tooLong.substr(0, TextBox::kCapacity));
    EXPECT_EQ(valueChanges, 1) << "the same text again changes nothing";

    focusBox();
    // A full box drops the character but still reports the insertion.
    type("K");
    EXPECT_EQ(box->text().size(), size_t(TextBox::kCapacity));
    EXPECT_EQ(box->text().find(L'k'), std::wstring_view::npos);
    EXPECT_EQ(valueChanges, 2);

    box->setText(L"");
    ASSERT_TRUE(Clipboard::put(std::wstring(1000, L'a') + std::wstring(2000, L'b')));
    ctrl('V');
    // A paste that does not fit is cut short, not refused: all 1000 of "a" go in, then as many of
    // "b" as the capacity leaves.
    EXPECT_EQ(box->text(), std::wstring(1000, L'a') + std::wstring(TextBox::kCapacity - 1000, L'b'));
    EXPECT_EQ(box->caretIndex(), TextBox::kCapacity);

    // Replacing a selection frees its room for the paste.
    ASSERT_TRUE(Clipboard::put(L"xyz"));
    // The box is full at this point, so the three characters find room only if the selection is
    // removed before the capacity is applied.
    ctrl('A');
    ctrl('V');
    EXPECT_EQ(box->text(), L"xyz");
}

TEST_F(TextBoxTest, TextWiderThanTheBoxScrollsToKeepTheCaretInView)
{
    countKeyPresses();
    countKeyDowns();
    focusBox();
    const int visibleWidth = (kBoxArea.right - kBoxArea.left) - 2 * TextBox::kHorizontalPadding;
    const std::string keys(40, 'W');
    type(keys);
    const int fullWidth = textWidth(std::wstring(40, L'w'));
    ASSERT_GT(fullWidth, visibleWidth);
    // The offset puts the end of the text at the right edge of the visible part. If the text were
    // 300 wide and 190 were visible, it would be 110.
    EXPECT_EQ(box->scrollOffset(), fullWidth - visibleWidth);

    // Back to the start: the view follows the caret left.
    for (int i = 0; i < 40; ++i)
        RealInput::key(VK_LEFT);
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return box->caretIndex() == 0; }));
    EXPECT_EQ(box->scrollOffset(), 0);

    // Held beyond the right edge, every mouse move scrolls a little further.
    RealInput::moveTo(inBox(100));
    RealInput::leftDown();
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return box->hasFlag(ControlFlag::Captured); }));
    int previous = box->scrollOffset();
    for (int y = 0; y < 3; ++y) {
        // The vertical position changes by one pixel each time, so that each step is a real mouse
        // move; staying on the same point would not be one.
        RealInput::moveTo({inBox(kBoxArea.right - kBoxArea.left + 40).x, inBox(0).y + y});
        ASSERT_TRUE(TestSupport::pumpUntil([&] { return box->scrollOffset() > previous; })) << "move " << y;
        previous = box->scrollOffset();
    }
    RealInput::leftUp();
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return !box->hasFlag(ControlFlag::Captured); }));

    // Deleting scrolled text pulls the view back, never below zero.
    ctrl('A');
    press(VK_BACK);
    EXPECT_EQ(box->scrollOffset(), 0);
}

TEST_F(TextBoxTest, AValueChangeHandlerMayRemoveTheBox)
{
    countKeyPresses();
    int removals = 0;
    events.act(*box, EventId::ValueChange, [&](Event&) {
        ++removals;
        // Takes the box out of the tree while it is still handling the typed key. From here on the
        // test looks only at the window, because the box may be gone.
        box->parent()->removeChild(*box);
    });
    focusBox();
    type("A");
    EXPECT_EQ(removals, 1);
    EXPECT_EQ(window->focusControl(), nullptr);
    EXPECT_FALSE(window->caretVisible());
}

TEST_F(TextBoxTest, CaretAndSelectionAreDrawnWhereTheTextIs)
{
    countKeyPresses();
    countKeyDowns();
    focusBox();
    type("AB");
    const int caretX = textLeft() + textWidth(L"ab");
    const int caretTop = kBoxArea.top + TextBox::kVerticalPadding;
    const int caretBottom = kBoxArea.bottom - TextBox::kVerticalPadding;
    // The caret blinks: wait for it to be lit, then look at its whole column.
    const auto caretColumnLit = [&] {
        for (int y = caretTop; y < caretBottom; ++y)
            if (screenPixel(screen({caretX, y})) != WindowImpl::kCaretColour)
                return false;
        return true;
    };
    ASSERT_TRUE(TestSupport::pumpUntil(caretColumnLit));
    EXPECT_EQ(screenPixel(screen({caretX + 2, caretTop})), kBackground);
    EXPECT_EQ(screenPixel(screen({caretX, caretTop - 1})), kBackground);

    // An input method opens its composition window at the caret.
    const POINT composition = compositionPoint();
    EXPECT_EQ(composition.x, caretX);
    EXPECT_EQ(composition.y, caretTop);

    // Laid out again somewhere else, the box takes its caret along.
    box->setRectAttr(AttrKeys::margin, kBoxArea.left + 7, kBoxArea.top + 3, 0, 0);
    window->root()->measure(240, 100);
    window->root()->arrange(0, 0, 240, 100);
    const POINT moved = compositionPoint();
    EXPECT_EQ(moved.x, caretX + 7);
    EXPECT_EQ(moved.y, caretTop + 3);
    // Puts the box back, since the pixel checks below still use the positions worked out at the
    // start.
    box->setRectAttr(AttrKeys::margin, kBoxArea.left, kBoxArea.top, 0, 0);
    window->root()->measure(240, 100);
    window->root()->arrange(0, 0, 240, 100);

    // The selection fills the text rectangle behind the selected text, not
    // the padding around it.
    ctrl('A');
    const COLORREF selection = RGB(0x33, 0x99, 0xFF);
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return screenPixel(screen({textLeft(), caretTop})) == selection; }));
    EXPECT_EQ(screenPixel(screen({textLeft() - 1, caretTop})), kBackground);
    EXPECT_EQ(screenPixel(screen({textLeft(), caretTop - 1})), kBackground);
    // Starts one pixel after the end of the text, because the column at caretX itself may hold the
    // lit caret.
    EXPECT_EQ(screenPixel(screen({caretX + 1, caretTop + 1})), kBackground);
}

// Focused while its window moves to a screen of twice the DPI, the box's
// caret becomes twice as wide and as tall, and the way back restores it.
TEST_F(TextBoxTest, TheCaretOfAFocusedBoxTakesTheScaleOfADpiChange)
{
    focusBox();
    const RECT before = window->caretRect();
    ASSERT_EQ(before.right - before.left, 1);
    // The message must carry a suggested rectangle. Giving the window's present one leaves its
    // place and size alone, so only the scale changes.
    RECT suggested = windowRectOf(window->hwnd());
    SendMessageW(window->hwnd(), WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    const RECT doubled = window->caretRect();
    EXPECT_EQ(doubled.right - doubled.left, 2);
    EXPECT_EQ(doubled.bottom - doubled.top, 2 * (before.bottom - before.top));
    // The position scales with the size: 192 DPI is twice 96, so the distance from the client
    // area's top doubles too.
    EXPECT_EQ(doubled.top, 2 * before.top);
    SendMessageW(window->hwnd(), WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));
    const RECT after = window->caretRect();
    EXPECT_TRUE(EqualRect(&after, &before));
}

TEST_F(TextBoxTest, PaintingStaysInsideTheClipAlreadySelectedAndLeavesItSo)
{
    countKeyDowns();
    box->setText(L"WWWWWWWWWWWW");
    focusBox();
    ctrl('A');

    OffscreenSurface surface;
    ASSERT_TRUE(surface.ensure(240, 100));
    const HDC dc = surface.dc();
    const RECT whole{0, 0, 240, 100};
    FillRect(dc, &whole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // A strip 20 pixels wide inside the text. The selected text is wider than that, so painting
    // without regard for the clip would show outside it.
    const RECT allowed{textLeft() + 10, kBoxArea.top, textLeft() + 30, kBoxArea.bottom};
    IntersectClipRect(dc, allowed.left, allowed.top, allowed.right, allowed.bottom);

    // The whole surface is passed as the area to paint, which leaves the clip already in the
    // device context as the only thing holding the painting back.
    box->paint(dc, box->rect(), whole);
    RECT clipAfter{};
    GetClipBox(dc, &clipAfter);
    EXPECT_EQ(clipAfter, allowed);

    // GDI may still hold drawing calls in a batch; they have to be carried out before the pixels
    // are read directly from memory.
    GdiFlush();
    int selectionPixels = 0;
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x) {
            // Surface pixels are laid out as 0xRRGGBB, the reverse of a COLORREF, so the selection
            // colour reads 0x3399FF. The top byte carries no colour and is masked off.
            const uint32_t pixel = surface.pixels()[y * surface.width() + x] & 0xFFFFFF;
            if (pixel == 0xFFFFFF)
                continue;
            ASSERT_TRUE(PtInRect(&allowed, {x, y})) << "painted at " << x << ", " << y;
            selectionPixels += pixel == 0x3399FF;
        }
    // Without this the test would also pass if nothing had been painted at all.
    EXPECT_GT(selectionPixels, 0);
}

// The markup builds a text box from its element once the text controls are
// registered; the "text" attribute fills it when it joins a window.
class TextBoxMarkupTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(MarkupSystem::init());
        // Has to follow init(), which creates the instance whose registry is filled here, and
        // precede any build of a layout that names a TextBox.
        registerTextControls(MarkupSystem::instance()->creatorRegistry());
    }
    void TearDown() override
    {
        // Windows are closed first so that controls built from markup are gone before the markup
        // system shuts down.
        closeWindows();
        MarkupSystem::shutdown();
        WindowFixture::TearDown();
    }
};

TEST_F(TextBoxMarkupTest, ElementBuildsATextBoxThatTakesItsTextWhenAttached)
{
    const std::string layout = "<Grid initSize=\"240,60\"><TextBox id=\"7\" text=\"C:\\Vidora\" width=\"200\" "
                               "horizontalAlign=\"left\" verticalAlign=\"top\"/></Grid>";
    std::unique_ptr<Control> root = MarkupSystem::instance()->layoutLoader().build(
        reinterpret_cast<const uint8_t*>(layout.data()), layout.size(), L"textbox.xml");
    ASSERT_TRUE(root);
    WindowImpl* window = open(std::make_unique<WindowImpl>(), std::move(root), kWindowAt);
    ASSERT_TRUE(window);
    auto* box = dynamic_cast<TextBox*>(window->findControl(7));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->className(), L"TextBox");
    EXPECT_EQ(box->text(), L"C:\\Vidora");
    // "C:\Vidora" has nine characters, the doubled backslash being one, and the caret stands
    // behind the last.
    EXPECT_EQ(box->caretIndex(), 9);

    TEXTMETRICW metrics{};
    HDC dc = GetDC(window->hwnd());
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    GetTextMetricsW(dc, &metrics);
    // The earlier font goes back into the device context before the context is released.
    SelectObject(dc, old);
    ReleaseDC(window->hwnd(), dc);
    // The layout gives a width but no height, and top alignment keeps the box from stretching, so
    // it takes one line of text plus both paddings. An ascent of 11 and a descent of 2 would give
    // 13 plus the paddings.
    EXPECT_EQ(box->rect().bottom - box->rect().top,
              metrics.tmAscent + metrics.tmDescent + 2 * TextBox::kVerticalPadding);
}

} // namespace
