// "SysTabControl32": a row of tabs on top (or bottom) with text and images; a click or the
// arrow keys change the selection through TCN_SELCHANGING (nonzero refuses) and TCN_SELCHANGE.
#include <algorithm>
#include <string>
#include <vector>

#include "ControlBase.h"
#include "platform/commctrl.h"

namespace platform::controls {
namespace {

// Keeps a list of tabs and the index of the current one, and reports what the user does to the
// parent. Clicks and arrow keys go through change, which asks the parent, switches and then tells
// it; the pages themselves are the parent's to show. Painting, hit testing and TCM_GETITEMRECT
// take their places from tabRect, which rests on tabWidth and stripHeight, so what is drawn and
// what is clicked agree. The parent's code runs inside notify and may destroy the control, hence
// the alive checks before members are used again.
class TabControl : public Control {
public:
    using Control::Control;

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_NCCREATE:
            DefWindowProc(m_window, message, wParam, lParam);
            return TRUE;
        case WM_GETDLGCODE:
            // Without this a dialog would take the arrow keys to move the focus.
            return DLGC_WANTARROWS;
        case TCM_GETITEMCOUNT:
            return LRESULT(m_tabs.size());
        case TCM_INSERTITEM: {
            auto* item = reinterpret_cast<const TCITEM*>(lParam);
            if (!item || intptr_t(wParam) < 0)
                return -1;
            // An index past the end appends: 9 with three tabs becomes 3, and that is the index
            // returned.
            size_t at = std::min(size_t(wParam), m_tabs.size());
            Tab tab;
            apply(tab, *item);
            m_tabs.insert(m_tabs.begin() + long(at), tab);
            // Keeps the same tab current: with tab 1 current, an insert at 0 makes it 2. The first
            // tab of an empty control becomes current below without a notification.
            if (m_current >= int(at) && m_current >= 0)
                ++m_current;
            if (m_current < 0)
                m_current = 0;
            redraw();
            return LRESULT(at);
        }
        case TCM_DELETEITEM:
            if (wParam >= m_tabs.size())
                return FALSE;
            m_tabs.erase(m_tabs.begin() + long(wParam));
            // Keeps the index in range: with tab 2 of three current, deleting the last leaves 1,
            // and deleting a sole tab leaves -1, the mark for none.
            if (m_current >= int(m_tabs.size()))
                m_current = int(m_tabs.size()) - 1;
            redraw();
            return TRUE;
        case TCM_DELETEALLITEMS:
            m_tabs.clear();
            m_current = -1;
            redraw();
            return TRUE;
        case TCM_GETITEM: {
            auto* item = reinterpret_cast<TCITEM*>(lParam);
            if (!item || wParam >= m_tabs.size())
                return FALSE;
            const Tab& tab = m_tabs[wParam];
            if ((item->mask & TCIF_TEXT) && item->pszText)
                copyText(tab.text, item->pszText, item->cchTextMax);
            if (item->mask & TCIF_IMAGE)
                item->iImage = tab.image;
            if (item->mask & TCIF_PARAM)
                item->lParam = tab.data;
            return TRUE;
        }
        case TCM_SETITEM: {
            auto* item = reinterpret_cast<const TCITEM*>(lParam);
            if (!item || wParam >= m_tabs.size())
                return FALSE;
            apply(m_tabs[wParam], *item);
            redraw();
            return TRUE;
        }
        case TCM_GETCURSEL:
            return m_current;
        // Switches without notifying the parent, unlike TCM_SETCURFOCUS, which goes through change
        // and can be refused. An index out of range returns -1 and changes nothing.
        case TCM_SETCURSEL: {
            int old = m_current;
            if (wParam >= m_tabs.size())
                return -1;
            m_current = int(wParam);
            redraw();
            return old;
        }
        case TCM_GETCURFOCUS:
            return m_current;
        case TCM_SETCURFOCUS:
            if (wParam < m_tabs.size())
                change(int(wParam));
            return 0;
        case TCM_GETITEMRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            if (!rect || wParam >= m_tabs.size())
                return FALSE;
            *rect = tabRect(int(wParam));
            return TRUE;
        }
        case TCM_HITTEST: {
            auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
            if (!info)
                return -1;
            int index = hit(info->pt);
            info->flags = index >= 0 ? TCHT_ONITEM : TCHT_NOWHERE;
            return index;
        }
        case TCM_ADJUSTRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            if (!rect)
                return 0;
            int strip = stripHeight();
            if (vertical()) {
                // The strip comes off the side the tabs stand on.
                LONG& side = right() ? rect->right : rect->left;
                const int step = right() ? -(strip + 2) : strip + 2;
                side += wParam ? -step : step;
                InflateRect(rect, wParam ? 2 : -2, wParam ? 2 : -2);
                return 0;
            }
            // A nonzero wParam turns a page rectangle into that of the whole control, zero does
            // the reverse. With tabs on top and a strip of 20, {0, 0, 200, 100} becomes the page
            // {2, 24, 198, 98}, and the other direction restores it.
            if (wParam) {
                rect->top -= strip + 2;
                InflateRect(rect, 2, 2);
            } else {
                rect->top += strip + 2;
                InflateRect(rect, -2, -2);
            }
            return 0;
        }
        case TCM_SETITEMSIZE: {
            // Has to be built before the fields change. The width applies only with
            // TCS_FIXEDWIDTH; a height of 0 returns to the height measured from the font.
            LRESULT old = MAKELRESULT(WORD(m_fixedWidth), WORD(stripHeight()));
            m_fixedWidth = LOWORD(lParam);
            m_fixedHeight = HIWORD(lParam);
            redraw();
            return old;
        }
        case TCM_SETIMAGELIST: {
            HIMAGELIST old = m_images;
            // The old list is returned, not destroyed. Cached tab widths need no reset, as
            // tabWidth compares the list they were measured with.
            m_images = HIMAGELIST(lParam);
            redraw();
            return LRESULT(old);
        }
        case TCM_GETIMAGELIST:
            return LRESULT(m_images);
        case WM_LBUTTONDOWN: {
            int index = hit(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            if (index >= 0) {
                if (!(style() & TCS_FOCUSNEVER) && GetFocus() != m_window)
                    SetFocus(m_window);
                // SetFocus runs the focus handlers of other windows, which may have destroyed this
                // one.
                if (alive())
                    change(index);
            }
            // Sent after a possible change of selection, and also for a click beside the tabs.
            NMHDR header;
            if (alive())
                notify(NM_CLICK, &header);
            return 0;
        }
        // The other clicks leave the selection and only tell the parent, as a tab control does:
        // the right button's release (NM_RCLICK, a tab's menu is opened on it) and the double
        // clicks of either button.
        case WM_RBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK: {
            NMHDR header;
            notify(message == WM_RBUTTONUP ? NM_RCLICK : message == WM_LBUTTONDBLCLK ? NM_DBLCLK : NM_RDBLCLK,
                   &header);
            return 0;
        }
        case WM_KEYDOWN: {
            struct {
                // Has to stay the first member: the parent receives the header's address and reads
                // the key behind it.
                NMHDR hdr;
                WORD wVKey;
                UINT flags;
            } down{{}, WORD(wParam), 0};
            notify(TCN_KEYDOWN, &down.hdr);
            if (!alive() || m_tabs.empty())
                return 0;
            // The keys stop at either end and do not wrap round.
            const WPARAM back = vertical() ? VK_UP : VK_LEFT, on = vertical() ? VK_DOWN : VK_RIGHT;
            if (wParam == back && m_current > 0)
                change(m_current - 1);
            else if (wParam == on && m_current + 1 < int(m_tabs.size()))
                change(m_current + 1);
            return 0;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // The focus rectangle is drawn only while the control has the focus, so both changes
            // need a repaint.
            redraw();
            return 0;
        case WM_ERASEBKGND:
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
    struct Tab {
        std::string text;
        int image = -1;
        LPARAM data = 0;
        // The measured width and what it was measured with: a tab's place sums the widths of
        // the tabs before it, so each is measured once, not on every place asked for.
        mutable int width = -1;
        // Together with width these form the cache's key: another font or image list no longer
        // matches and forces a new measurement.
        mutable HFONT widthFont = nullptr;
        mutable HIMAGELIST widthImages = nullptr;
    };

    // Takes over just the fields named in the mask, so TCM_SETITEM leaves the others as they were.
    // A new text or image drops the cached width; TCIF_TEXT with a null pointer keeps the old
    // text.
    void apply(Tab& tab, const TCITEM& item)
    {
        if ((item.mask & TCIF_TEXT) && item.pszText)
            tab.text = item.pszText;
        if (item.mask & TCIF_IMAGE)
            tab.image = item.iImage;
        if (item.mask & (TCIF_TEXT | TCIF_IMAGE))
            tab.width = -1;
        if (item.mask & TCIF_PARAM)
            tab.data = item.lParam;
    }

    // The index has to be valid; the callers check it. The parent may refuse in TCN_SELCHANGING,
    // while the old tab is still current, and hears TCN_SELCHANGE once m_current is the new one,
    // so it can ask for the selection in both. Nothing follows the last notification, as the
    // control may be gone by then.
    void change(int index)
    {
        if (index == m_current)
            return;
        NMHDR header;
        if (notify(TCN_SELCHANGING, &header) || !alive())
            return;
        m_current = index;
        redraw();
        notify(TCN_SELCHANGE, &header);
    }

    int stripHeight() const
    {
        if (m_fixedHeight > 0)
            return m_fixedHeight;
        HDC dc = GetDC(m_window);
        HGDIOBJ old = SelectObject(dc, font());
        TEXTMETRIC metrics;
        GetTextMetrics(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(m_window, dc);
        // The 8 pixels are room above and below the text: a font 16 high gives a strip of 24.
        return metrics.tmHeight + 8;
    }

    // A text 40 wide with an icon 16 wide gives 40 + 16 of margin + 16 + 4 of gap = 76. The method
    // is const although it fills the cache, which is why those fields are mutable.
    int tabWidth(int index) const
    {
        if (m_fixedWidth > 0 && (style() & TCS_FIXEDWIDTH))
            return m_fixedWidth;
        const Tab& tab = m_tabs[size_t(index)];
        if (tab.width >= 0 && tab.widthFont == font() && tab.widthImages == m_images)
            return tab.width;
        HDC dc = GetDC(m_window);
        HGDIOBJ old = SelectObject(dc, font());
        SIZE extent{};
        const std::string& text = tab.text;
        GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &extent);
        SelectObject(dc, old);
        ReleaseDC(m_window, dc);
        int width = extent.cx + 16;
        int cx = 0, cy = 0;
        if (m_images && m_tabs[size_t(index)].image >= 0 &&
            ImageList_GetIconSize(m_images, &cx, &cy))
            width += cx + 4;
        tab.width = width;
        tab.widthFont = font();
        tab.widthImages = m_images;
        return width;
    }

    // Vertical tabs stand one below the other on the left of the page (right with TCS_RIGHT);
    // a tab's length along the side is the width its text gives it.
    bool vertical() const { return style() & TCS_VERTICAL; }
    bool right() const { return vertical() && (style() & TCS_RIGHT); }
    RECT tabRect(int index) const
    {
        // Runs along the strip, so it is a y coordinate for vertical tabs. With widths 50 and 60,
        // tab 0 spans 2 to 52 and tab 1 spans 52 to 112.
        int x = 2;
        for (int i = 0; i < index; ++i)
            x += tabWidth(i);
        RECT client;
        GetClientRect(m_window, &client);
        int height = stripHeight();
        if (right())
            return RECT{client.right - height, x, client.right, x + tabWidth(index)};
        if (vertical())
            return RECT{0, x, height, x + tabWidth(index)};
        if (style() & TCS_BOTTOM)
            return RECT{x, client.bottom - height, x + tabWidth(index), client.bottom};
        return RECT{x, 0, x + tabWidth(index), height};
    }

    int hit(POINT p) const
    {
        for (size_t i = 0; i < m_tabs.size(); ++i) {
            RECT r = tabRect(int(i));
            // PtInRect leaves out the right and bottom edges, so a point on the border of two tabs
            // belongs to the later one.
            if (PtInRect(&r, p))
                return int(i);
        }
        return -1;
    }

    void paint(HDC dc)
    {
        RECT client;
        GetClientRect(m_window, &client);
        HGDIOBJ oldFont = SelectObject(dc, font());
        HBRUSH background = controlColour(dc, WM_CTLCOLORDLG);
        FillRect(dc, &client, background ? background : GetSysColorBrush(COLOR_BTNFACE));
        int strip = stripHeight();
        RECT page = client;
        if (right())
            page.right -= strip;
        else if (vertical())
            page.left += strip;
        else if (style() & TCS_BOTTOM)
            page.bottom -= strip;
        else
            page.top += strip;
        // Drawn before the tabs, so that the current one can cover the page's edge and look joined
        // to it.
        DrawEdge(dc, &page, EDGE_RAISED, BF_RECT);
        SetBkMode(dc, TRANSPARENT);
        // Vertical tabs read upwards on the left and downwards on the right.
        HFONT turned = nullptr;
        if (vertical()) {
            LOGFONT face{};
            // Copies the control's font to turn it; a null font falls back to the default one.
            // Escapement counts tenths of a degree, counterclockwise, so 900 is a quarter turn.
            GetObject(font() ? font() : HFONT(GetStockObject(DEFAULT_GUI_FONT)), sizeof face, &face);
            face.lfEscapement = face.lfOrientation = right() ? -900 : 900;
            turned = CreateFontIndirect(&face);
        }
        for (size_t i = 0; i < m_tabs.size(); ++i) {
            RECT r = tabRect(int(i));
            bool current = int(i) == m_current;
            // In a strip 24 wide on the left, the current tab spans 0 to 25 and the others 0 to
            // 22: the inset takes a pixel off both sides, and the shift puts the outer edge back
            // in place.
            if (vertical()) {
                // The current tab reaches into the page's edge; the others stand back a pixel.
                if (!current)
                    InflateRect(&r, -1, 0), OffsetRect(&r, right() ? 1 : -1, 0);
                else if (right())
                    r.left -= 1;
                else
                    r.right += 1;
                FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
                // The side towards the page gets no edge, so the tab stays open to it.
                DrawEdge(dc, &r, EDGE_RAISED, BF_TOP | BF_BOTTOM | (right() ? BF_RIGHT : BF_LEFT));
                drawTurnedText(dc, turned, m_tabs[i].text, r);
                // DrawFocusRect inverts pixels and a second call would erase it; the tab has just
                // been filled, so it appears.
                if (current && GetFocus() == m_window) {
                    RECT focus = r;
                    InflateRect(&focus, -3, -3);
                    DrawFocusRect(dc, &focus);
                }
                continue;
            }
            // In a strip 24 high on top, the current tab spans 0 to 25 and the others 2 to 23.
            if (!current)
                InflateRect(&r, 0, -1), r.top += 1;
            else
                r.bottom += 1;
            FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
            DrawEdge(dc, &r, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
            RECT text = r;
            if (m_images && m_tabs[i].image >= 0) {
                int cx = 0, cy = 0;
                ImageList_GetIconSize(m_images, &cx, &cy);
                ImageList_Draw(m_images, m_tabs[i].image, dc, r.left + 6,
                               (r.top + r.bottom - cy) / 2, ILD_TRANSPARENT);
                // The text is centred in what the icon leaves free, not in the whole tab.
                text.left += cx + 4;
            }
            SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
            DrawText(dc, m_tabs[i].text.c_str(), int(m_tabs[i].text.size()), &text,
                     DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            if (current && GetFocus() == m_window) {
                RECT focus = r;
                InflateRect(&focus, -3, -3);
                DrawFocusRect(dc, &focus);
            }
        }
        SelectObject(dc, oldFont);
        // Created for this paint alone; drawTurnedText has already selected it out of the DC.
        if (turned)
            DeleteObject(turned);
    }
    // A text turned by the font's escapement, centred in the tab: upwards from the lower left,
    // downwards from the upper right.
    void drawTurnedText(HDC dc, HFONT turned, const std::string& text, const RECT& r) const
    {
        if (text.empty() || !turned)
            return;
        HGDIOBJ old = SelectObject(dc, turned);
        SIZE extent{};
        // The extent ignores the escapement, so cx is the text's length along the tab and cy its
        // thickness across it.
        GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &extent);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        SetTextAlign(dc, TA_LEFT | TA_TOP);
        // The point given to TextOut is the text's own upper left corner, which turns with it. For
        // a tab 0 to 24 by 2 to 78 and a text 60 by 16, the left side starts at (12 - 8, 40 + 30)
        // = (4, 70) and runs up to 10; the right side starts at (20, 10) and runs down to 70.
        const int across = (r.left + r.right) / 2, along = (r.top + r.bottom) / 2;
        if (right())
            TextOut(dc, across + extent.cy / 2, along - extent.cx / 2, text.c_str(), int(text.size()));
        else
            TextOut(dc, across - extent.cy / 2, along + extent.cx / 2, text.c_str(), int(text.size()));
        SelectObject(dc, old);
    }

    std::vector<Tab> m_tabs;
    // An index into m_tabs, or -1 exactly when there are no tabs.
    int m_current = -1;
    // Zero means unset: the size is then measured from font, text and image.
    int m_fixedWidth = 0, m_fixedHeight = 0;
    HIMAGELIST m_images = nullptr;
};

} // namespace

void registerTabControlClass()
{
    // Both double click notifications depend on CS_DBLCLKS, without which the system sends plain
    // presses instead.
    registerControlClass(WC_TABCONTROL, controlProcedure<TabControl>, CS_DBLCLKS, nullptr, -1);
}

} // namespace platform::controls
