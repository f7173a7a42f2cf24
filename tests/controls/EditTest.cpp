// The multi-line edit in a real window: typed keys, mouse presses and drags,
// the wheel and Wine's real clipboard, all through the system's input queue.

#include "controls/Edit.h"
#include "controls/EditControls.h"
#include "tests/window/WindowFixture.h"

#include "ui/EventId.h"
#include "markup/loader/MarkupSystem.h"
#include "markup/graphics/OffscreenSurface.h"
#include "ui/window/TextClipboard.h"
#include "markup/loader/ResourceRegistry.h"
#include "tests/markup/DrawingFileSystem.h"
#include "tests/window/WhiteSurface.h"

#include <cstdint>
#include <functional>
#include <string>

namespace {

constexpr POINT kWindowAt{100, 100};
constexpr int kPadding = Edit::kDefaultPadding;

const AttrKey kTextEditable = AttrKey::intern(L"texteditable");
const AttrKey kTextSpace = AttrKey::intern(L"textspace");

const std::string kSkinFonts = "<Fonts><Font name=\"Default\" size=\"12\"/></Fonts>";

// The clipboard as another program sees it.
struct Clipboard {
    static bool put(const std::wstring& text) { return TextClipboard::copy(nullptr, text); }
    static std::wstring text() { return TextClipboard::read(nullptr, SIZE_MAX).value_or(L"<no text>"); }
};

// Twenty lines "line00" to "line19", CR LF between them.
std::wstring twentyLines()
{
    std::wstring text;
    for (int i = 0; i < 20; ++i) {
        if (i)
            text += L"\r\n";
        text += L"line" + std::to_wstring(i / 10) + std::to_wstring(i % 10);
    }
    return text;
}

// An edit of its own size in a window, driven by real input.
class EditTest : public WindowFixture {
protected:
    // Opens a window holding one edit at `area` (client coordinates),
    // `configure` run on it before it is attached.
    void openEdit(RECT area, const std::function<void(Edit&)>& configure = {})
    {
        m_area = area;
        auto root = makeRoot(area.right + 20, area.bottom + 20);
        edit = &place<Edit>(*root, area, L"#ffffff");
        if (configure)
            configure(*edit);
        events.act(*edit, EventId::PrevKeyPress, [this](Event&) { ++keyPresses; });
        events.act(*edit, EventId::PrevKeyDown, [this](Event& event) {
            if (event.wParam != VK_CONTROL && event.wParam != VK_SHIFT)
                ++keyDowns;
        });
        window = open(std::make_unique<WindowImpl>(), std::move(root), kWindowAt);
        ASSERT_TRUE(window);
    }
    void openEdit() { openEdit({20, 10, 220, 110}); }

    // Screen point `x` pixels into the text of visible line `row`, halfway down it.
    POINT at(int row, int x) const
    {
        return {kWindowAt.x + m_area.left + kPadding + x,
                kWindowAt.y + m_area.top + kPadding + row * edit->lineHeight() + edit->lineHeight() / 2};
    }
    int visibleLines() const { return (m_area.bottom - m_area.top - 2 * kPadding) / edit->lineHeight(); }

    void focusEdit()
    {
        RealInput::click(at(0, 1));
        ASSERT_TRUE(TestSupport::pumpUntil([&] { return window->focusControl() == edit && window->caretVisible(); }));
    }
    void type(const std::string& keys)
    {
        const int expected = keyPresses + int(keys.size());
        for (char key : keys)
            RealInput::key(WORD(static_cast<unsigned char>(key)));
        ASSERT_TRUE(TestSupport::pumpUntil([&] { return keyPresses >= expected; }));
    }
    void press(WORD key, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            const int expected = keyDowns + 1;
            RealInput::key(key);
            ASSERT_TRUE(TestSupport::pumpUntil([&] { return keyDowns >= expected; }));
        }
    }
    void ctrl(WORD key)
    {
        const int expected = keyDowns + 1;
        RealInput::keyDown(VK_CONTROL);
        RealInput::key(key);
        RealInput::keyUp(VK_CONTROL);
        ASSERT_TRUE(TestSupport::pumpUntil([&] { return keyDowns >= expected; }));
    }

    int textWidth(std::wstring_view text) const { return guiFontTextWidth(window->hwnd(), text); }

    WindowImpl* window = nullptr;
    Edit* edit = nullptr;
    int keyPresses = 0;
    int keyDowns = 0;

private:
    RECT m_area{};
};

TEST_F(EditTest, EnterInsertsCrLfThatArrowsAndBackspaceTreatAsOneStep)
{
    openEdit();
    focusEdit();
    type("AB\rC");
    EXPECT_EQ(edit->text(), L"ab\r\nc");
    EXPECT_EQ(edit->caretIndex(), 5);
    ASSERT_EQ(edit->lineCount(), 2);
    EXPECT_EQ(edit->line(0).endKind, Edit::Line::CrLf);

    press(VK_LEFT);
    EXPECT_EQ(edit->caretIndex(), 4);
    press(VK_LEFT);
    EXPECT_EQ(edit->caretIndex(), 2);
    press(VK_RIGHT);
    EXPECT_EQ(edit->caretIndex(), 4);
    press(VK_BACK);
    EXPECT_EQ(edit->text(), L"abc");
    EXPECT_EQ(edit->caretIndex(), 2);
    EXPECT_EQ(edit->lineCount(), 1);

    // Up and Down aim for the column the caret came from.
    type("\rXYZ");
    press(VK_UP);
    EXPECT_EQ(edit->caretIndex(), 2);
    press(VK_DOWN);
    EXPECT_EQ(edit->lineNumberOf(edit->caretIndex()), 1);
    press(VK_UP);
    EXPECT_EQ(edit->caretIndex(), 2);
    // Shift does not extend a selection; Delete does nothing.
    RealInput::keyDown(VK_SHIFT);
    press(VK_LEFT);
    RealInput::keyUp(VK_SHIFT);
    EXPECT_EQ(edit->anchorIndex(), edit->caretIndex());
    press(VK_DELETE);
    EXPECT_EQ(edit->text(), L"ab\r\nxyzc");
}

TEST_F(EditTest, LinesWrapAtTheWidthBetweenCharactersAndNeverLoopOnAZeroWidth)
{
    openEdit();
    const int w = textWidth(L"W");
    const int exact = 2 * kPadding + 10 * w;
    struct Case {
        int width;
        std::wstring text;
        std::vector<std::pair<int, int>> lines;
    };
    const Case cases[] = {
        {exact, std::wstring(10, L'W'), {{0, 9}}},
        {exact + 1, std::wstring(11, L'W'), {{0, 9}, {10, 10}}},
        {exact - 1, std::wstring(10, L'W'), {{0, 8}, {9, 9}}},
        {exact, L"WW\nW", {{0, 2}, {3, 3}}},
        // The final break leaves an empty line for the caret.
        {exact, L"WW\r\n", {{0, 3}, {4, 3}}},
        // Narrower than any character, as before the first layout: one a line.
        {0, L"abc", {{0, 0}, {1, 1}, {2, 2}}},
        {0, L"", {{0, -1}}},
    };
    for (const Case& c : cases) {
        closeWindows();
        openEdit({20, 10, 20 + c.width, 110});
        edit->setText(c.text);
        std::vector<std::pair<int, int>> lines;
        for (int i = 0; i < edit->lineCount(); ++i)
            lines.push_back({edit->line(i).first, edit->line(i).last});
        EXPECT_EQ(lines, c.lines) << "width " << c.width;
    }
}

TEST_F(EditTest, ClicksPlaceTheCaretAndADragBelowTheTextSelectsAndScrollsOneLinePerMove)
{
    openEdit();
    edit->setText(twentyLines());
    const int rows = visibleLines();
    ASSERT_GT(rows, 2);
    focusEdit();
    // Just past the middle of the third character of line 2.
    RealInput::click(at(2, textWidth(L"li") + textWidth(L"n") / 2 + 1));
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return edit->caretIndex() == 2 * 8 + 3; }));

    // Below the last whole line, inside the edit: the last visible line.
    RealInput::click({kWindowAt.x + 30, kWindowAt.y + 110 - 2});
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return edit->lineNumberOf(edit->caretIndex()) == rows - 1; }));
    EXPECT_EQ(edit->firstVisibleLine(), 0);

    RealInput::moveTo(at(0, 1));
    RealInput::leftDown();
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return edit->caretIndex() == 0; }));
    for (int move = 1; move <= 3; ++move) {
        RealInput::moveTo(at(rows + 3, move));
        ASSERT_TRUE(TestSupport::pumpUntil([&] { return edit->firstVisibleLine() == move; })) << move;
    }
    RealInput::leftUp();
    EXPECT_EQ(edit->anchorIndex(), 0);
    EXPECT_EQ(edit->lineNumberOf(edit->caretIndex()), rows + 2);
}

TEST_F(EditTest, CopyCutAndPasteGoThroughTheClipboardWithBreaksAndTabsKept)
{
    openEdit();
    edit->setText(L"one\r\ntwo");
    focusEdit();
    ctrl('A');
    ctrl('C');
    EXPECT_EQ(Clipboard::text(), L"one\r\ntwo");
    ctrl('X');
    EXPECT_EQ(edit->text(), L"");
    EXPECT_EQ(edit->lineCount(), 1);
    EXPECT_EQ(edit->storage().chunkCount(), 1);
    EXPECT_EQ(Clipboard::text(), L"one\r\ntwo");

    // A lone CR last in the pasted text is one character.
    ASSERT_TRUE(Clipboard::put(L"a\tb\r\nc\r"));
    ctrl('V');
    EXPECT_EQ(edit->text(), L"a\tb\r\nc\r");
    EXPECT_EQ(edit->caretIndex(), 7);
    ASSERT_EQ(edit->lineCount(), 3);
    EXPECT_EQ(edit->line(1).first, 5);
    EXPECT_EQ(edit->line(1).last, 6);
    EXPECT_EQ(edit->lineNumberOf(7), 2);
    press(VK_LEFT);
    EXPECT_EQ(edit->caretIndex(), 6);
    press(VK_RIGHT);
    EXPECT_EQ(edit->caretIndex(), 7);

    // Pasting over a selection replaces it.
    ASSERT_TRUE(Clipboard::put(L"Z"));
    ctrl('A');
    ctrl('V');
    EXPECT_EQ(edit->text(), L"Z");
    // An empty clipboard pastes nothing.
    ASSERT_TRUE(Clipboard::put(L""));
    ctrl('V');
    EXPECT_EQ(edit->text(), L"Z");
}

TEST_F(EditTest, AReadOnlyEditSelectsAndPagesButNeitherTypesNorCopiesAndKeepsItsLastPageFull)
{
    openEdit({20, 10, 220, 110}, [](Edit& e) { e.setIntAttr(kTextEditable, 0); });
    edit->setText(twentyLines());
    ASSERT_TRUE(Clipboard::put(L"before"));
    focusEdit();
    type("Q");
    press(VK_BACK);
    ctrl('A');
    EXPECT_EQ(edit->caretIndex(), edit->length());
    ctrl('C');
    ctrl('X');
    ctrl('V');
    EXPECT_EQ(Clipboard::text(), L"before");
    EXPECT_EQ(edit->text(), twentyLines());

    press(VK_HOME);
    press(VK_NEXT, 6);
    EXPECT_EQ(edit->firstVisibleLine(), 20 - visibleLines());
    EXPECT_EQ(edit->lineNumberOf(edit->caretIndex()), 19);
    press(VK_PRIOR, 6);
    EXPECT_EQ(edit->firstVisibleLine(), 0);
    EXPECT_EQ(edit->caretIndex(), 0);
}

TEST_F(EditTest, AnEditableEditPagesUntilItsLastLineIsAtTheTopAndTheWheelWaitsForTheFocus)
{
    openEdit();
    edit->setText(twentyLines() + L"\r\n");
    int wheels = 0;
    events.act(*edit, EventId::MouseWheel, [&](Event&) { ++wheels; });
    RealInput::moveTo(at(1, 1));
    RealInput::wheel(-120);
    // The wheel reaches the edit; nothing scrolls until it has the focus.
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return wheels == 1; }));
    EXPECT_EQ(edit->firstVisibleLine(), 0);

    focusEdit();
    RealInput::wheel(-120);
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return edit->firstVisibleLine() == 3; }));
    RealInput::wheel(240);
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return edit->firstVisibleLine() == 0; }));

    press(VK_NEXT, 8);
    EXPECT_EQ(edit->firstVisibleLine(), 20);
    EXPECT_EQ(edit->lineCount(), 21);
    // End puts the caret on the empty line after the final break.
    press(VK_HOME);
    press(VK_END);
    EXPECT_EQ(edit->caretIndex(), edit->length());
    EXPECT_EQ(edit->lineNumberOf(edit->caretIndex()), 20);
}

TEST_F(EditTest, ANegativeTextSpaceLeavesLinesOnePixelHighAndEditingStillWorks)
{
    openEdit({20, 10, 220, 110}, [](Edit& e) { e.setIntAttr(kTextSpace, -1000); });
    EXPECT_EQ(edit->lineHeight(), 1);
    edit->setText(L"a\r\nb");
    focusEdit();
    type("X");
    RedrawWindow(window->hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(edit->lineCount(), 2);
    EXPECT_EQ(edit->text().size(), 5u);
}

// Moved to a screen of twice the DPI, the edit takes the skin's font at that
// DPI: its lines are twice as high and wrap where they did, in a box twice
// as wide, and the caret of the focused edit is a line high and two pixels
// wide.
TEST_F(EditTest, ADpiChangeRemakesTheFontAndRewrapsAtTheNewScale)
{
    DrawingFileSystem files;
    files.put(L"style.lz",
              DrawingFileSystem::archive({{L"font.xml", std::vector<uint8_t>(kSkinFonts.begin(), kSkinFonts.end())}}));
    ResourceRegistry skin;
    ASSERT_EQ(ResourceRegistry::current(), &skin);
    ASSERT_TRUE(skin.load(L"style.lz"));
    openEdit();
    edit->setText(std::wstring(60, L'w'));
    const int lineHeight = edit->lineHeight();
    const int lines = edit->lineCount();
    ASSERT_GT(lines, 1);

    focusEdit();
    const auto caretSize = [&] {
        const RECT caret = window->caretRect();
        return SIZE{caret.right - caret.left, caret.bottom - caret.top};
    };
    EXPECT_EQ(caretSize().cx, 1);
    EXPECT_EQ(caretSize().cy, lineHeight);

    RECT suggested = windowRectOf(window->hwnd());
    SendMessageW(window->hwnd(), WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_NEAR(edit->lineHeight(), 2 * lineHeight, 2);
    EXPECT_EQ(edit->lineCount(), lines);
    EXPECT_EQ(caretSize().cx, 2);
    EXPECT_EQ(caretSize().cy, edit->lineHeight());

    SendMessageW(window->hwnd(), WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(edit->lineHeight(), lineHeight);
    EXPECT_EQ(edit->lineCount(), lines);
    EXPECT_EQ(caretSize().cx, 1);
    EXPECT_EQ(caretSize().cy, lineHeight);
}

TEST_F(EditTest, ATextLargerThanAnyFixedBufferEditsScrollsAndDraws)
{
    openEdit();
    std::wstring big;
    for (int line = 0; big.size() < 3'500'000; ++line)
        big += std::wstring(size_t(line % 300), L'm') + L"\t\r\n";
    // One line far longer than a chunk, drawn across chunk borders.
    big += std::wstring(10000, L'i');
    edit->setText(big);
    EXPECT_GT(edit->storage().chunkCount(), 2000);
    focusEdit();
    press(VK_END);
    type("Z");
    EXPECT_EQ(edit->length(), int(big.size()) + 1);
    EXPECT_EQ(edit->text().back(), L'z');
    RedrawWindow(window->hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    press(VK_HOME);
    press(VK_BACK);
    type("\r");
    EXPECT_EQ(edit->text().substr(0, 3), L"\r\n\t");
    EXPECT_EQ(edit->line(0).endKind, Edit::Line::CrLf);
}

TEST_F(EditTest, PaintDrawsOnlyWholeLinesAndMarksSelectedEmptyLinesAtTheLeftEdge)
{
    // Room for two and a half lines: the half line stays blank.
    openEdit({20, 10, 220, 110});
    const int lh = edit->lineHeight();
    closeWindows();
    openEdit({20, 10, 220, 10 + 2 * kPadding + 2 * lh + lh / 2});
    edit->setText(L"\r\nWWW\r\nWWW");
    focusEdit();
    // Dragged from the empty first line to past the end of the second.
    RealInput::moveTo(at(0, 1));
    RealInput::leftDown();
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return edit->hasFlag(ControlFlag::Captured); }));
    RealInput::moveTo(at(1, 190));
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return edit->caretIndex() == 5; }));
    RealInput::leftUp();
    ASSERT_EQ(edit->firstVisibleLine(), 0);
    ASSERT_EQ(edit->anchorIndex(), 0);

    OffscreenSurface surface;
    ASSERT_TRUE(paintOnWhite(surface, *edit, 260, 120));

    const int left = 20 + kPadding;
    const int top = 10 + kPadding;
    // Selection-coloured pixels in each row band of lines, and their rightmost x.
    int selected[3] = {};
    int rightmost[3] = {-1, -1, -1};
    int drawnBelow = 0;
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x) {
            const uint32_t pixel = surface.pixels()[y * surface.width() + x] & 0xFFFFFF;
            if (pixel == 0xFFFFFF)
                continue;
            const int band = (y - top) / lh;
            if (y >= top + 2 * lh) {
                ++drawnBelow;
            } else if (y >= top && pixel == 0x3399FF) {
                ++selected[band];
                rightmost[band] = std::max(rightmost[band], x);
            }
        }
    EXPECT_EQ(drawnBelow, 0);
    // The empty first line: a mark one average character wide.
    EXPECT_GT(selected[0], 0);
    TEXTMETRICW metrics{};
    HDC dc = GetDC(window->hwnd());
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(window->hwnd(), dc);
    EXPECT_EQ(rightmost[0], left + metrics.tmAveCharWidth - 1);
    // The second line: its text, not its break.
    EXPECT_GT(selected[1], 0);
    EXPECT_EQ(rightmost[1], left + textWidth(L"WWW") - 1);
}

// The markup builds an edit from its element once the edit is registered;
// its attributes take effect when it joins a window.
class EditMarkupTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(MarkupSystem::init());
        registerEditControls(MarkupSystem::instance()->creatorRegistry());
    }
    void TearDown() override
    {
        closeWindows();
        MarkupSystem::shutdown();
        WindowFixture::TearDown();
    }
};

TEST_F(EditMarkupTest, ElementBuildsAnEditThatTakesItsAttributesWhenAttached)
{
    const std::string layout =
        "<Grid initSize=\"240,120\"><Edit id=\"7\" text=\"abc\" textpadding=\"40,3\" multiline=\"1\" color=\"#0000ff\" "
        "width=\"200\" height=\"100\" horizontalAlign=\"left\" verticalAlign=\"top\"/></Grid>";
    std::unique_ptr<Control> root = MarkupSystem::instance()->layoutLoader().build(
        reinterpret_cast<const uint8_t*>(layout.data()), layout.size(), L"edit.xml");
    ASSERT_TRUE(root);
    WindowImpl* window = open(std::make_unique<WindowImpl>(), std::move(root), kWindowAt);
    ASSERT_TRUE(window);
    auto* edit = dynamic_cast<Edit*>(window->findControl(7));
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->className(), L"Edit");
    EXPECT_EQ(edit->text(), L"abc");
    RealInput::click({kWindowAt.x + 150, kWindowAt.y + 4});
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return edit->caretIndex() == 3; }));
    // Inside the left padding of 40, where the default padding would be past the text.
    RealInput::click({kWindowAt.x + 30, kWindowAt.y + 4});
    ASSERT_TRUE(TestSupport::pumpUntil([&] { return edit->caretIndex() == 0; }));

    // "#0000ff" is blue, as designers mean it.
    OffscreenSurface surface;
    ASSERT_TRUE(paintOnWhite(surface, *edit, 240, 120));
    int blue = 0, red = 0;
    for (int i = 0; i < surface.width() * surface.height(); ++i) {
        const uint32_t pixel = surface.pixels()[i];
        const int r = int((pixel >> 16) & 0xFF), b = int(pixel & 0xFF);
        blue += b > r + 64;
        red += r > b + 64;
    }
    EXPECT_GT(blue, 10);
    EXPECT_EQ(red, 0);
}

} // namespace
