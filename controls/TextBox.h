#pragma once
// The single-line text entry: at most kCapacity UTF-16 characters, a caret
// that the window draws, a selection between an anchor and the caret, the
// text scrolled sideways by pixels to keep the caret in view, and the
// clipboard through Ctrl+C, Ctrl+X and Ctrl+V. Its skin comes from its
// "style"; font and colours are its own. ValueChange follows every insertion
// and every deletion.
//
// Handlers of ValueChange may destroy the box: every step after raising it
// first checks that the box is still live.

#include "ui/Control.h"
#include "runtime/UniqueHandle.h"

#include <windows.h>

#include <array>
#include <cstdint>
#include <string_view>


class TextBox : public Control {
public:
    static constexpr int kCapacity = 1999;
    static constexpr int kHorizontalPadding = 8;
    static constexpr int kVerticalPadding = 5;
    static constexpr COLORREF kSelectionColour = 0xFF9933;
    static constexpr COLORREF kTextColour = 0x666666;
    static constexpr COLORREF kSelectedTextColour = 0xFFFFFF;

    TextBox();
    ~TextBox() override;

    void paint(HDC hdc, const RECT& rect, const RECT& clip) override;
    std::wstring_view className() const override;
    AccessibleRole accessibleRole() const override { return AccessibleRole::Text; }
    std::optional<std::wstring> accessibleValue() const override { return std::wstring(text()); }

    // Replaces the text, cut to the capacity. A different text raises
    // ValueChange and puts the caret, with the selection collapsed, at its end.
    void setText(std::wstring_view text);
    std::wstring_view text() const { return {m_buffer.data(), size_t(m_length)}; }

    int caretIndex() const { return m_caret; }
    int anchorIndex() const { return m_anchor; }
    int scrollOffset() const { return m_scrollOffset; }

protected:
    SIZE measureOverride(int width, int height) override;
    void arranged() override;

private:
    // The skin's default font at the window's DPI, with its line height.
    void makeFont();
    void onAttached(Control* sender, Event* event);
    void onGotFocus(Control* sender, Event* event);
    void onLostFocus(Control* sender, Event* event);
    void onQueryCursor(Control* sender, Event* event);
    void onLButtonDown(Control* sender, Event* event);
    void onMouseMove(Control* sender, Event* event);
    void onLButtonDbClick(Control* sender, Event* event);
    void onKeyPress(Control* sender, Event* event);
    void onKeyDown(Control* sender, Event* event);

    bool hasSelection() const { return m_anchor != m_caret; }
    int selectionStart() const { return m_anchor < m_caret ? m_anchor : m_caret; }
    int selectionEnd() const { return m_anchor < m_caret ? m_caret : m_anchor; }

    int charWidth(wchar_t ch) const;
    int widthOf(int begin, int end) const;
    // The character index nearest to `distance` pixels from the text's left edge.
    int indexAt(int distance) const;

    // Scrolls the caret into the box's visible width and shows the window's
    // caret there.
    void keepCaretVisible();
    void moveCaretTo(int index);
    void selectAll();

    // Edits. Each leaves the caret and anchor after (or at) the edit, raises
    // ValueChange and says whether the box survived its handlers.
    bool insertAtCaret(std::wstring_view chars);
    bool deleteRange(int from, int to);
    bool deleteSelection() { return deleteRange(m_anchor, m_caret); }
    bool raiseValueChange();

    // Keys; each says whether the box survived.
    bool backspace();
    void copySelection() const;
    bool cutSelection();
    bool paste();

    void drawText(HDC hdc, const RECT& textRect, COLORREF colour) const;

    int m_horizontalPadding = 0;
    int m_verticalPadding = 0;
    int m_scrollOffset = 0;
    int m_anchor = 0;
    int m_caret = 0;
    int m_lineHeight = 0;
    int m_fontDpi = 0;
    UniqueGdiObject m_font;
    UniqueGdiObject m_selectionBrush;
    // Declared after the font, so it goes first and the font is never
    // deleted while selected.
    UniqueMemoryDc m_measureDc;
    int m_length = 0;
    // One unit beyond the capacity for the terminator when the text is read out.
    std::array<wchar_t, kCapacity + 1> m_buffer{};
};
