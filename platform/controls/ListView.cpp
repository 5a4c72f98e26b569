// "SysListView32": the report view (a header child, rows of sub-item texts, small images,
// check boxes, full-row selection, grid lines, custom draw), owner data (the parent gives the
// texts of the rows being painted through LVN_GETDISPINFO, nothing else is asked), hit tests,
// sorting, label editing and the selection and focus states with their notifications. The
// icon and list views lay the items out as rows too.
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ControlBase.h"
#include "ListBoxState.h"
#include "platform/commctrl.h"

namespace platform::controls {
namespace {

// Keeps the items of a list view window and draws, scrolls, sorts and edits them; ListView::handle
// receives the window messages and hands the larger ones to private methods. Items live in m_rows,
// or under LVS_OWNERDATA only as a count with m_selected and m_checked beside it, while m_focus
// holds the focused index in both cases. Selection, focus and check changes from mouse, keys or
// messages run through changeState, which notifies the parent. Painting, hit tests and label
// editing share one set of geometry methods, so layout() has to run when font, images or style
// change. A notification runs the parent's code, so methods test alive() and valid() again
// afterwards.
constexpr int kHeaderId = 0;
constexpr int kEditId = 1;
constexpr int kCheckSize = 13;
constexpr int kIconSpacing = 76;  // cell width of the icon view
constexpr int kSidewaysStep = 16; // pixels of a line step across the report view

// One item kept by the control itself; with owner data no Row exists and the parent supplies the
// contents. The texts vector may be shorter than the number of columns, so readers compare an
// index with its size before they use it.
struct Row {
    std::vector<std::string> texts; // column 0 first
    // Set when the caller gave LPSTR_TEXTCALLBACK for column 0: texts[0] is then empty and textOf
    // asks the parent each time. The other columns of such a row are still read from texts.
    bool callbackText = false;
    int image = 0;
    // The focus bit in here is not authoritative: stateOf strips it and puts it back only for
    // m_focus, so that two rows can't both claim the focus.
    UINT state = 0; // LVIS_ bits including the state image
    LPARAM data = 0;
    // Counted in steps of one small image's width (16 pixels without an image list), not in
    // pixels; indentOf does the conversion.
    int indent = 0;
};

class ListView;
// Maps a label edit's window to the list view that opened it. The subclass procedure is static and
// gets just an HWND, so this is how it finds its owner; a missing entry tells it that the edit is
// already being closed. The map is a function-local static, built on first use.
std::map<HWND, ListView*>& editOwners()
{
    static std::map<HWND, ListView*> owners;
    return owners;
}

// The state and message handling of one list view window. Methods that send notifications can be
// re-entered through the messages a handler sends back, so members are brought to a consistent
// state before a notification goes out wherever the order matters, as in endEdit.
class ListView : public Control {
public:
    using Control::Control;

    bool ownerData() const { return style() & LVS_OWNERDATA; }
    bool checkBoxes() const { return m_extended & LVS_EX_CHECKBOXES; }
    // Report rows drawn by the parent (WM_MEASUREITEM once per layout, WM_DRAWITEM per row).
    bool ownerDrawn() const { return report() && (style() & LVS_OWNERDRAWFIXED); }
    // The extended style counts in the report view only; the cell views highlight just the label
    // even when LVS_EX_FULLROWSELECT is set.
    bool fullRow() const { return (m_extended & LVS_EX_FULLROWSELECT) && report(); }
    bool singleSelect() const { return style() & LVS_SINGLESEL; }
    // The single source for the number of items. Code that indexes m_rows needs ownerData() to be
    // false as well, since with owner data m_rows stays empty while count() may be large.
    int count() const { return ownerData() ? m_ownerCount : int(m_rows.size()); }
    // Takes intptr_t so that a WPARAM is tested at full width before it is narrowed to int:
    // (WPARAM)-1 becomes -1 and is refused rather than turning into a large index.
    bool valid(intptr_t index) const { return index >= 0 && index < count(); }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_NCCREATE:
            // The default handling is run for its effects and its result is dropped: creation goes
            // on in either case.
            DefWindowProc(m_window, message, wParam, lParam);
            return TRUE;
        case WM_CREATE:
            // The header is created without WS_VISIBLE. The layout() call below shows it through
            // placeHeader, and only in a report view without LVS_NOCOLUMNHEADER; it exists in the
            // other views too, since the column methods ask it for counts and widths.
            m_header = CreateWindowEx(0, WC_HEADER, "", WS_CHILD | HDS_BUTTONS | HDS_HORZ, 0, 0, 10,
                                      10, m_window, reinterpret_cast<HMENU>(intptr_t(kHeaderId)),
                                      nullptr, nullptr);
            layout();
            return 0;
        case WM_GETDLGCODE:
            // Inside a dialog the arrow keys would otherwise move between controls and never reach
            // onKey. Enter and Escape are not claimed here, so they stay with the dialog; the
            // label edit claims them for itself in editProcedure.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFONT:
            m_font = HFONT(wParam);
            // The header shares the font, and it must have it before layout() asks it for its
            // height through HDM_LAYOUT.
            SendMessage(m_header, WM_SETFONT, wParam, lParam);
            layout();
            return 0;
        case WM_SIZE:
        // A style change can switch the view, hide the header or forbid scrolling, so it needs the
        // same full recalculation as a new size.
        case WM_STYLECHANGED:
            layout();
            return 0;
        case LVM_GETHEADER:
            return LRESULT(m_header);
        case LVM_SETEXTENDEDLISTVIEWSTYLE: {
            DWORD old = m_extended;
            // A mask of 0 means that all bits are replaced. Otherwise only the masked bits change:
            // with 0x20 set, mask 0x04 and value 0x04 give 0x24, while mask 0 and value 0x04 give
            // 0x04.
            DWORD mask = wParam ? DWORD(wParam) : 0xFFFFFFFF;
            m_extended = (m_extended & ~mask) | (DWORD(lParam) & mask);
            layout();
            redraw();
            return old;
        }
        case LVM_GETEXTENDEDLISTVIEWSTYLE:
            return m_extended;
        case LVM_SETIMAGELIST: {
            int which = int(wParam);
            if (which < 0 || which > 2)
                return 0;
            HIMAGELIST old = m_images[which];
            // The control only swaps the handle and returns the previous one. The layout() that
            // follows is needed because the small images take part in the row height and the large
            // ones in the icon cell.
            m_images[which] = HIMAGELIST(lParam);
            layout();
            redraw();
            return LRESULT(old);
        }
        case LVM_GETIMAGELIST:
            return wParam <= 2 ? LRESULT(m_images[wParam]) : 0;
        case LVM_SETBKCOLOR:
            m_background = COLORREF(lParam);
            redraw();
            return TRUE;
        case LVM_GETBKCOLOR:
            return m_background;
        case LVM_SETTEXTCOLOR:
            m_textColour = COLORREF(lParam);
            redraw();
            return TRUE;
        case LVM_GETTEXTCOLOR:
            return m_textColour;
        case LVM_SETTEXTBKCOLOR:
            m_textBackground = COLORREF(lParam);
            redraw();
            return TRUE;
        case LVM_GETTEXTBKCOLOR:
            return m_textBackground;
        case LVM_INSERTCOLUMN:
            return insertColumn(int(wParam), reinterpret_cast<const LVCOLUMN*>(lParam));
        case LVM_DELETECOLUMN:
            if (!validColumn(int(wParam)))
                return FALSE;
            // Three things are indexed by column and have to lose the same entry: the header's
            // items, m_columnFormats and the texts of each row. Rows with a shorter texts vector
            // have nothing to remove, hence the size test in the loop.
            SendMessage(m_header, HDM_DELETEITEM, wParam, 0);
            m_columnFormats.erase(m_columnFormats.begin() + long(wParam));
            for (Row& row : m_rows)
                if (wParam < row.texts.size())
                    row.texts.erase(row.texts.begin() + long(wParam));
            layout();
            redraw();
            return TRUE;
        case LVM_GETCOLUMN:
            return getColumn(int(wParam), reinterpret_cast<LVCOLUMN*>(lParam));
        case LVM_SETCOLUMN:
            return setColumn(int(wParam), reinterpret_cast<const LVCOLUMN*>(lParam));
        case LVM_GETCOLUMNWIDTH:
            if (listView())
                return m_listColumnWidth;
            return validColumn(int(wParam)) ? columnWidth(int(wParam)) : 0;
        case LVM_SETCOLUMNWIDTH: {
            if (listView() && wParam == 0) {
                // The width of the list view's columns.
                m_listColumnWidth = std::max(8, int(SHORT(LOWORD(lParam))));
                updateScroll();
                redraw();
                return TRUE;
            }
            if (!validColumn(int(wParam)))
                return FALSE;
            HDITEM item;
            item.mask = HDI_WIDTH;
            item.cxy = std::max(0, int(SHORT(LOWORD(lParam))));
            SendMessage(m_header, HDM_SETITEM, wParam, LPARAM(&item));
            layout();
            redraw();
            return TRUE;
        }
        case LVM_GETITEMCOUNT:
            return count();
        case LVM_SETITEMCOUNT:
            if (ownerData()) {
                m_ownerCount = std::max(0, int(wParam));
                // Shrinking the list drops the states of items that no longer exist. With the
                // count going from 100 to 40, selected items 40 to 99 are erased, a focus at 50
                // becomes -1 and the check entries from key 40 on go. No notification is sent for
                // this.
                for (auto it = m_selected.begin(); it != m_selected.end();)
                    it = *it >= m_ownerCount ? m_selected.erase(it) : std::next(it);
                if (m_focus >= m_ownerCount)
                    m_focus = -1;
                m_checked.erase(m_checked.lower_bound(m_ownerCount), m_checked.end());
                m_top = std::clamp(m_top, 0, std::max(0, m_ownerCount - 1));
            } else {
                // For a list that keeps its own rows the count is just a hint about how many
                // inserts will follow: it reserves room and adds no items.
                m_rows.reserve(wParam);
            }
            updateScroll();
            redraw();
            return TRUE;
        case LVM_INSERTITEM:
            return insertItem(reinterpret_cast<const LVITEM*>(lParam));
        case LVM_DELETEITEM:
            return deleteItem(int(wParam));
        case LVM_DELETEALLITEMS:
            return deleteAll();
        case LVM_GETITEM:
            return getItem(reinterpret_cast<LVITEM*>(lParam));
        case LVM_SETITEM:
            return setItem(reinterpret_cast<const LVITEM*>(lParam));
        case LVM_GETITEMTEXT: {
            auto* item = reinterpret_cast<LVITEM*>(lParam);
            if (!item || !valid(intptr_t(wParam)) || !item->pszText || item->cchTextMax <= 0)
                return 0;
            // textOf may ask the parent, so a read through this message also works for owner data
            // and callback texts. The copy is limited by cchTextMax, which was checked to be above
            // 0.
            return copyText(textOf(int(wParam), item->iSubItem), item->pszText, item->cchTextMax);
        }
        case LVM_SETITEMTEXT: {
            auto* item = reinterpret_cast<const LVITEM*>(lParam);
            // The item index comes from wParam; of the structure only iSubItem and pszText are
            // read. Owner data refuses, as the parent keeps those texts.
            if (!item || ownerData() || !valid(intptr_t(wParam)) || !validColumn(item->iSubItem))
                return FALSE;
            setText(int(wParam), item->iSubItem, item->pszText);
            return TRUE;
        }
        case LVM_GETITEMSTATE:
            return valid(intptr_t(wParam)) ? LRESULT(stateOf(int(wParam)) & UINT(lParam)) : 0;
        case LVM_SETITEMSTATE: {
            auto* item = reinterpret_cast<const LVITEM*>(lParam);
            if (!item)
                return FALSE;
            intptr_t index = intptr_t(wParam);
            // Index -1 applies the change to all items, one changeState call each, so the parent
            // hears about every item whose state differs. The count is read again on each turn
            // because a handler may delete items.
            if (index == -1) {
                for (int i = 0; i < count() && alive(); ++i)
                    changeState(i, item->state, item->stateMask);
                return TRUE;
            }
            if (!valid(index))
                return FALSE;
            changeState(int(index), item->state, item->stateMask);
            return TRUE;
        }
        case LVM_GETSELECTEDCOUNT:
            // With owner data the set's size answers at once; otherwise the rows are scanned,
            // which takes time in proportion to their number.
            return ownerData() ? LRESULT(m_selected.size())
                               : std::count_if(m_rows.begin(), m_rows.end(), [](const Row& r) {
                                     return r.state & LVIS_SELECTED;
                                 });
        case LVM_GETNEXTITEM:
            return nextItem(int(intptr_t(wParam)), UINT(lParam));
        case LVM_SETSELECTIONMARK: {
            int old = m_mark;
            m_mark = int(lParam);
            return old;
        }
        case LVM_GETSELECTIONMARK:
            return m_mark;
        case LVM_GETTOPINDEX:
            // m_top counts lines, so it is multiplied by the items in a line: column 3 of a list
            // view with 10 items a column gives item 30. The icon views report 0.
            return report() || listView() ? m_top * perLine() : 0;
        case LVM_GETCOUNTPERPAGE:
            return report() ? rowsPerPage() : linesPerPage() * perLine();
        case LVM_ENSUREVISIBLE:
            if (!valid(intptr_t(wParam)))
                return FALSE;
            ensureVisible(int(wParam));
            return TRUE;
        case LVM_SCROLL:
            // dx, dy in pixels.
            if (listView()) {
                // The pixel distances become whole lines, with the rest cut off: dy = 50 at a row
                // height of 20 scrolls two rows, and dy = 15 scrolls none. Only the sideways
                // movement of the report view keeps pixel precision.
                scrollTo(m_top + int(wParam) / std::max<int>(1, cellSize().cx));
            } else if (report()) {
                if (int(wParam))
                    scrollSideways(m_scrollX + int(wParam));
                scrollTo(m_top + int(lParam) / std::max(1, rowHeight()));
            } else {
                scrollTo(m_top + int(lParam) / std::max<int>(1, cellSize().cy));
            }
            return TRUE;
        case LVM_REDRAWITEMS:
        case LVM_UPDATE:
            redraw();
            return TRUE;
        // The rectangle is input as well as output: the caller puts the LVIR_ code of the wanted
        // part into left, and it is read before the result overwrites it.
        case LVM_GETITEMRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            if (!rect || !valid(intptr_t(wParam)))
                return FALSE;
            *rect = itemRect(int(wParam), rect->left);
            return TRUE;
        }
        // On input top carries the column, checked against the header before use; the LVIR_ code
        // in left is not looked at, so the answer is the whole cell.
        case LVM_GETSUBITEMRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            if (!rect || !valid(intptr_t(wParam)) || !validColumn(rect->top))
                return FALSE;
            *rect = cellRect(int(wParam), rect->top);
            return TRUE;
        }
        // Both messages run the same test, so iSubItem is filled in for LVM_HITTEST too. The
        // return value repeats iItem and is -1 when no item was hit.
        case LVM_HITTEST:
        case LVM_SUBITEMHITTEST: {
            auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
            if (!info)
                return -1;
            hitTest(*info);
            return info->iItem;
        }
        case LVM_FINDITEM:
            return findItem(int(intptr_t(wParam)), reinterpret_cast<const LVFINDINFO*>(lParam));
        case LVM_SORTITEMS:
        case LVM_SORTITEMSEX:
            // The two messages differ in what the compare function receives: the items' lParam
            // values for LVM_SORTITEMS, their indices before the sort for LVM_SORTITEMSEX.
            return sortItems(reinterpret_cast<PFNLVCOMPARE>(lParam), LPARAM(wParam),
                             message == LVM_SORTITEMSEX);
        case LVM_EDITLABEL:
            return LRESULT(beginEdit(int(intptr_t(wParam))));
        case LVM_GETEDITCONTROL:
            return LRESULT(m_edit);
        case WM_NOTIFY:
            return onHeaderNotify(reinterpret_cast<NMHDR*>(lParam));
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
            onMouseDown(message, wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_KEYDOWN:
            onKey(int(wParam));
            return 0;
        case WM_VSCROLL:
            onScroll(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_HSCROLL:
            onHorizontalScroll(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_MOUSEWHEEL: {
            // Three rows a notch; with Shift held, a report view whose columns run past it goes
            // sideways by three steps.
            const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
            // The sideways path needs columns wider than the client; without that Shift has no
            // effect and the wheel scrolls the rows. Wheel up gives a positive number of notches,
            // which lowers m_top or m_scrollX, hence the subtraction.
            if (report() && (GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT) &&
                columnsWidth() > clientSize().cx)
                scrollSideways(m_scrollX - notches * 3 * kSidewaysStep);
            else
                scrollTo(m_top - notches * 3);
            return 0;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            // The selection is drawn in other colours, or not at all, while the window lacks the
            // focus, so both focus changes need a repaint.
            redraw();
            NMHDR header;
            notify(message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS, &header);
            return 0;
        }
        case WM_ERASEBKGND:
            // paint() fills the update area with the background itself; claiming the erase as done
            // avoids a second fill and the flicker it brings.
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
            // Draws into the caller's DC without BeginPaint, so the whole client is passed as the
            // area to paint.
            paint(HDC(wParam), client);
            return 0;
        }
        case WM_DESTROY:
            // The edit is closed without accepting its text, while the rows still exist, because
            // endEdit notifies the parent about the item.
            endEdit(false);
            if (!ownerData()) {
                NMLISTVIEW all;
                all.iItem = -1;
                // A nonzero answer to LVN_DELETEALLITEMS means that the parent wants no notice for
                // the single items. Otherwise each one gets LVN_DELETEITEM with its lParam, the
                // last chance to release what that value refers to; deleteAll follows the same
                // protocol.
                bool quiet = notify(LVN_DELETEALLITEMS, &all.hdr) != 0;
                for (int i = 0; i < int(m_rows.size()) && !quiet && alive(); ++i) {
                    NMLISTVIEW one;
                    one.iItem = i;
                    one.lParam = m_rows[size_t(i)].data;
                    notify(LVN_DELETEITEM, &one.hdr);
                }
            }
            m_rows.clear();
            return 0;
        default:
            return Control::handle(message, wParam, lParam);
        }
    }

    // From the label edit's subclass.
    void editKey(int key)
    {
        if (key == VK_RETURN)
            endEdit(true);
        else if (key == VK_ESCAPE)
            endEdit(false);
    }
    // Leaving the edit, by a click elsewhere for example, accepts the text just as Enter does.
    void editLostFocus() { endEdit(true); }

    // Counters for tests and the benchmark: display-info requests of the last paint.
    int dispInfoAsked = 0;

private:
    // At least 1, so a report view without header items still draws its rows as one column. During
    // a paint the cached widths answer in place of the header.
    int columns() const
    {
        if (!m_paintWidths.empty())
            return int(m_paintWidths.size());
        return std::max(1, int(SendMessage(m_header, HDM_GETITEMCOUNT, 0, 0)));
    }
    // Asks the header itself, without the minimum of 1 that columns() has: with no header items
    // even column 0 is invalid here.
    bool validColumn(int column) const
    {
        return column >= 0 && column < int(SendMessage(m_header, HDM_GETITEMCOUNT, 0, 0));
    }
    // Three sources, in this order: the widths cached for the running paint, the client's width
    // when the header has no such column, and otherwise the header. The middle case gives the
    // single column of a headerless list the full width.
    int columnWidth(int column) const
    {
        if (!m_paintWidths.empty())
            return column >= 0 && column < int(m_paintWidths.size()) ? m_paintWidths[size_t(column)]
                                                                     : 0;
        if (!validColumn(column)) {
            RECT client;
            GetClientRect(m_window, &client);
            return client.right;
        }
        HDITEM item;
        item.mask = HDI_WIDTH;
        SendMessage(m_header, HDM_GETITEM, WPARAM(column), LPARAM(&item));
        return item.cxy;
    }
    int columnLeft(int column) const
    {
        // Starts at minus the sideways offset, so the result is in client coordinates and may be
        // negative. With widths 100 and 80 and an offset of 30, column 0 starts at -30, column 1
        // at 70 and the end of the columns at 150.
        int x = -m_scrollX;
        for (int i = 0; i < column; ++i)
            x += columnWidth(i);
        return x;
    }
    bool report() const { return (style() & LVS_TYPEMASK) == LVS_REPORT; }
    bool iconView() const { return (style() & LVS_TYPEMASK) == LVS_ICON; }
    bool listView() const { return (style() & LVS_TYPEMASK) == LVS_LIST; }

    // The views other than report lay items out in cells: icon and small-icon views in rows
    // from left to right (scrolled by rows), the list view in columns from top to bottom
    // (scrolled by columns). A "line" is a row of cells, or a column in the list view; m_top
    // is the first line shown (the first item in the report view).
    SIZE imageSize(int list) const
    {
        int cx = 0, cy = 0;
        if (m_images[list] && ImageList_GetIconSize(m_images[list], &cx, &cy))
            return SIZE{cx, cy};
        return SIZE{list == LVSIL_NORMAL ? 32 : 0, list == LVSIL_NORMAL ? 32 : 0};
    }
    SIZE cellSize() const
    {
        if (iconView()) {
            SIZE icon = imageSize(LVSIL_NORMAL);
            // The 6 extra pixels of height are the gaps that itemRect puts around the image and
            // the label. A 32 pixel icon needs 48 across and gets the minimum of 76; a 64 pixel
            // icon widens the cell to 80.
            return SIZE{std::max<LONG>(kIconSpacing, icon.cx + 16), icon.cy + 6 + rowHeight()};
        }
        return SIZE{m_listColumnWidth, rowHeight()};
    }
    // The area below the header: the height has the header taken off and never goes below 0, while
    // the width is the client's full width.
    SIZE clientSize() const
    {
        RECT client;
        GetClientRect(m_window, &client);
        return SIZE{client.right, std::max<LONG>(0, client.bottom - m_headerHeight)};
    }
    // How many items share a line; never below 1, as lineOf, lineCount and cellOrigin divide by
    // it. An icon view 400 pixels wide with cells of 76 holds 5 a row, and a list view 200 high
    // with rows of 20 holds 10 a column.
    int perLine() const
    {
        if (report())
            return 1;
        SIZE cell = cellSize(), area = clientSize();
        return listView() ? std::max<int>(1, area.cy / std::max<LONG>(1, cell.cy))
                          : std::max<int>(1, area.cx / std::max<LONG>(1, cell.cx));
    }
    int lineOf(int index) const { return index / perLine(); }
    // Rounds up, so that a last line that isn't full still counts: 10 items with 4 a line give (10
    // + 3) / 4 = 3 lines.
    int lineCount() const { return (count() + perLine() - 1) / perLine(); }
    // Counts whole lines only, with a minimum of 1. paint() adds one line for the part that may
    // show beyond them.
    int linesPerPage() const
    {
        if (report())
            return rowsPerPage();
        SIZE cell = cellSize(), area = clientSize();
        return listView() ? std::max<int>(1, area.cx / std::max<LONG>(1, cell.cx))
                          : std::max<int>(1, area.cy / std::max<LONG>(1, cell.cy));
    }
    POINT cellOrigin(int index) const
    {
        SIZE cell = cellSize();
        int per = perLine(), line = index / per - m_top, place = index % per;
        if (listView())
            return POINT{line * cell.cx, place * cell.cy};
        return POINT{place * cell.cx, line * cell.cy};
    }
    int itemLeft(int index) const { return report() ? columnLeft(0) : cellOrigin(index).x; }
    int columnsWidth() const
    {
        int width = 0;
        for (int c = 0; c < columns(); ++c)
            width += columnWidth(c);
        return width;
    }
    // How far the report view scrolls sideways: the columns, and while a header divider is
    // dragged at least as far as the view was shown when the drag began, so that the offset
    // holds and the divider stays under the pointer (the header moving back under a narrowing
    // column would move the divider away from it as far again).
    int scrollExtent() const { return std::max(columnsWidth(), m_heldExtent); }

    // Runs the steps in the order they depend on each other: the cached row height is dropped, the
    // header is placed, which sets m_headerHeight, and the scroll ranges are then worked out from
    // both.
    void layout()
    {
        m_rowHeight = 0;
        placeHeader();
        updateScroll();
    }

    // The header spans the client and moves sideways with the columns.
    void placeHeader()
    {
        RECT client;
        GetClientRect(m_window, &client);
        m_headerHeight = 0;
        if (report())
            m_scrollX = std::clamp(m_scrollX, 0, std::max(0, scrollExtent() - int(client.right)));
        if (report() && !(style() & LVS_NOCOLUMNHEADER)) {
            RECT area = client;
            WINDOWPOS position;
            HDLAYOUT request{&area, &position};
            // The header fills in the position it wants along the top of the area. It is then
            // moved left by the scroll offset and made wider by the same amount, so its right end
            // stays at the client's edge: at client width 300 and offset 40 it goes to x = -40
            // with width 340.
            SendMessage(m_header, HDM_LAYOUT, 0, LPARAM(&request));
            SetWindowPos(m_header, nullptr, position.x - m_scrollX, position.y,
                         position.cx + m_scrollX, position.cy,
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
            m_headerHeight = position.cy;
        } else {
            ShowWindow(m_header, SW_HIDE);
        }
    }

    // Cached: recomputed when the font, the images or the extended style change.
    int rowHeight() const
    {
        if (m_rowHeight > 0)
            return m_rowHeight;
        // The height starts from the font plus 4 pixels and grows for small images and check
        // boxes. A text height of 16 gives 20; images of 16 need just 17 and change nothing, while
        // images of 32 raise it to 33.
        HDC dc = GetDC(m_window);
        HGDIOBJ old = SelectObject(dc, font());
        TEXTMETRIC metrics;
        GetTextMetrics(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(m_window, dc);
        int height = metrics.tmHeight + 4;
        int cx = 0, cy = 0;
        if (m_images[LVSIL_SMALL] && ImageList_GetIconSize(m_images[LVSIL_SMALL], &cx, &cy))
            height = std::max(height, cy + 1);
        if (checkBoxes())
            height = std::max(height, kCheckSize + 3);
        if (ownerDrawn()) {
            // The parent may give the rows another height; 0 keeps the font's.
            MEASUREITEMSTRUCT measure{};
            measure.CtlType = ODT_LISTVIEW;
            measure.CtlID = UINT(GetDlgCtrlID(m_window));
            // The structure is filled with the computed height before it is sent, so a parent that
            // ignores the message leaves a usable value behind. The answer is then limited to
            // 1024.
            measure.itemHeight = UINT(height);
            if (HWND parent = GetParent(m_window))
                SendMessage(parent, WM_MEASUREITEM, WPARAM(measure.CtlID), LPARAM(&measure));
            if (int(measure.itemHeight) > 0)
                height = std::min<int>(int(measure.itemHeight), 1024);
        }
        // Both values are mutable members because this const method fills them on first use; paint
        // relies on m_byteWidth having been set here for its estimate of the text width.
        m_rowHeight = height;
        m_byteWidth = std::max<int>(1, metrics.tmAveCharWidth);
        return height;
    }

    // Whole rows below the header, never less than 1, so page steps and scroll limits stay usable
    // in a window that is too small for one row.
    int rowsPerPage() const
    {
        RECT client;
        GetClientRect(m_window, &client);
        return std::max(1, int(client.bottom - m_headerHeight) / std::max(1, rowHeight()));
    }

    // The rectangle of one cell in client coordinates. In the cell views the column is ignored,
    // since an item there is a single cell. Rows above m_top come out with a top above the
    // header's lower edge, which the clip region in paint keeps off the header.
    RECT cellRect(int index, int column) const
    {
        if (!report()) {
            POINT origin = cellOrigin(index);
            SIZE cell = cellSize();
            return RECT{origin.x, origin.y, origin.x + cell.cx, origin.y + cell.cy};
        }
        int top = m_headerHeight + (index - m_top) * rowHeight();
        int left = columnLeft(column);
        RECT r{left, top, left + columnWidth(column), top + rowHeight()};
        if (column == 0)
            r.right = left + columnWidth(0);
        return r;
    }

    // Left edge of column 0's parts: check box, image, label.
    int checkLeft(int index) const { return itemLeft(index) + 2 + indentOf(index); }
    int imageLeft(int index) const
    {
        return checkLeft(index) + (checkBoxes() ? kCheckSize + 3 : 0);
    }
    int labelLeft(int index) const
    {
        int cx = 0, cy = 0;
        int x = imageLeft(index);
        if (m_images[LVSIL_SMALL] && ImageList_GetIconSize(m_images[LVSIL_SMALL], &cx, &cy))
            x += cx + 2;
        return x;
    }
    int indentOf(int index) const
    {
        // Owner data has no stored indent, and a bad index counts as not indented. Otherwise the
        // pixels are the level times the image width: level 2 with 16 pixel images gives 32.
        if (ownerData() || index < 0 || index >= int(m_rows.size()))
            return 0;
        int cx = 16, cy = 16;
        if (m_images[LVSIL_SMALL])
            ImageList_GetIconSize(m_images[LVSIL_SMALL], &cx, &cy);
        return m_rows[size_t(index)].indent * cx;
    }

    // Gives the part of an item named by an LVIR_ code; an unknown code yields the full bounds.
    // Drawing, hit tests, the label edit and LVM_GETITEMRECT all take their rectangles from here.
    RECT itemRect(int index, int part) const
    {
        if (iconView()) {
            RECT cell = cellRect(index, 0);
            SIZE icon = imageSize(LVSIL_NORMAL);
            // The icon is centred: 32 pixels in a cell of 76 leave 22 on each side. The image
            // starts 2 pixels below the cell's top and the label 2 below the image, reaching down
            // to the cell's bottom.
            int left = cell.left + (cell.right - cell.left - icon.cx) / 2;
            RECT image{left, cell.top + 2, left + icon.cx, cell.top + 2 + icon.cy};
            RECT label{cell.left, image.bottom + 2, cell.right, cell.bottom};
            switch (part) {
            case LVIR_ICON: return image;
            case LVIR_LABEL: return label;
            default: return cell;
            }
        }
        if (!report()) {
            RECT cell = cellRect(index, 0);
            switch (part) {
            case LVIR_ICON: return RECT{imageLeft(index), cell.top, labelLeft(index), cell.bottom};
            case LVIR_LABEL: return RECT{labelLeft(index), cell.top, cell.right, cell.bottom};
            case LVIR_SELECTBOUNDS: return RECT{imageLeft(index), cell.top, cell.right, cell.bottom};
            default: return cell;
            }
        }
        RECT whole = cellRect(index, 0);
        int width = 0;
        for (int c = 0; c < columns(); ++c)
            width += columnWidth(c);
        // The bounds of a report row span all its columns, also the part scrolled out of the
        // client, because whole.left already carries the sideways offset.
        whole.right = whole.left + width;
        switch (part) {
        case LVIR_ICON:
            return RECT{imageLeft(index), whole.top, labelLeft(index), whole.bottom};
        case LVIR_LABEL:
            return RECT{labelLeft(index), whole.top, columnLeft(0) + columnWidth(0), whole.bottom};
        // This is the area of the focus frame: the entire row with full-row selection, otherwise
        // column 0 from the image on, which leaves the check box outside.
        case LVIR_SELECTBOUNDS:
            return fullRow() ? whole
                             : RECT{imageLeft(index), whole.top, columnLeft(0) + columnWidth(0),
                                    whole.bottom};
        default:
            return whole;
        }
    }

    // The bar that scrolls by lines (horizontal in the list view) and the other one: columns
    // wider than the report view scroll it sideways by pixels; the icon views have none.
    void updateScroll()
    {
        // This comes first because showing or hiding a bar changes the client size, which the
        // ranges below are computed from.
        if (report() && !(style() & LVS_NOSCROLL))
            placeBars();
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = std::max(0, lineCount() - 1);
        info.nPage = UINT(linesPerPage());
        info.nPos = m_top;
        SCROLLINFO none;
        none.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        // An empty range with page 0 makes the system hide the bar that this view doesn't use.
        none.nMin = none.nMax = none.nPos = 0;
        none.nPage = 0;
        SCROLLINFO across = none;
        if (report()) {
            SIZE area = clientSize();
            int width = scrollExtent();
            const int before = m_scrollX;
            // The offset may have become too large because columns got narrower or the window
            // wider. The header is moved again only when the limit changed the value.
            m_scrollX = std::clamp(m_scrollX, 0, std::max(0, width - int(area.cx)));
            if (m_scrollX != before)
                placeHeader(); // less to scroll: the header keeps with the rows
            if (width > area.cx) {
                // The system's highest position is nMax - nPage + 1. Columns of 500 in a client of
                // 300 give 499 - 300 + 1 = 200, the same limit that the clamp above uses.
                across.nMax = width - 1;
                across.nPage = UINT(area.cx);
                across.nPos = m_scrollX;
            }
        } else {
            m_scrollX = 0;
        }
        // The list view scrolls its lines sideways, so the two bars swap roles: there the line
        // range goes to the horizontal bar and the vertical one is switched off.
        SetScrollInfo(m_window, listView() ? SB_HORZ : SB_VERT, &info, TRUE);
        SetScrollInfo(m_window, listView() ? SB_VERT : SB_HORZ, listView() ? &none : &across,
                      TRUE);
    }

    // A report view shows its vertical bar while its rows run past the page and its horizontal
    // bar while its columns run past the client, as the system's list views do whether or not
    // they were made with them (LVS_NOSCROLL: never). Each bar takes room from the other's
    // page, so both are decided on the area the window would have without bars.
    void placeBars()
    {
        const DWORD current = DWORD(GetWindowLongPtr(m_window, GWL_STYLE));
        const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
        const int barHeight = GetSystemMetrics(SM_CYHSCROLL);
        RECT client;
        GetClientRect(m_window, &client);
        // A bar that is showing has already been taken out of the client, so its size is added
        // back. The decision then doesn't depend on which bars happen to be visible, and so it
        // can't flip back and forth between two calls.
        const int width = client.right + ((current & WS_VSCROLL) ? barWidth : 0);
        const int height = client.bottom + ((current & WS_HSCROLL) ? barHeight : 0);
        auto rowsRunPast = [&](int pageHeight) {
            int page = std::max(1, (pageHeight - m_headerHeight) / std::max(1, rowHeight()));
            return count() > page;
        };
        const int columns = scrollExtent();
        bool vertical = rowsRunPast(height);
        bool horizontal = columns > width - (vertical ? barWidth : 0);
        // A horizontal bar takes height away, which can make the vertical one necessary. With
        // height 200, header 20, rows of 18 and a bar of 17, ten rows fit at first (180 / 18), but
        // only nine with the bar (163 / 18), so ten rows then need both. The other direction is
        // covered by the line before.
        if (horizontal && !vertical)
            vertical = rowsRunPast(height - barHeight);
        const bool changed = horizontal != ((current & WS_HSCROLL) != 0) ||
                             vertical != ((current & WS_VSCROLL) != 0);
        if (horizontal != ((current & WS_HSCROLL) != 0))
            ShowScrollBar(m_window, SB_HORZ, horizontal ? TRUE : FALSE);
        if (vertical != ((current & WS_VSCROLL) != 0))
            ShowScrollBar(m_window, SB_VERT, vertical ? TRUE : FALSE);
        if (changed)
            placeHeader(); // spans the new client
    }

    void scrollTo(int top)
    {
        // The last position still fills the page: 50 lines with 12 a page stop at 38. Callers may
        // therefore pass values out of range, as SB_BOTTOM does with the full line count.
        top = std::clamp(top, 0, std::max(0, lineCount() - linesPerPage()));
        // An unchanged position causes no repaint, which matters while a thumb is dragged and
        // sends many messages for the same line.
        if (top == m_top)
            return;
        m_top = top;
        updateScroll();
        redraw();
    }

    void scrollSideways(int x)
    {
        // The wanted offset is stored unchecked and limited by updateScroll, which knows the
        // extent; comparing with the old value afterwards shows whether anything moved, so pushing
        // against either end costs no repaint.
        int before = m_scrollX;
        m_scrollX = x;
        updateScroll(); // clamps
        if (m_scrollX != before) {
            placeHeader(); // the header follows
            redraw();
        }
    }

    void ensureVisible(int index)
    {
        int line = report() ? index : lineOf(index);
        if (line < m_top)
            scrollTo(line);
        else if (line >= m_top + linesPerPage())
            scrollTo(line - linesPerPage() + 1);
    }

    void onHorizontalScroll(WORD code, WORD position)
    {
        if (listView()) {
            // In the list view the horizontal bar moves by whole lines, so the shared handler is
            // called with that bar; it has to know which one to read the thumb position from.
            onScroll(code, position, SB_HORZ);
            return;
        }
        if (!report())
            return;
        int page = std::max<int>(1, clientSize().cx);
        switch (code) {
        case SB_LINEUP: scrollSideways(m_scrollX - kSidewaysStep); break;
        case SB_LINEDOWN: scrollSideways(m_scrollX + kSidewaysStep); break;
        case SB_PAGEUP: scrollSideways(m_scrollX - page); break;
        case SB_PAGEDOWN: scrollSideways(m_scrollX + page); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            SCROLLINFO info;
            info.fMask = SIF_TRACKPOS;
            // While the thumb is dragged the position is read from the scroll bar, as the message
            // itself carries only 16 bits.
            GetScrollInfo(m_window, SB_HORZ, &info);
            scrollSideways(code == SB_THUMBTRACK ? info.nTrackPos : position);
            break;
        }
        case SB_TOP: scrollSideways(0); break;
        // The columns' full width is more than the offset may be; scrollSideways brings it back to
        // the last valid position.
        case SB_BOTTOM: scrollSideways(columnsWidth()); break;
        default: break;
        }
    }

    void onScroll(WORD code, WORD position, int bar = SB_VERT)
    {
        // The list view has no vertical scrolling, so a stray WM_VSCROLL must not move its
        // columns.
        if (bar == SB_VERT && listView())
            return;
        int rowsPerPage = linesPerPage();
        switch (code) {
        case SB_LINEUP:
            scrollTo(m_top - 1);
            break;
        case SB_LINEDOWN:
            scrollTo(m_top + 1);
            break;
        case SB_PAGEUP:
            scrollTo(m_top - rowsPerPage);
            break;
        case SB_PAGEDOWN:
            scrollTo(m_top + rowsPerPage);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            SCROLLINFO info;
            info.fMask = SIF_TRACKPOS;
            GetScrollInfo(m_window, bar, &info);
            scrollTo(code == SB_THUMBTRACK ? info.nTrackPos : position);
            break;
        }
        case SB_TOP:
            scrollTo(0);
            break;
        case SB_BOTTOM:
            scrollTo(lineCount());
            break;
        default:
            break;
        }
    }

    LRESULT insertColumn(int at, const LVCOLUMN* column)
    {
        if (!column)
            return -1;
        int total = int(SendMessage(m_header, HDM_GETITEMCOUNT, 0, 0));
        // A position past the end appends the column and a negative one goes to the front; the
        // position actually used is returned.
        at = std::clamp(at, 0, total);
        HDITEM item;
        item.mask = HDI_FORMAT | HDI_WIDTH;
        item.fmt = HDF_STRING;
        item.cxy = (column->mask & LVCF_WIDTH) ? column->cx : 50;
        int format = (column->mask & LVCF_FMT) ? column->fmt : LVCFMT_LEFT;
        item.fmt |= (format & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT    ? HDF_RIGHT
                    : (format & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? HDF_CENTER
                                                                     : HDF_LEFT;
        if ((column->mask & LVCF_TEXT) && column->pszText) {
            item.mask |= HDI_TEXT;
            item.pszText = column->pszText;
        }
        SendMessage(m_header, HDM_INSERTITEM, WPARAM(at), LPARAM(&item));
        // The caller's format is kept here in the list view's own terms, beside the translated
        // form given to the header. paint reads the alignment from this vector without asking the
        // header, so its entries have to stay in step with the header's items.
        m_columnFormats.insert(m_columnFormats.begin() + at, format);
        for (Row& row : m_rows)
            if (size_t(at) <= row.texts.size() && at > 0)
                row.texts.insert(row.texts.begin() + at, std::string());
        layout();
        redraw();
        return at;
    }

    LRESULT getColumn(int column, LVCOLUMN* out)
    {
        if (!out || !validColumn(column))
            return FALSE;
        HDITEM item;
        item.mask = HDI_WIDTH | HDI_TEXT;
        item.pszText = out->pszText;
        item.cchTextMax = out->cchTextMax;
        SendMessage(m_header, HDM_GETITEM, WPARAM(column), LPARAM(&item));
        if (out->mask & LVCF_WIDTH)
            out->cx = item.cxy;
        if (out->mask & LVCF_FMT)
            out->fmt = m_columnFormats[size_t(column)];
        if (out->mask & LVCF_SUBITEM)
            out->iSubItem = column;
        return TRUE;
    }

    // Passes only the parts named in the caller's mask on to the header, so the others keep their
    // values. A new format is also stored in m_columnFormats, where paint and getColumn read it.
    LRESULT setColumn(int column, const LVCOLUMN* in)
    {
        if (!in || !validColumn(column))
            return FALSE;
        HDITEM item;
        if (in->mask & LVCF_WIDTH) {
            item.mask |= HDI_WIDTH;
            item.cxy = in->cx;
        }
        if ((in->mask & LVCF_TEXT) && in->pszText) {
            item.mask |= HDI_TEXT;
            item.pszText = in->pszText;
        }
        if (in->mask & LVCF_FMT) {
            m_columnFormats[size_t(column)] = in->fmt;
            item.mask |= HDI_FORMAT;
            item.fmt = HDF_STRING | ((in->fmt & 3) == LVCFMT_RIGHT    ? HDF_RIGHT
                                     : (in->fmt & 3) == LVCFMT_CENTER ? HDF_CENTER
                                                                      : HDF_LEFT);
        }
        if (!SendMessage(m_header, HDM_SETITEM, WPARAM(column), LPARAM(&item)))
            return FALSE;
        redraw();
        return TRUE;
    }

    LRESULT insertItem(const LVITEM* item)
    {
        // Only whole items can be inserted: a sub-item's text goes in later through LVM_SETITEM or
        // LVM_SETITEMTEXT. Owner data takes no items at all.
        if (!item || ownerData() || item->iSubItem != 0)
            return -1;
        // An index beyond the end appends, so a caller can pass a very large one to add at the
        // bottom.
        int at = std::clamp(item->iItem, 0, int(m_rows.size()));
        Row row;
        row.texts.assign(size_t(std::max(1, columns())), std::string());
        if (item->mask & LVIF_TEXT) {
            if (item->pszText == LPSTR_TEXTCALLBACK)
                row.callbackText = true;
            else if (item->pszText)
                row.texts[0] = item->pszText;
        }
        if (item->mask & LVIF_IMAGE)
            row.image = item->iImage;
        if (item->mask & LVIF_PARAM)
            row.data = item->lParam;
        if (item->mask & LVIF_INDENT)
            row.indent = item->iIndent;
        // Bits outside the caller's stateMask are dropped, so a state sent without a mask has no
        // effect.
        if (item->mask & LVIF_STATE)
            row.state = item->state & item->stateMask;
        // With check boxes a row starts with state image 1, the empty box, unless the caller chose
        // an image. Image 2 is the ticked box, as toggleCheck and paint read it.
        if (checkBoxes() && !(row.state & LVIS_STATEIMAGEMASK))
            row.state |= INDEXTOSTATEIMAGEMASK(1);
        DWORD s = style();
        // A sorting style overrides the index asked for. The search stops at the first row that
        // belongs after the new one, so equal texts keep the order of insertion: in ascending
        // order "b" goes to index 1 of a, c, c and another "c" to index 3. Callback texts aren't
        // known here, so those rows stay at the index given.
        if ((s & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) && !row.callbackText) {
            at = 0;
            while (at < int(m_rows.size())) {
                int order = compareText(m_rows[size_t(at)].texts[0], row.texts[0]);
                if ((s & LVS_SORTASCENDING) ? order > 0 : order < 0)
                    break;
                ++at;
            }
        }
        m_rows.insert(m_rows.begin() + at, row);
        // The focus belongs to an item, not to a position, so it moves down with its row when
        // something is inserted at or above it.
        if (m_focus >= at)
            ++m_focus;
        NMLISTVIEW inserted;
        inserted.iItem = at;
        inserted.lParam = row.data;
        updateScroll();
        redraw();
        // Sent last, when the row is in place and the scroll range is up to date, so a handler can
        // already query the new item.
        notify(LVN_INSERTITEM, &inserted.hdr);
        return at;
    }

    LRESULT deleteItem(int index)
    {
        if (!valid(index))
            return FALSE;
        if (ownerData()) {
            // Owner data: the parent removed it; states shift down.
            std::set<int> selected;
            for (int s : m_selected)
                if (s != index)
                    selected.insert(s > index ? s - 1 : s);
            m_selected.swap(selected);
            --m_ownerCount;
        } else {
            NMLISTVIEW deleted;
            deleted.iItem = index;
            deleted.lParam = m_rows[size_t(index)].data;
            // The parent is told while the row still exists and can be queried. Its handler may
            // destroy the window or delete rows itself, so the index is tested again before the
            // erase.
            notify(LVN_DELETEITEM, &deleted.hdr);
            if (!alive() || !valid(index))
                return FALSE;
            m_rows.erase(m_rows.begin() + index);
        }
        // Losing the focused item leaves no focus, and no other item inherits it. A focus further
        // down follows its item up by one: deleting row 2 turns a focus of 5 into 4.
        if (m_focus == index)
            m_focus = -1;
        else if (m_focus > index)
            --m_focus;
        m_top = std::clamp(m_top, 0, std::max(0, count() - 1));
        updateScroll();
        redraw();
        return TRUE;
    }

    LRESULT deleteAll()
    {
        // An open label edit refers to an item by its index, so it is closed, with its text
        // dropped, before the items go.
        endEdit(false);
        if (ownerData()) {
            m_ownerCount = 0;
            m_selected.clear();
            m_checked.clear();
        } else {
            NMLISTVIEW all;
            all.iItem = -1;
            bool quiet = notify(LVN_DELETEALLITEMS, &all.hdr) != 0;
            if (!alive())
                return FALSE;
            for (int i = 0; i < int(m_rows.size()) && !quiet; ++i) {
                NMLISTVIEW one;
                one.iItem = i;
                one.lParam = m_rows[size_t(i)].data;
                notify(LVN_DELETEITEM, &one.hdr);
                if (!alive())
                    return FALSE;
            }
            m_rows.clear();
        }
        m_focus = -1;
        m_top = 0;
        updateScroll();
        redraw();
        return TRUE;
    }

    // Builds the full state word as seen from outside. For owner data it is put together from
    // m_selected, m_focus and m_checked; for stored rows only the focus bit is replaced. The
    // caller has to pass a valid index, since m_rows is accessed without a check.
    UINT stateOf(int index) const
    {
        if (ownerData()) {
            UINT state = 0;
            if (m_selected.count(index))
                state |= LVIS_SELECTED;
            if (index == m_focus)
                state |= LVIS_FOCUSED;
            auto checked = m_checked.find(index);
            // An item never ticked has no entry in the map. It counts as image 1, the empty box,
            // when check boxes are on and as 0 otherwise, so the map holds just the items whose
            // image was set.
            state |= INDEXTOSTATEIMAGEMASK(checked != m_checked.end() ? checked->second
                                                                      : (checkBoxes() ? 1 : 0));
            return state;
        }
        UINT state = m_rows[size_t(index)].state & ~LVIS_FOCUSED;
        if (index == m_focus)
            state |= LVIS_FOCUSED;
        return state;
    }

    // The text of a cell: kept, or asked of the parent (owner data, LPSTR_TEXTCALLBACK).
    std::string textOf(int index, int column)
    {
        if (!ownerData() && !(m_rows[size_t(index)].callbackText && column == 0)) {
            const Row& row = m_rows[size_t(index)];
            return size_t(column) < row.texts.size() ? row.texts[size_t(column)] : std::string();
        }
        char buffer[520] = {};
        NMLVDISPINFO info;
        info.item.mask = LVIF_TEXT;
        info.item.iItem = index;
        info.item.iSubItem = column;
        info.item.pszText = buffer;
        info.item.cchTextMax = int(sizeof buffer);
        info.item.lParam = ownerData() ? 0 : m_rows[size_t(index)].data;
        // Counts each request sent to the parent. paint sets it back to 0, so the number covers
        // the last paint and any reads made since.
        ++dispInfoAsked;
        notify(LVN_GETDISPINFO, &info.hdr);
        // The text is copied into a string before returning, because the buffer is local and the
        // parent's own text may not last beyond the next request. A null pointer counts as an
        // empty text.
        const char* text = info.item.pszText ? info.item.pszText : "";
        // The parent may point at its own text instead of filling the buffer.
        std::string result = text == buffer
                                 ? std::string(buffer, strnlen(buffer, sizeof buffer - 1))
                                 : std::string(text);
        return result;
    }

    // Owner data asks the parent for each image drawn; -1 is preset and is what comes back when
    // the parent doesn't answer.
    int imageOf(int index)
    {
        if (!ownerData())
            return m_rows[size_t(index)].image;
        NMLVDISPINFO info;
        info.item.mask = LVIF_IMAGE;
        info.item.iItem = index;
        info.item.iImage = -1;
        ++dispInfoAsked;
        notify(LVN_GETDISPINFO, &info.hdr);
        return info.item.iImage;
    }

    void setText(int index, int column, const char* text)
    {
        Row& row = m_rows[size_t(index)];
        // Short rows grow on demand: writing column 4 of a row with two texts extends it to five,
        // with empty texts between.
        if (size_t(column) >= row.texts.size())
            row.texts.resize(size_t(column) + 1);
        // Writing column 0 also decides where its text comes from: LPSTR_TEXTCALLBACK turns asking
        // the parent on, and a real text turns it off again. That marker is not a readable string,
        // so it must never be copied.
        if (column == 0)
            row.callbackText = text == LPSTR_TEXTCALLBACK;
        row.texts[size_t(column)] = text && text != LPSTR_TEXTCALLBACK ? text : "";
        redraw();
    }

    // Fills only the fields named in the mask. Text and image can cause a request to the parent;
    // lParam and indent are 0 for owner data, which stores neither.
    LRESULT getItem(LVITEM* item)
    {
        if (!item || !valid(item->iItem))
            return FALSE;
        if ((item->mask & LVIF_TEXT) && item->pszText && item->cchTextMax > 0)
            copyText(textOf(item->iItem, item->iSubItem), item->pszText, item->cchTextMax);
        if (item->mask & LVIF_IMAGE)
            item->iImage = imageOf(item->iItem);
        if (item->mask & LVIF_STATE)
            item->state = stateOf(item->iItem) & item->stateMask;
        if (item->mask & LVIF_PARAM)
            item->lParam = ownerData() ? 0 : m_rows[size_t(item->iItem)].data;
        if (item->mask & LVIF_INDENT)
            item->iIndent = ownerData() ? 0 : m_rows[size_t(item->iItem)].indent;
        return TRUE;
    }

    LRESULT setItem(const LVITEM* item)
    {
        if (!item || !valid(item->iItem))
            return FALSE;
        // Owner data accepts a state change and nothing else, yet still answers TRUE.
        if (ownerData()) {
            if (item->mask & LVIF_STATE)
                changeState(item->iItem, item->state, item->stateMask);
            return TRUE;
        }
        if (!validColumn(item->iSubItem) && item->iSubItem != 0)
            return FALSE;
        Row& row = m_rows[size_t(item->iItem)];
        if (item->mask & LVIF_TEXT)
            setText(item->iItem, item->iSubItem, item->pszText);
        // Image, data, indent and state belong to the item as a whole, so they are taken only from
        // a call that addresses column 0; for other columns just the text counts.
        if (item->iSubItem == 0) {
            if (item->mask & LVIF_IMAGE)
                row.image = item->iImage;
            if (item->mask & LVIF_PARAM)
                row.data = item->lParam;
            if (item->mask & LVIF_INDENT)
                row.indent = item->iIndent;
            if (item->mask & LVIF_STATE)
                changeState(item->iItem, item->state, item->stateMask);
        }
        redraw();
        return TRUE;
    }

    // Changes the states under mask with LVN_ITEMCHANGING (a nonzero answer refuses) and
    // LVN_ITEMCHANGED; the focus is one item, single selection keeps one selected item.
    void changeState(int index, UINT state, UINT mask)
    {
        UINT old = stateOf(index);
        // Only bits under the mask can change. With the item focused (0x1), state 0x2 and mask 0x2
        // give 0x3: it is selected and keeps its focus.
        UINT wanted = (old & ~mask) | (state & mask);
        // An unchanged state ends here, so repeating a call sends no notifications and repaints
        // nothing.
        if (wanted == old)
            return;
        NMLISTVIEW change;
        change.iItem = index;
        change.uChanged = LVIF_STATE;
        change.uOldState = old;
        change.uNewState = wanted;
        change.lParam = ownerData() ? 0 : m_rows[size_t(index)].data;
        // Owner data skips the question, so a change to such an item can't be refused.
        if (!ownerData() && notify(LVN_ITEMCHANGING, &change.hdr))
            return;
        if (!alive() || !valid(index))
            return;
        if ((wanted & LVIS_SELECTED) && !(old & LVIS_SELECTED) && singleSelect()) {
            for (int other = nextItem(-1, LVNI_SELECTED); other >= 0;
                 other = nextItem(-1, LVNI_SELECTED)) {
                if (other == index)
                    break;
                changeState(other, 0, LVIS_SELECTED);
                if (!alive())
                    return;
            }
        }
        if ((wanted & LVIS_FOCUSED) && m_focus != index && m_focus >= 0 && valid(m_focus)) {
            int previous = m_focus;
            // Cleared before the notice goes out, so stateOf(previous) already lacks the focus
            // bit; the old state gets it added by hand. The parent thus hears of the loss before
            // it hears that the new item has the focus.
            m_focus = -1;
            NMLISTVIEW lost;
            lost.iItem = previous;
            lost.uChanged = LVIF_STATE;
            lost.uOldState = stateOf(previous) | LVIS_FOCUSED;
            lost.uNewState = stateOf(previous);
            notify(LVN_ITEMCHANGED, &lost.hdr);
            if (!alive())
                return;
        }
        if (wanted & LVIS_FOCUSED)
            m_focus = index;
        else if (m_focus == index)
            m_focus = -1;
        if (ownerData()) {
            if (wanted & LVIS_SELECTED)
                m_selected.insert(index);
            else
                m_selected.erase(index);
            // The state image number sits in bits 12 to 15, so 0x2000 >> 12 = 2. It is recorded
            // only when the caller's mask covers those bits, which keeps plain selection changes
            // from adding entries.
            UINT image = (wanted & LVIS_STATEIMAGEMASK) >> 12;
            if (mask & LVIS_STATEIMAGEMASK)
                m_checked[index] = image;
        } else {
            // m_focus alone records the focus, so the bit is taken out before the state is stored.
            m_rows[size_t(index)].state = wanted & ~LVIS_FOCUSED;
        }
        redraw();
        notify(LVN_ITEMCHANGED, &change.hdr);
    }

    // Finds the next item after start that fits the LVNI_ flags, or -1. Start itself is never
    // returned, so -1 begins at item 0, and a loop feeds each result back in. LVNI_ABOVE and
    // LVNI_BELOW give the direct neighbour without looking at its state.
    int nextItem(int start, UINT flags) const
    {
        if (start < -1 || start >= count())
            return -1;
        if (flags & LVNI_ABOVE)
            return start > 0 ? start - 1 : -1;
        if (flags & LVNI_BELOW)
            return start + 1 < count() ? start + 1 : -1;
        if (ownerData() && (flags & LVNI_SELECTED)) {
            // The ordered set jumps to the first selected index above start, so walking a small
            // selection doesn't cost a scan of a huge virtual list.
            auto it = m_selected.upper_bound(start);
            for (; it != m_selected.end(); ++it)
                if (!(flags & LVNI_FOCUSED) || *it == m_focus)
                    return *it;
            return -1;
        }
        // The focus is a single index, so asking for nothing else needs no scan.
        if (flags == LVNI_FOCUSED)
            return m_focus > start ? m_focus : -1;
        for (int i = start + 1; i < count(); ++i) {
            UINT s = stateOf(i);
            if ((flags & LVNI_SELECTED) && !(s & LVIS_SELECTED))
                continue;
            if ((flags & LVNI_FOCUSED) && !(s & LVIS_FOCUSED))
                continue;
            return i;
        }
        return -1;
    }

    // Fills in item, column and flags for a point in client coordinates. The result starts as a
    // miss, so each early return leaves iItem at -1.
    void hitTest(LVHITTESTINFO& info)
    {
        info.iItem = -1;
        info.iSubItem = 0;
        info.flags = LVHT_NOWHERE;
        RECT client;
        GetClientRect(m_window, &client);
        if (info.pt.y < m_headerHeight) {
            info.flags = LVHT_ABOVE;
            return;
        }
        if (!report()) {
            hitTestCells(info);
            return;
        }
        // With a header of 20, rows of 18 and m_top = 3, y = 60 gives 3 + 40 / 18 = 5. Points in
        // the header were sorted out above, so the difference isn't negative.
        int index = m_top + (info.pt.y - m_headerHeight) / std::max(1, rowHeight());
        if (index >= count()) {
            info.flags = LVHT_NOWHERE;
            return;
        }
        int width = 0;
        for (int c = 0; c < columns(); ++c) {
            int left = columnLeft(c);
            if (info.pt.x >= left && info.pt.x < left + columnWidth(c))
                info.iSubItem = c;
            width += columnWidth(c);
        }
        // Right of the last column nothing is hit, except with full-row selection, where the empty
        // end of the row still belongs to the item; iSubItem is then 0.
        if (info.pt.x >= columnLeft(0) + width) {
            info.flags = LVHT_NOWHERE;
            if (!fullRow())
                return;
        }
        // The order matters: the box is tested before the image and the image before the label,
        // with the same offsets that paint uses. The box answers 2 pixels beyond its right edge.
        if (checkBoxes() && info.pt.x >= checkLeft(index) &&
            info.pt.x < checkLeft(index) + kCheckSize + 2)
            info.flags = LVHT_ONITEMSTATEICON;
        else if (info.pt.x >= imageLeft(index) && info.pt.x < labelLeft(index))
            info.flags = LVHT_ONITEMICON;
        else if (info.pt.x >= labelLeft(index) || info.iSubItem > 0 || fullRow())
            info.flags = LVHT_ONITEMLABEL;
        else
            info.flags = LVHT_ONITEMLABEL;
        info.iItem = index;
    }

    // The views of cells: the cell under the point, then the part of it.
    void hitTestCells(LVHITTESTINFO& info)
    {
        SIZE cell = cellSize(), area = clientSize();
        if (info.pt.x < 0 || info.pt.y < 0 || info.pt.x >= area.cx || info.pt.y >= area.cy)
            return;
        int column = info.pt.x / std::max<LONG>(1, cell.cx);
        int row = info.pt.y / std::max<LONG>(1, cell.cy);
        int per = perLine();
        int index = listView() ? (m_top + column) * per + row : (m_top + row) * per + column;
        // Space left over at the end of a line isn't part of any item. A small-icon view 300 wide
        // with cells of 120 has two a row, and x = 250 gives column 2; without this test the first
        // item of the next row would be reported.
        if ((listView() ? row : column) >= per || index < 0 || index >= count())
            return;
        auto inside = [&](const RECT& r) { return PtInRect(&r, info.pt); };
        if (checkBoxes() && !iconView() && info.pt.x >= checkLeft(index) &&
            info.pt.x < checkLeft(index) + kCheckSize + 2)
            info.flags = LVHT_ONITEMSTATEICON;
        else if (inside(itemRect(index, LVIR_ICON)))
            info.flags = LVHT_ONITEMICON;
        else if (inside(itemRect(index, LVIR_LABEL)))
            info.flags = LVHT_ONITEMLABEL;
        else
            return;
        info.iItem = index;
    }

    LRESULT findItem(int start, const LVFINDINFO* find)
    {
        if (!find)
            return -1;
        if (ownerData()) {
            struct NMLVFINDITEM {
                NMHDR hdr;
                int iStart;
                LVFINDINFO lvfi;
            } request{{}, start, *find};
            // The control doesn't know the texts of owner data, so the parent searches and its
            // answer is returned unchanged as the index.
            return notify(LVN_ODFINDITEM, &request.hdr);
        }
        // The search begins after start, so -1 covers all items. It doesn't wrap around at the
        // end.
        for (int i = std::max(0, start + 1); i < count(); ++i) {
            const Row& row = m_rows[size_t(i)];
            // When both flags are given, either match is enough. The string is compared with the
            // stored text of column 0; the parent isn't asked for callback texts here.
            if ((find->flags & LVFI_PARAM) && row.data == find->lParam)
                return i;
            if ((find->flags & LVFI_STRING) && find->psz) {
                bool match = (find->flags & LVFI_PARTIAL)
                                 ? startsWith(row.texts[0], find->psz)
                                 : compareText(row.texts[0], find->psz) == 0;
                if (match)
                    return i;
            }
        }
        return -1;
    }

    LRESULT sortItems(PFNLVCOMPARE compare, LPARAM sortData, bool byIndex)
    {
        if (!compare || ownerData())
            return FALSE;
        endEdit(false);
        int focusedData = m_focus;
        // The rows are sorted as copies paired with their old index. The index serves the
        // comparison of LVM_SORTITEMSEX and lets the focus be found again, and m_rows stays
        // unchanged while the caller's compare function runs.
        std::vector<std::pair<int, Row>> indexed;
        for (size_t i = 0; i < m_rows.size(); ++i)
            indexed.push_back({int(i), m_rows[i]});
        // The sort is stable, so items that the compare function calls equal keep their order;
        // sorting by one column and then by another leaves the first as the order within equal
        // values.
        std::stable_sort(indexed.begin(), indexed.end(), [&](const auto& a, const auto& b) {
            LPARAM first = byIndex ? LPARAM(a.first) : a.second.data;
            LPARAM second = byIndex ? LPARAM(b.first) : b.second.data;
            return compare(first, second, sortData) < 0;
        });
        for (size_t i = 0; i < indexed.size(); ++i) {
            m_rows[i] = indexed[i].second;
            // The focus follows its item: if row 4 was focused and ends up at position 0, m_focus
            // becomes 0. The selection needs no such step because it is stored in the rows.
            if (indexed[i].first == focusedData)
                m_focus = int(i);
        }
        redraw();
        return TRUE;
    }

    LRESULT onHeaderNotify(NMHDR* header)
    {
        // The label edit is a child as well, so only notices that come from the header are taken.
        if (!header || header->hwndFrom != m_header)
            return 0;
        auto* info = reinterpret_cast<NMHEADER*>(header);
        switch (header->code) {
        case HDN_ITEMCLICK: {
            // A header click isn't passed on as it is: the parent gets LVN_COLUMNCLICK with the
            // column in iSubItem and -1 as the item, or nothing under LVS_NOSORTHEADER.
            if (style() & LVS_NOSORTHEADER)
                return 0;
            NMLISTVIEW click;
            click.iItem = -1;
            click.iSubItem = info->iItem;
            notify(LVN_COLUMNCLICK, &click.hdr);
            return 0;
        }
        case HDN_BEGINTRACK: {
            HWND target = parent();
            // The parent is asked first and its nonzero answer goes back to the header to prevent
            // the drag; the extent is held only for a drag that takes place.
            LRESULT refused =
                target ? SendMessage(target, WM_NOTIFY, WPARAM(header->idFrom), LPARAM(header)) : 0;
            if (!refused && report() && m_scrollX > 0)
                m_heldExtent = m_scrollX + int(clientSize().cx);
            return refused;
        }
        case HDN_ENDTRACK:
            m_heldExtent = 0;
            updateScroll(); // the offset now keeps within the columns
            redraw();
            break;
        case HDN_ITEMCHANGED:
        // Widths change while the divider moves, so the scroll range and the rows are refreshed on
        // each step; the notice then goes on to the parent as well.
        case HDN_TRACK:
            updateScroll();
            redraw();
            break;
        default:
            break;
        }
        // Other header notices pass on to the parent as they are.
        HWND target = parent();
        return target ? SendMessage(target, WM_NOTIFY, WPARAM(header->idFrom), LPARAM(header)) : 0;
    }

    // Applies a click or a key step with the usual rules: Shift selects from the mark, Control
    // toggles one item, and neither makes the item the sole selection. In all cases the item then
    // gets the focus and is scrolled into view.
    void select(int index, bool control, bool shift)
    {
        if (index < 0)
            return;
        if (shift && !singleSelect() && m_mark >= 0) {
            // The mark stays where it is, so a range can be changed again: with the mark at 3,
            // Shift and item 6 select 3 to 6, and Shift and item 1 then give 1 to 3. Items outside
            // are cleared unless Control is held too.
            int low = std::min(m_mark, index), high = std::max(m_mark, index);
            for (int i = 0; i < count() && alive(); ++i)
                if (i < low || i > high) {
                    if (!control && (stateOf(i) & LVIS_SELECTED))
                        changeState(i, 0, LVIS_SELECTED);
                }
            for (int i = low; i <= high && alive(); ++i)
                changeState(i, LVIS_SELECTED, LVIS_SELECTED);
        } else if (control && !singleSelect()) {
            changeState(index, (stateOf(index) & LVIS_SELECTED) ? 0 : LVIS_SELECTED, LVIS_SELECTED);
            m_mark = index;
        } else {
            for (int other = nextItem(-1, LVNI_SELECTED); other >= 0 && alive();) {
                // The next selected item is looked up before this one is changed. The clicked item
                // is left alone if it is already selected, so it sends no notice of being
                // deselected and selected again.
                int next = nextItem(other, LVNI_SELECTED);
                if (other != index)
                    changeState(other, 0, LVIS_SELECTED);
                other = next;
            }
            m_mark = index;
            if (alive())
                changeState(index, LVIS_SELECTED, LVIS_SELECTED);
        }
        if (alive() && valid(index))
            changeState(index, LVIS_FOCUSED, LVIS_FOCUSED);
        if (alive())
            ensureVisible(index);
    }

    void toggleCheck(int index)
    {
        // Image 2 goes back to 1 and any other value becomes 2, so an item that never had a state
        // image is ticked by the first click.
        UINT image = (stateOf(index) & LVIS_STATEIMAGEMASK) >> 12;
        changeState(index, INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
    }

    void onMouseDown(UINT message, WPARAM keys, POINT point)
    {
        // An open edit is accepted before the click is looked at. That can run the parent's
        // handler and change the items, so the hit test has to come after it.
        endEdit(true);
        if (GetFocus() != m_window)
            SetFocus(m_window);
        if (!alive())
            return;
        LVHITTESTINFO info;
        info.pt = point;
        hitTest(info);
        NMITEMACTIVATE activate;
        activate.iItem = info.iItem;
        activate.iSubItem = info.iSubItem;
        activate.ptAction = point;
        if (message == WM_RBUTTONDOWN) {
            // A right click on a selected item leaves the selection as it is, so a menu opened
            // from NM_RCLICK can act on several items; on another item it selects that one first.
            if (info.iItem >= 0 && !(stateOf(info.iItem) & LVIS_SELECTED))
                select(info.iItem, false, false);
            if (alive())
                notify(NM_RCLICK, &activate.hdr);
            return;
        }
        // A click on the box changes only the check state, neither selection nor focus; NM_CLICK
        // is still sent below.
        if (info.iItem >= 0 && (info.flags & LVHT_ONITEMSTATEICON) && checkBoxes()) {
            toggleCheck(info.iItem);
        } else if (info.iItem >= 0) {
            // Has to be read before select() changes it: editing starts only with a plain click on
            // the label of an item that was selected already.
            bool wasSelected = stateOf(info.iItem) & LVIS_SELECTED;
            select(info.iItem, keys & MK_CONTROL, keys & MK_SHIFT);
            if (!alive())
                return;
            if (message == WM_LBUTTONDOWN && wasSelected && (style() & LVS_EDITLABELS) &&
                (info.flags & LVHT_ONITEMLABEL) && info.iSubItem == 0 &&
                !(keys & (MK_CONTROL | MK_SHIFT))) {
                m_editPending = info.iItem;
            }
        } else if (!(keys & (MK_CONTROL | MK_SHIFT))) {
            for (int other = nextItem(-1, LVNI_SELECTED); other >= 0 && alive();) {
                int next = nextItem(other, LVNI_SELECTED);
                changeState(other, 0, LVIS_SELECTED);
                other = next;
            }
        }
        if (!alive())
            return;
        if (message == WM_LBUTTONDBLCLK) {
            // A double click activates the item, so an edit that is waiting is called off.
            m_editPending = -1;
            notify(NM_DBLCLK, &activate.hdr);
            if (alive() && info.iItem >= 0)
                notify(LVN_ITEMACTIVATE, &activate.hdr);
            return;
        }
        notify(NM_CLICK, &activate.hdr);
        // The edit opens only after the parent has dealt with NM_CLICK. The pending index is
        // cleared first, so a nested call can't open it twice.
        if (alive() && m_editPending >= 0) {
            int index = m_editPending;
            m_editPending = -1;
            beginEdit(index);
        }
    }

    void onKey(int key)
    {
        NMLVKEYDOWN down;
        down.wVKey = WORD(key);
        // The parent sees the key first and may change the list or close the window, so the
        // position and count are read only after this.
        notify(LVN_KEYDOWN, &down.hdr);
        if (!alive() || count() == 0)
            return;
        bool shift = GetKeyState(VK_SHIFT) & 0x8000;
        bool control = GetKeyState(VK_CONTROL) & 0x8000;
        int at = m_focus;
        int last = count() - 1;
        // Cells: the arrows along a line step by one, across lines by a line of cells.
        int per = perLine();
        int page = report() ? rowsPerPage() : linesPerPage() * per;
        // A page step leaves one line of the old page in view: 10 rows a page move by 9, and an
        // icon view of 3 lines with 4 items each moves by 12 - 4 = 8.
        int pageStep = std::max(1, page - per);
        switch (key) {
        case VK_UP:
        case VK_DOWN:
        case VK_LEFT:
        case VK_RIGHT: {
            if (report() && (key == VK_LEFT || key == VK_RIGHT)) {
                scrollSideways(m_scrollX + (key == VK_LEFT ? -kSidewaysStep : kSidewaysStep));
                return;
            }
            bool vertical = key == VK_UP || key == VK_DOWN;
            // The list view runs down its columns, so there Up and Down step by 1 and Left and
            // Right by a column; in the icon views it is the other way round.
            int step = report() || vertical == listView() ? 1 : per;
            bool back = key == VK_UP || key == VK_LEFT;
            // Without a focus the first arrow key goes to item 0. A step that would leave the list
            // isn't taken: in rows of 4 with last = 9, Down from 5 reaches 9, and from 7 it stays
            // at 7.
            if (at < 0)
                at = 0;
            else if (back)
                at = at - step >= 0 ? at - step : at;
            else
                at = at + step <= last ? at + step : at;
            break;
        }
        case VK_HOME:
            at = 0;
            break;
        case VK_END:
            at = last;
            break;
        case VK_PRIOR:
            at = std::max(0, (at < 0 ? 0 : at) - pageStep);
            break;
        case VK_NEXT:
            at = std::min(last, (at < 0 ? 0 : at) + pageStep);
            break;
        case VK_SPACE:
            if (checkBoxes() && m_focus >= 0)
                toggleCheck(m_focus);
            return;
        case VK_RETURN: {
            NMITEMACTIVATE activate;
            activate.iItem = m_focus;
            if (m_focus >= 0)
                notify(LVN_ITEMACTIVATE, &activate.hdr);
            return;
        }
        case VK_F2:
            if ((style() & LVS_EDITLABELS) && m_focus >= 0)
                beginEdit(m_focus);
            return;
        default:
            return;
        }
        // Control alone moves the focus and leaves the selection untouched, so Space can then tick
        // items one by one. Otherwise the selection follows the focus, and Shift extends it from
        // the mark.
        if (control && !shift) {
            changeState(at, LVIS_FOCUSED, LVIS_FOCUSED);
            ensureVisible(at);
        } else {
            select(at, false, shift);
        }
    }

    // Replaces the edit control's window procedure while a label is edited. It catches the keys
    // and the loss of focus that end the edit and passes the rest to the procedure saved in the
    // window property.
    static LRESULT CALLBACK editProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto found = editOwners().find(edit);
        // Read at the start because WM_NCDESTROY removes the property below and the call at the
        // end still needs the value.
        auto original = reinterpret_cast<WNDPROC>(GetProp(edit, "QuorvinEditProc"));
        if (found != editOwners().end()) {
            ListView* owner = found->second;
            // Without this a dialog would take Enter and Escape for its default and cancel
            // buttons, and the edit would never see them.
            if (message == WM_GETDLGCODE)
                return DLGC_WANTALLKEYS | CallWindowProc(original, edit, message, wParam, lParam);
            if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
                owner->editKey(int(wParam));
                return 0;
            }
            // The key press also produces a character message, and a single-line edit answers
            // these two characters with a beep.
            if (message == WM_CHAR && (wParam == '\r' || wParam == 0x1B))
                return 0;
            if (message == WM_KILLFOCUS) {
                LRESULT result = CallWindowProc(original, edit, message, wParam, lParam);
                // The edit handles the loss of focus first, and its own notices may already have
                // ended the edit. The map is asked again, so that the owner isn't called for an
                // edit that endEdit has taken out.
                if (editOwners().count(edit))
                    owner->editLostFocus();
                return result;
            }
        }
        if (message == WM_NCDESTROY) {
            editOwners().erase(edit);
            RemoveProp(edit, "QuorvinEditProc");
        }
        return original ? CallWindowProc(original, edit, message, wParam, lParam)
                        : DefWindowProc(edit, message, wParam, lParam);
    }

    HWND beginEdit(int index)
    {
        // Just one label can be edited at a time, so an open edit is accepted first. The index is
        // tested after that, since the parent may have changed the items in its handler.
        endEdit(true);
        if (!valid(index) || !alive())
            return nullptr;
        if (GetFocus() != m_window)
            SetFocus(m_window);
        NMLVDISPINFO info;
        info.item.iItem = index;
        info.item.mask = LVIF_TEXT | LVIF_PARAM;
        info.item.lParam = ownerData() ? 0 : m_rows[size_t(index)].data;
        // A nonzero answer refuses the edit. This is asked before anything is scrolled or created,
        // so a refusal leaves no trace apart from the focus.
        if (notify(LVN_BEGINLABELEDIT, &info.hdr) || !alive())
            return nullptr;
        // Scrolling comes before itemRect, as the edit is placed over the label's final position.
        // It is made at least 60 pixels wide, so a narrow column still leaves room to type.
        ensureVisible(index);
        RECT label = itemRect(index, LVIR_LABEL);
        std::string text = textOf(index, 0);
        m_edit = CreateWindowEx(0, WC_EDIT, text.c_str(),
                                WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, label.left,
                                label.top, std::max(60, int(label.right - label.left)),
                                label.bottom - label.top, m_window,
                                reinterpret_cast<HMENU>(intptr_t(kEditId)), nullptr, nullptr);
        if (!m_edit)
            return nullptr;
        SendMessage(m_edit, WM_SETFONT, WPARAM(font()), FALSE);
        SetProp(m_edit, "QuorvinEditProc",
                HANDLE(SetWindowLongPtr(m_edit, GWLP_WNDPROC, LONG_PTR(&ListView::editProcedure))));
        // The entry has to be there before the edit gets the focus, so that its first keys and a
        // later loss of focus find their owner.
        editOwners()[m_edit] = this;
        m_editItem = index;
        SetFocus(m_edit);
        SendMessage(m_edit, EM_SETSEL, 0, -1);
        return m_edit;
    }

    void endEdit(bool accept)
    {
        if (!m_edit)
            return;
        // The members are cleared and the map entry is removed before anything else happens.
        // Destroying the edit takes its focus away, and the handlers may call back in; both then
        // find no open edit and return without ending it a second time.
        HWND edit = m_edit;
        int index = m_editItem;
        m_edit = nullptr;
        m_editItem = -1;
        editOwners().erase(edit);
        std::string text(size_t(GetWindowTextLength(edit)), '\0');
        GetWindowText(edit, text.data(), int(text.size() + 1));
        NMLVDISPINFO info;
        info.item.iItem = index;
        info.item.mask = LVIF_TEXT;
        // A cancelled edit is reported too, with a null text. When accepted, the pointer leads
        // into the local string, so it is valid only during the notification.
        info.item.pszText = accept ? text.data() : nullptr;
        info.item.cchTextMax = int(text.size() + 1);
        bool keep = valid(index) && notify(LVN_ENDLABELEDIT, &info.hdr);
        if (IsWindow(edit)) {
            // Focus returns to the list only if the edit still had it; when the user has clicked
            // into another control, taking it back would undo that click.
            bool hadFocus = GetFocus() == edit;
            DestroyWindow(edit);
            if (hadFocus && alive())
                SetFocus(m_window);
        }
        // The text is stored only if the parent agreed with a nonzero answer, and the index is
        // tested once more because its handler may have deleted the item. Owner data stores
        // nothing: there the parent keeps the text it was given.
        if (alive() && keep && accept && valid(index) && !ownerData())
            setText(index, 0, text.c_str());
    }

    // Sends one NM_CUSTOMDRAW stage and returns the CDRF_ answer. The colours are input and
    // output: the handler sees the present ones and whatever it leaves there is used for drawing.
    // Stages for the whole control pass item -1, which is sent as item 0 with no lParam.
    LRESULT customDraw(DWORD stage, HDC dc, const RECT& rect, int item, int subItem, UINT state,
                       COLORREF& text, COLORREF& back, UINT* stateBack = nullptr)
    {
        NMLVCUSTOMDRAW draw;
        draw.nmcd.dwDrawStage = stage;
        draw.nmcd.hdc = dc;
        draw.nmcd.rc = rect;
        draw.nmcd.dwItemSpec = DWORD_PTR(std::max(item, 0));
        draw.nmcd.uItemState = state;
        draw.nmcd.lItemlParam = (item >= 0 && !ownerData()) ? m_rows[size_t(item)].data : 0;
        draw.clrText = text;
        draw.clrTextBk = back;
        draw.iSubItem = subItem;
        LRESULT answer = notify(NM_CUSTOMDRAW, &draw.nmcd.hdr);
        text = draw.clrText;
        back = draw.clrTextBk;
        if (stateBack)
            *stateBack = draw.nmcd.uItemState;
        return answer;
    }

    void drawCheck(HDC dc, int x, int y, bool checked)
    {
        RECT box{x, y, x + kCheckSize, y + kCheckSize};
        FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
        FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
        if (!checked)
            return;
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
        HGDIOBJ old = SelectObject(dc, pen);
        // The tick is drawn as the same bent line three times, each one pixel lower, which makes
        // it three pixels thick.
        for (int row = 0; row < 3; ++row) {
            MoveToEx(dc, x + 3, y + 5 + row, nullptr);
            LineTo(dc, x + 5, y + 7 + row);
            LineTo(dc, x + 10, y + 2 + row);
        }
        SelectObject(dc, old);
        DeleteObject(pen);
    }

    // Caches the column widths for the length of one paint and drops them in the destructor, so
    // each way out of paint() ends the cache. If it stayed filled, columnWidth would go on
    // answering with old widths after the user drags a divider.
    struct PaintColumns {
        const ListView& view;
        explicit PaintColumns(const ListView& owner) : view(owner)
        {
            // Collected in a local vector first: columnWidth reads m_paintWidths as soon as it
            // isn't empty, so filling the member directly would give a width of 0 from the second
            // column on.
            std::vector<int> widths;
            int count = std::max(1, int(SendMessage(view.m_header, HDM_GETITEMCOUNT, 0, 0)));
            for (int c = 0; c < count; ++c)
                widths.push_back(view.columnWidth(c));
            view.m_paintWidths = widths;
        }
        ~PaintColumns() { view.m_paintWidths.clear(); }
    };

    // An item of the icon view: the large image centred at the top of its cell, the label
    // centred below it (highlighted when selected).
    void paintIconCell(HDC dc, int index, bool selected, bool focused, COLORREF text,
                       COLORREF background, COLORREF back)
    {
        RECT image = itemRect(index, LVIR_ICON);
        if (HIMAGELIST images = m_images[LVSIL_NORMAL])
            ImageList_Draw(images, imageOf(index), dc, image.left, image.top,
                           selected && focused ? ILD_BLEND50 : ILD_TRANSPARENT);
        std::string value = textOf(index, 0);
        if (!alive())
            return;
        RECT label = itemRect(index, LVIR_LABEL);
        SIZE extent{};
        GetTextExtentPoint32(dc, value.c_str(), int(value.size()), &extent);
        // The highlight is as wide as the text plus 6 pixels, at most the cell, and centred with
        // it. The text itself may use the whole label less 2 pixels on each side.
        int width = std::min<int>(label.right - label.left, extent.cx + 6);
        RECT box{label.left + (label.right - label.left - width) / 2, label.top,
                 label.left + (label.right - label.left - width) / 2 + width, label.bottom};
        if (selected) {
            FillRect(dc, &box, GetSysColorBrush(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
            SetTextColor(dc, GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        } else {
            SetTextColor(dc, text);
            // The area already has the background colour, so a fill is needed only where custom
            // draw or the text background chose another.
            if (back != background) {
                HBRUSH brush = CreateSolidBrush(back);
                FillRect(dc, &box, brush);
                DeleteObject(brush);
            }
        }
        SetBkMode(dc, TRANSPARENT);
        RECT textRect = label;
        InflateRect(&textRect, -2, 0);
        DrawText(dc, value.c_str(), int(value.size()), &textRect,
                 DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }

    // One owner-drawn row: the parent gets the row's DC, rectangle, state and item data.
    void drawOwnerRow(HDC dc, int index, const RECT& whole, bool selected, bool focus)
    {
        DRAWITEMSTRUCT draw{};
        draw.CtlType = ODT_LISTVIEW;
        draw.CtlID = UINT(GetDlgCtrlID(m_window));
        draw.itemID = UINT(index);
        draw.itemAction = ODA_DRAWENTIRE;
        draw.itemState = (selected ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0);
        draw.hwndItem = m_window;
        draw.hDC = dc;
        draw.rcItem = whole;
        draw.itemData = ownerData() || !valid(index) ? 0 : ULONG_PTR(m_rows[size_t(index)].data);
        // The parent may select its own font, pens or clip region into the DC; restoring it keeps
        // those from reaching the next row.
        const int saved = SaveDC(dc);
        if (HWND parent = GetParent(m_window))
            SendMessage(parent, WM_DRAWITEM, WPARAM(draw.CtlID), LPARAM(&draw));
        RestoreDC(dc, saved);
    }

    void paint(HDC dc, const RECT& area)
    {
        PaintColumns columnsForPaint(*this);
        dispInfoAsked = 0;
        RECT client;
        GetClientRect(m_window, &client);
        HGDIOBJ oldFont = SelectObject(dc, font());
        // CLR_DEFAULT is looked up at each paint, so a change of the system colours shows without
        // resetting the control.
        COLORREF background =
            m_background == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : m_background;
        HBRUSH fill = CreateSolidBrush(background);
        FillRect(dc, &area, fill);
        DeleteObject(fill);
        COLORREF noText =
            m_textColour == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : m_textColour;
        COLORREF noBack = m_textBackground == CLR_DEFAULT ? background : m_textBackground;
        // The colours a handler leaves here become the starting colours of all rows. If it asks to
        // skip the default drawing, nothing beyond the background is painted.
        LRESULT prepaint = customDraw(CDDS_PREPAINT, dc, client, -1, 0, 0, noText, noBack);
        if (prepaint & CDRF_SKIPDEFAULT) {
            SelectObject(dc, oldFont);
            return;
        }
        int height = rowHeight();
        // Only rows touching the update area are drawn. With a header of 20, rows of 20 and an
        // area from 40 to 70, first is m_top + 1 and last is m_top + (50 + 19) / 20 - 1 = m_top +
        // 2. Rounding up includes a row that shows only in part.
        int first = m_top + std::max(0, int(area.top - m_headerHeight)) / height;
        int last = std::min(count() - 1,
                            m_top + (int(area.bottom) - m_headerHeight + height - 1) / height - 1);
        if (!report()) {
            // The cells of the lines shown (and of the partly shown one after them).
            first = m_top * perLine();
            last = std::min(count() - 1, (m_top + linesPerPage() + 1) * perLine() - 1);
        }
        if (ownerData() && first <= last) {
            NMLVCACHEHINT hint;
            hint.iFrom = first;
            hint.iTo = last;
            // Sent before any text is asked for, so the parent can load the whole range at once
            // rather than row by row.
            notify(LVN_ODCACHEHINT, &hint.hdr);
        }
        bool focused = GetFocus() == m_window;
        // Without LVS_SHOWSELALWAYS the selection isn't drawn while the window lacks the focus;
        // the items stay selected all the same.
        bool showSelection = focused || (style() & LVS_SHOWSELALWAYS);
        int columnCount = columns();
        // Keeps rows and custom drawing off the header's strip, also for the icon and text of a
        // cell that reaches beyond its bounds.
        IntersectClipRect(dc, client.left, m_headerHeight, client.right, client.bottom);
        for (int index = first; index <= last && alive(); ++index) {
            UINT state = stateOf(index);
            bool selected = (state & LVIS_SELECTED) && showSelection;
            UINT itemState = (selected ? CDIS_SELECTED : 0) |
                             ((state & LVIS_FOCUSED) && focused ? CDIS_FOCUS : 0);
            RECT whole = itemRect(index, LVIR_BOUNDS);
            RECT visibleCell;
            if (!report() && !IntersectRect(&visibleCell, &whole, &area))
                continue;
            // Fresh copies for each row, so colours set by a handler for one item don't carry over
            // to the next.
            COLORREF rowText = noText, rowBack = noBack;
            LRESULT itemAnswer = 0;
            if (prepaint & CDRF_NOTIFYITEMDRAW) {
                itemAnswer = customDraw(CDDS_ITEMPREPAINT, dc, whole, index, 0, itemState, rowText,
                                        rowBack, &itemState);
                // A handler that clears CDIS_SELECTED paints the row with its own colours.
                selected = selected && (itemState & CDIS_SELECTED);
            }
            // A row the parent has drawn itself gets no grid line, focus frame or post-paint
            // notice either.
            if (itemAnswer & CDRF_SKIPDEFAULT)
                continue;
            if (ownerDrawn()) {
                drawOwnerRow(dc, index, whole, selected, (state & LVIS_FOCUSED) && focused);
                continue;
            }
            if (selected && fullRow()) {
                RECT r = whole;
                // Full-row selection is filled once across all columns here; the cells below then
                // draw only their text on it.
                FillRect(dc, &r, GetSysColorBrush(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
            }
            if (iconView()) {
                paintIconCell(dc, index, selected, focused, rowText, background, rowBack);
                if (!alive())
                    break;
                if ((state & LVIS_FOCUSED) && focused) {
                    RECT focus = itemRect(index, LVIR_LABEL);
                    DrawFocusRect(dc, &focus);
                }
                if (itemAnswer & CDRF_NOTIFYPOSTPAINT)
                    customDraw(CDDS_ITEMPOSTPAINT, dc, whole, index, 0, itemState, rowText,
                               rowBack);
                continue;
            }
            for (int column = 0; column < (report() ? columnCount : 1); ++column) {
                RECT cell = cellRect(index, column);
                // Columns scrolled out or outside the update area are passed over before their
                // text is fetched, which for owner data saves a request to the parent.
                if (cell.right < area.left || cell.left > area.right)
                    continue;
                // Copied again per cell, so a colour set for one sub-item doesn't spread to the
                // columns after it.
                COLORREF text = rowText, back = rowBack;
                if (itemAnswer & CDRF_NOTIFYSUBITEMDRAW) {
                    LRESULT sub = customDraw(CDDS_ITEMPREPAINT | CDDS_SUBITEM, dc, cell, index,
                                             column, itemState, text, back);
                    if (sub & CDRF_SKIPDEFAULT)
                        continue;
                }
                // Without full-row selection only column 0 shows as selected, and just behind its
                // text plus 6 pixels.
                bool highlighted = selected && (fullRow() || column == 0);
                RECT label = cell;
                if (column == 0) {
                    int y = (cell.top + cell.bottom - kCheckSize) / 2;
                    if (checkBoxes())
                        drawCheck(dc, checkLeft(index), y,
                                  ((state & LVIS_STATEIMAGEMASK) >> 12) == 2);
                    if (HIMAGELIST images = m_images[LVSIL_SMALL]) {
                        int cx = 0, cy = 0;
                        ImageList_GetIconSize(images, &cx, &cy);
                        ImageList_Draw(images, imageOf(index), dc, imageLeft(index),
                                       (cell.top + cell.bottom - cy) / 2,
                                       selected && focused ? ILD_BLEND50 : ILD_TRANSPARENT);
                    }
                    label.left = labelLeft(index);
                }
                // May run the parent's LVN_GETDISPINFO handler, so the window is checked before
                // the drawing goes on; the break leaves the column loop and the test after it ends
                // the row loop.
                std::string value = textOf(index, column);
                if (!alive())
                    break;
                if (highlighted) {
                    SetTextColor(dc, GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
                    if (!fullRow()) {
                        SIZE extent{};
                        GetTextExtentPoint32(dc, value.c_str(), int(value.size()), &extent);
                        RECT box{label.left, label.top,
                                 std::min<LONG>(label.right, label.left + extent.cx + 6),
                                 label.bottom};
                        FillRect(dc, &box,
                                 GetSysColorBrush(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
                    }
                } else {
                    SetTextColor(dc, text);
                    if (back != background) {
                        HBRUSH cellBrush = CreateSolidBrush(back);
                        FillRect(dc, &label, cellBrush);
                        DeleteObject(cellBrush);
                    }
                }
                SetBkMode(dc, TRANSPARENT);
                RECT textRect = label;
                InflateRect(&textRect, -3, 0);
                // A column without a stored format is aligned left. The low two bits hold the
                // justification; the others play no part here.
                int format =
                    size_t(column) < m_columnFormats.size() ? m_columnFormats[size_t(column)] : 0;
                UINT align = (format & 3) == LVCFMT_RIGHT    ? DT_RIGHT
                             : (format & 3) == LVCFMT_CENTER ? DT_CENTER
                                                             : DT_LEFT;
                // Ellipsis only for a text that may not fit: laying it out twice is the
                // dearest part of a repaint.
                rowHeight();
                bool mayOverflow =
                    int(value.size()) * m_byteWidth * 5 / 4 > int(textRect.right - textRect.left);
                DrawText(dc, value.c_str(), int(value.size()), &textRect,
                         align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX |
                             (mayOverflow ? DT_END_ELLIPSIS : 0));
            }
            if (!alive())
                break;
            if ((m_extended & LVS_EX_GRIDLINES) && report()) {
                HBRUSH grid = GetSysColorBrush(COLOR_BTNFACE);
                // The lines lie inside the cells, on the last pixel row and the last pixel column,
                // so rows and columns keep their size whether the grid is on or off.
                RECT line{whole.left, whole.bottom - 1, whole.right, whole.bottom};
                FillRect(dc, &line, grid);
                for (int column = 0; column < columnCount; ++column) {
                    RECT cell = cellRect(index, column);
                    RECT vertical{cell.right - 1, cell.top, cell.right, cell.bottom};
                    FillRect(dc, &vertical, grid);
                }
            }
            if ((state & LVIS_FOCUSED) && focused) {
                // Drawn after the cells, or their fills would cover the frame.
                RECT focus = itemRect(index, LVIR_SELECTBOUNDS);
                DrawFocusRect(dc, &focus);
            }
            if (itemAnswer & CDRF_NOTIFYPOSTPAINT)
                customDraw(CDDS_ITEMPOSTPAINT, dc, whole, index, 0, itemState, rowText, rowBack);
        }
        if (alive() && (prepaint & CDRF_NOTIFYPOSTPAINT))
            customDraw(CDDS_POSTPAINT, dc, client, -1, 0, 0, noText, noBack);
        SelectObject(dc, oldFont);
    }

    HWND m_header = nullptr;
    HWND m_edit = nullptr;
    // The item whose label is open in m_edit, or -1. The two are set and cleared together.
    int m_editItem = -1;
    int m_editPending = -1;
    // Set by placeHeader and 0 when no header shows, so the geometry methods can always add it
    // without asking for the view.
    int m_headerHeight = 0;
    // 0 means not known; layout() resets it and the next rowHeight() call measures again.
    mutable int m_rowHeight = 0;
    mutable int m_byteWidth = 6; // average width per text byte (half an em for CJK faces)
    // Column widths while a paint runs (the header is asked once per paint, not per cell).
    mutable std::vector<int> m_paintWidths;
    DWORD m_extended = 0;
    HIMAGELIST m_images[3] = {};
    COLORREF m_background = CLR_DEFAULT, m_textColour = CLR_DEFAULT, m_textBackground = CLR_DEFAULT;
    std::vector<Row> m_rows;
    // One LVCFMT_ value for each header item, in the same order.
    std::vector<int> m_columnFormats;
    int m_ownerCount = 0;
    std::set<int> m_selected;      // owner data
    std::map<int, UINT> m_checked; // owner data: state image per item
    int m_focus = -1;
    // The fixed end of a Shift selection, or -1 before the first click; plain and Control clicks
    // move it, Shift clicks don't.
    int m_mark = -1;
    // Counted in lines, not items or pixels: a row in the report view, a line of cells in the icon
    // views, a column in the list view.
    int m_top = 0;
    // Pixels by which the report view is shifted to the left; updateScroll sets it to 0 in the
    // other views.
    int m_scrollX = 0;
    int m_heldExtent = 0; // while a header divider is dragged: see scrollExtent()
    int m_listColumnWidth = 120; // cells of the list and small-icon views
};

} // namespace

void registerListViewClass()
{
    // CS_DBLCLKS is needed for the window to receive WM_LBUTTONDBLCLK; without it onMouseDown
    // would see two single clicks and never send LVN_ITEMACTIVATE for the mouse.
    registerControlClass(WC_LISTVIEW, controlProcedure<ListView>, CS_DBLCLKS, nullptr, -1);
}

int listViewDisplayRequests(HWND window)
{
    // Window data slot 0 is read as a Control pointer, so the window has to belong to one of these
    // controls. The dynamic_cast then gives -1 for a control of another kind or an empty slot.
    auto* state = dynamic_cast<ListView*>(reinterpret_cast<Control*>(GetWindowLongPtr(window, 0)));
    return state ? state->dispInfoAsked : -1;
}

} // namespace platform::controls
