/*
 * Implements the window class of the formula editor: the window procedure makes one Editor per
 * window, keeps its pointer in the window's extra bytes and passes messages to Editor::handle.
 * Text and styles live in the lexer, while caret, anchor, error marks, completion and tip
 * positions are byte offsets into that text. Edits by key, paste or message go through
 * replaceSelection, which records an undo step and calls replaceRange; undo and redo call
 * replaceRange themselves. Scrolling ends in scrollTo, which keeps the view, scroll bars and caret
 * in step, and painting draws everything anew from this state.
 */
#include "MxRichEdit.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "FormulaLexer.h"
#include "platform/wingdi.h"

namespace formula {

namespace {

// One more than STYLE_EDITOR_LINE_NUMBER, so that each FormulaStyle value indexes the style table.
constexpr int kStyleCount = 34;
constexpr UINT_PTR kDwellTimer = 1;
constexpr int kTextInset = 2;
constexpr int kCompletionRows = 8;

// Colours are COLORREF values with red in the lowest byte: 0x0000FF is red, not blue.
struct Style {
    COLORREF fore = 0x000000;
    COLORREF back = 0xFFFFFF;
};

// The same lead byte range that FormulaCharacterLength uses.
bool isLead(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}

bool wordByte(unsigned char c)
{
    return std::isalnum(c) || c == '_' || c >= 128;
}

// The state of one editor window. The selection is the range between anchor and caret, empty when
// they are equal; the caret is the end that moves. Both should stand on the start of a whole GBK
// character, which is why positions from outside go through clampToBoundary.
class Editor {
public:
    explicit Editor(HWND window) : m_window(window)
    {
        m_styles[STYLE_EDITOR_LINE_NUMBER].back = 0xF0F0F0;
    }
    ~Editor()
    {
        if (m_font)
            DeleteObject(m_font);
    }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    // Counts the calls of handle now running for this window. They nest when a notification makes
    // the parent send messages back, and the window procedure frees the editor only once the count
    // is zero again.
    int depth = 0;
    bool destroyed = false;

private:
    // Text and caret.
    const std::string& text() const { return m_lexer.Text(); }
    size_t caret() const { return m_caret; }
    size_t selectionStart() const { return std::min(m_anchor, m_caret); }
    size_t selectionEnd() const { return std::max(m_anchor, m_caret); }
    size_t boundaryBefore(size_t position) const;
    size_t boundaryAfter(size_t position) const;
    size_t clampToBoundary(size_t position) const;
    void replaceSelection(const std::string& inserted) { replaceSelection(inserted, false); }
    void setCaret(size_t position, bool extend);
    size_t wordStart(size_t position) const;
    size_t wordEnd(size_t position) const;
    std::pair<size_t, size_t> wordAround(size_t position) const;

    // Editing with undo: one replacement of the text, what it took out and put in.
    struct Change {
        // Where the replacement took place. Undo swaps the inserted bytes at this offset for the
        // removed ones, and redo does the reverse.
        size_t position = 0;
        std::string removed, inserted;
        size_t caretBefore = 0, anchorBefore = 0;
        // Set for characters typed without a selection; only such a change can take in the next
        // typed character.
        bool typed = false;
    };
    void replaceRange(size_t start, size_t length, const std::string& inserted);
    void replaceSelection(const std::string& inserted, bool typed);
    void undo();
    void redo();
    void selectAll();
    void copy();
    void cut();
    void paste();

    // Drawing.
    HFONT font();
    int lineHeight();
    int textWidth(HDC dc, const char* bytes, size_t length);
    int textLeft() const { return m_margin + kTextInset; }
    // Where the text of a line starts, scrolled.
    int textOrigin() const { return textLeft() - m_scrollX; }
    int visibleLines();
    int textAreaWidth();
    int widestLine();
    void scrollTo(int firstLine, int scrollX);
    void updateScrollBars();
    void onScroll(int bar, WORD code);
    POINT pointOf(size_t position);
    size_t positionAt(int x, int y);
    void paint(HDC dc, const RECT& client);
    void paintCompletion(HDC dc, const RECT& client);
    void paintTip(HDC dc, const RECT& client);
    void keepCaretVisible();
    void updateCaret();

    // Input.
    void onChar(unsigned char byte);
    bool onKey(int key);
    void notify(UINT code, int position, int ch, POINT at = {});
    void acceptCompletion();

    HWND m_window;
    CFormulaLexer m_lexer;
    Style m_styles[kStyleCount];
    std::string m_face = "Courier New";
    int m_points = 10;
    // Made on demand by font(), which also measures m_lineHeight; null means that both must be
    // made again.
    HFONT m_font = nullptr;
    int m_lineHeight = 0;
    size_t m_caret = 0, m_anchor = 0;
    // The line at the top of the window. With m_scrollX, the pixels scrolled sideways, it fixes
    // the view; scrollTo keeps both in range.
    int m_firstLine = 0;
    int m_scrollX = 0;
    int m_widest = -1; // the widest line's pixels, -1 until measured after an edit
    int m_wheelRest = 0;
    bool m_dragging = false;
    // Offsets in these lists fit only the text as it stood at their step, so each edit must be
    // recorded here, and a new text must empty both.
    std::vector<Change> m_undo, m_redo;
    int m_margin = 0;
    bool m_readOnly = false;
    int m_lexerNumber = 0;
    int m_lexerFlag = 0, m_lexerValue = 0;
    // A double-byte character arrives as two character messages; its first byte waits here for the
    // second.
    unsigned char m_pendingLead = 0;
    // The character message of a key the editor already handled (Enter into a completion).
    bool m_swallowChar = false;
    // The error indicator's ranges.
    int m_currentIndicator = 0;
    // Half-open byte ranges: the second number is the first byte after the mark.
    std::vector<std::pair<size_t, size_t>> m_indicator;
    // The completion list.
    std::vector<std::string> m_completion;
    int m_completionSelected = 0;
    // Where the word being completed starts; the bytes from here to the caret are replaced by the
    // chosen entry.
    size_t m_completionStart = 0;
    // The call tip.
    std::string m_tip;
    size_t m_tipPosition = 0;
    COLORREF m_tipFore = 0x000000, m_tipBack = 0xD8FFFF;
    // Mouse dwell.
    int m_dwellTime = 0;
    bool m_dwelling = false;
    // Negative until the mouse has moved over the window, which keeps the dwell timer from
    // reporting a place.
    POINT m_mouse{-1, -1};
};

// A GBK trail byte can look like a lead byte or a plain letter, so the text can't be read
// backwards. The walk goes forward from the line start instead: with a one-byte and then a
// two-byte character, position 3 passes 0, 1 and 3 and gives 1.
size_t Editor::boundaryBefore(size_t position) const
{
    if (position == 0)
        return 0;
    size_t at = 0, last = 0;
    // The line of the byte before the position is used, so from a line start the walk covers the
    // previous line and its break.
    const size_t start = m_lexer.LineStart(m_lexer.LineOf(position - 1));
    at = last = start;
    while (at < position) {
        last = at;
        at += FormulaCharacterLength(text(), at);
    }
    return last;
}

size_t Editor::boundaryAfter(size_t position) const
{
    if (position >= text().size())
        return text().size();
    return position + FormulaCharacterLength(text(), position);
}

// Moves a position inside a double-byte character back to its start. A line start is a good place
// to begin, since a line feed can't be a trail byte. With a one-byte and then a two-byte
// character, position 2 becomes 1.
size_t Editor::clampToBoundary(size_t position) const
{
    position = std::min(position, text().size());
    const size_t start = m_lexer.LineStart(m_lexer.LineOf(position));
    size_t at = start;
    while (at < position) {
        const size_t next = at + FormulaCharacterLength(text(), at);
        if (next > position)
            return at;
        at = next;
    }
    return at;
}

size_t Editor::wordStart(size_t position) const
{
    position = std::min(position, text().size());
    while (position > 0 && wordByte(static_cast<unsigned char>(text()[position - 1])))
        --position;
    return clampToBoundary(position);
}

size_t Editor::wordEnd(size_t position) const
{
    position = std::min(position, text().size());
    while (position < text().size() && wordByte(static_cast<unsigned char>(text()[position])))
        ++position;
    return position;
}

// The run of characters around the position that a double click selects: a word (letters,
// digits, "_" and double-byte characters), blanks, or one other character; whole characters.
std::pair<size_t, size_t> Editor::wordAround(size_t position) const
{
    const int line = m_lexer.LineOf(std::min(position, text().size()));
    const size_t start = m_lexer.LineStart(line), end = m_lexer.LineEnd(line);
    if (start == end)
        return {start, start};
    std::vector<size_t> characters;
    for (size_t i = start; i < end; i += FormulaCharacterLength(text(), i))
        characters.push_back(i);
    // The line's end closes the list, so entry c + 1 is where character c ends, even for the last
    // one.
    characters.push_back(end);
    auto kind = [&](size_t c) {
        const unsigned char byte = static_cast<unsigned char>(text()[characters[c]]);
        return wordByte(byte) ? 1 : (byte == ' ' || byte == '\t') ? 2 : 3;
    };
    // The character at the position, or the last one at the line's end.
    size_t c = 0;
    while (c + 1 < characters.size() - 1 && characters[c + 1] <= position)
        ++c;
    const int wanted = kind(c);
    size_t first = c, last = c + 1;
    // Signs stand alone; only words and blanks grow to both sides.
    if (wanted != 3) {
        while (first > 0 && kind(first - 1) == wanted)
            --first;
        while (last < characters.size() - 1 && kind(last) == wanted)
            ++last;
    }
    return {characters[first], characters[last]};
}

// Changes the text and what hangs on its offsets, the cached width and the error marks. It records
// no undo step and leaves the caret alone; both are the caller's part.
void Editor::replaceRange(size_t start, size_t length, const std::string& inserted)
{
    const size_t end = start + length;
    m_lexer.Replace(start, length, inserted);
    m_widest = -1;
    // The error marks after the edit move with it; those inside it are gone.
    std::vector<std::pair<size_t, size_t>> kept;
    // Removing 3 bytes at 2 moves a mark from 10–14 to 7–11. A mark that only touches the edited
    // range counts as outside and stays; one that overlaps it is dropped, as is one with text
    // inserted in its middle.
    const long shift = long(inserted.size()) - long(end - start);
    for (auto [from, to] : m_indicator) {
        if (to <= start)
            kept.push_back({from, to});
        else if (from >= end)
            kept.push_back({size_t(long(from) + shift), size_t(long(to) + shift)});
    }
    m_indicator.swap(kept);
}

void Editor::replaceSelection(const std::string& inserted, bool typed)
{
    const size_t start = selectionStart(), end = selectionEnd();
    // Nothing to do, and leaving here also keeps the redo list.
    if (start == end && inserted.empty())
        return;
    // Characters typed one after another undo together, up to a line break.
    Change* last = m_undo.empty() ? nullptr : &m_undo.back();
    // "M" typed at 5 and "A" at 6 join, since 5 + 1 is 6; after a caret move the sum no longer
    // fits and a new change begins. A line break also begins a new change, which the characters
    // typed after it may join.
    if (typed && last && last->typed && start == end && last->removed.empty() &&
        last->position + last->inserted.size() == start && inserted.find('\n') == std::string::npos) {
        last->inserted += inserted;
    } else {
        Change change;
        change.position = start;
        // Copied before replaceRange runs, since these bytes are gone afterwards.
        change.removed = text().substr(start, end - start);
        change.inserted = inserted;
        change.caretBefore = m_caret;
        change.anchorBefore = m_anchor;
        change.typed = typed && start == end;
        m_undo.push_back(std::move(change));
    }
    // The undone changes hold offsets into the text before this edit and could not be applied to
    // the new one.
    m_redo.clear();
    replaceRange(start, end - start, inserted);
    m_caret = m_anchor = start + inserted.size();
    keepCaretVisible();
    InvalidateRect(m_window, nullptr, FALSE);
}

// Undo puts back what the change took out and selects as before it; redo makes it again.
void Editor::undo()
{
    if (m_undo.empty() || m_readOnly)
        return;
    Change change = std::move(m_undo.back());
    m_undo.pop_back();
    // The text now holds the inserted bytes at this position, so their length says how much to
    // take out.
    replaceRange(change.position, change.inserted.size(), change.removed);
    // The old caret and anchor fit the text only after it has been put back, so they are set after
    // replaceRange.
    m_anchor = clampToBoundary(change.anchorBefore);
    m_caret = clampToBoundary(change.caretBefore);
    m_redo.push_back(std::move(change));
    m_completion.clear();
    m_tip.clear();
    keepCaretVisible();
    InvalidateRect(m_window, nullptr, FALSE);
}

void Editor::redo()
{
    if (m_redo.empty() || m_readOnly)
        return;
    Change change = std::move(m_redo.back());
    m_redo.pop_back();
    replaceRange(change.position, change.removed.size(), change.inserted);
    m_caret = m_anchor = change.position + change.inserted.size();
    // Cleared so that what is typed next starts its own change and does not grow the redone one.
    change.typed = false;
    m_undo.push_back(std::move(change));
    m_completion.clear();
    m_tip.clear();
    keepCaretVisible();
    InvalidateRect(m_window, nullptr, FALSE);
}

void Editor::selectAll()
{
    m_completion.clear();
    m_anchor = 0;
    m_caret = text().size();
    keepCaretVisible();
    InvalidateRect(m_window, nullptr, FALSE);
}

// The clipboard holds the selection's GBK bytes (the display takes them to and from UTF-8).
void Editor::copy()
{
    // An empty selection leaves the clipboard as it was.
    if (selectionStart() < selectionEnd())
        platform::setClipboardText(text().substr(selectionStart(), selectionEnd() - selectionStart()));
}

void Editor::cut()
{
    if (m_readOnly || selectionStart() == selectionEnd())
        return;
    copy();
    m_completion.clear();
    replaceSelection("");
}

// Pasted line breaks of any form become the text's CR LF; other control bytes but the tab
// are left out, and a lead byte without its trail byte at the end is dropped.
void Editor::paste()
{
    std::string pasted;
    if (m_readOnly || !platform::clipboardText(pasted))
        return;
    std::string inserted;
    inserted.reserve(pasted.size());
    for (size_t i = 0; i < pasted.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(pasted[i]);
        if (isLead(c)) {
            if (i + 1 < pasted.size()) {
                inserted += pasted[i];
                inserted += pasted[++i];
            }
        } else if (c == '\r' || c == '\n') {
            inserted += "\r\n";
            // A CR LF pair counts as one break; a lone CR or a lone LF is a break too, so CR LF LF
            // gives two.
            if (c == '\r' && i + 1 < pasted.size() && pasted[i + 1] == '\n')
                ++i;
        } else if (c == '\t' || c >= 32) {
            inserted += char(c);
        }
    }
    m_completion.clear();
    m_tip.clear();
    replaceSelection(inserted);
}

// Moves the caret. With extend the anchor stays where it is, so the selection stretches to the new
// place; without it the selection collapses.
void Editor::setCaret(size_t position, bool extend)
{
    m_caret = clampToBoundary(position);
    if (!extend)
        m_anchor = m_caret;
    keepCaretVisible();
    InvalidateRect(m_window, nullptr, FALSE);
}

HFONT Editor::font()
{
    if (!m_font) {
        HDC screen = GetDC(nullptr);
        // Points become pixels at 96 per inch, with 36 added to round: 10 points give (960 + 36) /
        // 72 = 13. The negative height passed below asks for character height rather than cell
        // height.
        const int pixels = std::max(6, (m_points * 96 + 36) / 72);
        m_font = CreateFont(-pixels, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                            m_face.c_str());
        HGDIOBJ old = SelectObject(screen, m_font);
        TEXTMETRIC metrics{};
        GetTextMetrics(screen, &metrics);
        m_lineHeight = std::max<int>(1, metrics.tmHeight + metrics.tmExternalLeading);
        // The old font goes back into the device context before its release, since a font must not
        // be deleted while selected.
        SelectObject(screen, old);
        ReleaseDC(nullptr, screen);
    }
    return m_font;
}

int Editor::lineHeight()
{
    // Makes sure the font exists, because the height is measured only when it is made.
    font();
    return m_lineHeight;
}

int Editor::textWidth(HDC dc, const char* bytes, size_t length)
{
    SIZE size{};
    // An empty run keeps the zero width and needs no call.
    if (length)
        GetTextExtentPoint32(dc, bytes, int(length), &size);
    return size.cx;
}

// Gives window coordinates of the character's top left corner, scrolling included, so they are
// negative for text scrolled off above or to the left. The width is measured from the line start
// in one piece, as positionAt does it, so the two agree.
POINT Editor::pointOf(size_t position)
{
    const int line = m_lexer.LineOf(position);
    const size_t start = m_lexer.LineStart(line);
    HDC dc = GetDC(m_window);
    HGDIOBJ old = SelectObject(dc, font());
    const int x = textOrigin() + textWidth(dc, text().data() + start, position - start);
    SelectObject(dc, old);
    ReleaseDC(m_window, dc);
    return POINT{x, (line - m_firstLine) * lineHeight()};
}

size_t Editor::positionAt(int x, int y)
{
    const int row = y < 0 ? -1 - (-y - 1) / std::max(1, lineHeight()) : y / std::max(1, lineHeight());
    // Points above the first or below the last line count as on that line.
    const int line = std::clamp(m_firstLine + row, 0, m_lexer.LineCount() - 1);
    const size_t start = m_lexer.LineStart(line), end = m_lexer.LineEnd(line);
    HDC dc = GetDC(m_window);
    HGDIOBJ old = SelectObject(dc, font());
    size_t at = start;
    while (at < end) {
        const size_t next = boundaryAfter(at);
        const int left = textOrigin() + textWidth(dc, text().data() + start, at - start);
        const int right = textOrigin() + textWidth(dc, text().data() + start, next - start);
        // The middle of a character decides: if it spans 10 to 18, x = 13 falls before it and x =
        // 14 after it.
        if (x < (left + right) / 2)
            break;
        at = next;
    }
    SelectObject(dc, old);
    ReleaseDC(m_window, dc);
    return std::min(at, end);
}

int Editor::visibleLines()
{
    RECT client;
    GetClientRect(m_window, &client);
    // Counts whole lines only, but at least one, so paging and caret scrolling work in a very low
    // window.
    return std::max(1, int(client.bottom - client.top) / lineHeight());
}

int Editor::textAreaWidth()
{
    RECT client;
    GetClientRect(m_window, &client);
    return std::max(1, int(client.right - client.left) - textLeft());
}

// Measures every line, which is slow for a long text, so the result is kept until replaceRange or
// a new text sets it back to -1.
int Editor::widestLine()
{
    if (m_widest < 0) {
        HDC dc = GetDC(m_window);
        HGDIOBJ old = SelectObject(dc, font());
        m_widest = 0;
        for (int line = 0; line < m_lexer.LineCount(); ++line) {
            const size_t start = m_lexer.LineStart(line);
            m_widest = std::max(m_widest, textWidth(dc, text().data() + start, m_lexer.LineEnd(line) - start));
        }
        SelectObject(dc, old);
        ReleaseDC(m_window, dc);
    }
    return m_widest;
}

// The view moves within the text: the last line may come to the top, and the widest line's
// end (with room for the caret) to the right edge.
void Editor::scrollTo(int firstLine, int scrollX)
{
    firstLine = std::clamp(firstLine, 0, std::max(0, m_lexer.LineCount() - 1));
    // With a widest line of 500 and a text area of 300 the limit is 500 + 2 - 300 + 4 = 206; a
    // text that fits gives 0.
    scrollX = std::clamp(scrollX, 0, std::max(0, widestLine() + 2 - textAreaWidth() + 2 * kTextInset));
    if (firstLine != m_firstLine || scrollX != m_scrollX) {
        m_firstLine = firstLine;
        m_scrollX = scrollX;
        InvalidateRect(m_window, nullptr, FALSE);
    }
    // Done even when the view stays put, since the text may have grown or the caret moved within
    // it.
    updateScrollBars();
    updateCaret();
}

void Editor::updateScrollBars()
{
    const LONG_PTR style = GetWindowLongPtr(m_window, GWL_STYLE);
    if (style & WS_VSCROLL) {
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
        info.nMin = 0;
        // The last line may be scrolled to the top: a page below it is empty.
        info.nMax = std::max(0, m_lexer.LineCount() - 1 + visibleLines() - 1);
        // A scroll bar's highest position is nMax - nPage + 1. For 100 lines with 20 visible nMax
        // is 118, so the highest is 99, the last line, as in scrollTo.
        info.nPage = UINT(visibleLines());
        info.nPos = m_firstLine;
        SetScrollInfo(m_window, SB_VERT, &info, TRUE);
    }
    if (style & WS_HSCROLL) {
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
        info.nMin = 0;
        // Also covers the present offset, so the thumb stays in range. With a widest line of 500,
        // an area of 300 and no scrolling this is 505, and the highest position 505 - 300 + 1 =
        // 206, the limit of scrollTo.
        info.nMax = std::max(0, std::max(widestLine() + 2 + 2 * kTextInset, m_scrollX + textAreaWidth()) - 1);
        info.nPage = UINT(textAreaWidth());
        info.nPos = m_scrollX;
        SetScrollInfo(m_window, SB_HORZ, &info, TRUE);
    }
}

// Turns a scroll bar command into a new top line or a new pixel offset. The target may lie outside
// the text, since scrollTo clamps it.
void Editor::onScroll(int bar, WORD code)
{
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    GetScrollInfo(m_window, bar, &info);
    const bool vertical = bar == SB_VERT;
    const int position = vertical ? m_firstLine : m_scrollX;
    const int line = vertical ? 1 : std::max(8, lineHeight());
    // A vertical page is one line less than the window shows, so one line stays in sight; a
    // sideways page is three quarters of the width.
    const int page = vertical ? std::max(1, visibleLines() - 1) : std::max(1, textAreaWidth() * 3 / 4);
    int next = position;
    switch (code) {
    case SB_LINEUP: next = position - line; break;
    case SB_LINEDOWN: next = position + line; break;
    case SB_PAGEUP: next = position - page; break;
    case SB_PAGEDOWN: next = position + page; break;
    case SB_THUMBTRACK: next = info.nTrackPos; break;
    case SB_THUMBPOSITION: next = info.nPos; break;
    case SB_TOP: next = 0; break;
    case SB_BOTTOM: next = vertical ? m_lexer.LineCount() - 1 : widestLine(); break;
    default: return;
    }
    if (vertical)
        scrollTo(next, m_scrollX);
    else
        scrollTo(m_firstLine, next);
}

// Scrolls only as far as needed to show the caret. Ending in scrollTo, it also refreshes the
// scroll bars and the system caret, so edits and caret moves need no further call for these.
void Editor::keepCaretVisible()
{
    const int visible = visibleLines();
    const int line = m_lexer.LineOf(m_caret);
    int first = m_firstLine;
    if (line < first)
        first = line;
    else if (line >= first + visible)
        first = line - visible + 1;
    // Sideways: the caret a little inside the text area, a quarter of it shown ahead.
    int scrollX = m_scrollX;
    const size_t start = m_lexer.LineStart(line);
    HDC dc = GetDC(m_window);
    HGDIOBJ old = SelectObject(dc, font());
    // Measured from the line start without margin or scrolling, so that it compares directly with
    // scrollX.
    const int caretX = textWidth(dc, text().data() + start, m_caret - start);
    SelectObject(dc, old);
    ReleaseDC(m_window, dc);
    // With a width of 400, a caret at 900 in an unscrolled view scrolls to 900 + 2 - 400 + 100 =
    // 602 and so stands at 298, with room ahead. Going back to 50 from an offset of 200 scrolls to
    // 0.
    const int width = textAreaWidth();
    if (caretX < scrollX)
        scrollX = std::max(0, caretX - width / 4);
    else if (caretX + 2 > scrollX + width)
        scrollX = caretX + 2 - width + width / 4;
    scrollTo(first, scrollX);
}

void Editor::updateCaret()
{
    // The system caret is shared between windows, so it is moved only while this window has the
    // focus.
    if (GetFocus() != m_window)
        return;
    const POINT p = pointOf(m_caret);
    SetCaretPos(p.x, p.y);
}

// Draws the whole window into a bitmap and copies it in one go, so no half-drawn state shows. The
// order matters: text and marks first, then the margin over them, then tip and completion list on
// top.
void Editor::paint(HDC dc, const RECT& client)
{
    const int width = client.right - client.left, height = client.bottom - client.top;
    HDC memory = CreateCompatibleDC(dc);
    // A window without width or height still gets a bitmap of one pixel.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, std::max(1, width), std::max(1, height));
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    HGDIOBJ oldFont = SelectObject(memory, font());
    SetBkMode(memory, TRANSPARENT);

    const Style& base = m_styles[STYLE_EDITOR_DEFAULT];
    HBRUSH background = CreateSolidBrush(base.back);
    RECT all{0, 0, width, height};
    FillRect(memory, &all, background);
    DeleteObject(background);
    const Style& numbers = m_styles[STYLE_EDITOR_LINE_NUMBER];
    const int rowHeight = lineHeight();
    const size_t selStart = selectionStart(), selEnd = selectionEnd();
    const auto& styles = m_lexer.Styles();
    // A last line that shows only in part is drawn as well, though visibleLines does not count it.
    for (int line = m_firstLine, row = 0; line < m_lexer.LineCount() && row * rowHeight < height; ++line, ++row) {
        const int top = row * rowHeight;
        const size_t start = m_lexer.LineStart(line), end = m_lexer.LineEnd(line);
        int x = textOrigin();
        size_t at = start;
        while (at < end) {
            // A run of one style and one selection state.
            const uint8_t style = styles[at];
            const bool selected = at >= selStart && at < selEnd;
            size_t runEnd = at;
            // Only the first byte of each character is tested and boundaryAfter skips the rest, so
            // a run never splits a double-byte character.
            while (runEnd < end && styles[runEnd] == style && (runEnd >= selStart && runEnd < selEnd) == selected)
                runEnd = boundaryAfter(runEnd);
            runEnd = std::min(runEnd, end);
            const int runWidth = textWidth(memory, text().data() + at, runEnd - at);
            const Style& look = m_styles[style < kStyleCount ? style : 0];
            const COLORREF back = selected ? 0xC0C0C0 : look.back;
            // The window is already filled with the default background; only runs that differ need
            // their own.
            if (back != base.back) {
                HBRUSH brush = CreateSolidBrush(back);
                RECT run{x, top, x + runWidth, top + rowHeight};
                FillRect(memory, &run, brush);
                DeleteObject(brush);
            }
            SetTextColor(memory, look.fore);
            TextOut(memory, x, top, text().data() + at, int(runEnd - at));
            x += runWidth;
            at = runEnd;
        }
        // Error marks: a red zigzag under the marked bytes of the line.
        for (auto [from, to] : m_indicator) {
            // The part of the mark that lies in this line; a mark over several lines is drawn in
            // each of them.
            const size_t a = std::max(from, start), b = std::min(to, end);
            if (a >= b)
                continue;
            const int left = textOrigin() + textWidth(memory, text().data() + start, a - start);
            const int right = textOrigin() + textWidth(memory, text().data() + start, b - start);
            HPEN pen = CreatePen(PS_SOLID, 1, 0x0000FF);
            HGDIOBJ oldPen = SelectObject(memory, pen);
            const int base_y = top + rowHeight - 2;
            MoveToEx(memory, left, base_y, nullptr);
            // From 10 to 15 the line goes to 12 raised by 2, to 14 on the base and to 15 raised
            // again; the last step is cut at the mark's end.
            for (int px = left, up = 1; px < right; px += 2, up = !up)
                LineTo(memory, std::min(px + 2, right), base_y - (up ? 2 : 0));
            SelectObject(memory, oldPen);
            DeleteObject(pen);
        }
    }
    // The margin over text scrolled to its left, then the line numbers.
    if (m_scrollX > 0) {
        // Scrolled text also drew over the narrow inset between margin and text, which is wiped
        // here.
        HBRUSH blank = CreateSolidBrush(base.back);
        RECT inset{m_margin, 0, textLeft(), height};
        FillRect(memory, &inset, blank);
        DeleteObject(blank);
    }
    if (m_margin > 0) {
        HBRUSH brush = CreateSolidBrush(numbers.back);
        RECT margin{0, 0, m_margin, height};
        FillRect(memory, &margin, brush);
        DeleteObject(brush);
    }
    if (m_margin > 0) {
        SetTextColor(memory, numbers.fore);
        for (int line = m_firstLine, row = 0; line < m_lexer.LineCount() && row * rowHeight < height; ++line, ++row) {
            const std::string number = std::to_string(line + 1);
            const int w = textWidth(memory, number.data(), number.size());
            // Right-aligned, ending 2 pixels before the margin's edge.
            TextOut(memory, m_margin - 2 - w, row * rowHeight, number.data(), int(number.size()));
        }
    }
    if (!m_tip.empty())
        paintTip(memory, client);
    // Drawn after the tip, so the list stays readable where the two overlap.
    if (!m_completion.empty())
        paintCompletion(memory, client);
    BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    // The original objects go back in before the bitmap and the memory context are deleted.
    SelectObject(memory, oldFont);
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

void Editor::paintCompletion(HDC dc, const RECT& client)
{
    const int rowHeight = lineHeight();
    int widest = 0;
    for (const std::string& item : m_completion)
        widest = std::max(widest, textWidth(dc, item.data(), item.size()));
    const int rows = std::min<int>(kCompletionRows, int(m_completion.size()));
    // The list hangs below the start of the word, not below the caret, so it stays put while the
    // word is typed.
    POINT at = pointOf(m_completionStart);
    at.y += rowHeight;
    RECT box{at.x, at.y, at.x + widest + 8, at.y + rows * rowHeight + 2};
    // Goes above the line when it does not fit below but does above. In a window 200 high with
    // rows of 16, a box of 130 at 180 would end at 310, so it moves up by 146 to 34.
    if (box.bottom > client.bottom && at.y - rowHeight - (box.bottom - box.top) >= 0)
        OffsetRect(&box, 0, -(box.bottom - box.top) - rowHeight);
    HBRUSH white = CreateSolidBrush(0xFFFFFF);
    FillRect(dc, &box, white);
    DeleteObject(white);
    // Keeps the selected entry in view: with 20 entries in 8 rows, entry 10 makes 3 the first row,
    // and entries 0 to 7 leave it at 0.
    const int first = std::clamp(m_completionSelected - rows + 1, 0, std::max(0, int(m_completion.size()) - rows));
    for (int i = 0; i < rows; ++i) {
        const int index = first + i;
        RECT row{box.left + 1, box.top + 1 + i * rowHeight, box.right - 1, box.top + 1 + (i + 1) * rowHeight};
        if (index == m_completionSelected) {
            HBRUSH highlight = CreateSolidBrush(0x8B4513);
            FillRect(dc, &row, highlight);
            DeleteObject(highlight);
        }
        SetTextColor(dc, index == m_completionSelected ? 0xFFFFFF : 0x000000);
        const std::string& item = m_completion[size_t(index)];
        TextOut(dc, row.left + 3, row.top, item.data(), int(item.size()));
    }
    HBRUSH frame = CreateSolidBrush(0x808080);
    FrameRect(dc, &box, frame);
    DeleteObject(frame);
}

void Editor::paintTip(HDC dc, const RECT& client)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Equality is let in so that a tip ending in a line break, or an empty rest, still yields its
    // last empty line.
    while (start <= m_tip.size()) {
        size_t end = m_tip.find('\n', start);
        std::string line = m_tip.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    const int rowHeight = lineHeight();
    int widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, textWidth(dc, line.data(), line.size()));
    POINT at = pointOf(m_tipPosition);
    at.y += rowHeight;
    RECT box{at.x, at.y, at.x + widest + 8, at.y + int(lines.size()) * rowHeight + 4};
    // Moves a tip that is too far right to the left, but not past the window's edge: a box from
    // 100 to 700 in a width of 500 moves by 100, not 200, so its beginning shows.
    if (box.right > client.right)
        OffsetRect(&box, std::max<int>(-box.left, client.right - box.right), 0);
    HBRUSH back = CreateSolidBrush(m_tipBack);
    FillRect(dc, &box, back);
    DeleteObject(back);
    HBRUSH frame = CreateSolidBrush(m_tipFore);
    FrameRect(dc, &box, frame);
    DeleteObject(frame);
    SetTextColor(dc, m_tipFore);
    for (size_t i = 0; i < lines.size(); ++i)
        TextOut(dc, box.left + 4, box.top + 2 + int(i) * rowHeight, lines[i].data(), int(lines[i].size()));
}

// Sends a WM_NOTIFY to the parent and waits for it. During the call the parent may send messages
// back, change the text or even destroy the window, so offsets worked out before it may no longer
// hold after it.
void Editor::notify(UINT code, int position, int ch, POINT at)
{
    MxRichEditNotify record;
    record.header.hwndFrom = m_window;
    record.header.idFrom = UINT_PTR(GetDlgCtrlID(m_window));
    record.header.code = code;
    record.position = position;
    record.ch = ch;
    record.x = at.x;
    record.y = at.y;
    if (HWND parent = GetParent(m_window))
        SendMessage(parent, WM_NOTIFY, WPARAM(record.header.idFrom), LPARAM(&record));
}

void Editor::acceptCompletion()
{
    if (m_completion.empty())
        return;
    // A copy, because the list it comes from is emptied before the text is used.
    const std::string chosen = m_completion[size_t(m_completionSelected)];
    // Selects the part typed so far, so the replacement swaps it for the full entry as a single
    // undo step.
    m_anchor = m_completionStart;
    m_caret = std::max(m_caret, m_completionStart);
    m_completion.clear();
    replaceSelection(chosen);
}

void Editor::onChar(unsigned char byte)
{
    // The control characters of Ctrl with a letter.
    switch (byte) {
    case 0x01: selectAll(); return;
    case 0x03: copy(); return;
    case 0x16: paste(); return;
    case 0x18: cut(); return;
    case 0x19: redo(); return;
    case 0x1A:
        // Ctrl+Shift+Z gives the same character as Ctrl+Z, so the Shift key tells redo from undo.
        if (GetKeyState(VK_SHIFT) < 0)
            redo();
        else
            undo();
        return;
    default:
        break;
    }
    if (m_readOnly)
        return;
    std::string inserted;
    // Tested first, because a trail byte may itself lie in the lead range. The pair enters the
    // text together, so the lexer never sees half a character.
    if (m_pendingLead) {
        inserted = {char(m_pendingLead), char(byte)};
        m_pendingLead = 0;
    } else if (isLead(byte)) {
        m_pendingLead = byte; // waits for its trail byte
        return;
    } else if (byte == '\r') {
        inserted = "\r\n";
    } else if (byte == '\t' || byte >= 32) {
        inserted = std::string(1, char(byte));
    } else {
        return;
    }
    // Any character but an opening bracket closes the tip.
    if (!m_tip.empty() && byte != '(') {
        m_tip.clear();
    }
    replaceSelection(inserted, true);
    if (!m_completion.empty()) {
        // The list follows what is typed: the first entry that begins with the word.
        const std::string word = text().substr(m_completionStart, m_caret - m_completionStart);
        if (!wordByte(byte) || m_caret < m_completionStart) {
            m_completion.clear();
        } else {
            // Only the typed word is raised to capitals; entries are compared as they stand, so
            // typed letters match entries in capitals.
            std::string upperWord = word;
            for (char& c : upperWord)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            bool matched = false;
            // The first match wins: with "MA" before "MACD", typing "MA" selects the first and a
            // further "C" moves to the second.
            for (size_t i = 0; i < m_completion.size() && !matched; ++i)
                if (m_completion[i].compare(0, upperWord.size(), upperWord) == 0) {
                    m_completionSelected = int(i);
                    matched = true;
                }
            // A word no entry begins with closes the list.
            if (!matched)
                m_completion.clear();
        }
    }
    // Sent last, when text, caret and list are settled. Enter is reported as a line feed, and a
    // double-byte character once, with its trail byte.
    notify(MXN_CHARADDED, int(m_caret), byte == '\r' ? '\n' : byte);
}

// Answers true when the key is dealt with, in which case the default handling is skipped.
bool Editor::onKey(int key)
{
    const bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
    // The older clipboard keys: Ctrl+Insert, Shift+Insert, Shift+Delete.
    if (key == VK_INSERT && (control || shift)) {
        control ? copy() : paste();
        return true;
    }
    if (key == VK_DELETE && shift && !control) {
        cut();
        return true;
    }
    if (!m_completion.empty()) {
        // While the list is open it gets these keys before the caret does; other keys go on to the
        // normal handling below.
        switch (key) {
        case VK_UP:
            m_completionSelected = std::max(0, m_completionSelected - 1);
            InvalidateRect(m_window, nullptr, FALSE);
            return true;
        case VK_DOWN:
            m_completionSelected = std::min(int(m_completion.size()) - 1, m_completionSelected + 1);
            InvalidateRect(m_window, nullptr, FALSE);
            return true;
        case VK_RETURN:
        case VK_TAB:
            acceptCompletion();
            // Enter and Tab also bring a character message, which would otherwise put a break or a
            // tab after the accepted entry.
            m_swallowChar = true;
            return true;
        case VK_ESCAPE:
            m_completion.clear();
            InvalidateRect(m_window, nullptr, FALSE);
            return true;
        default:
            break;
        }
    }
    switch (key) {
    case VK_ESCAPE:
        if (!m_tip.empty()) {
            m_tip.clear();
            InvalidateRect(m_window, nullptr, FALSE);
        }
        return true;
    case VK_LEFT:
        // In "CLOSE > 5" with the caret after ">", repeated presses go to 6, then 5, then 0: sign,
        // blank and word are each one step.
        if (control) {
            // To the start of the word (or blanks, or sign) before the caret.
            const size_t before = m_caret > 0 ? boundaryBefore(m_caret) : 0;
            size_t at = wordAround(before).first;
            if (m_caret > 0 && at == m_caret)
                at = before;
            setCaret(at, shift);
            return true;
        }
        setCaret(m_caret > 0 ? boundaryBefore(m_caret) : 0, shift);
        return true;
    case VK_RIGHT:
        if (control) {
            size_t at = wordAround(m_caret).second;
            // At the end of a line wordAround gives the run that ends at the caret, which would
            // not move it; one character is stepped over instead.
            if (at <= m_caret)
                at = boundaryAfter(m_caret);
            setCaret(at, shift);
            return true;
        }
        setCaret(boundaryAfter(m_caret), shift);
        return true;
    case VK_PRIOR:
    case VK_NEXT: {
        const POINT p = pointOf(m_caret);
        const int page = std::max(1, visibleLines() - 1) * (key == VK_PRIOR ? -1 : 1);
        const int line = std::clamp(m_lexer.LineOf(m_caret) + page, 0, m_lexer.LineCount() - 1);
        // Scrolls before the caret is set, so the next line computes its row from the new top
        // line. positionAt adds that top line back and lands on the wanted line, at the old x.
        scrollTo(m_firstLine + page, m_scrollX);
        setCaret(positionAt(p.x, (line - m_firstLine) * lineHeight()), shift);
        return true;
    }
    case VK_UP:
    case VK_DOWN: {
        const POINT p = pointOf(m_caret);
        const int line = m_lexer.LineOf(m_caret) + (key == VK_UP ? -1 : 1);
        // On the first or last line the caret stays where it is.
        if (line >= 0 && line < m_lexer.LineCount())
            setCaret(positionAt(p.x, (line - m_firstLine) * lineHeight()), shift);
        return true;
    }
    case VK_HOME:
        setCaret(control ? 0 : m_lexer.LineStart(m_lexer.LineOf(m_caret)), shift);
        return true;
    case VK_END:
        setCaret(control ? text().size() : m_lexer.LineEnd(m_lexer.LineOf(m_caret)), shift);
        return true;
    case VK_BACK:
    case VK_DELETE:
        if (m_readOnly)
            return true;
        // Without a selection one is made over the neighbouring character, and the common deletion
        // below removes it. As the anchor moves before the change is recorded, undo brings the
        // character back selected.
        if (m_anchor == m_caret) {
            if (key == VK_BACK) {
                size_t before = m_caret > 0 ? boundaryBefore(m_caret) : 0;
                // A CR LF goes as one: after "ab" and a break the caret is at 4, the step back
                // gives 3, the line feed, and one more gives 2. Delete does the same forwards.
                if (before > 0 && m_caret - before == 1 && text()[before] == '\n' && text()[before - 1] == '\r')
                    --before;
                m_anchor = before;
            } else {
                size_t after = boundaryAfter(m_caret);
                if (after < text().size() && text()[m_caret] == '\r' && text()[after] == '\n')
                    ++after;
                m_anchor = after;
            }
        }
        replaceSelection("");
        // Backspace also brings a character message; Delete does not.
        m_swallowChar = key == VK_BACK;
        return true;
    default:
        return false;
    }
}

LRESULT Editor::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE: {
        auto* create = reinterpret_cast<CREATESTRUCT*>(lParam);
        // The window name can be a resource number instead of a pointer, which must not be read as
        // text.
        if (create->lpszName && !IS_INTRESOURCE(create->lpszName) && *create->lpszName)
            m_lexer.SetText(create->lpszName);
        return DefWindowProc(m_window, message, wParam, lParam);
    }
    case WM_GETDLGCODE:
        // Inside a dialog this leaves Tab, Enter, Escape and the arrows to the editor; the dialog
        // would otherwise use them to move the focus or press a button.
        return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_WANTTAB;
    case WM_ERASEBKGND:
        // Claims the background as erased, since paint covers the whole window; a separate erase
        // would flicker.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(m_window, &ps);
        RECT client;
        GetClientRect(m_window, &client);
        paint(dc, client);
        EndPaint(m_window, &ps);
        return 0;
    }
    case WM_SIZE:
        keepCaretVisible();
        InvalidateRect(m_window, nullptr, FALSE);
        return 0;
    case WM_SETFOCUS:
        // The system caret is made with each focus, in the present line height, and destroyed when
        // the focus leaves.
        CreateCaret(m_window, nullptr, 1, lineHeight());
        updateCaret();
        ShowCaret(m_window);
        return 0;
    case WM_KILLFOCUS:
        HideCaret(m_window);
        DestroyCaret();
        return 0;
    case WM_LBUTTONDOWN: {
        SetFocus(m_window);
        m_completion.clear();
        // With Shift held the anchor stays, so the click extends the selection.
        setCaret(positionAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), (wParam & MK_SHIFT) != 0);
        // A drag from here selects; the window keeps the mouse until the button comes up.
        m_dragging = true;
        SetCapture(m_window);
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        SetFocus(m_window);
        m_completion.clear();
        const auto [from, to] = wordAround(positionAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        // The anchor is set first; setCaret with extend then leaves it there and selects the run
        // up to its end.
        m_anchor = from;
        setCaret(to, true);
        return 0;
    }
    case WM_LBUTTONUP:
        if (m_dragging) {
            m_dragging = false;
            ReleaseCapture();
        }
        return 0;
    // Comes from ReleaseCapture and also when another window takes the mouse; either way the drag
    // is over.
    case WM_CAPTURECHANGED:
        m_dragging = false;
        return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: {
        // Three lines a notch; sideways with Shift or a sideways wheel. Parts of a notch add up.
        m_wheelRest += GET_WHEEL_DELTA_WPARAM(wParam);
        // A notch is WHEEL_DELTA, 120: three messages of 40 make one. Division rounds towards
        // zero, so a backward turn of -130 gives one notch and keeps -10.
        const int notches = m_wheelRest / WHEEL_DELTA;
        m_wheelRest -= notches * WHEEL_DELTA;
        const bool sideways = message == WM_MOUSEHWHEEL || (GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT);
        if (notches == 0)
            return 0;
        // Turning the wheel forward is positive and scrolls towards the start, hence the minus; a
        // sideways wheel is positive to the right.
        if (sideways)
            scrollTo(m_firstLine, m_scrollX + (message == WM_MOUSEHWHEEL ? 1 : -1) * notches * 3 * std::max(8, lineHeight()));
        else
            scrollTo(m_firstLine - notches * 3, m_scrollX);
        return 0;
    }
    case WM_VSCROLL:
    case WM_HSCROLL:
        onScroll(message == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wParam));
        return 0;
    case WM_MOUSEMOVE: {
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Windows can send a mouse move without any movement; taken as real, it would end the
        // dwell.
        if (p.x == m_mouse.x && p.y == m_mouse.y)
            return 0;
        m_mouse = p;
        if (m_dragging && (wParam & MK_LBUTTON))
            setCaret(positionAt(p.x, p.y), true);
        if (m_dwelling) {
            m_dwelling = false;
            notify(MXN_DWELLEND, int(positionAt(p.x, p.y)), 0, p);
        }
        // Setting the same timer again restarts its count, so it fires only after the mouse has
        // rested for the whole time.
        if (m_dwellTime > 0)
            SetTimer(m_window, kDwellTimer, UINT(m_dwellTime), nullptr);
        return 0;
    }
    case WM_TIMER:
        if (wParam == kDwellTimer) {
            // Timers repeat; one dwell is reported once, until the mouse moves again.
            KillTimer(m_window, kDwellTimer);
            if (!m_dwelling && m_mouse.x >= 0) {
                m_dwelling = true;
                const int line = m_firstLine + m_mouse.y / std::max(1, lineHeight());
                const size_t position = positionAt(m_mouse.x, m_mouse.y);
                // positionAt always finds some text, so the margin and the area below the last
                // line are sorted out here and reported as -1.
                const bool inText = line < m_lexer.LineCount() && m_mouse.x >= textLeft();
                notify(MXN_DWELLSTART, inText ? int(position) : -1, 0, m_mouse);
            }
        }
        return 0;
    case WM_KEYDOWN:
        if (onKey(int(wParam)))
            return 0;
        return DefWindowProc(m_window, message, wParam, lParam);
    case WM_CHAR:
        if (m_swallowChar) {
            // Cleared by whichever character comes next, but only the three control characters are
            // dropped, so a flag left over can't swallow a letter.
            m_swallowChar = false;
            if (wParam == '\r' || wParam == '\t' || wParam == '\b')
                return 0;
        }
        // Both keys are handled by onKey and must not reach the text as characters.
        if (wParam == '\b' || wParam == 27)
            return 0;
        onChar(static_cast<unsigned char>(wParam));
        return 0;
    case WM_SETTEXT:
    case MXE_SETTEXT: {
        const char* value = reinterpret_cast<const char*>(lParam);
        // A null text empties the editor through WM_SETTEXT but is ignored by the editor's own
        // message.
        if (!value && message == MXE_SETTEXT)
            return 0;
        m_lexer.SetText(value ? value : "");
        // All that refers to the old text by offset is reset with it: caret, view, cached width,
        // undo steps, marks, list and tip. The scroll bars are computed from the view and the
        // width, so those come first.
        m_caret = m_anchor = 0;
        m_firstLine = 0;
        m_scrollX = 0;
        m_widest = -1;
        m_undo.clear();
        m_redo.clear();
        updateScrollBars();
        m_indicator.clear();
        m_completion.clear();
        m_tip.clear();
        InvalidateRect(m_window, nullptr, FALSE);
        return TRUE;
    }
    case WM_GETTEXTLENGTH:
    case MXE_GETLENGTH:
        return LRESULT(text().size());
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        // The size counts the terminating zero, so a buffer of 10 gets at most 9 bytes.
        const size_t n = std::min(size_t(wParam) - 1, text().size());
        std::memcpy(buffer, text().data(), n);
        buffer[n] = 0;
        return LRESULT(n);
    }
    case MXE_GETTEXT: {
        // wParam: the buffer's size with its terminating zero.
        auto* buffer = reinterpret_cast<char*>(lParam);
        // Without a buffer the call asks for the length, which leaves out the terminating zero.
        if (!buffer)
            return LRESULT(text().size());
        if (wParam == 0)
            return 0;
        const size_t n = std::min(size_t(wParam) - 1, text().size());
        std::memcpy(buffer, text().data(), n);
        buffer[n] = 0;
        return LRESULT(n);
    }
    case MXE_GETTEXTRANGE: {
        auto* range = reinterpret_cast<MxTextRange*>(lParam);
        if (!range || !range->text)
            return 0;
        // A negative start means 0 and a negative end the text's end. The caller's buffer must
        // hold one byte more than the range: 2 to 5 writes three bytes and a zero.
        const size_t from = std::min<size_t>(size_t(std::max(0L, range->cpMin)), text().size());
        const size_t to = range->cpMax < 0 ? text().size() : std::min<size_t>(size_t(range->cpMax), text().size());
        const size_t n = to > from ? to - from : 0;
        std::memcpy(range->text, text().data() + from, n);
        range->text[n] = 0;
        return LRESULT(n);
    }
    case MXE_GETSTYLEAT:
        return size_t(wParam) < text().size() ? m_lexer.Styles()[size_t(wParam)] : 0;
    case MXE_GETCURRENTPOS:
        return LRESULT(m_caret);
    case MXE_GOTOPOS:
        setCaret(size_t(wParam), false);
        return 0;
    case MXE_SETSEL:
        // The first value becomes the anchor and the second the caret; a negative second value
        // selects to the end of the text.
        m_anchor = clampToBoundary(size_t(wParam));
        setCaret(LONG_PTR(lParam) < 0 ? text().size() : size_t(lParam), true);
        return 0;
    case MXE_GETSELECTIONSTART:
        return LRESULT(selectionStart());
    case MXE_GETSELECTIONEND:
        return LRESULT(selectionEnd());
    case MXE_REPLACESEL:
        if (lParam)
            replaceSelection(reinterpret_cast<const char*>(lParam));
        return 0;
    case MXE_SELECTALL:
        selectAll();
        return 0;
    case WM_COPY:
    case MXE_COPY:
        copy();
        return 0;
    case WM_CUT:
    case MXE_CUT:
        cut();
        return 0;
    case WM_PASTE:
    case MXE_PASTE:
        paste();
        return 0;
    case WM_CLEAR:
    case MXE_CLEAR:
        if (!m_readOnly)
            replaceSelection("");
        return 0;
    case WM_UNDO:
    case EM_UNDO:
    case MXE_UNDO:
        undo();
        // Tells only whether the editor can be changed, not whether there was something to undo.
        return !m_readOnly;
    case MXE_REDO:
        redo();
        return 0;
    case MXE_CANUNDO:
        return !m_readOnly && !m_undo.empty();
    case MXE_CANREDO:
        return !m_readOnly && !m_redo.empty();
    case MXE_EMPTYUNDOBUFFER:
        m_undo.clear();
        m_redo.clear();
        return 0;
    case MXE_GETFIRSTVISIBLELINE:
        return m_firstLine;
    case MXE_LINESCROLL:
        // Sideways the unit is a step of at least 8 pixels, the same as a click on the scroll
        // bar's arrow.
        scrollTo(m_firstLine + int(LONG_PTR(lParam)), m_scrollX + int(LONG_PTR(wParam)) * std::max(8, lineHeight()));
        return 0;
    case MXE_GETXOFFSET:
        return m_scrollX;
    case MXE_SETXOFFSET:
        scrollTo(m_firstLine, int(wParam));
        return 0;
    case MXE_SETREADONLY:
        m_readOnly = wParam != 0;
        return 0;
    case MXE_GETLINECOUNT:
        return m_lexer.LineCount();
    case MXE_STYLESETFORE:
    case MXE_STYLESETBACK:
        // wParam is unsigned, so this one test also keeps out negative numbers.
        if (wParam < kStyleCount) {
            (message == MXE_STYLESETFORE ? m_styles[wParam].fore : m_styles[wParam].back) = COLORREF(lParam);
            InvalidateRect(m_window, nullptr, FALSE);
        }
        return 0;
    case MXE_STYLESETSIZE:
    case MXE_STYLESETFONT:
        // One font serves every style: the editor's text is one face and size.
        if (message == MXE_STYLESETSIZE && lParam > 0)
            m_points = int(lParam);
        else if (message == MXE_STYLESETFONT && lParam)
            m_face = reinterpret_cast<const char*>(lParam);
        // The next call of font() makes the new font and measures its line height.
        if (m_font) {
            DeleteObject(m_font);
            m_font = nullptr;
        }
        InvalidateRect(m_window, nullptr, FALSE);
        return 0;
    case MXE_TEXTWIDTH: {
        const char* value = reinterpret_cast<const char*>(lParam);
        if (!value)
            return 0;
        HDC dc = GetDC(m_window);
        HGDIOBJ old = SelectObject(dc, font());
        const int width = textWidth(dc, value, std::strlen(value));
        SelectObject(dc, old);
        ReleaseDC(m_window, dc);
        return width;
    }
    case MXE_TEXTHEIGHT:
        return lineHeight();
    case MXE_SETMARGINWIDTHN:
        if (wParam == 0) {
            m_margin = std::max(0, int(lParam));
            InvalidateRect(m_window, nullptr, FALSE);
        }
        return 0;
    case MXE_GETMARGINWIDTHN:
        return wParam == 0 ? m_margin : 0;
    case MXE_SETLEXER:
        m_lexerNumber = int(wParam);
        return 0;
    case MXE_GETLEXER:
        return m_lexerNumber;
    case MXE_SETKEYWORDS:
        m_lexer.SetKeywords(int(wParam), lParam ? reinterpret_cast<const char*>(lParam) : "");
        // New lists can turn any name into a function or an indicator or back, so the whole text
        // is styled again.
        m_lexer.RestyleAll();
        InvalidateRect(m_window, nullptr, FALSE);
        return 0;
    case MXE_SETLEXERFLAG:
        m_lexerFlag = int(lParam);
        return 0;
    case MXE_SETLEXERVALUE:
        m_lexerValue = int(lParam);
        return 0;
    case MXE_SETMOUSEDWELLTIME:
        m_dwellTime = int(wParam);
        return 0;
    case MXE_WORDSTARTPOSITION:
        return LRESULT(wordStart(size_t(wParam)));
    case MXE_WORDENDPOSITION:
        return LRESULT(wordEnd(size_t(wParam)));
    case MXE_AUTOCSHOW: {
        m_completion.clear();
        const char* list = reinterpret_cast<const char*>(lParam);
        std::string all = list ? list : "";
        size_t start = 0;
        while (start < all.size()) {
            size_t end = all.find(' ', start);
            if (end == std::string::npos)
                end = all.size();
            if (end > start)
                m_completion.push_back(all.substr(start, end - start));
            start = end + 1;
        }
        m_completionSelected = 0;
        // wParam tells how many bytes of the word are already typed: with the caret at 12 and 3
        // typed, the word starts at 9.
        m_completionStart = m_caret >= size_t(wParam) ? m_caret - size_t(wParam) : 0;
        InvalidateRect(m_window, nullptr, FALSE);
        return 0;
    }
    case MXE_AUTOCCANCEL:
        m_completion.clear();
        InvalidateRect(m_window, nullptr, FALSE);
        return 0;
    case MXE_AUTOCACTIVE:
        return !m_completion.empty();
    case MXE_CALLTIPSHOW:
        m_tip = lParam ? reinterpret_cast<const char*>(lParam) : "";
        // Held within the text, since painting asks for the point of this offset.
        m_tipPosition = std::min(size_t(wParam), text().size());
        InvalidateRect(m_window, nullptr, FALSE);
        return 0;
    case MXE_CALLTIPCANCEL:
        if (!m_tip.empty()) {
            m_tip.clear();
            InvalidateRect(m_window, nullptr, FALSE);
        }
        return 0;
    case MXE_CALLTIPACTIVE:
        return !m_tip.empty();
    case MXE_CALLTIPSETBACK:
        m_tipBack = COLORREF(wParam);
        return 0;
    case MXE_CALLTIPSETFORE:
        m_tipFore = COLORREF(wParam);
        return 0;
    case MXE_SETINDICATORCURRENT:
        m_currentIndicator = int(wParam);
        return 0;
    case MXE_INDICATORFILLRANGE: {
        const size_t from = std::min(size_t(wParam), text().size());
        // lParam is a length, not an end; the range is cut at the text's end and an empty one is
        // not stored.
        const size_t to = std::min(from + size_t(lParam), text().size());
        if (to > from)
            m_indicator.push_back({from, to});
        InvalidateRect(m_window, nullptr, FALSE);
        return 0;
    }
    case MXE_INDICATORCLEARRANGE:
        m_indicator.clear();
        InvalidateRect(m_window, nullptr, FALSE);
        return 0;
    default:
        return DefWindowProc(m_window, message, wParam, lParam);
    }
}

LRESULT CALLBACK editorProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* editor = reinterpret_cast<Editor*>(GetWindowLongPtr(window, 0));
    // The editor is made with the first creation message. Messages that come before it find no
    // editor and get the default handling.
    if (message == WM_NCCREATE && !editor) {
        editor = new Editor(window);
        SetWindowLongPtr(window, 0, LONG_PTR(editor));
    }
    if (!editor)
        return DefWindowProc(window, message, wParam, lParam);
    ++editor->depth;
    const LRESULT result = editor->handle(message, wParam, lParam);
    --editor->depth;
    // The last message of a window. Clearing the pointer sends anything later to the default
    // handling, while calls still running keep their own copy of it.
    if (message == WM_NCDESTROY) {
        // A parent that destroys the editor inside a notification: freed once the handler ends.
        editor->destroyed = true;
        SetWindowLongPtr(window, 0, 0);
    }
    // If the parent destroys the window inside a notification, the destroying call ends with depth
    // 1 and deletes nothing; the outer handler finishes with a live editor, and its procedure call
    // then frees it.
    if (editor->destroyed && editor->depth == 0)
        delete editor;
    return result;
}

} // namespace

// Registers the window class on the first call and gives the remembered result on later ones, so a
// failure is not tried again. call_once makes this hold for calls from several threads too.
bool RegisterFormulaEditorClass()
{
    static bool registered = false;
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASS description{};
        // Without this style the window would get no double-click messages, and selecting a word
        // that way would not work.
        description.style = CS_DBLCLKS;
        description.lpfnWndProc = editorProcedure;
        // Room for the Editor pointer, which editorProcedure keeps at offset 0.
        description.cbWndExtra = sizeof(void*);
        description.hCursor = LoadCursor(nullptr, IDC_IBEAM);
        description.lpszClassName = kFormulaEditorClass;
        registered = RegisterClass(&description) != 0;
    });
    return registered;
}

} // namespace formula
