// "Static": text (left, centre, right, simple, no word wrap, end ellipsis), icon, bitmap,
// rectangles, frames, etched lines and owner-drawn statics; SS_NOTIFY sends clicks.
#include "ControlBase.h"

namespace platform::controls {
namespace {

// Paints one of several looks, chosen by the type bits of the window style, and lets the mouse
// through to the window beneath unless SS_NOTIFY is set. The text stays with the window and is
// fetched when needed; the object stores just an image handle and its kind. WM_PAINT and
// WM_PRINTCLIENT share paint. Changes of text, image or enabled state repaint through
// repaintOnFace, while a text or image set again unchanged redraws the static alone.
class Static : public Control {
public:
    using Control::Control;

    // The type is a number in the low bits, not a set of flags, so it is compared with == and not
    // tested with &. SS_LEFT is 0.
    DWORD kind() const { return style() & SS_TYPEMASK; }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_NCHITTEST:
            return (style() & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case WM_LBUTTONDOWN:
            if (style() & SS_NOTIFY)
                notifyCommand(STN_CLICKED);
            return 0;
        case WM_LBUTTONDBLCLK:
            if (style() & SS_NOTIFY)
                notifyCommand(STN_DBLCLK);
            return 0;
        case WM_ENABLE:
            // Comes before the notification, since the parent's handler may destroy the control.
            repaintOnFace();
            if (style() & SS_NOTIFY)
                notifyCommand(wParam ? STN_ENABLE : STN_DISABLE);
            return 0;
        case WM_SETTEXT: {
            // Has to be taken before DefWindowProc stores the new text.
            const std::string before = currentText();
            LRESULT result = DefWindowProc(m_window, message, wParam, lParam);
            // The same text again (a parent may set it while it paints) repaints only the static.
            if (currentText() == before)
                redraw();
            else
                repaintOnFace();
            return result;
        }
        case STM_SETICON:
            return setImage(IMAGE_ICON, HANDLE(wParam));
        case STM_GETICON:
            // A stored bitmap is reported as no icon, so the caller does not get a handle of the
            // wrong kind.
            return m_imageKind == IMAGE_ICON ? LRESULT(m_image) : 0;
        case STM_SETIMAGE:
            return setImage(UINT(wParam), HANDLE(lParam));
        case STM_GETIMAGE:
            return UINT(wParam) == m_imageKind ? LRESULT(m_image) : 0;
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
    std::string currentText() const
    {
        // For "OK" the length is 2 and the count passed is 3: GetWindowText counts the terminator,
        // which lands on the string's own closing zero.
        std::string text(size_t(GetWindowTextLength(m_window)), '\0');
        GetWindowText(m_window, text.data(), int(text.size() + 1));
        return text;
    }

    // Hands back the previous handle and deletes nothing, so freeing it stays with the caller. The
    // comparison has to come before the members are overwritten.
    LRESULT setImage(UINT kind, HANDLE image)
    {
        HANDLE old = m_image;
        const bool same = image == old && kind == m_imageKind;
        m_image = image;
        m_imageKind = kind;
        if (same)
            redraw();
        else
            repaintOnFace();
        return LRESULT(old);
    }

    void paint(HDC dc)
    {
        RECT client;
        GetClientRect(m_window, &client);
        DWORD s = style();
        DWORD k = kind();
        // The parent draws everything here, and without a parent nothing is drawn. The return
        // comes before the font is selected, so there is nothing to restore.
        if (k == SS_OWNERDRAW) {
            DRAWITEMSTRUCT item;
            item.CtlType = ODT_STATIC;
            item.CtlID = UINT(id());
            item.itemAction = ODA_DRAWENTIRE;
            item.itemState = IsWindowEnabled(m_window) ? 0 : ODS_DISABLED;
            item.hwndItem = m_window;
            item.hDC = dc;
            item.rcItem = client;
            if (HWND target = parent())
                SendMessage(target, WM_DRAWITEM, WPARAM(id()), LPARAM(&item));
            return;
        }
        HGDIOBJ oldFont = SelectObject(dc, font());
        // A parent that sets a text background colour of its own (and leaves the mode opaque)
        // gets its text cells in that colour; otherwise the text lies on the background brush.
        const COLORREF initialBack = GetBkColor(dc);
        HBRUSH background = controlColour(dc, WM_CTLCOLORSTATIC);
        noteBrush(background);
        const bool ownTextBackground = GetBkMode(dc) == OPAQUE && GetBkColor(dc) != initialBack;
        switch (k) {
        case SS_BLACKRECT:
        case SS_GRAYRECT:
        case SS_WHITERECT: {
            int colour = k == SS_BLACKRECT  ? COLOR_WINDOWFRAME
                         : k == SS_GRAYRECT ? COLOR_BTNSHADOW
                                            : COLOR_WINDOW;
            FillRect(dc, &client, GetSysColorBrush(colour));
            break;
        }
        case SS_BLACKFRAME:
        case SS_GRAYFRAME:
        case SS_WHITEFRAME: {
            int colour = k == SS_BLACKFRAME  ? COLOR_WINDOWFRAME
                         : k == SS_GRAYFRAME ? COLOR_BTNSHADOW
                                             : COLOR_WINDOW;
            FrameRect(dc, &client, GetSysColorBrush(colour));
            break;
        }
        case SS_ETCHEDHORZ: {
            // An etched edge is two pixels thick, so this strip holds the whole line whatever the
            // control's height.
            RECT line{client.left, client.top, client.right, client.top + 2};
            DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
            break;
        }
        case SS_ETCHEDVERT: {
            RECT line{client.left, client.top, client.left + 2, client.bottom};
            DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
            break;
        }
        case SS_ETCHEDFRAME:
            DrawEdge(dc, &client, EDGE_ETCHED, BF_RECT);
            break;
        case SS_ICON:
        case SS_BITMAP:
            if (background)
                FillRect(dc, &client, background);
            paintImage(dc, client, s);
            break;
        default: {
            if (background)
                FillRect(dc, &client, background);
            const std::string text = currentText();
            UINT format = DT_EXPANDTABS;
            if (k == SS_CENTER)
                format |= DT_CENTER | DT_WORDBREAK;
            else if (k == SS_RIGHT)
                format |= DT_RIGHT | DT_WORDBREAK;
            else if (k == SS_LEFT)
                format |= DT_LEFT | DT_WORDBREAK;
            else if (k == SS_LEFTNOWORDWRAP)
                format |= DT_LEFT; // lines break only at line breaks; what passes the edge is cut
            else if (k == SS_SIMPLE)
                format |= DT_LEFT | DT_SINGLELINE;
            if (s & SS_NOPREFIX)
                format |= DT_NOPREFIX;
            if (s & SS_ENDELLIPSIS)
                format |= DT_END_ELLIPSIS | DT_SINGLELINE;
            // DT_VCENTER works only together with DT_SINGLELINE, which would undo wrapping, so
            // kinds that wrap keep their text at the top.
            if ((s & SS_CENTERIMAGE) && !(format & DT_WORDBREAK))
                format |= DT_VCENTER | DT_SINGLELINE;
            if (!ownTextBackground)
                SetBkMode(dc, TRANSPARENT);
            // Follows controlColour, so that grey wins over a text colour set by the parent.
            if (!IsWindowEnabled(m_window))
                SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
            DrawText(dc, text.c_str(), int(text.size()), &client, format);
            break;
        }
        }
        if (s & SS_SUNKEN)
            DrawEdge(dc, &client, BDR_SUNKENOUTER, BF_RECT);
        SelectObject(dc, oldFont);
    }

    void paintImage(HDC dc, const RECT& client, DWORD s)
    {
        if (!m_image)
            return;
        // This size stands for an icon whose own size cannot be read.
        int w = 32, h = 32;
        if (m_imageKind == IMAGE_BITMAP) {
            BITMAP info;
            if (!GetObject(HBITMAP(m_image), sizeof info, &info))
                return;
            w = info.bmWidth, h = info.bmHeight;
        } else {
            // GetIconInfo creates bitmaps that belong to the caller; without the deletes below
            // each paint of an icon would leak them.
            ICONINFO info;
            if (GetIconInfo(HICON(m_image), &info)) {
                BITMAP bits;
                if (GetObject(info.hbmColor, sizeof bits, &bits))
                    w = bits.bmWidth, h = bits.bmHeight;
                DeleteObject(info.hbmColor);
                DeleteObject(info.hbmMask);
            }
        }
        int x = client.left, y = client.top;
        if (s & SS_CENTERIMAGE) {
            // An image 32 wide starts at 34 in a width of 100; in a width of 20 it starts at -6
            // and loses both sides evenly.
            x += (client.right - client.left - w) / 2;
            y += (client.bottom - client.top - h) / 2;
        }
        if (m_imageKind == IMAGE_BITMAP) {
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(source, m_image);
            BitBlt(dc, x, y, w, h, source, 0, 0, SRCCOPY);
            // A bitmap can be selected into one DC at a time, so it is taken out again for its
            // owner to use or delete.
            SelectObject(source, old);
            DeleteDC(source);
        } else {
            DrawIconEx(dc, x, y, HICON(m_image), w, h, 0, nullptr, DI_NORMAL);
        }
    }

    // Not owned: neither a replacement nor the end of the control frees it.
    HANDLE m_image = nullptr;
    UINT m_imageKind = IMAGE_BITMAP;
};

} // namespace

void registerStaticClass()
{
    // CS_DBLCLKS makes the system send WM_LBUTTONDBLCLK, on which STN_DBLCLK depends.
    registerControlClass(WC_STATIC, controlProcedure<Static>, CS_DBLCLKS, nullptr, -1);
}

} // namespace platform::controls
