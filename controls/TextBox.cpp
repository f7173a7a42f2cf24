/*
 * Edits one line of text in a buffer of limited capacity, with a caret, a selection between
 * m_anchor and m_caret, scrolling and the clipboard. Input handlers change the text through
 * insertAtCaret and deleteRange, which collapse the selection and raise ValueChange, and then call
 * keepCaretVisible to scroll and place the caret. A handler of that event may delete the box, so
 * the editing calls return false once it is gone and their callers must leave at once. Positions
 * are sums of single character widths, measured with the box's own font in a memory DC.
 */
#include "controls/TextBox.h"

#include "ui/AttrKeys.h"
#include "ui/ControlRef.h"
#include "ui/EventId.h"
#include "ui/IControlWindow.h"
#include "markup/loader/ResourceRegistry.h"
#include "ui/SavedDcState.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// A font of its own, made like the skin's "Default" font at `dpi` (or,
// without a skin, like the system's GUI font).
HFONT copyOfDefaultFont(int dpi)
{
    HGDIOBJ source = GetStockObject(DEFAULT_GUI_FONT);
    if (ResourceRegistry* resources = ResourceRegistry::current())
        if (HFONT font = resources->getFont(L"Default", dpi))
            source = font;
    // Going through the description gives the box a separate font, which it can delete without
    // touching the source.
    LOGFONTW description{};
    if (!GetObjectW(source, sizeof(description), &description))
        return nullptr;
    return CreateFontIndirectW(&description);
}

bool controlHeld()
{
    return (GetKeyState(VK_CONTROL) & 0x8000) != 0;
}

} // namespace

TextBox::TextBox()
    : m_selectionBrush(CreateSolidBrush(kSelectionColour)), m_measureDc(CreateCompatibleDC(nullptr))
{
    setFlag(ControlFlag::RepaintOnMouse | ControlFlag::CaptureOnPress | ControlFlag::Focusable |
                ControlFlag::WantsDoubleClick | ControlFlag::TabStop,
            true);
    makeFont();
    addHandler(EventId::Attached, this, Delegate::forEvent<&TextBox::onAttached>());
    addHandler(EventId::LButtonDown, this, Delegate::forEvent<&TextBox::onLButtonDown>());
    addHandler(EventId::MouseMove, this, Delegate::forEvent<&TextBox::onMouseMove>());
    addHandler(EventId::KeyDown, this, Delegate::forEvent<&TextBox::onKeyDown>());
    addHandler(EventId::KeyPress, this, Delegate::forEvent<&TextBox::onKeyPress>());
    addHandler(EventId::GotFocus, this, Delegate::forEvent<&TextBox::onGotFocus>());
    addHandler(EventId::LostFocus, this, Delegate::forEvent<&TextBox::onLostFocus>());
    addHandler(EventId::QueryCursor, this, Delegate::forEvent<&TextBox::onQueryCursor>());
    addHandler(EventId::LButtonDbClick, this, Delegate::forEvent<&TextBox::onLButtonDbClick>());
}

TextBox::~TextBox() = default;

std::wstring_view TextBox::className() const
{
    return L"TextBox";
}

void TextBox::makeFont()
{
    // Recorded before the font is made: after a failure the old font and line height stay, and
    // measureOverride doesn't try again until the DPI changes.
    m_fontDpi = dpi();
    UniqueGdiObject font(copyOfDefaultFont(m_fontDpi));
    if (!font || !m_measureDc)
        return;
    // The new font is selected before the old one goes.
    SelectObject(m_measureDc.get(), font.get());
    m_font = std::move(font);
    TEXTMETRICW metrics{};
    if (GetTextMetricsW(m_measureDc.get(), &metrics))
        m_lineHeight = metrics.tmAscent + metrics.tmDescent;
}

SIZE TextBox::measureOverride(int, int)
{
    // The window may have moved to a screen of another DPI.
    if (m_fontDpi != dpi())
        makeFont();
    m_horizontalPadding = scaled(kHorizontalPadding);
    m_verticalPadding = scaled(kVerticalPadding);
    // Asks for no width of its own, only for the height of a line and its padding: 16 with 3 above
    // and below gives 22.
    return {0, m_lineHeight + 2 * m_verticalPadding};
}

void TextBox::arranged()
{
    // The caret stands in window coordinates: it moves with the box.
    if (hasFlag(ControlFlag::Focused))
        keepCaretVisible();
}

void TextBox::setText(std::wstring_view text)
{
    text = text.substr(0, kCapacity);
    // Compared after the cut to capacity. A text that is already there raises no event and leaves
    // the caret and selection alone.
    if (text == this->text())
        return;
    std::copy(text.begin(), text.end(), m_buffer.begin());
    m_length = int(text.size());
    m_scrollOffset = 0;
    m_caret = m_anchor = m_length;
    if (raiseValueChange())
        invalidate(false);
}

int TextBox::charWidth(wchar_t ch) const
{
    SIZE size{};
    GetTextExtentPoint32W(m_measureDc.get(), &ch, 1, &size);
    return size.cx;
}

int TextBox::widthOf(int begin, int end) const
{
    int width = 0;
    for (int i = begin; i < end; ++i)
        width += charWidth(m_buffer[i]);
    return width;
}

// Finds the gap between characters nearest to a distance from the left of the text area. With
// characters 10 wide and no scrolling, 14 falls in the second one before its middle at 15 and
// gives 1, while 16 gives 2. Left of the text gives 0, past its end m_length.
int TextBox::indexAt(int distance) const
{
    const int target = distance + m_scrollOffset;
    int right = 0;
    for (int i = 0; i < m_length; ++i) {
        const int width = charWidth(m_buffer[i]);
        right += width;
        if (right >= target)
            return target <= right - width / 2 ? i : i + 1;
    }
    return m_length;
}

// Scrolls by the least amount that shows the caret. With 100 visible pixels, a caret at 130 sets
// the offset to 30; moved back to 20, it sets the offset to 20. Scrolling and repainting happen
// without the focus too, but the window's caret is placed only with it.
void TextBox::keepCaretVisible()
{
    const int width = rect().right - rect().left;
    const int x = widthOf(0, m_caret);
    const int visibleWidth = width - 2 * m_horizontalPadding;
    if (x > m_scrollOffset + visibleWidth)
        m_scrollOffset = x - visibleWidth;
    else if (x < m_scrollOffset)
        m_scrollOffset = x;
    invalidate(false);
    IControlWindow* host = window();
    RECT area;
    if (host && hasFlag(ControlFlag::Focused) && windowRect(area)) {
        // Sized here too, not only at the focus: a DPI change remakes the font.
        host->setCaretSize(scaled(1), std::max(m_lineHeight, int(area.bottom - area.top) - 2 * m_verticalPadding));
        host->showCaret(area.left + m_horizontalPadding + x - m_scrollOffset, area.top + m_verticalPadding);
    }
}

// Leaves m_anchor alone, so a drag extends the selection through this call; a caller that wants a
// bare caret sets the anchor afterwards.
void TextBox::moveCaretTo(int index)
{
    if (index == m_caret)
        return;
    m_caret = index;
    keepCaretVisible();
}

void TextBox::selectAll()
{
    m_anchor = 0;
    m_caret = m_length;
    keepCaretVisible();
    invalidate(false);
}

bool TextBox::raiseValueChange()
{
    const ControlRef self(this);
    Event change{EventId::ValueChange, EventRouting::Direct, 0, 0, 0};
    raiseEvent(change);
    return self.isLive();
}

bool TextBox::insertAtCaret(std::wstring_view chars)
{
    // Only what still fits is taken. A selection must be deleted beforehand, because the anchor is
    // moved to the caret here.
    const int count = std::min(int(chars.size()), kCapacity - m_length);
    // Copied from the back because the tail shifts right over itself. Inserting XY at 2 in abcd
    // gives abXYcd with the caret at 4.
    std::copy_backward(m_buffer.begin() + m_caret, m_buffer.begin() + m_length,
                       m_buffer.begin() + m_length + count);
    std::copy_n(chars.begin(), count, m_buffer.begin() + m_caret);
    m_length += count;
    m_caret = m_anchor = m_caret + count;
    return raiseValueChange();
}

bool TextBox::deleteRange(int from, int to)
{
    const int begin = std::min(from, to);
    const int end = std::max(from, to);
    // Done before the characters move, as widthOf reads them from the buffer. Scrolling back by
    // the deleted width keeps the text behind it in place where possible: an offset of 50 less a
    // deletion 20 wide becomes 30.
    m_scrollOffset = std::max(0, m_scrollOffset - widthOf(begin, end));
    std::copy(m_buffer.begin() + end, m_buffer.begin() + m_length, m_buffer.begin() + begin);
    m_length -= end - begin;
    m_caret = m_anchor = begin;
    return raiseValueChange();
}

void TextBox::onAttached(Control*, Event*)
{
    makeFont();
    m_horizontalPadding = scaled(kHorizontalPadding);
    m_verticalPadding = scaled(kVerticalPadding);
    std::wstring_view initial;
    if (findTextAttr(AttrKeys::text, initial))
        setText(std::wstring(initial));
}

void TextBox::onGotFocus(Control*, Event*)
{
    keepCaretVisible();
}

void TextBox::onLostFocus(Control*, Event*)
{
    if (IControlWindow* host = window())
        host->hideCaret();
    // Losing the focus drops the selection but keeps the caret's position.
    m_anchor = m_caret;
    invalidate(false);
}

void TextBox::onQueryCursor(Control*, Event* event)
{
    if (IControlWindow* host = window())
        host->setCursor(IDC_IBEAM);
    event->result = 1;
}

void TextBox::onLButtonDown(Control*, Event* event)
{
    event->result = 1;
    POINT point;
    if (!cursorPos(point))
        return;
    moveCaretTo(indexAt(point.x - m_horizontalPadding));
    // Collapses the selection at the press and sets the fixed end for a drag that may follow.
    m_anchor = m_caret;
    invalidate(false);
}

void TextBox::onMouseMove(Control*, Event* event)
{
    event->result = 1;
    POINT point;
    if (!hasFlag(ControlFlag::Captured) || !cursorPos(point))
        return;
    // A little beyond either edge, so that holding the mouse there scrolls.
    const int overshoot = charWidth(L'W');
    const int width = rect().right - rect().left;
    // With a width of 200, padding of 4 and a W 12 wide, x stays within -8 to 208. However far
    // away the mouse is, one move thus scrolls by about a wide character.
    const int x =
        std::clamp(int(point.x), m_horizontalPadding - overshoot, width - m_horizontalPadding + overshoot);
    moveCaretTo(indexAt(x - m_horizontalPadding));
    invalidate(false);
}

void TextBox::onLButtonDbClick(Control*, Event* event)
{
    event->result = 1;
    selectAll();
}

void TextBox::onKeyPress(Control*, Event* event)
{
    event->result = 1;
    const auto ch = wchar_t(event->wParam);
    // Control characters aren't text: backspace and the Ctrl shortcuts also arrive as such codes,
    // and onKeyDown handles those keys.
    if (ch < L' ')
        return;
    if (hasSelection() && !deleteSelection())
        return;
    if (!insertAtCaret({&ch, 1}))
        return;
    keepCaretVisible();
    invalidate(false);
}

void TextBox::onKeyDown(Control*, Event* event)
{
    // One line: Enter and Escape are the window's, for its default and
    // cancel buttons.
    if (event->wParam == VK_RETURN || event->wParam == VK_ESCAPE)
        return;
    event->result = 1;
    switch (event->wParam) {
    case VK_BACK:
        backspace();
        break;
    case VK_LEFT:
    case VK_UP:
        if (m_caret > 0) {
            // Moving both ends drops a selection: with the anchor at 2 and the caret at 5, Left
            // puts both at 4.
            m_anchor = --m_caret;
            keepCaretVisible();
        }
        break;
    case VK_RIGHT:
    case VK_DOWN:
        if (m_caret < m_length) {
            m_anchor = ++m_caret;
            keepCaretVisible();
        }
        break;
    case 'A':
        if (controlHeld())
            selectAll();
        break;
    case 'C':
        if (controlHeld())
            copySelection();
        break;
    case 'X':
        if (controlHeld())
            cutSelection();
        break;
    case 'V':
        if (controlHeld())
            paste();
        break;
    default:
        break;
    }
}

// True means that the box still exists, even if there was nothing to delete.
bool TextBox::backspace()
{
    if (!hasSelection() && m_caret == 0)
        return true;
    if (!(hasSelection() ? deleteSelection() : deleteRange(m_caret - 1, m_caret)))
        return false;
    keepCaretVisible();
    invalidate(false);
    return true;
}

void TextBox::copySelection() const
{
    if (!hasSelection())
        return;
    if (IControlWindow* host = window())
        host->copyToClipboard(text().substr(selectionStart(), selectionEnd() - selectionStart()));
}

bool TextBox::cutSelection()
{
    if (!hasSelection())
        return true;
    copySelection();
    if (!deleteSelection())
        return false;
    keepCaretVisible();
    invalidate(false);
    return true;
}

bool TextBox::paste()
{
    IControlWindow* host = window();
    if (!host)
        return true;
    // The selection will be replaced, so its length counts as free room: with a capacity of 100, a
    // length of 98 and 5 selected, 7 characters fit. It is deleted only once the clipboard has
    // given text, and stays otherwise.
    const int selected = selectionEnd() - selectionStart();
    std::optional<std::wstring> pasted = host->clipboardText(size_t(kCapacity - m_length + selected));
    if (!pasted)
        return true;
    if (hasSelection() && !deleteSelection())
        return false;
    // One line: breaks, tabs and other controls become spaces.
    std::replace_if(pasted->begin(), pasted->end(), [](wchar_t ch) { return ch < L' '; }, L' ');
    if (!insertAtCaret(*pasted))
        return false;
    keepCaretVisible();
    invalidate(false);
    return true;
}

void TextBox::drawText(HDC hdc, const RECT& textRect, COLORREF colour) const
{
    if (m_length == 0)
        return;
    RECT line = textRect;
    line.left -= m_scrollOffset;
    // Widened to the whole text so that DrawTextW doesn't cut it off at the rectangle; the clip
    // set in paint does the limiting. For a text area from 4 to 104, an offset of 30 and a text
    // 200 wide, the line runs from -26 to 174.
    line.right = std::max(line.right, LONG(line.left + widthOf(0, m_length)));
    SetTextColor(hdc, colour);
    DrawTextW(hdc, m_buffer.data(), m_length, &line, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
}

void TextBox::paint(HDC hdc, const RECT& rect, const RECT& clip)
{
    Control::paint(hdc, rect, clip);
    const RECT textRect{rect.left + m_horizontalPadding, rect.top + m_verticalPadding,
                        rect.right - m_horizontalPadding, rect.bottom - m_verticalPadding};
    RECT visible;
    if (!IntersectRect(&visible, &textRect, &clip))
        return;

    RECT selection{};
    if (hasSelection()) {
        // A selection reaching out of view is cut at the edges of the text area; one wholly
        // outside gets no width and is skipped below.
        const auto clampX = [&](int x) { return std::clamp(x, int(textRect.left), int(textRect.right)); };
        selection = {clampX(textRect.left + widthOf(0, selectionStart()) - m_scrollOffset), textRect.top,
                     clampX(textRect.left + widthOf(0, selectionEnd()) - m_scrollOffset), textRect.bottom};
    }

    // Narrows whatever clip the window has selected; restored, font and
    // colours with it, when the scope ends.
    SavedDcState saved(hdc);
    if (IntersectClipRect(hdc, visible.left, visible.top, visible.right, visible.bottom) == NULLREGION)
        return;
    SetBkMode(hdc, TRANSPARENT);
    SelectObject(hdc, m_font.get());
    drawText(hdc, textRect, kTextColour);
    if (IsRectEmpty(&selection))
        return;
    if (IntersectClipRect(hdc, selection.left, selection.top, selection.right, selection.bottom) == NULLREGION)
        return;
    // Covers the first drawing, then the same text is drawn again at the same place, clipped to
    // the selection, so a glyph cut by its edge changes colour exactly there.
    FillRect(hdc, &selection, static_cast<HBRUSH>(m_selectionBrush.get()));
    drawText(hdc, textRect, kSelectedTextColour);
}
