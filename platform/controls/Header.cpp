// "SysHeader32": column headers with text, width, alignment, images, sort arrows and owner
// drawing; clicks (HDN_ITEMCLICK), divider tracking (HDN_BEGINTRACK, HDN_TRACK, HDN_ENDTRACK)
// and every change of an item, dragged or set (HDN_ITEMCHANGING/CHANGED), reach the parent.
#include <algorithm>
#include <string>
#include <vector>

#include "ControlBase.h"
#include "platform/commctrl.h"

namespace platform::controls {
namespace {

// Keeps the columns in a vector whose order is the order on screen, and takes positions from a
// running sum of widths, so a changed width moves every later column. A mouse press starts one of
// two captures, a divider drag (m_tracking) or a button press (m_pressed), and button-up tries the
// drag first. Notices run the parent's code synchronously, which may delete items or destroy this
// window, hence the alive() and index checks after them.
class Header : public Control {
public:
    using Control::Control;

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_NCCREATE:
            // DefWindowProc still does its own setup, but its result is dropped: TRUE lets
            // creation go on, while FALSE would make it fail.
            DefWindowProc(m_window, message, wParam, lParam);
            return TRUE;
        case HDM_GETITEMCOUNT:
            return LRESULT(m_items.size());
        case HDM_INSERTITEM: {
            auto* item = reinterpret_cast<const HDITEM*>(lParam);
            if (!item)
                return -1;
            // An index past the end appends: with 3 items, 10 becomes 3. The caller gets back the
            // index really used.
            size_t at = std::min(size_t(wParam), m_items.size());
            Item entry;
            // Fields that the caller's mask leaves out keep the Item defaults, such as a width of
            // 50 and left alignment.
            apply(entry, *item);
            m_items.insert(m_items.begin() + long(at), entry);
            redraw();
            return LRESULT(at);
        }
        case HDM_DELETEITEM:
            if (wParam >= m_items.size())
                return FALSE;
            m_items.erase(m_items.begin() + long(wParam));
            redraw();
            return TRUE;
        case HDM_GETITEM: {
            auto* item = reinterpret_cast<HDITEM*>(lParam);
            if (!item || wParam >= m_items.size())
                return FALSE;
            const Item& entry = m_items[wParam];
            if (item->mask & HDI_WIDTH)
                item->cxy = entry.width;
            if (item->mask & HDI_FORMAT)
                item->fmt = entry.format;
            if (item->mask & HDI_LPARAM)
                item->lParam = entry.data;
            if (item->mask & HDI_IMAGE)
                item->iImage = entry.image;
            // No separate display order is stored, so an item's order is its index;
            // HDM_ORDERTOINDEX answers on the same ground.
            if (item->mask & HDI_ORDER)
                item->iOrder = int(wParam);
            if ((item->mask & HDI_TEXT) && item->pszText)
                copyText(entry.text, item->pszText, item->cchTextMax);
            return TRUE;
        }
        case HDM_SETITEM: {
            // Asked of the parent (HDN_ITEMCHANGING may refuse) and told to it after.
            auto* item = reinterpret_cast<const HDITEM*>(lParam);
            if (!item || wParam >= m_items.size())
                return FALSE;
            // The parent is shown a copy and the copy is applied, so edits it makes through pitem
            // take effect while the caller's const record stays as it was.
            HDITEM change = *item;
            NMHEADER header;
            header.iItem = int(wParam);
            header.pitem = &change;
            // A nonzero answer refuses the change. The index is checked a second time because the
            // parent may have deleted items while handling the notice.
            if (notify(HDN_ITEMCHANGING, &header.hdr) || !alive() || wParam >= m_items.size())
                return FALSE;
            apply(m_items[wParam], change);
            redraw();
            notify(HDN_ITEMCHANGED, &header.hdr);
            return TRUE;
        }
        case HDM_GETITEMRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            if (!rect || wParam >= m_items.size())
                return FALSE;
            *rect = itemRect(int(wParam));
            return TRUE;
        }
        case HDM_HITTEST: {
            auto* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
            if (!info)
                return -1;
            return hitTest(*info);
        }
        case HDM_LAYOUT: {
            auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
            if (!layout || !layout->prc || !layout->pwpos)
                return FALSE;
            // A hidden header still answers, with height 0, so the caller's rectangle loses
            // nothing.
            int height = (style() & HDS_HIDDEN) ? 0 : headerHeight();
            layout->pwpos->hwnd = m_window;
            layout->pwpos->x = layout->prc->left;
            layout->pwpos->y = layout->prc->top;
            layout->pwpos->cx = layout->prc->right - layout->prc->left;
            layout->pwpos->cy = height;
            layout->pwpos->flags = SWP_NOZORDER | SWP_NOACTIVATE;
            // Nothing is moved here; the caller gets a position to apply and the rectangle left
            // below the header. With a top of 0 and a height of 24, cy is 24 and the new top is
            // 24.
            layout->prc->top += height;
            return TRUE;
        }
        case HDM_SETIMAGELIST: {
            // The previous list goes back to the caller and is not destroyed here, so its owner
            // remains responsible for it.
            HIMAGELIST old = m_images;
            m_images = HIMAGELIST(lParam);
            redraw();
            return LRESULT(old);
        }
        case HDM_GETIMAGELIST:
            return LRESULT(m_images);
        case HDM_ORDERTOINDEX:
            return LRESULT(wParam);
        case WM_LBUTTONDOWN: {
            HDHITTESTINFO info;
            info.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            int index = hitTest(info);
            if (info.flags & HHT_ONDIVIDER) {
                // A nonzero answer stops the drag before any state is set or the mouse captured.
                // The index is valid here, as hitTest sets HHT_ONDIVIDER only together with an
                // item.
                if (notifyWidth(HDN_BEGINTRACK, index, m_items[size_t(index)].width))
                    return 0;
                if (!alive())
                    return 0;
                m_tracking = index;
                // Stores pointer minus width, so the grab offset survives the drag. With widths 50
                // and 80, a press at 131 on the second divider (at 130) stores 51; moving to 151
                // then gives a width of 100.
                m_trackStart = info.pt.x - m_items[size_t(index)].width;
                // Capture keeps the moves and the button-up coming here when the pointer leaves
                // the narrow header.
                SetCapture(m_window);
            } else if (index >= 0 && (style() & HDS_BUTTONS)) {
                m_pressed = index;
                SetCapture(m_window);
                redraw();
            }
            return 0;
        }
        case WM_MOUSEMOVE:
            if (m_tracking >= 0) {
                // Dragging left past the item's start stops at width 0 instead of going negative.
                int width = std::max(0, GET_X_LPARAM(lParam) - m_trackStart);
                // The parent can hold back a step twice: by answering HDN_TRACK with nonzero, or
                // by refusing HDN_ITEMCHANGING inside setWidth. Either way the last accepted width
                // stays.
                if (!notifyWidth(HDN_TRACK, m_tracking, width) && alive())
                    setWidth(m_tracking, width);
            }
            return 0;
        case WM_LBUTTONUP:
            if (m_tracking >= 0) {
                endTrack();
            } else if (m_pressed >= 0) {
                int index = m_pressed;
                m_pressed = -1;
                ReleaseCapture();
                redraw();
                RECT r = itemRect(index);
                POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                // A click counts only if the button is released inside the item that was pressed;
                // dragging off it before letting go cancels the click.
                if (PtInRect(&r, p)) {
                    NMHEADER header;
                    header.iItem = index;
                    notify(HDN_ITEMCLICK, &header.hdr);
                }
            }
            return 0;
        case WM_CAPTURECHANGED:
            // The pointer taken away (the capture moved, or a menu or dialog came up) ends a
            // divider's tracking where it is.
            if (m_tracking >= 0)
                endTrack();
            return 0;
        case WM_LBUTTONDBLCLK: {
            HDHITTESTINFO info;
            info.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            int index = hitTest(info);
            if (index >= 0) {
                NMHEADER header;
                header.iItem = index;
                notify((info.flags & HHT_ONDIVIDER) ? HDN_DIVIDERDBLCLICK : HDN_ITEMDBLCLICK,
                       &header.hdr);
            }
            return 0;
        }
        case WM_ERASEBKGND:
            // Claims the erase as done, since paint() fills the whole client area itself; erasing
            // here as well would only add flicker.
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
        default:
            return Control::handle(message, wParam, lParam);
        }
    }

private:
    // One column. Its defaults are what an inserted item has for the fields its HDITEM mask
    // doesn't name.
    struct Item {
        std::string text;
        int width = 50;
        int format = HDF_LEFT | HDF_STRING;
        LPARAM data = 0;
        int image = -1;
    };

    // Copies only the fields named in the mask, so one routine serves both a fresh item and a
    // partial update. Negative widths become 0, which keeps the running sums in itemRect and
    // hitTest from going backwards.
    void apply(Item& entry, const HDITEM& item)
    {
        if (item.mask & HDI_WIDTH)
            entry.width = std::max(0, item.cxy);
        // LPSTR_TEXTCALLBACK is a marker value, not a readable string, so it must be filtered out
        // before the assignment; the stored text then stays unchanged.
        if ((item.mask & HDI_TEXT) && item.pszText && item.pszText != LPSTR_TEXTCALLBACK)
            entry.text = item.pszText;
        if (item.mask & HDI_FORMAT)
            entry.format = item.fmt;
        if (item.mask & HDI_LPARAM)
            entry.data = item.lParam;
        if (item.mask & HDI_IMAGE)
            entry.image = item.iImage;
    }

    // Changes a width as the parent allows (HDN_ITEMCHANGING may refuse), then tells it.
    void setWidth(int index, int width)
    {
        // On refusal the old width stays and no HDN_ITEMCHANGED follows. The alive() test comes
        // before any member is touched, as the parent may have destroyed the control.
        if (notifyWidth(HDN_ITEMCHANGING, index, width) || !alive())
            return;
        m_items[size_t(index)].width = width;
        redraw();
        notifyWidth(HDN_ITEMCHANGED, index, width);
    }

    // A notice of an item's width (the item's record holds the width only); the parent's answer.
    LRESULT notifyWidth(UINT code, int index, int width)
    {
        NMHEADER header;
        header.iItem = index;
        HDITEM item;
        item.mask = HDI_WIDTH;
        item.cxy = width;
        header.pitem = &item;
        return notify(code, &header.hdr);
    }

    // The divider lets go: the parent learns the width it was left at (HDN_ENDTRACK).
    void endTrack()
    {
        int index = m_tracking;
        m_tracking = -1; // first: the capture release below comes back as WM_CAPTURECHANGED
        // When the capture has already gone to another window, releasing it here would take it
        // from that window.
        if (GetCapture() == m_window)
            ReleaseCapture();
        // The tracked item may have been deleted during the drag; the tracking state is cleared by
        // then, and no notice is sent.
        if (index >= int(m_items.size()))
            return;
        notifyWidth(HDN_ENDTRACK, index, m_items[size_t(index)].width);
    }

    int headerHeight() const
    {
        HDC dc = GetDC(m_window);
        HGDIOBJ old = SelectObject(dc, font());
        TEXTMETRIC metrics;
        GetTextMetrics(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(m_window, dc);
        // The 8 extra pixels leave room around the text for the edges: a font 16 high gives a
        // header of 24.
        return metrics.tmHeight + 8;
    }

    // Sums the widths to the left of the item, so the index must be valid. With widths 50, 80 and
    // 40, item 2 spans 130 to 170.
    RECT itemRect(int index) const
    {
        RECT client;
        GetClientRect(m_window, &client);
        int x = 0;
        for (int i = 0; i < index; ++i)
            x += m_items[size_t(i)].width;
        return RECT{x, 0, x + m_items[size_t(index)].width, client.bottom};
    }

    // Returns the item under the point or -1, and fills in flags and iItem to match. Only pt.x is
    // looked at; the height plays no part.
    int hitTest(HDHITTESTINFO& info) const
    {
        info.flags = HHT_NOWHERE;
        info.iItem = -1;
        int x = 0;
        for (size_t i = 0; i < m_items.size(); ++i) {
            int right = x + m_items[i].width;
            // A divider reaches 3 pixels to both sides and wins over the item body. With two items
            // 50 wide, x = 53 is still the divider of item 0, 54 is the body of item 1, and 104
            // hits nothing. Where dividers overlap, the leftmost wins.
            if (std::abs(info.pt.x - right) <= 3) {
                info.flags = HHT_ONDIVIDER;
                info.iItem = int(i);
                return int(i);
            }
            if (info.pt.x >= x && info.pt.x < right) {
                info.flags = HHT_ONHEADER;
                info.iItem = int(i);
            }
            x = right;
        }
        return info.iItem;
    }

    void paint(HDC dc)
    {
        RECT client;
        GetClientRect(m_window, &client);
        HGDIOBJ oldFont = SelectObject(dc, font());
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        for (size_t i = 0; i < m_items.size(); ++i) {
            RECT r = itemRect(int(i));
            const Item& item = m_items[i];
            // An owner-drawn item is left wholly to the parent: the continue below skips edge,
            // image, arrow and text. SendMessage returns only after the drawing is done, so the
            // record can live on the stack.
            if (item.format & HDF_OWNERDRAW) {
                DRAWITEMSTRUCT draw;
                draw.CtlType = 100; // ODT_HEADER
                draw.CtlID = UINT(id());
                draw.itemID = UINT(i);
                draw.itemAction = ODA_DRAWENTIRE;
                draw.itemState = int(i) == m_pressed ? ODS_SELECTED : 0;
                draw.hwndItem = m_window;
                draw.hDC = dc;
                draw.rcItem = r;
                draw.itemData = ULONG_PTR(item.data);
                if (HWND target = parent())
                    SendMessage(target, WM_DRAWITEM, WPARAM(id()), LPARAM(&draw));
                continue;
            }
            RECT edge = r;
            DrawEdge(dc, &edge, int(i) == m_pressed ? BDR_SUNKENOUTER : EDGE_RAISED, BF_RECT);
            RECT text = r;
            InflateRect(&text, -6, 0);
            if (m_images && item.image >= 0 && (item.format & HDF_IMAGE)) {
                int cx = 0, cy = 0;
                ImageList_GetIconSize(m_images, &cx, &cy);
                ImageList_Draw(m_images, item.image, dc, text.left, (r.top + r.bottom - cy) / 2,
                               ILD_TRANSPARENT);
                // Text starts 3 pixels after the image, so the two never overlap.
                text.left += cx + 3;
            }
            if (item.format & (HDF_SORTUP | HDF_SORTDOWN)) {
                int cx = text.right - 5, cy = (r.top + r.bottom) / 2;
                bool up = item.format & HDF_SORTUP;
                // Draws the triangle as four one-pixel rows. Upwards they are 1, 3, 5 and 7 pixels
                // wide, downwards 7, 5, 3 and 1. If both sort flags are set, up wins.
                for (int row = 0; row < 4; ++row) {
                    RECT line = up ? RECT{cx - row, cy - 2 + row, cx + row + 1, cy - 1 + row}
                                   : RECT{cx - 3 + row, cy - 1 + row, cx + 4 - row, cy + row};
                    FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
                }
                // The arrow reaches 8 pixels in from the right edge of the text area; taking off
                // 12 leaves a gap of 4 before it, also for right-aligned text.
                text.right -= 12;
            }
            UINT align = (item.format & HDF_JUSTIFYMASK) == HDF_RIGHT    ? DT_RIGHT
                         : (item.format & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER
                                                                         : DT_LEFT;
            // Shifts only the text of a pressed item, as the image and arrow are already drawn.
            if (int(i) == m_pressed)
                OffsetRect(&text, 1, 1);
            // DT_NOPREFIX shows an ampersand as typed instead of underlining the next letter; text
            // too long for its column ends in an ellipsis.
            DrawText(dc, item.text.c_str(), int(item.text.size()), &text,
                     align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        }
        SelectObject(dc, oldFont);
    }

    // Left to right as shown; the index is the item number used in messages and notices.
    std::vector<Item> m_items;
    HIMAGELIST m_images = nullptr;
    // Item whose divider is being dragged, or -1; it also tells WM_CAPTURECHANGED whether there is
    // a drag to end.
    int m_tracking = -1;
    int m_trackStart = 0;
    // Item held down as a button, or -1; paint() draws it sunken.
    int m_pressed = -1;
};

} // namespace

void registerHeaderClass()
{
    // CS_DBLCLKS is needed for the window to receive WM_LBUTTONDBLCLK at all, and so for both
    // double-click notices.
    registerControlClass(WC_HEADER, controlProcedure<Header>, CS_DBLCLKS, nullptr, -1);
}

} // namespace platform::controls
