#pragma once
// The multi-line text entry: text of any length wrapped at character
// boundaries to the control's width, scrolled by whole lines, with a caret
// the window draws, a selection between an anchor and the caret, paging keys,
// the mouse wheel and the clipboard. "texteditable" 0 makes it read-only:
// it still selects, scrolls and pages. A line break is LF or CR LF; a CR on
// its own also ends a line and counts as one character. An edit re-wraps
// only the paragraph it touches. It raises no events; keys and characters go
// on to its ancestors after it has acted on them.

#include "ui/Control.h"
#include "controls/EditText.h"
#include "markup/graphics/TextPainter.h"
#include "runtime/UniqueHandle.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>


class Edit : public Control {
public:
    static constexpr int kDefaultPadding = 5;
    static constexpr COLORREF kSelectionColour = 0xFF9933;
    // 0x00RRGGBB, as the "color" attribute holds it.
    static constexpr int32_t kTextColour = 0x666666;
    static constexpr COLORREF kSelectedTextColour = 0xFFFFFF;

    // One wrapped line. `last` includes the line break's characters and is
    // first - 1 for an empty line.
    struct Line {
        enum EndKind { Wrapped = 0, Lf = 1, CrLf = 2 };
        int first = 0;
        int last = -1;
        int endKind = Wrapped;
    };

    Edit();
    ~Edit() override;

    void paint(HDC hdc, const RECT& rect, const RECT& clip) override;
    std::wstring_view className() const override;
    AccessibleRole accessibleRole() const override { return AccessibleRole::Text; }
    std::optional<std::wstring> accessibleValue() const override { return text(); }

    // Replaces the whole text; caret, anchor and scroll are kept where the
    // new text allows and clamped where it does not.
    void setText(std::wstring_view text);
    std::wstring text() const { return m_text.toString(); }

    // Editing primitives: every key and clipboard operation is made of them.
    void insert(int position, std::wstring_view chars);
    void erase(int from, int to);

    int length() const { return m_text.length(); }
    int caretIndex() const { return m_caret; }
    int anchorIndex() const { return m_anchor; }
    int firstVisibleLine() const { return m_firstVisibleLine; }
    int lineHeight() const { return m_lineHeight; }
    int lineCount() const { return int(m_lines.size()); }
    const Line& line(int number) const { return m_lines[size_t(number)]; }
    int lineNumberOf(int index) const;
    const EditText& storage() const { return m_text; }

protected:
    SIZE arrangeOverride(int width, int height) override;
    void arranged() override;

private:
    void onAttached(Control* sender, Event* event);
    void onLButtonDown(Control* sender, Event* event);
    void onMouseMove(Control* sender, Event* event);
    void onMouseWheel(Control* sender, Event* event);
    void onKeyDown(Control* sender, Event* event);
    void onKeyPress(Control* sender, Event* event);
    void onGotFocus(Control* sender, Event* event);
    void onLostFocus(Control* sender, Event* event);
    void onQueryCursor(Control* sender, Event* event);

    void makeFont();
    bool attached() const { return m_attached; }

    bool hasSelection() const { return m_anchor != m_caret; }
    int selectionStart() const { return m_anchor < m_caret ? m_anchor : m_caret; }
    int selectionEnd() const { return m_anchor < m_caret ? m_caret : m_anchor; }

    int charWidth(wchar_t ch) const;
    int widthOf(int from, int to) const;
    int availableWidth() const { return m_width - 2 * m_horizontalPadding; }
    int visibleLines() const;

    // Wrapping.
    std::vector<Line> wrap(int from, int to) const;
    void rewrapAll();
    // Re-wraps lines [firstLine, lastLine] as the characters [from, to] and
    // moves every later line by `shift`.
    void rewrapLines(size_t firstLine, size_t lastLine, int from, int to, int shift);
    void dropEndLine();
    void addEndLine();
    size_t paragraphEnd(size_t from, int minimumLast) const;

    // Caret and scrolling.
    int caretX(int index) const;
    int indexAt(int x, int y) const;
    int indexOnLineAt(int lineNumber, int x) const;
    int previousPosition(int index) const;
    int nextPosition(int index) const;
    void keepCaretVisible();
    void showOrHideCaret();
    void clampScroll();
    void scrollTo(int firstLine);
    void moveCaretAndCollapse(int index);
    void repaintBetween(int from, int to);

    // Keys.
    void backspace();
    void pageBy(int lines);
    void moveToLine(int lineNumber);
    void copySelection() const;
    void cutSelection();
    void paste();
    void replaceSelection(std::wstring_view chars);

    void drawLine(HDC hdc, const Line& line, const RECT& box, COLORREF colour) const;
    void drawLineSelection(HDC hdc, const Line& line, const RECT& box, const RECT& clip) const;

    // In 96-DPI units, as the markup gives them; scaled below.
    SIZE m_padding{kDefaultPadding, kDefaultPadding};
    std::wstring m_fontName = L"Default";
    int m_fontDpi = 0;
    int m_verticalPadding = 0;
    int m_horizontalPadding = 0;
    bool m_editable = true;
    int m_textSpace = 0;
    int m_lineHeight = 1;
    int m_averageCharWidth = 0;
    int m_width = 0;
    int m_height = 0;
    UniqueGdiObject m_font;
    UniqueGdiObject m_selectionBrush;
    COLORREF m_textColour = TextPainter::toColourRef(kTextColour);
    // Declared after the font, so it goes first and the font is never
    // deleted while selected.
    UniqueMemoryDc m_measureDc;
    // Advance widths by character, measured once each; -1 not yet measured.
    mutable std::vector<int> m_widths;
    int m_firstVisibleLine = 0;
    int m_preferredX = 0;
    int m_anchor = 0;
    int m_caret = 0;
    bool m_attached = false;
    EditText m_text;
    std::vector<Line> m_lines;
};
