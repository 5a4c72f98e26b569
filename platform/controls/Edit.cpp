// "Edit": single- and multi-line text in GBK with selection, caret, undo, the clipboard, a
// byte limit, password, upper/lower case and digits-only styles. Every position is a byte
// offset on a character boundary: a lead byte typed alone waits for its trail byte, and caret
// moves, deletions, selections and limits step over whole characters.
#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "ControlBase.h"

namespace platform::controls {
// Asked first for each key press in WM_KEYDOWN; a true answer ends the handling there, so neither
// the combo box nor the text sees that key.
bool upDownArrowFromBuddy(HWND buddy, int key);
namespace {

// Counted in bytes, not characters: 30000 bytes hold 15000 two-byte characters. It applies until
// EM_LIMITTEXT sets another value.
constexpr size_t kDefaultLimit = 30000;

// Messages enter through handle(). Typing, pasting and deleting all end in replaceSelection(),
// which applies the limit, saves the undo state and calls changed() to mirror the text, redraw,
// place the caret and notify the parent. WM_SETTEXT and undo() write m_text directly, so a new
// rule for edited text may have to be added there too.
class Edit : public Control {
public:
    using Control::Control;

    // Read from the window's live style at each call. During WM_NCCREATE the static overload is
    // used instead, with the style from the creation data.
    bool multiLine() const { return style() & ES_MULTILINE; }
    bool readOnly() const { return style() & ES_READONLY; }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_NCCREATE: {
            auto* create = reinterpret_cast<CREATESTRUCT*>(lParam);
            if (create->style & ES_PASSWORD)
                m_password = '*';
            // The name may be a resource number stored in the pointer itself, and reading that as
            // a string would fault.
            if (create->lpszName && !IS_INTRESOURCE(create->lpszName))
                m_text = create->lpszName;
            // A single-line control keeps only what precedes the first line break: "ab\r\ncd"
            // becomes "ab".
            if (!multiLine(create->style))
                m_text = firstLine(m_text);
            DefWindowProc(m_window, message, wParam, lParam);
            return TRUE;
        }
        case WM_GETDLGCODE: {
            LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
            if (multiLine())
                code |= DLGC_WANTALLKEYS;
            // lParam is null when the dialog asks in general and points to a message when it asks
            // about one key; only then can single keys be handed back.
            if (lParam) {
                auto* msg = reinterpret_cast<MSG*>(lParam);
                // Without ES_WANTRETURN, Return is left to the dialog, which can then press its
                // default button instead of a line break being typed.
                if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && multiLine() &&
                    !(style() & ES_WANTRETURN))
                    code &= ~DLGC_WANTALLKEYS;
                // Escape and Tab stay with the dialog even in a multi-line control, so that
                // closing it and moving between controls keep working.
                if (msg->message == WM_KEYDOWN &&
                    (msg->wParam == VK_ESCAPE || msg->wParam == VK_TAB))
                    code &= ~DLGC_WANTALLKEYS;
            }
            return code;
        }
        case WM_SETTEXT: {
            // A null pointer counts as empty text.
            std::string text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            if (!multiLine())
                text = firstLine(text);
            // m_limit is not applied here, so the text may be longer than the limit;
            // replaceSelection() allows for that when it works out the room left.
            m_text = text;
            m_selStart = m_selEnd = 0;
            m_scroll = 0;
            m_undo.reset();
            m_modified = false;
            // The window's stored text is kept equal to m_text, because the system reads that copy
            // when another process asks for the window text.
            DefWindowProc(m_window, WM_SETTEXT, 0, LPARAM(m_text.c_str()));
            redraw();
            updateCaret();
            // EN_CHANGE goes out only if the EN_UPDATE call answers true, the same rule as in
            // changed().
            notifyCommand(EN_UPDATE) && notifyCommand(EN_CHANGE);
            return TRUE;
        }
        case WM_GETTEXT:
            return copyText(m_text, reinterpret_cast<char*>(lParam), int(wParam));
        case WM_GETTEXTLENGTH:
            return LRESULT(m_text.size());
        // The two ends are reported in ascending order, so the caller can't tell which one holds
        // the caret. The pointers receive full 32-bit offsets, while the packed return value holds
        // only 16 bits of each.
        case EM_GETSEL:
            if (wParam)
                *reinterpret_cast<DWORD*>(wParam) = DWORD(std::min(m_selStart, m_selEnd));
            if (lParam)
                *reinterpret_cast<DWORD*>(lParam) = DWORD(std::max(m_selStart, m_selEnd));
            return MAKELRESULT(WORD(std::min(m_selStart, m_selEnd)),
                               WORD(std::max(m_selStart, m_selEnd)));
        case EM_SETSEL: {
            long start = long(intptr_t(wParam)), end = long(lParam);
            // A negative start drops the selection at the caret. A negative end means the end of
            // the text, so (0, -1) selects everything.
            if (start < 0) {
                m_selStart = m_selEnd = caret();
            } else {
                size_t s = size_t(start), e = end < 0 ? m_text.size() : size_t(end);
                // Offsets are first clamped to the text, then moved back off a trail byte: in a
                // 5-byte text of single-byte characters (2, 99) selects bytes 2 to 5. A start
                // above the end is kept as given, which leaves the caret at the lower end.
                m_selStart = boundaryAtOrBefore(m_text, std::min(s, m_text.size()));
                m_selEnd = boundaryAtOrBefore(m_text, std::min(e, m_text.size()));
            }
            redraw();
            updateCaret();
            return 0;
        }
        case EM_REPLACESEL:
            // Read-only is not tested here: it stops the user's edits, while a program can still
            // change the text with this message. wParam decides whether the change can be undone.
            replaceSelection(lParam ? reinterpret_cast<const char*>(lParam) : "", wParam != 0);
            return 0;
        case EM_LIMITTEXT:
            // Zero selects the very large limit. Lowering the limit never cuts text already
            // present; it only leaves no room for more.
            m_limit = wParam ? size_t(wParam) : 0x7FFFFFFE;
            return 0;
        case EM_GETLIMITTEXT:
            return LRESULT(m_limit);
        case EM_SETREADONLY: {
            DWORD s = style();
            SetWindowLongPtr(m_window, GWL_STYLE,
                             LONG_PTR(wParam ? s | ES_READONLY : s & ~ES_READONLY));
            redraw();
            return TRUE;
        }
        // Zero shows the text plainly again and also re-enables cut and copy, which test this same
        // character.
        case EM_SETPASSWORDCHAR:
            m_password = char(wParam);
            redraw();
            return 0;
        case EM_GETPASSWORDCHAR:
            // Through BYTE, since a plain char above 0x7F may be negative and would be
            // sign-extended in the result.
            return LRESULT(BYTE(m_password));
        case EM_CANUNDO:
            return m_undo.has_value();
        case EM_UNDO:
        case WM_UNDO:
            return undo();
        case EM_EMPTYUNDOBUFFER:
            m_undo.reset();
            return 0;
        case EM_GETMODIFY:
            return m_modified;
        case EM_SETMODIFY:
            m_modified = wParam != 0;
            return 0;
        case EM_GETLINECOUNT:
            return LRESULT(lineStarts().size());
        // A negative line number stands for the caret's line; a number past the last line answers
        // -1.
        case EM_LINEINDEX: {
            auto starts = lineStarts();
            int line = int(intptr_t(wParam));
            if (line < 0)
                line = lineOf(caret());
            if (line >= int(starts.size()))
                return -1;
            return LRESULT(starts[size_t(line)]);
        }
        case EM_LINEFROMCHAR: {
            intptr_t index = intptr_t(wParam);
            return lineOf(index < 0 ? caret() : std::min(size_t(index), m_text.size()));
        }
        // wParam is a byte offset, not a line number: the answer is the length in bytes, without
        // the line break, of the line holding that offset.
        case EM_LINELENGTH: {
            intptr_t index = intptr_t(wParam);
            int line = lineOf(index < 0 ? caret() : std::min(size_t(index), m_text.size()));
            return LRESULT(lineText(line).size());
        }
        case EM_GETLINE: {
            auto* buffer = reinterpret_cast<char*>(lParam);
            if (!buffer)
                return 0;
            // The caller passes the buffer's size in its first two bytes, so it must be read
            // before the text is copied over it.
            WORD capacity = *reinterpret_cast<WORD*>(buffer);
            int line = int(wParam);
            if (line < 0 || line >= int(lineStarts().size()))
                return 0;
            std::string text = lineText(line);
            // A character that would not fit whole is left out: with room for 3 bytes and two
            // 2-byte characters, 2 bytes are copied.
            size_t length = cutAtBoundary(text, capacity);
            std::copy(text.begin(), text.begin() + long(length), buffer);
            return LRESULT(length); // not zero ended, as the window system does
        }
        case EM_SETMARGINS:
            if (wParam & EC_LEFTMARGIN)
                m_leftMargin = LOWORD(lParam);
            if (wParam & EC_RIGHTMARGIN)
                m_rightMargin = HIWORD(lParam);
            redraw();
            return 0;
        case EM_GETMARGINS:
            return MAKELRESULT(WORD(m_leftMargin), WORD(m_rightMargin));
        // Positions scrolled out of view can be negative; they survive the cast to WORD if the
        // caller reads them back as signed 16-bit values.
        case EM_POSFROMCHAR: {
            POINT p = positionOf(std::min(size_t(wParam), m_text.size()));
            return MAKELRESULT(WORD(p.x), WORD(p.y));
        }
        // The byte offset goes in the low word and its line in the high word, 16 bits each.
        case EM_CHARFROMPOS: {
            size_t offset = offsetAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return MAKELRESULT(WORD(offset), WORD(lineOf(offset)));
        }
        case EM_SCROLLCARET:
            updateCaret();
            return TRUE;
        case WM_CUT:
            // A password control neither cuts nor copies, as that would put the hidden text on the
            // clipboard. Pasting and clearing stay possible.
            if (!readOnly() && !m_password) {
                copySelection();
                replaceSelection("", true);
            }
            return 0;
        case WM_COPY:
            if (!m_password)
                copySelection();
            return 0;
        case WM_PASTE: {
            std::string text;
            if (!readOnly() && platform::clipboardText(text)) {
                if (!multiLine())
                    text = firstLine(text);
                replaceSelection(text, true);
            }
            return 0;
        }
        case WM_CLEAR:
            if (!readOnly())
                replaceSelection("", true);
            return 0;
        case WM_CHAR:
            onCharacter(BYTE(wParam));
            return 0;
        case WM_IME_CHAR: {
            // A two-byte character arrives whole with its lead byte in the high half: 0xB0A1
            // becomes the bytes B0 A1. It is inserted at once, without passing through
            // m_pendingLead.
            WORD pair = WORD(wParam);
            if (pair > 0xFF) {
                char bytes[2] = {char(pair >> 8), char(pair & 0xFF)};
                insertTyped(std::string(bytes, 2));
            } else {
                onCharacter(BYTE(pair));
            }
            return 0;
        }
        case WM_KEYDOWN:
            if (upDownArrowFromBuddy(m_window, int(wParam)))
                return 0;
            // The arrow, page and F4 keys belong to the combo box's list at all times; Return and
            // Escape do so only while the list is open.
            if (inCombo() && (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_F4 ||
                              wParam == VK_PRIOR || wParam == VK_NEXT ||
                              ((wParam == VK_RETURN || wParam == VK_ESCAPE) &&
                               SendMessage(GetParent(m_window), CB_GETDROPPEDSTATE, 0, 0)))) {
                // The combo box's list keys.
                SendMessage(GetParent(m_window), WM_KEYDOWN, wParam, lParam);
                return 0;
            }
            // The backspace key deletes at once; the character it is translated into is then
            // skipped, while a backspace character of its own (posted by an on-screen
            // keyboard) deletes as the key would.
            m_backspaceKeyDown = wParam == VK_BACK;
            onKey(int(wParam));
            return 0;
        case WM_SYSKEYDOWN:
            // Alt with Up or Down reaches the combo box this way, since keys pressed with Alt
            // arrive as WM_SYSKEYDOWN.
            if (inCombo() && (wParam == VK_UP || wParam == VK_DOWN)) {
                SendMessage(GetParent(m_window), WM_SYSKEYDOWN, wParam, lParam);
                return 0;
            }
            return Control::handle(message, wParam, lParam);
        case WM_LBUTTONDOWN: {
            // Moving the focus runs the handlers of other windows, which may destroy this control;
            // hence the alive() test before any member is used again.
            if (GetFocus() != m_window)
                SetFocus(m_window);
            if (!alive())
                return 0;
            size_t offset = offsetAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            // With Shift only the caret end moves and m_selStart stays as the anchor; otherwise
            // both ends collapse at the click.
            if (GetKeyState(VK_SHIFT) & 0x8000)
                m_selEnd = offset;
            else
                m_selStart = m_selEnd = offset;
            m_dragging = true;
            // With the mouse captured, moves and the button release still arrive here when the
            // pointer leaves the window.
            SetCapture(m_window);
            redraw();
            updateCaret();
            return 0;
        }
        // Selects the whole text, not one word. The message arrives only because the class is
        // registered with CS_DBLCLKS.
        case WM_LBUTTONDBLCLK:
            m_selStart = 0;
            m_selEnd = m_text.size();
            redraw();
            updateCaret();
            return 0;
        case WM_MOUSEMOVE:
            if (m_dragging) {
                m_selEnd = offsetAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
                redraw();
                updateCaret();
            }
            return 0;
        case WM_LBUTTONUP:
            if (m_dragging) {
                m_dragging = false;
                ReleaseCapture();
            }
            return 0;
        case WM_SETFOCUS:
            // The caret is created hidden, then placed, then shown, so it doesn't flash at an old
            // position. Its height is that of the current font.
            CreateCaret(m_window, nullptr, 1, lineHeight());
            updateCaret();
            ShowCaret(m_window);
            if (!multiLine() && !(style() & ES_NOHIDESEL))
                redraw();
            notifyCommand(EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            // A lead byte still waiting is dropped, or it would join with the first byte typed
            // after the focus returns.
            m_pendingLead = 0;
            DestroyCaret();
            // The selection is drawn only with the focus or ES_NOHIDESEL, so the picture changes
            // here.
            redraw();
            notifyCommand(EN_KILLFOCUS);
            return 0;
        case WM_SIZE:
            // The old scroll offset fitted the old width; updateCaret() scrolls again from zero as
            // far as the caret needs.
            m_scroll = 0;
            updateCaret();
            return 0;
        case WM_ERASEBKGND:
            // paint() fills the whole client area itself, so a separate erase would only cause
            // flicker.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(m_window, &ps);
            paint(dc);
            EndPaint(m_window, &ps);
            return 0;
        }
        case WM_PRINTCLIENT:
            paint(HDC(wParam));
            return 0;
        case WM_SETCURSOR:
            if (LOWORD(lParam) == HTCLIENT) {
                SetCursor(LoadCursor(nullptr, IDC_IBEAM));
                return TRUE;
            }
            return Control::handle(message, wParam, lParam);
        default:
            return Control::handle(message, wParam, lParam);
        }
    }

private:
    // A full copy of the text with its selection, so restoring it needs no record of what was
    // edited. Only one such state is held.
    struct UndoState {
        std::string text;
        size_t selStart, selEnd;
    };

    static bool multiLine(DWORD s) { return s & ES_MULTILINE; }
    bool inCombo() const
    {
        HWND owner = GetParent(m_window);
        // Zero-filled, so a control without a parent, or a failed name query, compares as an empty
        // name and counts as not in a combo box.
        char name[16] = {};
        if (owner)
            GetClassName(owner, name, sizeof name);
        return std::string_view(name) == WC_COMBOBOX;
    }
    static std::string firstLine(const std::string& text)
    {
        size_t end = text.find_first_of("\r\n");
        return end == std::string::npos ? text : text.substr(0, end);
    }

    // m_selEnd is the moving end and m_selStart the anchor, so the caret may lie before or after
    // the rest of the selection.
    size_t caret() const { return m_selEnd; }
    size_t selectionLow() const { return std::min(m_selStart, m_selEnd); }
    size_t selectionHigh() const { return std::max(m_selStart, m_selEnd); }

    // Rebuilt by scanning the text at each call, so it can't go stale, though it costs time on
    // long texts. "ab\r\ncd" gives {0, 4}, and a text ending in '\n' gets a last empty line. There
    // is at least one entry, which lets callers index the result of lineOf() without a test.
    std::vector<size_t> lineStarts() const
    {
        std::vector<size_t> starts{0};
        if (!multiLine())
            return starts;
        for (size_t i = 0; i < m_text.size(); i += characterLength(m_text, i))
            if (m_text[i] == '\n')
                starts.push_back(i + 1);
        return starts;
    }
    int lineOf(size_t offset) const
    {
        auto starts = lineStarts();
        return int(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin()) - 1;
    }
    // The line's text without its line break.
    std::string lineText(int line) const
    {
        auto starts = lineStarts();
        if (line < 0 || line >= int(starts.size()))
            return {};
        size_t begin = starts[size_t(line)];
        size_t end =
            size_t(line) + 1 < starts.size() ? starts[size_t(line) + 1] - 1 : m_text.size();
        if (end > begin && m_text[end - 1] == '\r')
            --end;
        return m_text.substr(begin, end - begin);
    }

    // One mask character stands for each character rather than each byte, so a two-byte character
    // shows as a single mark.
    std::string shown(const std::string& text) const
    {
        if (!m_password)
            return text;
        size_t characters = 0;
        for (size_t i = 0; i < text.size(); i += characterLength(text, i))
            ++characters;
        return std::string(characters, m_password);
    }

    int lineHeight() const
    {
        HDC dc = GetDC(m_window);
        HGDIOBJ old = SelectObject(dc, font());
        TEXTMETRIC metrics;
        GetTextMetrics(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(m_window, dc);
        // At least 1, because offsetAt() and updateCaret() divide by it.
        return std::max<int>(1, metrics.tmHeight);
    }

    // The drawn width of the text's bytes [from, to) of one line: a rich edit measures each
    // range in its own font (its measure on the window), a plain edit in the control's.
    int rangeWidth(HDC dc, size_t from, size_t to) const
    {
        if (auto measure = EditRangeMeasure(uintptr_t(GetProp(m_window, kEditRangeMeasureProperty))))
            return measure(m_window, dc, from, to);
        return widthOf(dc, m_text.substr(from, to - from));
    }

    // Measures what is drawn, so password text is measured by its mask. The caller must already
    // have selected the font into dc.
    int widthOf(HDC dc, const std::string& text) const
    {
        std::string visible = shown(text);
        SIZE extent{};
        GetTextExtentPoint32(dc, visible.c_str(), int(visible.size()), &extent);
        return extent.cx;
    }

    RECT formatRect() const
    {
        RECT client;
        GetClientRect(m_window, &client);
        client.left += m_leftMargin + 1;
        client.right -= m_rightMargin + 1;
        if (!multiLine()) {
            // One line is centred vertically: a client height of 21 with a line of 15 leaves 6
            // spare, so the text runs from 3 to 18. A window lower than the line starts at the top
            // instead of above it.
            int height = lineHeight();
            int spare = client.bottom - client.top - height;
            client.top += std::max(0, spare / 2);
            client.bottom = client.top + height;
        } else {
            client.top += 1;
        }
        return client;
    }

    // The result is in client coordinates with scrolling already taken off, so it may lie outside
    // the window. It opens its own device contexts and can be called outside painting.
    POINT positionOf(size_t offset) const
    {
        HDC dc = GetDC(m_window);
        HGDIOBJ old = SelectObject(dc, font());
        RECT area = formatRect();
        int line = lineOf(offset);
        size_t start = lineStarts()[size_t(line)];
        int x = rangeWidth(dc, start, offset);
        SelectObject(dc, old);
        ReleaseDC(m_window, dc);
        int lineLeft = area.left;
        DWORD align = style() & (ES_CENTER | ES_RIGHT);
        if (align && !multiLine()) {
            HDC measure = GetDC(m_window);
            HGDIOBJ previous = SelectObject(measure, font());
            int full = rangeWidth(measure, 0, m_text.size());
            SelectObject(measure, previous);
            ReleaseDC(m_window, measure);
            // Alignment moves the text only while it fits. With 40 pixels to spare, right
            // alignment shifts it by 40 and centring by 20; longer text starts at the left margin
            // so that scrolling works from there.
            int room = area.right - area.left - full;
            if (room > 0)
                lineLeft += (align & ES_RIGHT) ? room : room / 2;
        }
        return POINT{lineLeft + x - m_scroll, area.top + (line - m_firstLine) * lineHeight()};
    }

    size_t offsetAt(POINT point) const
    {
        RECT area = formatRect();
        int height = lineHeight();
        auto starts = lineStarts();
        int line = multiLine() ? m_firstLine + (point.y - area.top) / height : 0;
        // Points above the first or below the last line, as when dragging outside the window, are
        // taken to the nearest existing line.
        line = std::clamp(line, 0, int(starts.size()) - 1);
        std::string text = lineText(line);
        size_t start = starts[size_t(line)];
        size_t best = 0;
        HDC dc = GetDC(m_window);
        HGDIOBJ old = SelectObject(dc, font());
        // Taken from positionOf(), so scrolling and alignment are the same for hit testing as for
        // drawing.
        int origin = positionOf(start).x;
        int previousX = origin;
        for (size_t i = 0; i <= text.size();) {
            int x = origin + rangeWidth(dc, start, start + i);
            // The first boundary at or past the point is compared with the one before it, and the
            // nearer wins. With boundaries at 18 and 26, a point at 21 gives the one at 18; a tie
            // at 22 gives the one at 26. If no boundary reaches the point, best ends at the end of
            // the line.
            if (x >= point.x) {
                best = (point.x - previousX < x - point.x && i > 0) ? previousBoundary(text, i) : i;
                break;
            }
            best = i;
            previousX = x;
            // The end of the line is a valid caret position too, but no character starts there
            // whose length could be asked for.
            if (i == text.size())
                break;
            i += characterLength(text, i);
        }
        SelectObject(dc, old);
        ReleaseDC(m_window, dc);
        return start + best;
    }

    // Scrolls so that the caret is visible, then moves the system caret. It must run after the
    // text and selection have their new values, since all positions are worked out from them.
    void updateCaret()
    {
        if (!multiLine()) {
            // Keep the caret inside the visible width.
            RECT area = formatRect();
            POINT p = positionOf(caret());
            int width = area.right - area.left;
            // Scrolls a quarter of the width further than needed, so the next few characters don't
            // scroll again: with a width of 100 and the caret 5 pixels past the right edge,
            // m_scroll grows by 30.
            if (p.x < area.left)
                m_scroll -= area.left - p.x + width / 4;
            else if (p.x > area.right - 1)
                m_scroll += p.x - (area.right - 1) + width / 4;
            m_scroll = std::max(0, m_scroll);
        } else {
            RECT client;
            GetClientRect(m_window, &client);
            int visible = std::max(1, int(client.bottom - client.top) / lineHeight());
            int line = lineOf(caret());
            if (line < m_firstLine)
                m_firstLine = line;
            else if (line >= m_firstLine + visible)
                m_firstLine = line - visible + 1;
        }
        // The caret is shared by the windows of a thread, so it is moved only while this control
        // has the focus. The position is worked out again because the scrolling above may have
        // changed it.
        if (GetFocus() == m_window) {
            POINT p = positionOf(caret());
            SetCaretPos(p.x, p.y);
        }
    }

    void remember() { m_undo = UndoState{m_text, m_selStart, m_selEnd}; }

    LRESULT undo()
    {
        if (!m_undo)
            return FALSE;
        UndoState previous = *m_undo;
        // The current state takes the place of the one being restored, so a second undo brings the
        // edit back. The old state must be copied out before this line overwrites it.
        m_undo = UndoState{m_text, m_selStart, m_selEnd};
        m_text = previous.text;
        m_selStart = previous.selStart;
        m_selEnd = previous.selEnd;
        changed();
        return TRUE;
    }

    // Called once m_text and both selection ends are final. The notifications run the parent's
    // code, so callers must test alive() before using the control afterwards.
    void changed()
    {
        m_modified = true;
        DefWindowProc(m_window, WM_SETTEXT, 0, LPARAM(m_text.c_str()));
        redraw();
        updateCaret();
        if (notifyCommand(EN_UPDATE))
            notifyCommand(EN_CHANGE);
    }

    // Replaces the selection; text beyond the byte limit is cut at a character boundary and
    // the parent gets EN_MAXTEXT. Answers whether anything was inserted or removed.
    bool replaceSelection(std::string text, bool canUndo)
    {
        // The selected bytes count as free because they are about to go: with a limit of 10, 9
        // bytes of text and 2 selected, 7 remain and the room is 3. Comparing before subtracting
        // keeps the unsigned difference from wrapping when the text already exceeds the limit.
        size_t low = selectionLow(), high = selectionHigh();
        size_t room =
            m_limit > m_text.size() - (high - low) ? m_limit - (m_text.size() - (high - low)) : 0;
        bool cut = false;
        if (text.size() > room) {
            text.resize(cutAtBoundary(text, room));
            cut = true;
        }
        // Nothing to insert and nothing selected: the undo state, the modified flag and the text
        // stay untouched, and a character refused for lack of room only sends EN_MAXTEXT.
        if (text.empty() && low == high) {
            if (cut)
                notifyCommand(EN_MAXTEXT);
            return false;
        }
        // Must come before the text changes, as it copies the current text and selection.
        if (canUndo)
            remember();
        m_text.replace(low, high - low, text);
        m_selStart = m_selEnd = low + text.size();
        changed();
        // The parent may have destroyed the control while handling the notifications from
        // changed().
        if (cut && alive())
            notifyCommand(EN_MAXTEXT);
        return true;
    }

    void copySelection()
    {
        // An empty selection leaves the clipboard's present content alone.
        if (selectionLow() == selectionHigh())
            return;
        platform::setClipboardText(m_text.substr(selectionLow(), selectionHigh() - selectionLow()));
    }

    // Takes one whole character, of one or two bytes, and applies the style rules before inserting
    // it. Control characters don't come this way.
    void insertTyped(std::string text)
    {
        if (readOnly()) {
            MessageBeep(0);
            return;
        }
        DWORD s = style();
        if (text.size() == 1) {
            // The character functions need a value from 0 to 255; a negative char would be outside
            // their range.
            unsigned char c = static_cast<unsigned char>(text[0]);
            if ((s & ES_NUMBER) && !std::isdigit(c)) {
                MessageBeep(0);
                return;
            }
            // Case is changed for single bytes only. A trail byte can have the value of a letter,
            // and changing it would produce a different character.
            if (s & ES_UPPERCASE)
                text[0] = char(std::toupper(c));
            else if (s & ES_LOWERCASE)
                text[0] = char(std::tolower(c));
        } else if (s & ES_NUMBER) {
            MessageBeep(0);
            return;
        }
        replaceSelection(text, true);
    }

    void onCharacter(unsigned char c)
    {
        // Comes before everything else, so the byte after a lead byte is taken as its trail byte
        // and not read as a character or command.
        if (m_pendingLead) {
            char bytes[2] = {char(m_pendingLead), char(c)};
            m_pendingLead = 0;
            insertTyped(std::string(bytes, 2));
            return;
        }
        if (isGbkLead(c)) {
            m_pendingLead = c;
            return;
        }
        bool control = GetKeyState(VK_CONTROL) & 0x8000;
        switch (c) {
        case 0x08:
            if (!m_backspaceKeyDown)
                onKey(VK_BACK);
            m_backspaceKeyDown = false;
            return;
        case 0x01: // Ctrl+A
            m_selStart = 0;
            m_selEnd = m_text.size();
            redraw();
            updateCaret();
            return;
        case 0x03:
            // Sent as messages rather than called directly, so the read-only and password tests in
            // handle() apply, as does a window procedure placed in front of this one.
            SendMessage(m_window, WM_COPY, 0, 0);
            return;
        case 0x16:
            SendMessage(m_window, WM_PASTE, 0, 0);
            return;
        case 0x18:
            SendMessage(m_window, WM_CUT, 0, 0);
            return;
        case 0x1A:
            SendMessage(m_window, WM_UNDO, 0, 0);
            return;
        case '\r':
            // A line break is stored as the pair "\r\n", which lineText(), Backspace and Delete
            // treat as one unit.
            if (multiLine() && !readOnly())
                replaceSelection("\r\n", true);
            return;
        case '\n':
        case '\t':
        case 0x1B:
            // A tab is text only in a multi-line control; line feed and Escape insert nothing
            // anywhere.
            if (c == '\t' && multiLine() && !readOnly())
                replaceSelection("\t", true);
            return;
        default:
            if (c < 0x20 || control)
                return;
            insertTyped(std::string(1, char(c)));
        }
    }

    // The offset must already lie on a character boundary; it is stored unchecked. Without extend
    // the anchor follows and the selection is dropped.
    void moveCaret(size_t offset, bool extend)
    {
        m_selEnd = offset;
        if (!extend)
            m_selStart = offset;
        redraw();
        updateCaret();
    }

    void onKey(int key)
    {
        bool shift = GetKeyState(VK_SHIFT) & 0x8000;
        bool control = GetKeyState(VK_CONTROL) & 0x8000;
        size_t at = caret();
        switch (key) {
        case VK_LEFT:
            // Without Shift, a selection collapses to its edge in the arrow's direction instead of
            // the caret moving one character.
            if (!shift && selectionLow() != selectionHigh())
                moveCaret(selectionLow(), false);
            else
                moveCaret(previousBoundary(m_text, at), shift);
            break;
        case VK_RIGHT:
            if (!shift && selectionLow() != selectionHigh())
                moveCaret(selectionHigh(), false);
            else if (at < m_text.size()) {
                size_t next = nextBoundary(m_text, at);
                // Steps over both bytes of a line break, so the caret doesn't stop between them.
                if (m_text.compare(at, 2, "\r\n") == 0)
                    next = at + 2;
                moveCaret(next, shift);
            }
            break;
        case VK_HOME: {
            auto starts = lineStarts();
            moveCaret(control ? 0 : starts[size_t(lineOf(at))], shift);
            break;
        }
        case VK_END: {
            int line = lineOf(at);
            // lineText() leaves out the line break, so the caret stops before it: on the first
            // line of "ab\r\ncd" that is offset 2.
            moveCaret(control ? m_text.size() : lineStarts()[size_t(line)] + lineText(line).size(),
                      shift);
            break;
        }
        case VK_UP:
        case VK_DOWN: {
            // In a single line, Up and Down act as steps to the left and right.
            if (!multiLine()) {
                if (key == VK_UP)
                    moveCaret(previousBoundary(m_text, at), shift);
                else if (at < m_text.size())
                    moveCaret(nextBoundary(m_text, at), shift);
                break;
            }
            // Keeps the horizontal position: the point is moved one line height up or down and
            // offsetAt() picks the nearest boundary there.
            POINT p = positionOf(at);
            p.y += key == VK_UP ? -lineHeight() : lineHeight();
            int line = lineOf(at) + (key == VK_UP ? -1 : 1);
            // With no line in that direction the caret and selection stay as they are; offsetAt()
            // would otherwise clamp the point back onto an existing line.
            if (line < 0 || line >= int(lineStarts().size()))
                break;
            moveCaret(offsetAt(POINT{p.x, p.y}), shift);
            break;
        }
        case VK_BACK:
            if (readOnly())
                break;
            // Without a selection, the character before the caret is selected and then removed
            // like any other. The undo state is saved after this, so undoing brings the character
            // back selected.
            if (selectionLow() == selectionHigh() && at > 0) {
                size_t from = previousBoundary(m_text, at);
                // After "ab\r\n" the caret is at 4 and the previous boundary is 3, the '\n'; the
                // '\r' at 2 is then included so the pair goes as a whole.
                if (from > 0 && m_text.compare(from - 1, 2, "\r\n") == 0)
                    --from;
                m_selStart = from;
                m_selEnd = at;
            }
            replaceSelection("", true);
            break;
        case VK_DELETE:
            if (readOnly())
                break;
            if (shift) {
                SendMessage(m_window, WM_CUT, 0, 0);
                break;
            }
            if (selectionLow() == selectionHigh() && at < m_text.size()) {
                // A line break ahead is removed as a pair, as Backspace does.
                size_t to = m_text.compare(at, 2, "\r\n") == 0 ? at + 2 : nextBoundary(m_text, at);
                m_selStart = at;
                m_selEnd = to;
            }
            replaceSelection("", true);
            break;
        case VK_INSERT:
            if (control)
                SendMessage(m_window, WM_COPY, 0, 0);
            else if (shift)
                SendMessage(m_window, WM_PASTE, 0, 0);
            break;
        default:
            break;
        }
    }

    void paint(HDC dc)
    {
        RECT client;
        GetClientRect(m_window, &client);
        HGDIOBJ oldFont = SelectObject(dc, font());
        bool enabled = IsWindowEnabled(m_window);
        // Read-only and disabled controls ask for colours with the message used for static text,
        // so the parent can give them a different background.
        HBRUSH background =
            controlColour(dc, (readOnly() || !enabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
        FillRect(dc, &client, background);
        // Read after controlColour(), as the parent may set the text and background colours in dc
        // while answering.
        COLORREF textColour = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
        COLORREF backColour = GetBkColor(dc);
        RECT area = formatRect();
        IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
        bool showSelection = GetFocus() == m_window || (style() & ES_NOHIDESEL);
        size_t low = selectionLow(), high = selectionHigh();
        auto starts = lineStarts();
        int height = lineHeight();
        for (int line = m_firstLine; line < int(starts.size()); ++line) {
            std::string text = lineText(line);
            size_t start = starts[size_t(line)];
            POINT origin = positionOf(start);
            if (origin.y > client.bottom)
                break;
            // Up to three runs: before, inside and after the selection.
            size_t cuts[4] = {0, std::clamp(low, start, start + text.size()) - start,
                              std::clamp(high, start, start + text.size()) - start, text.size()};
            // For a line starting at 4 with 2 bytes and a selection from 1 to 5, the cuts are {0,
            // 0, 1, 2}: nothing before, one byte selected, one after. A line wholly outside the
            // selection leaves the middle run empty.
            int x = origin.x;
            for (int run = 0; run < 3; ++run) {
                std::string piece = text.substr(cuts[run], cuts[run + 1] - cuts[run]);
                if (piece.empty())
                    continue;
                bool selected = run == 1 && showSelection;
                std::string visible = shown(piece);
                int width = widthOf(dc, piece);
                if (selected) {
                    RECT box{x, origin.y, x + width, origin.y + height};
                    FillRect(dc, &box, GetSysColorBrush(COLOR_HIGHLIGHT));
                    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
                } else {
                    // Set for each unselected run, since the selected run before it leaves the
                    // highlight colour in dc.
                    SetTextColor(dc, textColour);
                }
                // Transparent, so the text doesn't paint its own background over the fill or the
                // highlight box.
                SetBkMode(dc, TRANSPARENT);
                TextOut(dc, x, origin.y, visible.c_str(), int(visible.size()));
                x += width;
            }
        }
        (void)area;
        (void)backColour;
        SelectObject(dc, oldFont);
    }

    // The real bytes, even in a password control; masking happens only in shown().
    std::string m_text;
    size_t m_selStart = 0, m_selEnd = 0;
    size_t m_limit = kDefaultLimit;
    // In pixels and used by single-line controls only; multi-line ones scroll through m_firstLine.
    // The one not in use stays 0, so positionOf() can subtract both.
    int m_scroll = 0;
    int m_firstLine = 0;
    int m_leftMargin = 1, m_rightMargin = 1;
    // Zero means the text is shown as it is.
    char m_password = 0;
    // Zero means no lead byte is waiting.
    unsigned char m_pendingLead = 0;
    bool m_backspaceKeyDown = false; // its WM_CHAR 8 is still to come
    bool m_modified = false;
    bool m_dragging = false;
    // Empty until the first undoable edit, and again after WM_SETTEXT or EM_EMPTYUNDOBUFFER.
    std::optional<UndoState> m_undo;
};

} // namespace

void registerEditClass()
{
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK; without it a second click would arrive as another
    // WM_LBUTTONDOWN and not select the text.
    registerControlClass(WC_EDIT, controlProcedure<Edit>, CS_DBLCLKS,
                         LoadCursor(nullptr, IDC_IBEAM), -1);
}

} // namespace platform::controls
