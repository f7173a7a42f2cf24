/*
 * A multi-line text editor: the text sits in m_text, and m_lines cuts it, without gaps, into lines
 * with inclusive first and last indexes. Editing goes through insert and erase, which change the
 * text and rewrap only the lines around the change; the caret helpers then scroll and place the
 * host window's caret. The selection is the span between m_anchor and m_caret, in either order;
 * insert and erase move neither, so the callers here set both afterwards. Lines exist only once
 * the control is attached; text set earlier waits unwrapped.
 */
#include "controls/Edit.h"

#include "ui/AttrKeys.h"
#include "markup/style/DefaultStyles.h"
#include "ui/EventId.h"
#include "ui/IControlWindow.h"
#include "markup/loader/ResourceRegistry.h"
#include "ui/SavedDcState.h"
#include "markup/style/Style.h"

#include <algorithm>
#include <climits>

namespace {

// A wheel notch of 120 divided by this scrolls three lines.
constexpr int kWheelStep = 40;
constexpr int kTabSpaces = 4;

bool controlHeld()
{
    return (GetKeyState(VK_CONTROL) & 0x8000) != 0;
}

bool isBreak(wchar_t ch)
{
    return ch == L'\n' || ch == L'\r';
}

// Number of characters that end `line`: none for a wrapped one.
int breakLength(const Edit::Line& line)
{
    return line.endKind == Edit::Line::CrLf ? 2 : line.endKind == Edit::Line::Lf ? 1 : 0;
}

} // namespace

// The memory DC lets text be measured outside painting. makeFont runs here already because line
// arithmetic divides by m_lineHeight, which it makes at least 1.
Edit::Edit() : m_selectionBrush(CreateSolidBrush(kSelectionColour)), m_measureDc(CreateCompatibleDC(nullptr))
{
    setFlag(ControlFlag::RepaintOnMouse | ControlFlag::CaptureOnPress | ControlFlag::Focusable | ControlFlag::TabStop,
            true);
    makeFont();
    addHandler(EventId::Attached, this, Delegate::forEvent<&Edit::onAttached>());
    addHandler(EventId::LButtonDown, this, Delegate::forEvent<&Edit::onLButtonDown>());
    addHandler(EventId::MouseMove, this, Delegate::forEvent<&Edit::onMouseMove>());
    addHandler(EventId::MouseWheel, this, Delegate::forEvent<&Edit::onMouseWheel>());
    addHandler(EventId::KeyDown, this, Delegate::forEvent<&Edit::onKeyDown>());
    addHandler(EventId::KeyPress, this, Delegate::forEvent<&Edit::onKeyPress>());
    addHandler(EventId::GotFocus, this, Delegate::forEvent<&Edit::onGotFocus>());
    addHandler(EventId::LostFocus, this, Delegate::forEvent<&Edit::onLostFocus>());
    addHandler(EventId::QueryCursor, this, Delegate::forEvent<&Edit::onQueryCursor>());
}

Edit::~Edit() = default;

std::wstring_view Edit::className() const
{
    return L"Edit";
}

// A font of its own, made like the skin's font `m_fontName` at the window's
// DPI (or, without a skin, like the system's GUI font), and the metrics and
// padding that follow from it.
void Edit::makeFont()
{
    m_fontDpi = dpi();
    m_horizontalPadding = scaled(m_padding.cx);
    m_verticalPadding = scaled(m_padding.cy);
    HGDIOBJ source = GetStockObject(DEFAULT_GUI_FONT);
    if (ResourceRegistry* resources = ResourceRegistry::current())
        if (HFONT font = resources->getFont(m_fontName, m_fontDpi))
            source = font;
    LOGFONTW description{};
    if (GetObjectW(source, sizeof(description), &description))
        if (UniqueGdiObject font{CreateFontIndirectW(&description)}) {
            // The new font goes into the DC before the move below releases the old one, as GDI
            // will not delete a font that is still selected.
            if (m_measureDc)
                SelectObject(m_measureDc.get(), font.get());
            m_font = std::move(font);
        }
    TEXTMETRICW metrics{};
    const bool measured = m_measureDc && GetTextMetricsW(m_measureDc.get(), &metrics);
    // A negative "textspace" must not leave a line without height.
    m_lineHeight = std::max(1, (measured ? int(metrics.tmAscent + metrics.tmDescent) : 0) + m_textSpace);
    m_averageCharWidth = measured ? int(metrics.tmAveCharWidth) : 0;
    m_widths.clear();
}

// Measures each UTF-16 unit once per font; -1 marks one not yet measured. The table has 65536
// entries, so any wchar_t is a valid index.
int Edit::charWidth(wchar_t ch) const
{
    if (m_widths.empty())
        m_widths.assign(size_t(WCHAR_MAX) + 1, -1);
    int& width = m_widths[ch];
    if (width < 0) {
        SIZE size{};
        GetTextExtentPoint32W(m_measureDc.get(), &ch, 1, &size);
        width = size.cx;
    }
    return width;
}

int Edit::widthOf(int from, int to) const
{
    int width = 0;
    for (wchar_t ch : m_text.slice(from, to))
        width += charWidth(ch);
    return width;
}

// Counts whole lines, and at least one, so a page is never empty. Height 50, padding 2 and
// 15-pixel lines give (50 - 4) / 15 = 3.
int Edit::visibleLines() const
{
    return std::max(1, (m_height - 2 * m_verticalPadding) / m_lineHeight);
}

// Caret and anchor stay where the new text still reaches them: a caret at 10 moves to 4 for four
// characters. The rewrap comes first, as the scroll limit needs the new lineCount().
void Edit::setText(std::wstring_view text)
{
    m_text.assign(text);
    if (attached())
        rewrapAll();
    m_caret = std::min(m_caret, length());
    m_anchor = std::min(m_anchor, length());
    m_firstVisibleLine = std::clamp(m_firstVisibleLine, 0, std::max(0, lineCount() - 1));
    invalidate(false);
}

// Cuts [from, to] into lines at character boundaries. A line always takes
// at least one character, so a width narrower than any character (0 before
// the first layout) still makes progress.
std::vector<Edit::Line> Edit::wrap(int from, int to) const
{
    std::vector<Line> lines;
    if (from > to)
        return lines;
    const std::wstring chars = m_text.slice(from, to + 1);
    const int available = availableWidth();
    int lineStart = from;
    int width = 0;
    for (int i = from; i <= to; ++i) {
        const wchar_t ch = chars[size_t(i - from)];
        if (isBreak(ch)) {
            // A CR takes the LF after it as its partner; a lone CR is one character.
            const bool pair = ch == L'\r' && i < to && chars[size_t(i + 1 - from)] == L'\n';
            const int last = pair ? i + 1 : i;
            // Lf stands for any one-character break, a lone CR too. For "ab\r\ncd" from 0 this
            // adds {0, 3, CrLf}, and the rest becomes {4, 5, Wrapped}.
            lines.push_back({lineStart, last, pair ? Line::CrLf : Line::Lf});
            i = last;
            lineStart = last + 1;
            width = 0;
            continue;
        }
        const int advance = charWidth(ch);
        // With 20 pixels available and characters 8 wide, the third would reach 24, so {0, 1} is
        // closed and the third starts the next line.
        if (width + advance > available && i > lineStart) {
            lines.push_back({lineStart, i - 1, Line::Wrapped});
            lineStart = i;
            width = 0;
        }
        width += advance;
    }
    // Text that ends without a break also counts as Wrapped, so that kind means no break
    // characters rather than that more text follows.
    if (lineStart <= to)
        lines.push_back({lineStart, to, Line::Wrapped});
    return lines;
}

void Edit::rewrapAll()
{
    m_lines = wrap(0, length() - 1);
    addEndLine();
}

// The text must already be changed, since wrap reads it and from and to are indexes into the new
// text. Lines after lastLine start a new paragraph, so their cuts stay and moving them by shift
// (negative after an erase) is enough; this comes first, while lastLine still fits the old table.
void Edit::rewrapLines(size_t firstLine, size_t lastLine, int from, int to, int shift)
{
    for (size_t later = lastLine + 1; later < m_lines.size(); ++later) {
        m_lines[later].first += shift;
        m_lines[later].last += shift;
    }
    std::vector<Line> fresh = wrap(from, to);
    m_lines.erase(m_lines.begin() + ptrdiff_t(firstLine), m_lines.begin() + ptrdiff_t(lastLine) + 1);
    m_lines.insert(m_lines.begin() + ptrdiff_t(firstLine), fresh.begin(), fresh.end());
}

// The empty line after a final break, where the caret can stand.
void Edit::dropEndLine()
{
    if (!m_lines.empty() && m_lines.back().first > m_lines.back().last)
        m_lines.pop_back();
}

void Edit::addEndLine()
{
    // After "ab\n" this adds {3, 2}; for an empty text it adds {0, -1}, so an attached edit has at
    // least one line.
    if (m_lines.empty() || m_lines.back().endKind != Line::Wrapped)
        m_lines.push_back({length(), length() - 1, Line::Wrapped});
}

// The first line from `from` on that ends its paragraph with its last index
// at least `minimumLast`, else the last line.
size_t Edit::paragraphEnd(size_t from, int minimumLast) const
{
    for (size_t line = from; line < m_lines.size(); ++line)
        if (m_lines[line].endKind != Line::Wrapped && m_lines[line].last >= minimumLast)
            return line;
    // Callers must have at least one line, as size() - 1 would wrap around for an empty table.
    return m_lines.size() - 1;
}

// Ignores the whole string when it is empty or would push the length past INT_MAX, because indexes
// are ints. Before attachment only the text changes.
void Edit::insert(int position, std::wstring_view chars)
{
    position = std::clamp(position, 0, length());
    if (chars.empty() || chars.size() > size_t(INT_MAX - length()))
        return;
    const int count = int(chars.size());
    // Dropped first, so that a position after a final break falls on the line that owns the break.
    // Inserting "c" at 3 into "ab\n" then rewraps 0 to 3 into {0, 2, Lf} and {3, 3, Wrapped}.
    if (attached())
        dropEndLine();
    m_text.insert(position, chars);
    if (!attached())
        return;
    if (m_lines.empty()) {
        rewrapAll();
        return;
    }
    const size_t holding = size_t(lineNumberOf(position));
    // Two lines back, so that a break completed by the insertion is seen.
    const size_t firstLine = holding >= 2 ? holding - 2 : 0;
    const size_t lastLine = paragraphEnd(holding, INT_MIN);
    const int to = lastLine + 1 == m_lines.size() ? length() - 1 : m_lines[lastLine].last + count;
    rewrapLines(firstLine, lastLine, m_lines[firstLine].first, to, count);
    addEndLine();
}

// Removes [from, to) with the ends in either order, so callers can pass anchor and caret as they
// are.
void Edit::erase(int from, int to)
{
    const int begin = std::clamp(std::min(from, to), 0, length());
    const int end = std::clamp(std::max(from, to), 0, length());
    if (begin >= end)
        return;
    if (!attached()) {
        m_text.erase(begin, end);
        return;
    }
    dropEndLine();
    const size_t holdingBegin = size_t(lineNumberOf(begin));
    // One line back, since a character that moves up to the cut may now fit on the wrapped line
    // before, or an LF may meet a CR that ends it.
    const size_t firstLine = holdingBegin >= 1 ? holdingBegin - 1 : 0;
    // The paragraph must end in a break that survives. Erasing the LF at 2 in "ab\ncd\n" gives end
    // = 3; the first line ends at 2, so the search goes on to the second, which joins it.
    const size_t lastLine = paragraphEnd(size_t(lineNumberOf(end - 1)), end);
    const int removed = end - begin;
    m_text.erase(begin, end);
    const int wrapTo = lastLine + 1 == m_lines.size() ? length() - 1 : m_lines[lastLine].last - removed;
    rewrapLines(firstLine, lastLine, m_lines[firstLine].first, wrapTo, -removed);
    addEndLine();
}

int Edit::lineNumberOf(int index) const
{
    if (m_lines.empty())
        return 0;
    const auto after = std::upper_bound(m_lines.begin(), m_lines.end(), index,
                                        [](int at, const Line& line) { return at < line.first; });
    return after == m_lines.begin() ? 0 : int(after - m_lines.begin()) - 1;
}

int Edit::caretX(int index) const
{
    if (m_lines.empty())
        return m_horizontalPadding;
    return m_horizontalPadding + widthOf(line(lineNumberOf(index)).first, index);
}

int Edit::indexAt(int x, int y) const
{
    const int number = (m_firstVisibleLine * m_lineHeight + y - m_verticalPadding) / m_lineHeight;
    return indexOnLineAt(std::clamp(number, 0, std::max(0, lineCount() - 1)), x - m_horizontalPadding);
}

// Returns the caret position nearest to distance. With characters 8 wide, 11 falls in the second
// one's left half (11 <= 16 - 4) and gives its index, while 13 gives the one after it. A break
// stops the search, so the caret lands before it.
int Edit::indexOnLineAt(int lineNumber, int distance) const
{
    if (m_lines.empty())
        return 0;
    const Line& target = line(lineNumber);
    const std::wstring chars = m_text.slice(target.first, target.last + 1);
    int right = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        const int index = target.first + int(i);
        if (isBreak(chars[i]))
            return index;
        const int width = charWidth(chars[i]);
        right += width;
        if (right >= distance)
            return distance <= right - width / 2 ? index : index + 1;
    }
    return target.last + 1;
}

// CR LF counts as one step: in "a\r\nb" the position before 3 is 1, so neither the caret nor a
// backspace splits the pair.
int Edit::previousPosition(int index) const
{
    if (index <= 0)
        return 0;
    return index >= 2 && m_text.at(index - 1) == L'\n' && m_text.at(index - 2) == L'\r' ? index - 2 : index - 1;
}

int Edit::nextPosition(int index) const
{
    if (index >= length())
        return length();
    return m_text.at(index) == L'\r' && m_text.at(index + 1) == L'\n' ? index + 2 : index + 1;
}

void Edit::scrollTo(int firstLine)
{
    if (firstLine == m_firstVisibleLine)
        return;
    m_firstVisibleLine = firstLine;
    invalidate(false);
}

// A read-only edit keeps its last page full; an editable one may scroll
// until its last line is at the top.
void Edit::clampScroll()
{
    // With 10 lines and 4 visible the highest first line is 9 when editable and 6 when not. It is
    // negative when a read-only text leaves rows free, which the max turns into 0.
    const int highest = m_editable ? lineCount() - 1 : lineCount() - visibleLines();
    scrollTo(std::max(0, std::min(m_firstVisibleLine, highest)));
}

void Edit::keepCaretVisible()
{
    const int visible = visibleLines();
    const int caretLine = lineNumberOf(m_caret);
    if (caretLine < m_firstVisibleLine)
        scrollTo(caretLine);
    else if (caretLine >= m_firstVisibleLine + visible)
        scrollTo(caretLine - visible + 1);
    clampScroll();
    IControlWindow* host = window();
    RECT area;
    if (host && hasFlag(ControlFlag::Focused) && windowRect(area)) {
        // Sized here too, not only at the focus: a DPI change remakes the font.
        host->setCaretSize(scaled(1), m_lineHeight);
        host->showCaret(area.left + caretX(m_caret),
                        area.top + (caretLine - m_firstVisibleLine) * m_lineHeight + m_verticalPadding);
    }
}

// For changes that must not pull the view back to the caret, such as the wheel: out of view it is
// hidden instead of followed.
void Edit::showOrHideCaret()
{
    const int caretLine = lineNumberOf(m_caret);
    if (caretLine >= m_firstVisibleLine && caretLine < m_firstVisibleLine + visibleLines())
        keepCaretVisible();
    else if (IControlWindow* host = window())
        host->hideCaret();
}

// Leaves m_preferredX alone, so vertical moves can keep their column. Called with the present
// caret, it only drops the selection.
void Edit::moveCaretAndCollapse(int index)
{
    if (hasSelection())
        invalidate(false);
    if (index != m_caret) {
        m_caret = index;
        keepCaretVisible();
    }
    m_anchor = m_caret;
}

SIZE Edit::arrangeOverride(int width, int height)
{
    // The window may have moved to a screen of another DPI.
    const bool newDpi = m_fontDpi != dpi();
    if (newDpi)
        makeFont();
    // The font comes first because wrapping measures with it. A change of height alone moves no
    // line cut, so it costs no rewrap.
    if (width != m_width || newDpi) {
        m_width = width;
        if (attached())
            rewrapAll();
    }
    m_height = height;
    return {width, height};
}

void Edit::arranged()
{
    // The caret stands in window coordinates: it moves with the box.
    if (hasFlag(ControlFlag::Focused))
        showOrHideCaret();
    invalidate(false);
}

void Edit::onAttached(Control*, Event*)
{
    m_textSpace = intAttrOr(AttrKeys::textspace, 0);
    m_padding = {kDefaultPadding, kDefaultPadding};
    findSizeAttr(AttrKeys::textpadding, m_padding);
    m_editable = intAttrOr(AttrKeys::texteditable, 1) != 0;
    m_textColour = TextPainter::toColourRef(intAttrOr(AttrKeys::color, kTextColour));
    std::wstring_view fontName = L"Default";
    findTextAttr(AttrKeys::font, fontName);
    m_fontName = fontName;
    // Needs the text space, padding and font name read above.
    makeFont();
    m_width = rect().right - rect().left;
    m_height = rect().bottom - rect().top;
    // Set before setText, which wraps only when attached. Without a "text" attribute, text set
    // earlier gets its first wrap here.
    m_attached = true;
    std::wstring_view initial;
    if (findTextAttr(AttrKeys::text, initial))
        setText(std::wstring(initial));
    else
        rewrapAll();
    invalidate(false);
}

void Edit::onGotFocus(Control*, Event*)
{
    keepCaretVisible();
}

void Edit::onLostFocus(Control*, Event*)
{
    // Hiding the caret also cancels an input method's composition.
    if (IControlWindow* host = window())
        host->hideCaret();
}

void Edit::onQueryCursor(Control*, Event* event)
{
    if (!hasFlag(ControlFlag::Enabled))
        return;
    if (IControlWindow* host = window())
        host->setCursor(IDC_IBEAM);
    event->result = 1;
}

void Edit::onLButtonDown(Control*, Event* event)
{
    event->result = 1;
    POINT point;
    if (!cursorPos(point))
        return;
    // A click in the strip under the last whole line counts as on that line. With padding 2 and
    // three 15-pixel rows y stops at 46, and (46 - 2) / 15 is row 2.
    const int y = std::min(int(point.y), m_verticalPadding + visibleLines() * m_lineHeight - 1);
    moveCaretAndCollapse(indexAt(point.x, y));
    m_preferredX = point.x - m_horizontalPadding;
}

void Edit::onMouseMove(Control*, Event*)
{
    POINT point;
    if (!hasFlag(ControlFlag::Captured) || !cursorPos(point))
        return;
    const int bottom = m_verticalPadding + visibleLines() * m_lineHeight;
    const int x = std::clamp(int(point.x), m_horizontalPadding, std::max(m_horizontalPadding, m_width - m_horizontalPadding));
    const int y = std::clamp(int(point.y), m_verticalPadding - 1, bottom + 1);
    const int index = indexAt(x, y);
    if (index == m_caret)
        return;
    invalidate(false);
    // The anchor stays, so the selection grows; one line scrolls per move
    // while the mouse is held above or below the text.
    m_caret = index;
    keepCaretVisible();
    m_preferredX = x - m_horizontalPadding;
}

void Edit::onMouseWheel(Control*, Event* event)
{
    if (!hasFlag(ControlFlag::Focused))
        return;
    const int delta = GET_WHEEL_DELTA_WPARAM(event->wParam);
    m_firstVisibleLine = std::clamp(m_firstVisibleLine - delta / kWheelStep, 0, std::max(0, lineCount() - 1));
    clampScroll();
    showOrHideCaret();
    invalidate(false);
}

void Edit::onKeyPress(Control*, Event* event)
{
    if (!m_editable)
        return;
    const auto ch = wchar_t(event->wParam);
    // Enter arrives as a CR and is stored as CR LF. Other control characters, such as those of
    // Backspace or Ctrl+C, are dropped here; onKeyDown handles these keys.
    if (ch == L'\r')
        replaceSelection(L"\r\n");
    else if (ch >= L' ')
        replaceSelection({&ch, 1});
}

void Edit::replaceSelection(std::wstring_view chars)
{
    if (hasSelection()) {
        const int start = selectionStart();
        erase(m_anchor, m_caret);
        m_caret = m_anchor = start;
    }
    insert(m_caret, chars);
    m_caret = m_anchor = std::min(length(), m_caret + int(chars.size()));
    keepCaretVisible();
    invalidate(false);
}

void Edit::onKeyDown(Control*, Event* event)
{
    const int caretLine = lineNumberOf(m_caret);
    switch (event->wParam) {
    case VK_BACK:
        if (m_editable)
            backspace();
        break;
    case VK_RETURN:
        // A line break (the character that follows), not the default button.
        event->result = m_editable ? 1 : 0;
        break;
    case VK_ESCAPE:
        moveCaretAndCollapse(m_caret);
        break;
    case VK_PRIOR:
        if (m_firstVisibleLine != 0)
            scrollTo(std::max(0, m_firstVisibleLine - visibleLines()));
        moveToLine(std::max(0, caretLine - visibleLines()));
        break;
    case VK_NEXT:
        if (m_firstVisibleLine != lineCount() - 1) {
            scrollTo(std::min(lineCount() - 1, m_firstVisibleLine + visibleLines()));
            clampScroll();
        }
        moveToLine(std::min(lineCount() - 1, caretLine + visibleLines()));
        break;
    case VK_END:
        scrollTo(std::max(0, lineCount() - 1));
        clampScroll();
        moveCaretAndCollapse(length());
        break;
    case VK_HOME:
        scrollTo(0);
        moveCaretAndCollapse(0);
        break;
    case VK_LEFT:
    case VK_RIGHT: {
        const int target = event->wParam == VK_LEFT ? previousPosition(m_caret) : nextPosition(m_caret);
        const bool moves = target != m_caret;
        moveCaretAndCollapse(target);
        // A sideways move sets the column for later vertical moves; one blocked at an end of the
        // text keeps the old.
        if (moves)
            m_preferredX = caretX(m_caret) - m_horizontalPadding;
        break;
    }
    case VK_UP:
        if (caretLine > 0)
            moveToLine(caretLine - 1);
        else
            moveCaretAndCollapse(m_caret);
        break;
    case VK_DOWN:
        if (caretLine + 1 < lineCount())
            moveToLine(caretLine + 1);
        else
            moveCaretAndCollapse(m_caret);
        break;
    case 'A':
        if (controlHeld()) {
            m_anchor = 0;
            m_caret = length();
            keepCaretVisible();
            invalidate(false);
        }
        break;
    case 'C':
        if (controlHeld() && m_editable)
            copySelection();
        break;
    case 'X':
        if (controlHeld() && m_editable)
            cutSelection();
        break;
    case 'V':
        if (controlHeld() && m_editable)
            paste();
        break;
    default:
        break;
    }
}

// m_preferredX stays as it is, so a caret wanted at 80 that stops at 20 on a short line is back at
// about 80 on the next long one.
void Edit::moveToLine(int lineNumber)
{
    moveCaretAndCollapse(indexOnLineAt(lineNumber, m_preferredX));
}

void Edit::backspace()
{
    if (hasSelection()) {
        const int start = selectionStart();
        erase(m_anchor, m_caret);
        m_caret = m_anchor = start;
    } else if (m_caret == 0) {
        return;
    } else {
        const int start = previousPosition(m_caret);
        erase(start, m_caret);
        m_caret = m_anchor = start;
    }
    m_preferredX = caretX(m_caret) - m_horizontalPadding;
    keepCaretVisible();
    invalidate(false);
}

void Edit::copySelection() const
{
    if (!hasSelection())
        return;
    if (IControlWindow* host = window())
        host->copyToClipboard(m_text.slice(selectionStart(), selectionEnd()));
}

void Edit::cutSelection()
{
    if (!hasSelection())
        return;
    copySelection();
    const int start = selectionStart();
    erase(m_anchor, m_caret);
    m_caret = m_anchor = start;
    keepCaretVisible();
    invalidate(false);
}

void Edit::paste()
{
    IControlWindow* host = window();
    if (!host)
        return;
    // The selection is replaced, so its length is room too: with 100 characters, 10 of them
    // selected, the limit is INT_MAX - 90.
    const int selected = selectionEnd() - selectionStart();
    std::optional<std::wstring> pasted = host->clipboardText(size_t(INT_MAX - length() + selected));
    if (pasted)
        replaceSelection(*pasted);
}

void Edit::drawLine(HDC hdc, const Line& line, const RECT& box, COLORREF colour) const
{
    std::wstring chars = m_text.slice(line.first, line.last + 1 - breakLength(line));
    for (size_t tab = chars.find(L'\t'); tab != std::wstring::npos; tab = chars.find(L'\t', tab + kTabSpaces))
        chars.replace(tab, 1, kTabSpaces, L' ');
    RECT area = box;
    SetTextColor(hdc, colour);
    DrawTextW(hdc, chars.data(), int(chars.size()), &area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
}

// Draws the whole line again in the selected colour, clipped to the selected band, so the letters
// fall exactly on those already drawn by drawLine.
void Edit::drawLineSelection(HDC hdc, const Line& line, const RECT& box, const RECT& clip) const
{
    const int from = std::max(selectionStart(), line.first);
    const int to = std::min(selectionEnd(), line.last + 1);
    if (from >= to)
        return;
    // caretX includes the padding that box.left already contains: with padding 4 and box.left 104,
    // a caretX of 20 lies at 120.
    const int left = box.left - m_horizontalPadding;
    const RECT band{left + caretX(from), box.top, left + caretX(from) + widthOf(from, to), box.bottom};
    RECT visible;
    if (!IntersectRect(&visible, &band, &clip))
        return;
    SavedDcState saved(hdc);
    if (IntersectClipRect(hdc, visible.left, visible.top, visible.right, visible.bottom) == NULLREGION)
        return;
    FillRect(hdc, &visible, static_cast<HBRUSH>(m_selectionBrush.get()));
    drawLine(hdc, line, box, kSelectedTextColour);
}

void Edit::paint(HDC hdc, const RECT& rect, const RECT& clip)
{
    if (Style* style = DefaultStyles::styleOr(*this, L"edit.xml"))
        style->draw(hdc, rect, *this);
    else
        Control::paint(hdc, rect, clip);

    SavedDcState saved(hdc);
    SelectObject(hdc, m_font.get());
    SetBkMode(hdc, TRANSPARENT);
    // Only whole lines are drawn.
    const int limit = std::min(int(rect.top) + m_verticalPadding + visibleLines() * m_lineHeight, int(rect.bottom));
    for (int number = m_firstVisibleLine; number < lineCount(); ++number) {
        const int top = rect.top + (number - m_firstVisibleLine) * m_lineHeight + m_verticalPadding;
        if (top >= limit)
            break;
        const Line& current = line(number);
        const RECT box{rect.left + m_horizontalPadding, top, rect.right - m_horizontalPadding, top + m_lineHeight};
        // The empty end line has no character to look at, so it must be skipped before at() below.
        if (current.first > current.last)
            continue;
        if (isBreak(m_text.at(current.first))) {
            // An empty paragraph has no text to highlight; a strip one average character wide
            // shows that its break is selected.
            if (current.first >= selectionStart() && current.first < selectionEnd()) {
                const RECT mark{box.left, box.top, box.left + m_averageCharWidth, box.bottom};
                RECT visible;
                if (IntersectRect(&visible, &mark, &clip))
                    FillRect(hdc, &visible, static_cast<HBRUSH>(m_selectionBrush.get()));
            }
            continue;
        }
        drawLine(hdc, current, box, m_textColour);
        drawLineSelection(hdc, current, box, clip);
    }
}
