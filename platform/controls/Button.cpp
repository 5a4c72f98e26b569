// "Button": push, default push, check boxes (two and three states, automatic or not), radio
// buttons, group boxes, owner-drawn and image buttons, in a plain look.
#include <algorithm>

#include "ControlBase.h"

namespace platform::controls {
namespace {

// Mouse, keyboard and BM_CLICK all take the same path: BM_SETSTATE shows the press and the
// release, then click() changes the check state and tells the parent. Messages sent to the window
// itself, not direct calls, carry these steps, so a subclass of the button sees them as well.
class Button : public Control {
public:
    using Control::Control;

    // Worked out from the style at each call and not stored, so a type changed by BM_SETSTYLE
    // takes effect at once.
    DWORD kind() const { return style() & BS_TYPEMASK; }
    // Radio buttons count as check kinds too; code that treats them differently asks isRadio() as
    // well.
    bool isCheckKind() const
    {
        DWORD k = kind();
        return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE ||
               k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON;
    }
    bool isRadio() const { return kind() == BS_RADIOBUTTON || kind() == BS_AUTORADIOBUTTON; }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_NCCREATE:
            return TRUE;
        // A group box lies over the controls it frames. Reporting itself transparent lets mouse
        // messages reach the windows beneath.
        case WM_NCHITTEST:
            if (kind() == BS_GROUPBOX)
                return HTTRANSPARENT;
            return DefWindowProc(m_window, message, wParam, lParam);
        // The dialog manager reads these codes to move the default border between push buttons and
        // to let the arrow keys walk through radio buttons, so they must match the present style.
        case WM_GETDLGCODE: {
            DWORD k = kind();
            if (k == BS_GROUPBOX)
                return DLGC_STATIC;
            LRESULT code = DLGC_BUTTON;
            if (k == BS_DEFPUSHBUTTON)
                code |= DLGC_DEFPUSHBUTTON;
            else if (k == BS_PUSHBUTTON || k == BS_OWNERDRAW)
                code |= DLGC_UNDEFPUSHBUTTON;
            if (isRadio())
                code |= DLGC_RADIOBUTTON;
            return code;
        }
        case BM_GETCHECK:
            return isCheckKind() ? LRESULT(m_check) : 0;
        // Sets the state without telling the parent; BN_CLICKED comes from click() alone. Kinds
        // that hold no check ignore it.
        case BM_SETCHECK: {
            if (!isCheckKind())
                return 0;
            WPARAM check = wParam;
            // A two-state kind can't show the third state, so 2 becomes checked there. A value
            // above 2 becomes unchecked, which keeps m_check within 0 to 2, as paint() and the
            // cycling in click() expect.
            if (check == BST_INDETERMINATE && kind() != BS_3STATE && kind() != BS_AUTO3STATE)
                check = BST_CHECKED;
            if (check > BST_INDETERMINATE)
                check = BST_UNCHECKED;
            if (m_check != check) {
                m_check = check;
                repaintOnFace();
            }
            if (isRadio()) {
                // A checked radio button is the group's tab stop.
                DWORD s = style();
                DWORD wanted = m_check ? (s | WS_TABSTOP) : (s & ~WS_TABSTOP);
                // Done even if the check state did not change, so a radio button's tab stop is
                // brought in line by each BM_SETCHECK; the style is written just when it differs.
                if (wanted != s)
                    SetWindowLongPtr(m_window, GWL_STYLE, LONG_PTR(wanted));
            }
            return 0;
        }
        // The parts are separate bits and can be read together: a checked button that is pressed
        // and has the focus gives 1 | 4 | 8 = 13.
        case BM_GETSTATE:
            return LRESULT(m_check | (m_pushed ? BST_PUSHED : 0) |
                           (GetFocus() == m_window ? BST_FOCUS : 0));
        case BM_SETSTATE:
            // Acts on a real change alone. WM_MOUSEMOVE sends this for each movement, and without
            // the test each one would repaint and notify the parent.
            if (m_pushed != (wParam != 0)) {
                m_pushed = wParam != 0;
                repaintOnFace();
                if ((style() & BS_NOTIFY) || kind() == BS_OWNERDRAW)
                    notifyCommand(m_pushed ? BN_HILITE : BN_UNHILITE);
            }
            return 0;
        case BM_SETSTYLE: {
            // The button styles are in the low 16 bits. The upper half, with WS_VISIBLE, WS_CHILD
            // and the like, is kept as it was.
            DWORD s = (style() & ~DWORD(0xFFFF)) | DWORD(wParam & 0xFFFF);
            SetWindowLongPtr(m_window, GWL_STYLE, LONG_PTR(s));
            if (LOWORD(lParam))
                repaintOnFace();
            return 0;
        }
        case BM_CLICK:
            // As a press and release of the mouse on the button.
            if (IsWindowEnabled(m_window) && kind() != BS_GROUPBOX) {
                SendMessage(m_window, BM_SETSTATE, TRUE, 0);
                // BM_SETSTATE can notify the parent, whose code may destroy the button, so each
                // further step first asks alive().
                if (alive())
                    SendMessage(m_window, BM_SETSTATE, FALSE, 0);
                if (alive())
                    click();
            }
            return 0;
        // The previous handle goes back to the caller and nothing is deleted here: the images stay
        // the caller's to free.
        case BM_SETIMAGE: {
            HANDLE old = m_image;
            m_image = HANDLE(lParam);
            m_imageKind = UINT(wParam);
            repaintOnFace();
            return LRESULT(old);
        }
        case BM_GETIMAGE:
            return UINT(wParam) == m_imageKind ? LRESULT(m_image) : 0;
        case WM_SETTEXT: {
            // The default procedure stores the new text first; the repaint then reads it back
            // through text().
            LRESULT result = DefWindowProc(m_window, message, wParam, lParam);
            repaintOnFace();
            return result;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (kind() == BS_GROUPBOX)
                return 0;
            // Windows turns the second of two quick presses into a double click. These kinds
            // report it as such; the others fall through and treat it as a new press, so fast
            // clicking on a push button or check box loses no click.
            if (message == WM_LBUTTONDBLCLK &&
                (isRadio() || kind() == BS_OWNERDRAW || (style() & BS_NOTIFY))) {
                notifyCommand(BN_DOUBLECLICKED);
                return 0;
            }
            // Capture brings the moves and the release to this window even when the mouse leaves
            // it. m_tracking marks that the press began here.
            SetCapture(m_window);
            m_tracking = true;
            if (GetFocus() != m_window)
                SetFocus(m_window);
            // The focus change runs the handlers of the window that loses it and may notify the
            // parent, so the button could be gone by now.
            if (!alive())
                return 0;
            SendMessage(m_window, BM_SETSTATE, TRUE, 0);
            return 0;
        case WM_MOUSEMOVE:
            if (m_tracking) {
                RECT client;
                GetClientRect(m_window, &client);
                POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                // Dragging off the button lifts it and dragging back presses it again, so m_pushed
                // tells at release whether the mouse is inside.
                SendMessage(m_window, BM_SETSTATE, PtInRect(&client, p), 0);
            }
            return 0;
        case WM_LBUTTONUP:
            if (m_tracking) {
                // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; that
                // handler would otherwise treat the release as a cancelled press.
                m_tracking = false;
                // Copied now, because the BM_SETSTATE below sets m_pushed to false.
                bool inside = m_pushed;
                ReleaseCapture();
                SendMessage(m_window, BM_SETSTATE, FALSE, 0);
                if (inside && alive())
                    click();
            }
            return 0;
        case WM_CAPTURECHANGED:
            // The capture went to another window in the middle of a press: the button comes up and
            // no click is made.
            if (m_tracking) {
                m_tracking = false;
                SendMessage(m_window, BM_SETSTATE, FALSE, 0);
            }
            return 0;
        case WM_KEYDOWN:
            // A held key repeats WM_KEYDOWN; m_spaceDown lets just the first one through.
            if (wParam == VK_SPACE && !m_spaceDown && kind() != BS_GROUPBOX) {
                m_spaceDown = true;
                SendMessage(m_window, BM_SETSTATE, TRUE, 0);
            }
            return 0;
        case WM_KEYUP:
            // A release counts just if the press was seen here. Space pressed in another window
            // and let go on this one does nothing.
            if (wParam == VK_SPACE && m_spaceDown) {
                m_spaceDown = false;
                SendMessage(m_window, BM_SETSTATE, FALSE, 0);
                if (alive())
                    click();
            }
            return 0;
        case WM_SETFOCUS:
            repaintOnFace();
            if (style() & BS_NOTIFY)
                notifyCommand(BN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            // Losing the focus with Space held cancels the press. With the flag cleared, a later
            // WM_KEYUP makes no click.
            if (m_spaceDown) {
                m_spaceDown = false;
                SendMessage(m_window, BM_SETSTATE, FALSE, 0);
            }
            repaintOnFace();
            if (alive() && (style() & BS_NOTIFY))
                notifyCommand(BN_KILLFOCUS);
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
        // Draws into the caller's device context with the same code as WM_PAINT, without
        // BeginPaint.
        case WM_PRINTCLIENT:
            paint(HDC(wParam));
            return 0;
        default:
            return Control::handle(message, wParam, lParam);
        }
    }

private:
    // The automatic kinds change their state before BN_CLICKED goes out, so a parent that asks
    // BM_GETCHECK in its handler reads the new value. For the other kinds the check is left to the
    // parent.
    void click()
    {
        switch (kind()) {
        case BS_AUTOCHECKBOX:
            SendMessage(m_window, BM_SETCHECK, m_check ? BST_UNCHECKED : BST_CHECKED, 0);
            break;
        case BS_AUTO3STATE:
            // Goes round unchecked, checked, indeterminate: 0 to 1, 1 to 2, 2 to 0.
            SendMessage(m_window, BM_SETCHECK, (m_check + 1) % 3, 0);
            break;
        case BS_AUTORADIOBUTTON:
            checkInGroup();
            break;
        default:
            break;
        }
        notifyCommand(BN_CLICKED);
    }

    // Checks this radio button and clears the other automatic radio buttons of its group.
    void checkInGroup()
    {
        HWND owner = GetParent(m_window);
        // Without a parent there is no group to look through, so just this button is checked.
        if (!owner) {
            SendMessage(m_window, BM_SETCHECK, BST_CHECKED, 0);
            return;
        }
        HWND first = m_window;
        // Walks back through the siblings to the one with WS_GROUP, which opens the group, or to
        // the first sibling if none has it.
        while (!(GetWindowLongPtr(first, GWL_STYLE) & WS_GROUP)) {
            HWND previous = GetWindow(first, GW_HWNDPREV);
            if (!previous)
                break;
            first = previous;
        }
        // Goes forward from there and stops at the next WS_GROUP, which opens another group. With
        // A (group), B, C, D (group) and a click on C, the walk back ends at A, then A and B are
        // cleared, C is passed over and D ends the loop.
        for (HWND sibling = first; sibling;) {
            if (sibling != m_window) {
                DWORD s = DWORD(GetWindowLongPtr(sibling, GWL_STYLE));
                char name[16] = {};
                GetClassName(sibling, name, sizeof name);
                // The class is tested along with the type, because the same low style bits mean
                // other things in other window classes. A class name too long for the buffer is
                // cut and can't equal this one.
                if (std::string_view(name) == WC_BUTTON && (s & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                    SendMessage(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
            }
            sibling = GetWindow(sibling, GW_HWNDNEXT);
            // Tested after stepping on, so the WS_GROUP of the group's own first button doesn't
            // end the loop at once.
            if (sibling && (GetWindowLongPtr(sibling, GWL_STYLE) & WS_GROUP))
                break;
        }
        SendMessage(m_window, BM_SETCHECK, BST_CHECKED, 0);
    }

    std::string text() const
    {
        std::string result(size_t(GetWindowTextLength(m_window)), '\0');
        // The count includes the terminating zero, which falls on the string's own terminator;
        // without the + 1 the last character would be cut off.
        GetWindowText(m_window, result.data(), int(result.size() + 1));
        return result;
    }

    void drawImage(HDC dc, const RECT& area, bool disabled)
    {
        if (!m_image)
            return;
        int w = 0, h = 0;
        if (m_imageKind == IMAGE_BITMAP) {
            BITMAP info;
            if (!GetObject(HBITMAP(m_image), sizeof info, &info))
                return;
            w = info.bmWidth, h = info.bmHeight;
        } else {
            // The size used if the icon can't be queried.
            w = h = 16;
            ICONINFO info;
            if (GetIconInfo(HICON(m_image), &info)) {
                BITMAP bits;
                if (GetObject(info.hbmColor, sizeof bits, &bits))
                    w = bits.bmWidth, h = bits.bmHeight;
                // GetIconInfo creates new bitmaps for the caller, so both must be deleted here or
                // each repaint would leak them.
                DeleteObject(info.hbmColor);
                DeleteObject(info.hbmMask);
            }
        }
        // Centres the image in the area: 16 pixels in a width of 100 start 42 from the left. An
        // image larger than the area starts before its edge.
        int x = area.left + (area.right - area.left - w) / 2 + (m_pushed ? 1 : 0);
        int y = area.top + (area.bottom - area.top - h) / 2 + (m_pushed ? 1 : 0);
        if (m_imageKind == IMAGE_BITMAP) {
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(source, m_image);
            BitBlt(dc, x, y, w, h, source, 0, 0, SRCCOPY);
            // The image must leave the memory context before that is deleted: a bitmap can be
            // selected into one context at a time, and the next paint needs it again.
            SelectObject(source, old);
            DeleteDC(source);
        } else {
            DrawIconEx(dc, x, y, HICON(m_image), w, h, 0, nullptr, DI_NORMAL);
        }
        (void)disabled;
    }

    // Serves both WM_PAINT and WM_PRINTCLIENT. The control's font is selected before any branch,
    // so owner drawing and text measuring use it, and each way out puts the old font back.
    void paint(HDC dc)
    {
        RECT client;
        GetClientRect(m_window, &client);
        DWORD s = style();
        DWORD k = kind();
        bool enabled = IsWindowEnabled(m_window);
        bool focused = GetFocus() == m_window;
        HGDIOBJ oldFont = SelectObject(dc, font());
        // The parent does the whole drawing. It is sent the full state each time with
        // ODA_DRAWENTIRE, so it needn't track partial changes.
        if (k == BS_OWNERDRAW) {
            DRAWITEMSTRUCT item;
            item.CtlType = ODT_BUTTON;
            item.CtlID = UINT(id());
            item.itemAction = ODA_DRAWENTIRE;
            item.itemState = (m_pushed ? ODS_SELECTED : 0) | (enabled ? 0 : ODS_DISABLED) |
                             (focused ? ODS_FOCUS : 0);
            item.hwndItem = m_window;
            item.hDC = dc;
            item.rcItem = client;
            if (HWND target = parent())
                SendMessage(target, WM_DRAWITEM, WPARAM(id()), LPARAM(&item));
            SelectObject(dc, oldFont);
            return;
        }
        // Check boxes, radio buttons and group boxes stand on their parent's face and ask it as
        // a static text does (a parent that paints its face itself answers with a hollow brush
        // and a transparent text background); push buttons, push-like ones too, ask as buttons.
        const bool onParentFace = k == BS_GROUPBOX || (isCheckKind() && !(s & BS_PUSHLIKE));
        HBRUSH background = controlColour(dc, onParentFace ? WM_CTLCOLORSTATIC : WM_CTLCOLORBTN);
        noteBrush(onParentFace ? background : nullptr);
        std::string caption = text();
        // DrawText centres vertically for single lines alone, so a multi-line caption gives that
        // up for word wrapping.
        UINT align = DT_SINGLELINE | DT_VCENTER;
        if (s & BS_MULTILINE)
            align = DT_WORDBREAK;
        // Set after controlColour, since the parent's answer may change the context's settings.
        // The grey of a disabled button likewise has to come after it to win over the parent's
        // text colour.
        SetBkMode(dc, TRANSPARENT);
        if (!enabled)
            SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        if (k == BS_GROUPBOX) {
            // Only the frame and the label: the controls inside show through.
            SIZE extent{};
            GetTextExtentPoint32(dc, caption.c_str(), int(caption.size()), &extent);
            RECT frame = client;
            // The upper edge runs through the middle of the label: with a text height of 16 the
            // frame starts 8 down.
            frame.top += extent.cy / 2;
            // The label's box is 4 wider than its text, 2 on either side. A text of 50 gives 8 to
            // 62, with the text from 10 to 60 after the shift below.
            RECT label{client.left + 8, client.top, client.left + 12 + extent.cx,
                       client.top + extent.cy};
            // The frame is left out under the label: a hollow brush would show it through.
            const int saved = SaveDC(dc);
            if (!caption.empty())
                ExcludeClipRect(dc, label.left, label.top, label.right, label.bottom);
            DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
            // Takes the clipping away again; otherwise the label, drawn in the excluded area,
            // would not appear.
            RestoreDC(dc, saved);
            if (!caption.empty()) {
                FillRect(dc, &label, background);
                label.left += 2;
                DrawText(dc, caption.c_str(), int(caption.size()), &label, DT_SINGLELINE);
            }
        } else if (isCheckKind() && !(s & BS_PUSHLIKE)) {
            FillRect(dc, &client, background);
            const int box = 13;
            bool leftText = s & BS_LEFTTEXT;
            // The 13 pixel box is centred in height: a client height of 20 puts its top at 3.
            int top = client.top + (client.bottom - client.top - box) / 2;
            int left = leftText ? client.right - box : client.left;
            RECT mark{left, top, left + box, top + box};
            if (isRadio()) {
                HGDIOBJ oldPen =
                    SelectObject(dc, CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
                HGDIOBJ oldBrush = SelectObject(
                    dc, GetSysColorBrush(m_pushed || !enabled ? COLOR_BTNFACE : COLOR_WINDOW));
                Ellipse(dc, mark.left, mark.top, mark.right - 1, mark.bottom - 1);
                // Putting the old pen back returns the one made above, which is then free to
                // delete. The brushes come from GetSysColorBrush and belong to the system, so they
                // are not deleted.
                DeleteObject(SelectObject(dc, oldPen));
                SelectObject(dc, oldBrush);
                if (m_check) {
                    HBRUSH dot = GetSysColorBrush(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
                    HGDIOBJ previousBrush = SelectObject(dc, dot);
                    HGDIOBJ previousPen = SelectObject(dc, GetStockObject(NULL_PEN));
                    // A dot of 7 with 3 left on each side fills out the 13 of the box; the null
                    // pen keeps an outline from being added.
                    Ellipse(dc, mark.left + 3, mark.top + 3, mark.left + 10, mark.top + 10);
                    SelectObject(dc, previousPen);
                    SelectObject(dc, previousBrush);
                }
            } else {
                FillRect(dc, &mark,
                         GetSysColorBrush(m_pushed || !enabled ? COLOR_BTNFACE : COLOR_WINDOW));
                FrameRect(dc, &mark, GetSysColorBrush(COLOR_BTNSHADOW));
                if (m_check == BST_INDETERMINATE) {
                    RECT inner = mark;
                    // Taking 3 off each side leaves a 7 by 7 square for the third state.
                    InflateRect(&inner, -3, -3);
                    FillRect(dc, &inner, GetSysColorBrush(COLOR_GRAYTEXT));
                } else if (m_check) {
                    HGDIOBJ oldPen = SelectObject(
                        dc, CreatePen(PS_SOLID, 1,
                                      GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT)));
                    // The tick is drawn three times, each one pixel lower, which makes the
                    // one-pixel pen look three pixels thick.
                    for (int row = 0; row < 3; ++row) {
                        MoveToEx(dc, mark.left + 3, mark.top + 5 + row, nullptr);
                        LineTo(dc, mark.left + 5, mark.top + 7 + row);
                        LineTo(dc, mark.left + 10, mark.top + 2 + row);
                    }
                    DeleteObject(SelectObject(dc, oldPen));
                }
            }
            RECT label = client;
            if (leftText)
                label.right = mark.left - 4;
            else
                label.left = mark.right + 4;
            // A copy, because DT_CALCRECT overwrites the rectangle with the size of the text.
            RECT measured = label;
            DrawText(dc, caption.c_str(), int(caption.size()), &label, align | DT_LEFT);
            if (focused && !caption.empty()) {
                DrawText(dc, caption.c_str(), int(caption.size()), &measured,
                         DT_SINGLELINE | DT_CALCRECT);
                int height = measured.bottom - measured.top;
                // The measured rectangle starts at the top, while the caption was drawn centred,
                // so the focus frame is moved to match: a height of 16 in 20 starts at 2.
                measured.top = client.top + (client.bottom - client.top - height) / 2;
                measured.bottom = measured.top + height;
                InflateRect(&measured, 1, 0);
                DrawFocusRect(dc, &measured);
            }
        } else {
            // Push buttons (and push-like check boxes).
            bool pushed = m_pushed || ((s & BS_PUSHLIKE) && m_check);
            FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
            RECT frame = client;
            if (k == BS_DEFPUSHBUTTON) {
                FrameRect(dc, &frame, HBRUSH(GetStockObject(BLACK_BRUSH)));
                // The default button's black border takes the outer pixel; the normal edge is
                // drawn inside it.
                InflateRect(&frame, -1, -1);
            }
            if (s & BS_FLAT)
                FrameRect(dc, &frame, GetSysColorBrush(COLOR_BTNSHADOW));
            else if (pushed)
                FrameRect(dc, &frame, GetSysColorBrush(COLOR_BTNSHADOW));
            else
                DrawEdge(dc, &frame, EDGE_RAISED, BF_RECT);
            RECT label = frame;
            if (pushed)
                OffsetRect(&label, 1, 1);
            // With BS_BITMAP or BS_ICON the image stands in place of the caption. Without them an
            // image that was set is drawn first and the caption goes over it.
            if (m_image && (s & (BS_BITMAP | BS_ICON))) {
                drawImage(dc, label, !enabled);
            } else {
                UINT horizontal = DT_CENTER;
                // BS_CENTER is BS_LEFT and BS_RIGHT together, so it also serves as the mask.
                // Neither or both bits leave the caption centred.
                if ((s & BS_CENTER) == BS_LEFT)
                    horizontal = DT_LEFT, label.left += 4;
                else if ((s & BS_CENTER) == BS_RIGHT)
                    horizontal = DT_RIGHT, label.right -= 4;
                if (m_image)
                    drawImage(dc, label, !enabled);
                DrawText(dc, caption.c_str(), int(caption.size()), &label, align | horizontal);
            }
            if (focused) {
                RECT focus = frame;
                InflateRect(&focus, -3, -3);
                DrawFocusRect(dc, &focus);
            }
        }
        SelectObject(dc, oldFont);
    }

    // One of BST_UNCHECKED, BST_CHECKED and BST_INDETERMINATE; changed through BM_SETCHECK alone.
    WPARAM m_check = BST_UNCHECKED;
    // Whether the button shows as pressed. BM_SETSTATE is the one place that writes it, so repaint
    // and notification stay tied to the change.
    bool m_pushed = false;
    bool m_tracking = false;
    bool m_spaceDown = false;
    // Borrowed from whoever sent BM_SETIMAGE, and read as a bitmap or an icon according to
    // m_imageKind.
    HANDLE m_image = nullptr;
    UINT m_imageKind = IMAGE_BITMAP;
};

} // namespace

void registerButtonClass()
{
    // CS_DBLCLKS is what makes Windows send WM_LBUTTONDBLCLK, on which BN_DOUBLECLICKED depends.
    registerControlClass(WC_BUTTON, controlProcedure<Button>, CS_DBLCLKS, nullptr, -1);
}

} // namespace platform::controls
