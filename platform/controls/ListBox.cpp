// "ListBox" (and the combo box's drop list "ComboLBox"): strings or owner data, sorted or not,
// single, multiple and extended selection, fixed or variable owner-drawn items, the caret item,
// scrolling with the window's vertical bar, keys and the mouse. Every index is checked.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ControlBase.h"
#include "ListBoxState.h"

namespace platform::controls {
namespace {

// Holds the items in one vector and treats window messages as operations on it. List messages
// query or change items directly, while mouse and keys are turned into an index that choose()
// selects and reports. The index of the top item is the scroll position: itemRect(), indexAt() and
// visibleCount() all add up heights from there, so drawing and hit testing agree. A change of
// items, heights or top is followed by updateScroll(). Notifications run the owner's code, which
// can destroy this window, so the button handler asks alive() before it goes on.
class ListBox : public Control {
public:
    explicit ListBox(HWND window) : Control(window) {}

    bool ownerDraw() const { return style() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE); }
    // Without strings an item is just the owner's value: text stays empty, and adding, finding and
    // comparing work on data.
    bool hasStrings() const { return !ownerDraw() || (style() & LBS_HASSTRINGS); }
    bool multiple() const { return style() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL); }
    // One class serves both window classes, so the window's class name tells them apart.
    bool isDropList() const
    {
        char name[16] = {};
        GetClassName(m_window, name, sizeof name);
        return std::strcmp(name, WC_COMBOLBOX) == 0;
    }
    // The drop list reports to its combo box (given at creation), others to their parent.
    HWND notifyTarget() const { return m_combo && IsWindow(m_combo) ? m_combo : parent(); }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_NCCREATE:
            // Must be known before WM_CREATE, where measure() may already send a message to
            // notifyTarget(). In an ordinary list box the creation parameter is not looked at.
            if (isDropList())
                m_combo = HWND(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams);
            DefWindowProc(m_window, message, wParam, lParam);
            return TRUE;
        case WM_CREATE:
            m_itemHeight = defaultHeight();
            // Fixed owner-drawn lists are measured once, for all items; variable ones are measured
            // item by item on insertion.
            if (ownerDraw() && !(style() & LBS_OWNERDRAWVARIABLE))
                m_itemHeight = measure(0, 0);
            updateScroll();
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case LB_ADDSTRING:
        case LB_INSERTSTRING: {
            Entry entry;
            if (hasStrings())
                entry.text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            else
                entry.data = ULONG_PTR(lParam);
            size_t at;
            if (message == LB_ADDSTRING) {
                // Only LB_ADDSTRING sorts. LB_INSERTSTRING puts the item where it is told, even
                // with LBS_SORT.
                at = (style() & LBS_SORT) ? sortedPlace(entry) : m_items.size();
            } else {
                // With 3 items, 0 to 3 and -1 are accepted, 3 and -1 both meaning the end; 4 gives
                // LB_ERR.
                intptr_t index = intptr_t(wParam);
                if (index == -1)
                    at = m_items.size();
                else if (index < 0 || size_t(index) > m_items.size())
                    return LB_ERR;
                else
                    at = size_t(index);
            }
            m_items.insert(m_items.begin() + long(at), entry);
            // Caret and anchor follow their items: inserting at 2 while the caret is on 2 moves it
            // to 3.
            if (m_caret >= int(at) && m_caret >= 0)
                ++m_caret;
            if (m_anchor >= int(at) && m_anchor >= 0)
                ++m_anchor;
            // Measured only once the item is in the list, so the index sent to the owner already
            // exists.
            if (style() & LBS_OWNERDRAWVARIABLE)
                m_items[at].height = measure(int(at), entry.data);
            updateScroll();
            redraw();
            return LRESULT(at);
        }
        case LB_DELETESTRING: {
            if (!valid(wParam))
                return LB_ERR;
            size_t at = size_t(wParam);
            // Has to precede the erase, because deleteItem() reads the item's data by index for
            // the owner.
            deleteItem(at);
            m_items.erase(m_items.begin() + long(at));
            // Deleting the caret item leaves no caret, so LB_GETCURSEL then gives LB_ERR; no
            // neighbour is selected in its place.
            if (m_caret == int(at))
                m_caret = -1;
            else if (m_caret > int(at))
                --m_caret;
            if (m_anchor >= int(at))
                m_anchor = std::max(-1, m_anchor - 1);
            // Keeps the top inside the shortened list, and at 0 when it has become empty.
            m_top = std::min(m_top, std::max(0, int(m_items.size()) - 1));
            updateScroll();
            redraw();
            return LRESULT(m_items.size());
        }
        case LB_RESETCONTENT:
            // The owner hears about each item while all of them are still stored; only then is the
            // vector cleared.
            for (size_t i = 0; i < m_items.size(); ++i)
                deleteItem(i);
            m_items.clear();
            m_caret = m_anchor = -1;
            m_top = 0;
            updateScroll();
            redraw();
            return 0;
        case LB_GETCOUNT:
            return LRESULT(m_items.size());
        case LB_GETTEXTLEN:
            if (!valid(wParam))
                return LB_ERR;
            return hasStrings() ? LRESULT(m_items[wParam].text.size()) : LRESULT(sizeof(ULONG_PTR));
        case LB_GETTEXT: {
            if (!valid(wParam) || !lParam)
                return LB_ERR;
            // Without strings the caller receives the raw item value, matching the size reported
            // by LB_GETTEXTLEN.
            if (!hasStrings()) {
                std::memcpy(reinterpret_cast<void*>(lParam), &m_items[wParam].data,
                            sizeof(ULONG_PTR));
                return sizeof(ULONG_PTR);
            }
            // The caller's buffer has room for the length the control reported.
            const std::string& text = m_items[wParam].text;
            std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
            return LRESULT(text.size());
        }
        case LB_GETITEMDATA:
            return valid(wParam) ? LRESULT(m_items[wParam].data) : LB_ERR;
        case LB_SETITEMDATA:
            if (!valid(wParam))
                return LB_ERR;
            m_items[wParam].data = ULONG_PTR(lParam);
            return LB_OKAY;
        case LB_GETCURSEL:
            // With multiple selection this is the caret item, selected or not; with single
            // selection the caret counts only if its item is selected.
            if (multiple())
                return m_caret >= 0 ? m_caret : LB_ERR;
            return m_caret >= 0 && m_items[size_t(m_caret)].selected ? m_caret : LB_ERR;
        case LB_SETCURSEL: {
            if (multiple())
                return LB_ERR;
            intptr_t index = intptr_t(wParam);
            // Runs before the index is checked, so -1 or any index out of range removes the
            // selection. The result is LB_ERR in that case, even for a deliberate -1.
            clearSelection();
            if (index < 0 || size_t(index) >= m_items.size()) {
                m_caret = -1;
                redraw();
                return index == -1 ? LB_ERR : LB_ERR;
            }
            m_items[size_t(index)].selected = true;
            // Selects without a notification; LBN_SELCHANGE is sent only from choose().
            m_caret = int(index);
            ensureVisible(m_caret);
            redraw();
            return index;
        }
        case LB_GETSEL:
            return valid(wParam) ? LRESULT(m_items[wParam].selected) : LB_ERR;
        case LB_SETSEL: {
            if (!multiple())
                return LB_ERR;
            // Here the index is in lParam and the new state in wParam. Index -1 applies the state
            // to all items and leaves the caret alone.
            intptr_t index = intptr_t(lParam);
            if (index == -1) {
                for (Entry& e : m_items)
                    e.selected = wParam != 0;
            } else if (index < 0 || size_t(index) >= m_items.size()) {
                return LB_ERR;
            } else {
                m_items[size_t(index)].selected = wParam != 0;
                m_caret = int(index);
            }
            redraw();
            return LB_OKAY;
        }
        case LB_GETSELCOUNT: {
            if (!multiple())
                return LB_ERR;
            return std::count_if(m_items.begin(), m_items.end(),
                                 [](const Entry& e) { return e.selected; });
        }
        case LB_GETSELITEMS: {
            if (!multiple())
                return LB_ERR;
            auto* out = reinterpret_cast<int*>(lParam);
            int capacity = int(wParam), written = 0;
            // Stops at the caller's capacity and returns the number written, which is 0 for a null
            // buffer.
            for (size_t i = 0; i < m_items.size() && written < capacity && out; ++i)
                if (m_items[i].selected)
                    out[written++] = int(i);
            return written;
        }
        case LB_FINDSTRING:
        case LB_FINDSTRINGEXACT:
        case LB_SELECTSTRING: {
            int found = find(intptr_t(wParam), lParam, message == LB_FINDSTRINGEXACT);
            // Goes through LB_SETCURSEL so that the old selection is cleared and the found item is
            // scrolled into view. With multiple selection the index is only returned.
            if (message == LB_SELECTSTRING && found != LB_ERR && !multiple())
                SendMessage(m_window, LB_SETCURSEL, WPARAM(found), 0);
            return found;
        }
        case LB_GETTOPINDEX:
            return m_top;
        case LB_SETTOPINDEX:
            if (!valid(wParam))
                return LB_ERR;
            // Taken as given, without the limit scrollTo() applies, so even the last item can be
            // put at the top.
            m_top = int(wParam);
            updateScroll();
            redraw();
            return LB_OKAY;
        case LB_GETITEMRECT: {
            // Index 0 is allowed on an empty list and yields the rectangle a first item would
            // have.
            if (!lParam || (!valid(wParam) && !(wParam == 0 && m_items.empty())))
                return LB_ERR;
            *reinterpret_cast<RECT*>(lParam) = itemRect(int(wParam));
            return LB_OKAY;
        }
        case LB_SETITEMHEIGHT: {
            int height = LOWORD(lParam);
            // Heights from 1 to 255 are accepted. Zero must stay out, since hit testing and page
            // size count on rows that take up space.
            if (height <= 0 || height > 255)
                return LB_ERR;
            if (style() & LBS_OWNERDRAWVARIABLE) {
                if (!valid(wParam))
                    return LB_ERR;
                m_items[wParam].height = height;
            } else {
                m_itemHeight = height;
            }
            updateScroll();
            redraw();
            return LB_OKAY;
        }
        case LB_GETITEMHEIGHT:
            if (style() & LBS_OWNERDRAWVARIABLE)
                return valid(wParam) ? m_items[wParam].height : LB_ERR;
            return m_itemHeight;
        case LB_SETCARETINDEX:
            if (!valid(wParam))
                return LB_ERR;
            m_caret = int(wParam);
            ensureVisible(m_caret);
            redraw();
            return LB_OKAY;
        case LB_GETCARETINDEX:
            return m_caret;
        case LB_ITEMFROMPOINT: {
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            bool outside = false;
            int index = indexAt(p, outside);
            // The low word is the nearest index found, 0 for an empty list; the high word is 1
            // when the point is not on an item.
            return MAKELRESULT(WORD(std::max(index, 0)), outside ? 1 : 0);
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            if (m_combo) {
                RECT client;
                GetClientRect(m_window, &client);
                POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                if (!PtInRect(&client, p)) {
                    // A click outside the open list closes it without a choice.
                    SendMessage(notifyTarget(), CB_SHOWDROPDOWN, FALSE, 0);
                    return 0;
                }
            }
            if (!isDropList() && GetFocus() != m_window)
                SetFocus(m_window);
            // SetFocus sends WM_SETFOCUS, which with LBS_NOTIFY reaches the parent, and the parent
            // may destroy this window.
            if (!alive())
                return 0;
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            bool outside = false;
            int index = indexAt(p, outside);
            // indexAt() returns the last item for a point below the list, so outside must be
            // tested as well, or a click in the empty space would select it.
            if (outside || index < 0)
                return 0;
            choose(index, wParam & MK_CONTROL, wParam & MK_SHIFT, true);
            if (!alive())
                return 0;
            // A double click is reported and starts no drag; other presses in an ordinary list
            // capture the mouse, so that dragging can move the selection.
            if (message == WM_LBUTTONDBLCLK && (style() & LBS_NOTIFY))
                notify(LBN_DBLCLK);
            else if (!isDropList())
                m_tracking = true, SetCapture(m_window);
            return 0;
        }
        case WM_MOUSEMOVE:
            // A drop list follows the pointer with no button held, an ordinary list only during a
            // drag. Comparing with the caret keeps movement within one row from notifying again.
            if (m_tracking || m_combo) {
                POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                bool outside = false;
                int index = indexAt(p, outside);
                if (!outside && index >= 0 && index != m_caret && !multiple())
                    choose(index, false, false, true);
            }
            return 0;
        case WM_LBUTTONUP:
            if (m_tracking) {
                // Cleared before the capture goes, so messages caused by the release already find
                // the drag ended.
                m_tracking = false;
                ReleaseCapture();
            }
            if (m_combo) {
                RECT client;
                GetClientRect(m_window, &client);
                POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                // Releasing inside the open list accepts the current choice; releasing elsewhere
                // leaves it open.
                if (PtInRect(&client, p))
                    SendMessage(notifyTarget(), kComboAccept, 0, 0);
            }
            return 0;
        case WM_KEYDOWN:
            onKey(int(wParam));
            return 0;
        case WM_CHAR:
            onCharacter(BYTE(wParam));
            return 0;
        case WM_VSCROLL:
            onScroll(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_MOUSEWHEEL: {
            // A positive delta scrolls towards the start, hence the minus sign. Each full notch
            // moves 3 items: a delta of -240 gives 6.
            int lines = -GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3;
            scrollTo(m_top + lines);
            return 0;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // The focus rectangle is drawn only while the window has the focus, so both changes
            // need a repaint.
            redraw();
            if (style() & LBS_NOTIFY)
                notify(message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
            return 0;
        case WM_SIZE:
            updateScroll();
            return 0;
        case WM_SETFONT:
            m_font = HFONT(wParam);
            // Owner-drawn lists keep the height their owner gave; for others the row height
            // follows the new font.
            if (!ownerDraw())
                m_itemHeight = defaultHeight();
            updateScroll();
            if (LOWORD(lParam))
                redraw();
            return 0;
        case WM_ERASEBKGND:
            // paint() fills the invalid area itself, so there is nothing to erase.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(m_window, &ps);
            paint(dc, ps.rcPaint);
            EndPaint(m_window, &ps);
            return 0;
        }
        case WM_PRINTCLIENT: {
            RECT client;
            GetClientRect(m_window, &client);
            // Paints the whole client area into the caller's DC, not just an invalid part.
            paint(HDC(wParam), client);
            return 0;
        }
        case WM_NCDESTROY:
            // The owner gets its last chance here to release item data, while the items still
            // exist.
            for (size_t i = 0; i < m_items.size(); ++i)
                deleteItem(i);
            m_items.clear();
            return Control::handle(message, wParam, lParam);
        default:
            return Control::handle(message, wParam, lParam);
        }
    }

private:
    // height is read only with LBS_OWNERDRAWVARIABLE; otherwise m_itemHeight holds for all rows.
    struct Entry {
        std::string text;
        ULONG_PTR data = 0;
        bool selected = false;
        int height = 16;
    };

    // The signed test turns away an index of -1, which as a WPARAM would be a huge positive
    // number.
    bool valid(WPARAM index) const
    {
        return intptr_t(index) >= 0 && size_t(index) < m_items.size();
    }

    // Sends WM_COMMAND synchronously, so the receiver's code has run when this returns, and the
    // window may be gone by then.
    void notify(WORD code)
    {
        HWND target = notifyTarget();
        if (target)
            SendMessage(target, WM_COMMAND, MAKEWPARAM(WORD(id()), code), LPARAM(m_window));
    }

    int defaultHeight() const
    {
        HDC dc = GetDC(m_window);
        HGDIOBJ old = SelectObject(dc, font());
        TEXTMETRIC metrics;
        GetTextMetrics(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(m_window, dc);
        // Two pixels more than the font needs, so a 14-pixel font gives rows of 16; at least 1, so
        // that a row has some height even if the font reports none.
        return std::max<int>(1, metrics.tmHeight + 2);
    }

    int measure(int index, ULONG_PTR data)
    {
        MEASUREITEMSTRUCT measured;
        measured.CtlType = isDropList() ? ODT_COMBOBOX : ODT_LISTBOX;
        measured.CtlID = UINT(id());
        measured.itemID = UINT(index);
        measured.itemData = data;
        // Filled in before sending, so an owner that does not answer WM_MEASUREITEM gets the
        // font's height.
        measured.itemHeight = UINT(defaultHeight());
        RECT client;
        GetClientRect(m_window, &client);
        measured.itemWidth = UINT(client.right);
        if (HWND target = notifyTarget())
            SendMessage(target, WM_MEASUREITEM, WPARAM(id()), LPARAM(&measured));
        return std::max(1, int(measured.itemHeight));
    }

    // Tells the owner that an item goes away, for owner-drawn lists only. Call it while the index
    // is still valid.
    void deleteItem(size_t index)
    {
        if (!ownerDraw() || !alive())
            return;
        DELETEITEMSTRUCT item;
        item.CtlType = isDropList() ? ODT_COMBOBOX : ODT_LISTBOX;
        item.CtlID = UINT(id());
        item.itemID = UINT(index);
        item.hwndItem = m_window;
        item.itemData = m_items[index].data;
        if (HWND target = notifyTarget())
            SendMessage(target, WM_DELETEITEM, WPARAM(id()), LPARAM(&item));
    }

    // Strings are compared here, bare values by the owner through WM_COMPAREITEM, with the usual
    // negative, zero or positive result. With nobody to ask, all items count as equal.
    int compare(const Entry& a, const Entry& b)
    {
        if (hasStrings())
            return compareText(a.text, b.text);
        COMPAREITEMSTRUCT item;
        item.CtlType = isDropList() ? ODT_COMBOBOX : ODT_LISTBOX;
        item.CtlID = UINT(id());
        item.hwndItem = m_window;
        item.itemData1 = a.data;
        item.itemData2 = b.data;
        HWND target = notifyTarget();
        return target ? int(SendMessage(target, WM_COMPAREITEM, WPARAM(id()), LPARAM(&item))) : 0;
    }

    size_t sortedPlace(const Entry& entry)
    {
        size_t at = 0;
        // Passing over equal items puts a new one behind them, so equal entries keep the order in
        // which they were added. An entry b goes to index 2 in a, b, c.
        while (at < m_items.size() && compare(m_items[at], entry) <= 0)
            ++at;
        return at;
    }

    // Searches forward from the item after start and wraps round, so the start item is tried last:
    // with 5 items and start 3 the order is 4, 0, 1, 2, 3. A start of -1 or out of range begins at
    // 0.
    int find(intptr_t start, LPARAM key, bool exact) const
    {
        size_t count = m_items.size();
        if (count == 0)
            return LB_ERR;
        size_t first = (start < 0 || size_t(start) >= count) ? 0 : size_t(start) + 1;
        for (size_t step = 0; step < count; ++step) {
            size_t i = (first + step) % count;
            if (!hasStrings()) {
                // Items without strings match on the whole value, so exact makes no difference.
                if (m_items[i].data == ULONG_PTR(key))
                    return int(i);
                continue;
            }
            const char* text = reinterpret_cast<const char*>(key);
            if (!text)
                return LB_ERR;
            if (exact ? compareText(m_items[i].text, text) == 0 : startsWith(m_items[i].text, text))
                return int(i);
        }
        return LB_ERR;
    }

    int heightOf(int index) const
    {
        return (style() & LBS_OWNERDRAWVARIABLE) ? m_items[size_t(index)].height : m_itemHeight;
    }

    RECT itemRect(int index) const
    {
        RECT client;
        GetClientRect(m_window, &client);
        int y = 0;
        // Rows above the top get negative positions: with m_top 3 and 16-pixel rows, item 1 starts
        // at -32.
        if (index >= m_top)
            for (int i = m_top; i < index; ++i)
                y += heightOf(i);
        else
            for (int i = index; i < m_top; ++i)
                y -= heightOf(i);
        // heightOf() may index the vector, so an empty list must take the common height.
        int h = m_items.empty() ? m_itemHeight : heightOf(index);
        return RECT{0, y, client.right, y + h};
    }

    // Counts rows that fit completely from m_top on: in 70 pixels, 4 rows of 16 fit, as the fifth
    // would end at 80. At least 1 is returned, so paging and scroll limits work even when a single
    // row is taller than the window.
    int visibleCount() const
    {
        RECT client;
        GetClientRect(m_window, &client);
        int y = 0, count = 0;
        for (int i = m_top; i < int(m_items.size()); ++i) {
            y += heightOf(i);
            if (y > client.bottom)
                break;
            ++count;
        }
        return std::max(1, count);
    }

    // Returns the row under the point. With no row there, outside is set and the result is the
    // last item, or -1 for an empty list, so callers need both values.
    int indexAt(POINT p, bool& outside) const
    {
        RECT client;
        GetClientRect(m_window, &client);
        outside = !PtInRect(&client, p);
        int y = 0;
        for (int i = m_top; i < int(m_items.size()); ++i) {
            int h = heightOf(i);
            if (p.y >= y && p.y < y + h)
                return i;
            y += h;
        }
        outside = true;
        return m_items.empty() ? -1 : int(m_items.size()) - 1;
    }

    void clearSelection()
    {
        for (Entry& e : m_items)
            e.selected = false;
    }

    void ensureVisible(int index)
    {
        if (index < 0)
            return;
        // Scrolls no further than needed. With 4 rows visible from top 0, item 5 moves the top to
        // 2, which shows items 2 to 5. The count is taken again at each step because variable rows
        // differ in height; m_top < index ends the loop at the latest with the item at the top.
        if (index < m_top)
            m_top = index;
        else
            while (index >= m_top + visibleCount() && m_top < index)
                ++m_top;
        updateScroll();
    }

    void scrollTo(int top)
    {
        // Stops where the last page is full: 10 items with 4 visible allow a top of at most 6.
        int maxTop = std::max(0, int(m_items.size()) - visibleCount());
        top = std::clamp(top, 0, maxTop);
        if (top != m_top) {
            m_top = top;
            updateScroll();
            redraw();
        }
    }

    void updateScroll()
    {
        if (!(style() & WS_VSCROLL))
            return;
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        // A scroll bar's largest position is nMax - nPage + 1, so 10 items with page 4 give 9 - 4
        // + 1 = 6, the same limit scrollTo() uses.
        info.nMax = std::max(0, int(m_items.size()) - 1);
        info.nPage = UINT(visibleCount());
        info.nPos = m_top;
        SetScrollInfo(m_window, SB_VERT, &info, TRUE);
    }

    void onScroll(WORD code, WORD position)
    {
        switch (code) {
        case SB_LINEUP:
            scrollTo(m_top - 1);
            break;
        case SB_LINEDOWN:
            scrollTo(m_top + 1);
            break;
        case SB_PAGEUP:
            scrollTo(m_top - visibleCount());
            break;
        case SB_PAGEDOWN:
            scrollTo(m_top + visibleCount());
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            scrollTo(position);
            break;
        case SB_TOP:
            scrollTo(0);
            break;
        case SB_BOTTOM:
            // Deliberately past the end; scrollTo() cuts it to the last valid top.
            scrollTo(int(m_items.size()));
            break;
        default:
            break;
        }
    }

    // Selects index as a click or key would, and tells the parent.
    void choose(int index, bool control, bool shift, bool byUser)
    {
        if (style() & LBS_NOSEL)
            return;
        DWORD s = style();
        // Click and Space toggle one item here and leave the others as they are; the modifier keys
        // have no effect.
        if (s & LBS_MULTIPLESEL) {
            m_items[size_t(index)].selected = !m_items[size_t(index)].selected;
        } else if (s & LBS_EXTENDEDSEL) {
            // Extends from the anchor without moving it, so further Shift clicks pivot on the same
            // item: with anchor 2, a click on 5 selects 2 to 5 and one on 1 then selects 1 to 2.
            // With Ctrl as well, the earlier selection is kept.
            if (shift && m_anchor >= 0) {
                if (!control)
                    clearSelection();
                for (int i = std::min(m_anchor, index); i <= std::max(m_anchor, index); ++i)
                    m_items[size_t(i)].selected = true;
            } else if (control) {
                m_items[size_t(index)].selected = !m_items[size_t(index)].selected;
                m_anchor = index;
            } else {
                clearSelection();
                m_items[size_t(index)].selected = true;
                m_anchor = index;
            }
        } else {
            // Choosing the item that is already selected only scrolls to it and sends no
            // LBN_SELCHANGE.
            if (m_caret == index && m_items[size_t(index)].selected) {
                ensureVisible(index);
                return;
            }
            clearSelection();
            m_items[size_t(index)].selected = true;
        }
        m_caret = index;
        ensureVisible(index);
        redraw();
        // Last step on purpose: the receiver may destroy the window, and nothing here is read
        // afterwards. A drop list reports even without LBS_NOTIFY, as its combo box depends on it.
        if (byUser && (style() & LBS_NOTIFY || isDropList()))
            notify(LBN_SELCHANGE);
    }

    // Works out the new caret position first, then applies it according to the selection style.
    // With no caret yet, an arrow key goes to item 0.
    void onKey(int key)
    {
        if (m_items.empty())
            return;
        int last = int(m_items.size()) - 1;
        int at = m_caret;
        switch (key) {
        case VK_UP:
        case VK_LEFT:
            at = at < 0 ? 0 : std::max(0, at - 1);
            break;
        case VK_DOWN:
        case VK_RIGHT:
            at = at < 0 ? 0 : std::min(last, at + 1);
            break;
        case VK_PRIOR:
            // A page is one row less than the visible count, so one row stays as context: with 4
            // visible, item 9 leads to 6, and Page Down from 0 leads to 3.
            at = std::max(0, (at < 0 ? 0 : at) - visibleCount() + 1);
            break;
        case VK_NEXT:
            at = std::min(last, (at < 0 ? 0 : at) + visibleCount() - 1);
            break;
        case VK_HOME:
            at = 0;
            break;
        case VK_END:
            at = last;
            break;
        case VK_SPACE:
            // Space acts on the caret item in multiple-selection styles only; with single
            // selection the arrows have already selected it.
            if (multiple() && m_caret >= 0)
                choose(m_caret, GetKeyState(VK_CONTROL) & 0x8000, GetKeyState(VK_SHIFT) & 0x8000,
                       true);
            return;
        default:
            return;
        }
        // With LBS_MULTIPLESEL the keys move only the caret, and Space then toggles the item
        // there.
        if (style() & LBS_MULTIPLESEL) {
            m_caret = at;
            ensureVisible(at);
            redraw();
            return;
        }
        // In an extended list Shift stretches the selection from the anchor, while a plain key
        // moves selection and anchor together.
        choose(at, false, GetKeyState(VK_SHIFT) & 0x8000, true);
    }

    void onCharacter(unsigned char c)
    {
        if (!hasStrings() || c < ' ' || m_items.empty())
            return;
        char key[2] = {char(c), 0};
        // Starts behind the caret, so typing the same letter again steps through the items that
        // begin with it and returns to the first.
        int found = find(m_caret, LPARAM(key), false);
        if (found != LB_ERR && !(style() & LBS_MULTIPLESEL))
            choose(found, false, false, true);
    }

    void paint(HDC dc, const RECT& area)
    {
        RECT client;
        GetClientRect(m_window, &client);
        HGDIOBJ oldFont = SelectObject(dc, font());
        HBRUSH background = nullptr;
        // A drop list asks its combo box for the colours first; controlColour() steps in when
        // there is none or it returns no brush.
        if (m_combo && IsWindow(m_combo))
            background = HBRUSH(SendMessage(m_combo, WM_CTLCOLORLISTBOX, WPARAM(dc), LPARAM(m_window)));
        if (!background)
            background = controlColour(dc, WM_CTLCOLORLISTBOX);
        // Read after the colour message, since its receiver can set the text colour on this DC.
        COLORREF textColour = GetTextColor(dc);
        FillRect(dc, &area, background);
        bool focused = GetFocus() == m_window;
        bool enabled = IsWindowEnabled(m_window);
        // Draws from the top item until a row starts below the client area, so a partly visible
        // last row is included.
        for (int i = m_top; i < int(m_items.size()); ++i) {
            RECT r = itemRect(i);
            if (r.top >= client.bottom)
                break;
            const Entry& entry = m_items[size_t(i)];
            // The owner draws the whole row, selection and focus included; itemState carries what
            // it needs for that.
            if (ownerDraw()) {
                DRAWITEMSTRUCT draw;
                draw.CtlType = isDropList() ? ODT_COMBOBOX : ODT_LISTBOX;
                draw.CtlID = UINT(id());
                draw.itemID = UINT(i);
                draw.itemAction = ODA_DRAWENTIRE;
                draw.itemState = (entry.selected ? ODS_SELECTED : 0) |
                                 (focused && i == m_caret ? ODS_FOCUS : 0) |
                                 (enabled ? 0 : ODS_DISABLED);
                draw.hwndItem = m_window;
                draw.hDC = dc;
                draw.rcItem = r;
                draw.itemData = entry.data;
                if (HWND target = notifyTarget())
                    SendMessage(target, WM_DRAWITEM, WPARAM(id()), LPARAM(&draw));
                continue;
            }
            if (entry.selected) {
                FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
                SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            } else {
                SetTextColor(dc, enabled ? textColour : GetSysColor(COLOR_GRAYTEXT));
            }
            SetBkMode(dc, TRANSPARENT);
            RECT text = r;
            text.left += 2;
            // DT_NOPREFIX shows an ampersand in an item as it is instead of underlining the next
            // letter.
            UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
            if (style() & LBS_USETABSTOPS)
                format |= DT_EXPANDTABS;
            DrawText(dc, entry.text.c_str(), int(entry.text.size()), &text, format);
            if (focused && i == m_caret)
                DrawFocusRect(dc, &r);
        }
        SelectObject(dc, oldFont);
    }

    std::vector<Entry> m_items;
    int m_itemHeight = 16;
    // Index of the first visible item, counted in items and not in pixels.
    int m_top = 0;
    // Item that keys act on, -1 for none. With single selection it is also the only candidate for
    // the current selection.
    int m_caret = -1;
    // Fixed end of a Shift range in extended lists; -1 until a click or key without Shift sets it.
    int m_anchor = -1;
    // True from a button press in an ordinary list until the release, while the mouse is captured.
    bool m_tracking = false;
    HWND m_combo = nullptr;
};

} // namespace

int compareText(const std::string& a, const std::string& b)
{
    // Latin letters without case, other bytes (GBK) in code order.
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // The unsigned cast keeps bytes from 0x80 up positive, so they sort after ASCII and are
        // not mistaken for values below 0x80.
        int x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x < 0x80)
            x = std::tolower(x);
        if (y < 0x80)
            y = std::tolower(y);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When one text begins with the other, the shorter comes first: ab before ABC.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Ignores Latin case like compareText(); an empty prefix matches any text.
bool startsWith(const std::string& text, const char* prefix)
{
    size_t length = std::strlen(prefix);
    if (length > text.size())
        return false;
    return compareText(text.substr(0, length), std::string(prefix, length)) == 0;
}

void registerListBoxClasses()
{
    // CS_DBLCLKS is needed for Windows to send WM_LBUTTONDBLCLK, which the handler treats apart
    // from a second press.
    registerControlClass(WC_LISTBOX, controlProcedure<ListBox>, CS_DBLCLKS, nullptr, -1);
    registerControlClass(WC_COMBOLBOX, controlProcedure<ListBox>, CS_DBLCLKS | CS_SAVEBITS, nullptr,
                         -1);
}

} // namespace platform::controls
