// "ComboBox": simple (edit and list always shown), drop-down (edit and a drop list) and
// drop-list (a drawn selection field and a drop list) combo boxes, sorted or owner-drawn. The
// list is a "ComboLBox" window: a child for the simple kind, else a pop-up owned by the combo
// box that shows below it. Its messages are the list box's; the combo box passes its CB_
// messages to it and turns its notifications into CBN_ ones.
#include <algorithm>
#include <cstring>
#include <string>

#include "ControlBase.h"
#include "ListBoxState.h"

namespace platform::controls {
namespace {

constexpr int kEditId = 1001;
constexpr int kListId = 1000;
constexpr int kButtonWidth = 17;

// Messages from outside come in through handle(), which passes item work to the list window and
// text work to the edit window. What the children report comes back as WM_COMMAND to
// onChildCommand. The list window holds the items and the selection; this class keeps only the
// drop state and the sizes, so the selection is asked for afresh each time.
class ComboBox : public Control {
public:
    using Control::Control;

    // The low two bits are a number, not flags: simple is 1, drop-down 2, drop-list 3. Compare for
    // equality, since a bit test for simple would also match a drop-list.
    DWORD kind() const { return style() & 0x3; }
    bool ownerDraw() const { return style() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE); }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_NCCREATE:
            DefWindowProc(m_window, message, wParam, lParam);
            // Any answer but TRUE here would make the window's creation fail.
            return TRUE;
        case WM_CTLCOLORLISTBOX:
            // The drop list asks its combo box, which asks its own parent (a subclass of the
            // combo box sees the list's colour query first).
            if (HWND(lParam) == m_list) {
                HWND target = parent();
                LRESULT brush = target ? SendMessage(target, message, wParam, lParam) : 0;
                // Without a parent, or when the parent gives no brush, the default colours apply.
                return brush ? brush : DefWindowProc(m_window, message, wParam, lParam);
            }
            return DefWindowProc(m_window, message, wParam, lParam);
        case WM_CREATE:
            create(reinterpret_cast<CREATESTRUCT*>(lParam));
            return 0;
        case WM_GETDLGCODE:
            // While the list is down Enter and Esc close the list, not the dialog around it.
            return DLGC_WANTARROWS | DLGC_WANTCHARS | (m_dropped ? DLGC_WANTALLKEYS : 0);
        case WM_SETFONT:
            m_font = HFONT(wParam);
            if (m_edit)
                SendMessage(m_edit, WM_SETFONT, wParam, lParam);
            SendMessage(m_list, WM_SETFONT, wParam, lParam);
            // Comes after the font is stored, because the closed height is measured from the font
            // unless CB_SETITEMHEIGHT has fixed it.
            resizeClosed();
            return 0;
        case WM_GETTEXT:
            if (m_edit)
                return SendMessage(m_edit, WM_GETTEXT, wParam, lParam);
            return copyText(selectedText(), reinterpret_cast<char*>(lParam), int(wParam));
        case WM_GETTEXTLENGTH:
            if (m_edit)
                return SendMessage(m_edit, WM_GETTEXTLENGTH, 0, 0);
            return LRESULT(selectedText().size());
        case WM_SETTEXT:
            if (m_edit)
                return SendMessage(m_edit, WM_SETTEXT, wParam, lParam);
            {
                // A drop list shows only its items: select the matching one.
                const char* text = reinterpret_cast<const char*>(lParam);
                // The search starts at -1 and so covers the list from the top. Null text or no
                // match gives -1, which clears the selection in the next step.
                int found =
                    text ? int(SendMessage(m_list, LB_FINDSTRINGEXACT, WPARAM(-1), lParam)) : -1;
                SendMessage(m_list, LB_SETCURSEL, WPARAM(found), 0);
                redraw();
                return found >= 0 ? TRUE : CB_ERR;
            }
        case CB_ADDSTRING:
            return forward(LB_ADDSTRING, wParam, lParam);
        case CB_INSERTSTRING:
            return forward(LB_INSERTSTRING, wParam, lParam);
        case CB_DELETESTRING:
            return forward(LB_DELETESTRING, wParam, lParam);
        case CB_RESETCONTENT:
            // Emptying the list doesn't touch the edit window, so its text is cleared separately.
            forward(LB_RESETCONTENT, 0, 0);
            if (m_edit)
                SetWindowText(m_edit, "");
            redraw();
            return CB_OKAY;
        case CB_GETCOUNT:
            return forward(LB_GETCOUNT, 0, 0);
        case CB_GETCURSEL:
            return forward(LB_GETCURSEL, 0, 0);
        case CB_SETCURSEL: {
            LRESULT result = forward(LB_SETCURSEL, wParam, 0);
            // The field has to be refreshed by hand, since the list knows nothing of it. With
            // index -1 the selection is cleared and the edit text becomes empty. The parent gets
            // no CBN_SELCHANGE for a change made by message.
            showSelection();
            return result;
        }
        case CB_GETLBTEXT:
            return forward(LB_GETTEXT, wParam, lParam);
        case CB_GETLBTEXTLEN:
            return forward(LB_GETTEXTLEN, wParam, 0);
        case CB_GETITEMDATA:
            return forward(LB_GETITEMDATA, wParam, 0);
        case CB_SETITEMDATA:
            return forward(LB_SETITEMDATA, wParam, lParam);
        case CB_FINDSTRING:
            return forward(LB_FINDSTRING, wParam, lParam);
        case CB_FINDSTRINGEXACT:
            return forward(LB_FINDSTRINGEXACT, wParam, lParam);
        case CB_SELECTSTRING: {
            LRESULT found = forward(LB_FINDSTRING, wParam, lParam);
            if (found != CB_ERR) {
                forward(LB_SETCURSEL, WPARAM(found), 0);
                showSelection();
            }
            return found;
        }
        case CB_SETITEMHEIGHT:
            // Index -1 means the closed selection field; other indexes mean rows of the list.
            if (intptr_t(wParam) == -1) {
                m_fieldHeight = int(lParam);
                resizeClosed();
                return CB_OKAY;
            }
            return forward(LB_SETITEMHEIGHT, wParam, MAKELPARAM(WORD(lParam), 0));
        case CB_GETITEMHEIGHT:
            if (intptr_t(wParam) == -1)
                return fieldHeight();
            return forward(LB_GETITEMHEIGHT, wParam, 0);
        case CB_LIMITTEXT:
            if (m_edit)
                SendMessage(m_edit, EM_LIMITTEXT, wParam, 0);
            return TRUE;
        case CB_SETEDITSEL:
            if (!m_edit)
                return CB_ERR;
            // Both ends come packed as 16-bit halves and are sign-extended, so that 0xFFFF becomes
            // -1. A low half of 0 and a high half of 0xFFFF thus select all the text.
            SendMessage(m_edit, EM_SETSEL, WPARAM(SHORT(LOWORD(lParam))),
                        LPARAM(SHORT(HIWORD(lParam))));
            return TRUE;
        case CB_GETEDITSEL:
            return m_edit ? SendMessage(m_edit, EM_GETSEL, wParam, lParam) : CB_ERR;
        case CB_SHOWDROPDOWN:
            if (wParam)
                dropDown();
            else
                closeUp(false);
            return TRUE;
        case CB_GETDROPPEDSTATE:
            return m_dropped;
        case CB_GETDROPPEDCONTROLRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            if (!rect)
                return CB_ERR;
            GetWindowRect(m_window, rect);
            // The dropped height counts from the top of the closed field, not from the top of the
            // list.
            rect->bottom = rect->top + m_droppedHeight;
            return CB_OKAY;
        }
        case CB_GETCOMBOBOXINFO:
            return GetComboBoxInfo(m_window, reinterpret_cast<COMBOBOXINFO*>(lParam));
        case WM_COMMAND:
            onChildCommand(HWND(lParam), HIWORD(wParam));
            return 0;
        case kComboAccept:
            closeUp(true);
            return 0;
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
        case WM_DELETEITEM:
        case WM_COMPAREITEM:
            return passOwnerDraw(message, lParam);
        case WM_LBUTTONDOWN:
        // The class has CS_DBLCLKS, so a quick second press arrives as a double click; it is
        // handled like the first, or every other fast click would be lost.
        case WM_LBUTTONDBLCLK: {
            if (kind() == CBS_SIMPLE)
                return 0;
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            RECT client;
            GetClientRect(m_window, &client);
            bool onButton = p.x >= client.right - kButtonWidth;
            // A drop-list opens from a click anywhere on it, a drop-down only from its button, as
            // the rest of it belongs to the edit window.
            if (kind() == CBS_DROPDOWNLIST || onButton) {
                if (GetFocus() != m_window && !(m_edit && GetFocus() == m_edit))
                    SetFocus(m_edit ? m_edit : m_window);
                // Moving the focus runs handlers in other windows, and one of them may destroy
                // this combo box; no member may be used after that.
                if (!alive())
                    return 0;
                if (m_dropped)
                    closeUp(true);
                else
                    dropDown();
            }
            return 0;
        }
        case WM_KEYDOWN:
            onKey(int(wParam));
            return 0;
        case WM_SYSKEYDOWN:
            if (wParam == VK_DOWN || wParam == VK_UP) {
                m_dropped ? closeUp(true) : dropDown();
                return 0;
            }
            return DefWindowProc(m_window, message, wParam, lParam);
        case WM_CHAR:
            // Type-ahead for a drop-list. The search begins after the current item and wraps
            // round, so repeating a letter steps through its matches: with Ant, Bee, Bat and Bee
            // selected, "b" goes to Bat, and the next "b" back to Bee. A result equal to the
            // current item is no change and is not reported.
            if (!m_edit && wParam >= ' ') {
                char key[2] = {char(wParam), 0};
                int current = int(forward(LB_GETCURSEL, 0, 0));
                LRESULT found = forward(LB_FINDSTRING, WPARAM(current), LPARAM(key));
                if (found != CB_ERR && found != current)
                    changeSelection(int(found));
            }
            return 0;
        case WM_SETFOCUS:
            // The edit window takes the focus in our place, and its EN_SETFOCUS then becomes
            // CBN_SETFOCUS in onChildCommand. Sending it here as well would tell the parent twice.
            if (m_edit) {
                SetFocus(m_edit);
                return 0;
            }
            redraw();
            notifyCommand(CBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            // wParam is the window that gets the focus. A move to our own list must not close it;
            // any other move cancels. The close comes first, so the parent hears CBN_CLOSEUP
            // before CBN_KILLFOCUS.
            if (m_dropped && HWND(wParam) != m_list)
                closeUp(false);
            if (!alive())
                return 0;
            redraw();
            if (!m_edit)
                notifyCommand(CBN_KILLFOCUS);
            return 0;
        case WM_SIZE:
            layoutChildren();
            return 0;
        case WM_ENABLE:
            // Disabling a parent window leaves the child's own state alone, so the edit window is
            // switched along with it.
            if (m_edit)
                EnableWindow(m_edit, BOOL(wParam));
            redraw();
            return 0;
        case WM_ERASEBKGND:
            // paint() fills the whole client area itself; erasing first would only cause flicker.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(m_window, &ps);
            paint(dc);
            EndPaint(m_window, &ps);
            return 0;
        }
        case WM_DESTROY:
            RemoveProp(m_window, "QuorvinComboList");
            // A drop list is a pop-up and not a child, so it is destroyed here; the simple kind's
            // list is a child and goes with its parent.
            if (m_list && kind() != CBS_SIMPLE)
                DestroyWindow(m_list);
            m_list = nullptr;
            return 0;
        default:
            return Control::handle(message, wParam, lParam);
        }
    }

    HWND edit() const { return m_edit; }
    HWND list() const { return m_list; }
    // In client coordinates, and empty for the simple kind, which has no button.
    RECT buttonRect() const
    {
        RECT client;
        GetClientRect(m_window, &client);
        if (kind() == CBS_SIMPLE)
            return RECT{};
        return RECT{client.right - kButtonWidth, 0, client.right, client.bottom};
    }

private:
    LRESULT forward(UINT message, WPARAM wParam, LPARAM lParam)
    {
        // List box and combo box messages share the error value -1, so the list's answer can be
        // returned unchanged. Without a list, as after WM_DESTROY, the answer is CB_ERR.
        return m_list ? SendMessage(m_list, message, wParam, lParam) : CB_ERR;
    }

    // A height set through CB_SETITEMHEIGHT wins; otherwise it is the font height plus 4, the
    // margin that layoutChildren takes off again for the edit window. A 16-pixel font gives a
    // field of 20, a closed window of 22 and an edit window of 16.
    int fieldHeight() const
    {
        if (m_fieldHeight > 0)
            return m_fieldHeight;
        HDC dc = GetDC(m_window);
        HGDIOBJ old = SelectObject(dc, font());
        TEXTMETRIC metrics;
        GetTextMetrics(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(m_window, dc);
        return metrics.tmHeight + 4;
    }

    void create(const CREATESTRUCT* create)
    {
        // The height asked for at creation is that of the opened box. It must be saved before
        // resizeClosed shrinks the window to the field.
        m_droppedHeight = std::max(create->cy, 40);
        DWORD s = DWORD(create->style);
        // LBS_NOTIFY makes the list report its selection changes, on which onChildCommand depends.
        // LBS_NOINTEGRALHEIGHT stops it from rounding the height it is given to whole rows.
        DWORD listStyle = WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
        if (s & CBS_SORT)
            listStyle |= LBS_SORT;
        if (s & CBS_OWNERDRAWFIXED)
            listStyle |= LBS_OWNERDRAWFIXED;
        if (s & CBS_OWNERDRAWVARIABLE)
            listStyle |= LBS_OWNERDRAWVARIABLE;
        if (s & CBS_HASSTRINGS)
            listStyle |= LBS_HASSTRINGS;
        if ((s & 0x3) == CBS_SIMPLE) {
            m_list = CreateWindowEx(0, WC_COMBOLBOX, "", listStyle | WS_CHILD | WS_VISIBLE, 0, 0,
                                    10, 10, m_window, reinterpret_cast<HMENU>(intptr_t(kListId)),
                                    nullptr, m_window);
        } else {
            // For a pop-up the parent argument names the owner, and the menu argument is no child
            // id, so this list has none and is recognised by its handle. WS_EX_NOACTIVATE lets the
            // combo box keep the focus while the list is open.
            m_list = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE,
                                    WC_COMBOLBOX, "", listStyle | WS_POPUP, 0, 0, 10, 10, m_window,
                                    nullptr, nullptr, m_window);
        }
        if (s & CBS_OWNERDRAWVARIABLE || s & CBS_OWNERDRAWFIXED) {
            // Measured through us: the list's owner (or parent) is the combo box.
        }
        if ((s & 0x3) != CBS_DROPDOWNLIST) {
            DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
            m_edit = CreateWindowEx(0, WC_EDIT, "", editStyle, 0, 0, 10, 10, m_window,
                                    reinterpret_cast<HMENU>(intptr_t(kEditId)), nullptr, nullptr);
        }
        // The scroll-bar styles are the list's, not the combo box's own frame.
        if (s & (WS_VSCROLL | WS_HSCROLL)) {
            SetWindowLongPtr(m_window, GWL_STYLE, LONG_PTR(s & ~(WS_VSCROLL | WS_HSCROLL)));
            // Windows works out the frame again only with SWP_FRAMECHANGED; without it the space
            // for the removed scroll bars would stay reserved.
            SetWindowPos(m_window, nullptr, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                             SWP_FRAMECHANGED);
        }
        m_requested = SIZE{create->cx, create->cy};
        // GetComboBoxInfo has only the window handle to go by, and GetDlgItem finds children but
        // not a pop-up list, so the list is published as a window property.
        SetProp(m_window, "QuorvinComboList", HANDLE(m_list));
        resizeClosed();
    }

    // The simple kind keeps its full height. The other kinds are cut to the field height plus 2,
    // whatever height was asked for.
    void resizeClosed()
    {
        if (kind() == CBS_SIMPLE) {
            layoutChildren();
            return;
        }
        RECT window;
        GetWindowRect(m_window, &window);
        int height = fieldHeight() + 2;
        if (window.bottom - window.top != height)
            SetWindowPos(m_window, nullptr, 0, 0, window.right - window.left, height,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Needed even when the height did not change, since no WM_SIZE arrives then.
        layoutChildren();
    }

    void layoutChildren()
    {
        RECT client;
        GetClientRect(m_window, &client);
        int field = fieldHeight();
        if (m_edit) {
            int right = kind() == CBS_SIMPLE ? client.right : client.right - kButtonWidth;
            // The edit window stops one pixel before the button: in a client area 120 wide the
            // button starts at 103 and the edit window covers 2 to 102. The max calls keep a tiny
            // window from giving negative sizes.
            MoveWindow(m_edit, 2, 2, std::max(0, right - 3),
                       std::max(0, std::min(field, int(client.bottom)) - 4), TRUE);
        }
        if (kind() == CBS_SIMPLE && m_list)
            MoveWindow(m_list, 0, field, client.right, std::max(0, int(client.bottom) - field),
                       TRUE);
    }

    std::string selectedText() const
    {
        int current = int(SendMessage(m_list, LB_GETCURSEL, 0, 0));
        if (current < 0)
            return {};
        int length = int(SendMessage(m_list, LB_GETTEXTLEN, WPARAM(current), 0));
        if (length <= 0)
            return {};
        // LB_GETTEXT also writes a closing zero, which lands on the string's own terminator just
        // past its length.
        std::string text(size_t(length), '\0');
        SendMessage(m_list, LB_GETTEXT, WPARAM(current), LPARAM(text.data()));
        return text;
    }

    void showSelection()
    {
        if (m_edit) {
            std::string text = selectedText();
            SendMessage(m_edit, WM_SETTEXT, 0, LPARAM(text.c_str()));
            // 0 and -1 select all the text, so that typing replaces it.
            SendMessage(m_edit, EM_SETSEL, 0, -1);
        }
        redraw();
    }

    // For changes made by the user with the keyboard. LB_SETCURSEL raises no LBN_SELCHANGE, so the
    // parent is told here, after the field already shows the new item.
    void changeSelection(int index)
    {
        SendMessage(m_list, LB_SETCURSEL, WPARAM(index), 0);
        showSelection();
        notifyCommand(CBN_SELCHANGE);
    }

    void dropDown()
    {
        if (m_dropped || kind() == CBS_SIMPLE || !m_list)
            return;
        // Sent before anything is measured or shown, so the parent can still fill the list in its
        // handler. A false result ends the work here.
        if (!notifyCommand(CBN_DROPDOWN))
            return;
        RECT window;
        GetWindowRect(m_window, &window);
        // The list gets what the closed field leaves of the dropped height, but at least 30: 200
        // less 22 gives 178, while 40 less 22 would give 18 and is raised to 30.
        int height = m_droppedHeight - (window.bottom - window.top);
        height = std::max(height, 30);
        int screenHeight = GetSystemMetrics(SM_CYSCREEN);
        int y = window.bottom;
        // Too low on the screen, the list goes above the field instead. With a screen height of
        // 1080, a field from 978 to 1000 and a list of 178, 1178 is too far down, so y becomes
        // 800.
        if (y + height > screenHeight)
            y = std::max(0, int(window.top) - height);
        // Read after CBN_DROPDOWN, as the handler may have changed the selection; closeUp compares
        // with this value and goes back to it.
        m_selectionAtDrop = int(SendMessage(m_list, LB_GETCURSEL, 0, 0));
        SetWindowPos(m_list, HWND_TOPMOST, window.left, y, window.right - window.left, height,
                     SWP_NOACTIVATE | SWP_SHOWWINDOW);
        m_dropped = true;
        // With the capture the list also gets mouse clicks made outside it.
        SetCapture(m_list);
        redraw();
    }

    // Closes the drop list; accept reports the choice (CBN_SELENDOK), else CBN_SELENDCANCEL
    // and the selection goes back to what it was when the list opened.
    void closeUp(bool accept)
    {
        if (!m_dropped)
            return;
        // Cleared before anything else, because releasing the capture and notifying the parent can
        // lead back here; the nested call then returns at once.
        m_dropped = false;
        if (GetCapture() == m_list)
            ReleaseCapture();
        ShowWindow(m_list, SW_HIDE);
        redraw();
        int now = int(SendMessage(m_list, LB_GETCURSEL, 0, 0));
        // Opened at item 2 and cancelled at item 4, the list returns to 2 and the field is filled
        // again before the parent hears of the cancel.
        if (!accept && now != m_selectionAtDrop) {
            SendMessage(m_list, LB_SETCURSEL, WPARAM(m_selectionAtDrop), 0);
            showSelection();
        }
        if (!notifyCommand(accept ? CBN_SELENDOK : CBN_SELENDCANCEL))
            return;
        // Reports a change the parent has not heard of yet. If the arrow keys already sent
        // CBN_SELCHANGE while the list was open, only CBN_SELENDOK and CBN_CLOSEUP follow.
        if (accept && now != m_selectionAtDrop && !m_changeReported) {
            showSelection();
            if (!notifyCommand(CBN_SELCHANGE))
                return;
        }
        m_changeReported = false;
        notifyCommand(CBN_CLOSEUP);
    }

    void onChildCommand(HWND child, WORD code)
    {
        if (child == m_edit) {
            switch (code) {
            case EN_CHANGE:
                notifyCommand(CBN_EDITCHANGE);
                break;
            case EN_UPDATE:
                notifyCommand(CBN_EDITUPDATE);
                break;
            case EN_SETFOCUS:
                notifyCommand(CBN_SETFOCUS);
                break;
            case EN_KILLFOCUS:
                // Leaving the edit window for the list keeps the list open; any other loss of
                // focus cancels it.
                if (m_dropped && GetFocus() != m_list)
                    closeUp(false);
                if (alive())
                    notifyCommand(CBN_KILLFOCUS);
                break;
            default:
                break;
            }
            return;
        }
        if (child != m_list)
            return;
        // For the drop kinds a change counts only while the list is open.
        if (code == LBN_SELCHANGE) {
            if (kind() == CBS_SIMPLE) {
                showSelection();
                notifyCommand(CBN_SELCHANGE);
            } else if (m_dropped) {
                // Moving through the open list: the field follows, the change is told once.
                showSelection();
                // Set before the parent is told: its handler may close the list, and closeUp must
                // find the flag and reset it. Set afterwards, it would outlive that close and hide
                // a later change.
                m_changeReported = true;
                if (!notifyCommand(CBN_SELCHANGE))
                    return;
                if (GetKeyState(VK_LBUTTON) & 0x8000)
                    return; // the release closes
            }
        } else if (code == LBN_DBLCLK && kind() == CBS_SIMPLE) {
            notifyCommand(CBN_DBLCLK);
        }
    }

    // Keys work on the list's selection whether the list is open or closed. At either end next
    // equals current, so a further press sends nothing.
    void onKey(int key)
    {
        int count = int(forward(LB_GETCOUNT, 0, 0));
        int current = int(forward(LB_GETCURSEL, 0, 0));
        switch (key) {
        case VK_F4:
            m_dropped ? closeUp(true) : dropDown();
            return;
        case VK_RETURN:
            if (m_dropped)
                closeUp(true);
            return;
        case VK_ESCAPE:
            if (m_dropped)
                closeUp(false);
            return;
        case VK_UP:
        case VK_DOWN:
        case VK_HOME:
        case VK_END:
        case VK_PRIOR:
        case VK_NEXT: {
            if (count <= 0)
                return;
            // Page keys move by 8 and stop at the ends: with 10 items and item 5 current, Page
            // Down gives min(9, 13) = 9 and Page Up gives 0. With nothing selected, the arrow and
            // page keys pick item 0.
            int next = current;
            if (key == VK_UP || key == VK_PRIOR)
                next = current < 0 ? 0 : std::max(0, current - (key == VK_UP ? 1 : 8));
            else if (key == VK_DOWN || key == VK_NEXT)
                next = current < 0 ? 0 : std::min(count - 1, current + (key == VK_DOWN ? 1 : 8));
            else if (key == VK_HOME)
                next = 0;
            else
                next = count - 1;
            if (next != current) {
                if (m_dropped) {
                    SendMessage(m_list, LB_SETCURSEL, WPARAM(next), 0);
                    showSelection();
                    // Set ahead of the notification for the same reason as in onChildCommand.
                    m_changeReported = true;
                    notifyCommand(CBN_SELCHANGE);
                } else {
                    changeSelection(next);
                }
            }
            return;
        }
        default:
            return;
        }
    }

    // The list addresses these messages to us as a list box. The structure is relabelled in place
    // with our type and id, so the parent sees one combo box, and what the parent writes into it,
    // such as an item height, reaches the list.
    LRESULT passOwnerDraw(UINT message, LPARAM lParam)
    {
        HWND target = parent();
        if (!target)
            return 0;
        switch (message) {
        case WM_DRAWITEM: {
            auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            item->CtlType = ODT_COMBOBOX;
            item->CtlID = UINT(id());
            item->hwndItem = m_window;
            break;
        }
        case WM_MEASUREITEM: {
            auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            item->CtlType = ODT_COMBOBOX;
            item->CtlID = UINT(id());
            break;
        }
        case WM_DELETEITEM: {
            auto* item = reinterpret_cast<DELETEITEMSTRUCT*>(lParam);
            item->CtlType = ODT_COMBOBOX;
            item->CtlID = UINT(id());
            item->hwndItem = m_window;
            break;
        }
        case WM_COMPAREITEM: {
            auto* item = reinterpret_cast<COMPAREITEMSTRUCT*>(lParam);
            item->CtlType = ODT_COMBOBOX;
            item->CtlID = UINT(id());
            item->hwndItem = m_window;
            break;
        }
        }
        // The result matters too: for WM_COMPAREITEM it is the sort order of the two items.
        return SendMessage(target, message, WPARAM(id()), lParam);
    }

    void paint(HDC dc)
    {
        RECT client;
        GetClientRect(m_window, &client);
        HGDIOBJ oldFont = SelectObject(dc, font());
        bool enabled = IsWindowEnabled(m_window);
        HBRUSH background = controlColour(dc, m_edit ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
        // The edit window and the list draw themselves, so the simple kind needs only a
        // background.
        if (kind() == CBS_SIMPLE) {
            FillRect(dc, &client, background);
            SelectObject(dc, oldFont);
            return;
        }
        FillRect(dc, &client,
                 kind() == CBS_DROPDOWNLIST ? GetSysColorBrush(COLOR_WINDOW) : background);
        // The brushes from GetSysColorBrush belong to the system and must not be deleted.
        FrameRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW));
        RECT button = buttonRect();
        FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &button, m_dropped ? BDR_SUNKENOUTER : EDGE_RAISED, BF_RECT);
        // The arrow.
        HBRUSH arrow = GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
        int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
        // Four rows, 7, 5, 3 and 1 pixels wide, make a triangle that points down. For a button
        // from 103 to 120, cx is 111 and the top row runs from 108 to 115.
        for (int row = 0; row < 4; ++row) {
            RECT line{cx - 3 + row, cy - 1 + row, cx + 4 - row, cy + row};
            FillRect(dc, &line, arrow);
        }
        if (!m_edit) {
            RECT field{2, 2, button.left - 1, client.bottom - 2};
            // While the list is open it shows the selection, so the field is not highlighted as
            // well.
            bool focused = GetFocus() == m_window && !m_dropped;
            int current = int(SendMessage(m_list, LB_GETCURSEL, 0, 0));
            if (ownerDraw()) {
                DRAWITEMSTRUCT item;
                item.CtlType = ODT_COMBOBOX;
                item.CtlID = UINT(id());
                // With nothing selected this is UINT(-1) and itemData is 0. The parent still gets
                // the message, so its handler must check the id before using it as an index.
                item.itemID = UINT(current);
                item.itemAction = ODA_DRAWENTIRE;
                item.itemState = ODS_COMBOBOXEDIT | (focused ? ODS_SELECTED | ODS_FOCUS : 0) |
                                 (enabled ? 0 : ODS_DISABLED);
                item.hwndItem = m_window;
                item.hDC = dc;
                item.rcItem = field;
                item.itemData =
                    current >= 0
                        ? ULONG_PTR(SendMessage(m_list, LB_GETITEMDATA, WPARAM(current), 0))
                        : 0;
                if (HWND target = parent())
                    SendMessage(target, WM_DRAWITEM, WPARAM(id()), LPARAM(&item));
            } else {
                if (focused) {
                    FillRect(dc, &field, GetSysColorBrush(COLOR_HIGHLIGHT));
                    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
                } else {
                    SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
                }
                SetBkMode(dc, TRANSPARENT);
                std::string text = selectedText();
                RECT textRect = field;
                textRect.left += 2;
                // DT_NOPREFIX shows an ampersand in an item as it is instead of underlining the
                // next letter.
                DrawText(dc, text.c_str(), int(text.size()), &textRect,
                         DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
                if (focused)
                    DrawFocusRect(dc, &field);
            }
        }
        SelectObject(dc, oldFont);
    }

    // Null for a drop-list; the code tests this to tell whether there is an edit window.
    HWND m_edit = nullptr;
    HWND m_list = nullptr;
    bool m_dropped = false;
    // True once CBN_SELCHANGE has gone out for the open list, so that closeUp doesn't send it
    // again.
    bool m_changeReported = false;
    int m_selectionAtDrop = -1;
    // Height of field and list together.
    int m_droppedHeight = 100;
    // 0 means measure the font.
    int m_fieldHeight = 0;
    SIZE m_requested{};
};

} // namespace

void registerComboBoxClass()
{
    registerControlClass(WC_COMBOBOX, controlProcedure<ComboBox>, CS_DBLCLKS, nullptr, -1);
}

} // namespace platform::controls

// Works for any window handle, using only the class name, the style and the window property, and
// fails for other classes.
BOOL GetComboBoxInfo(HWND combo, COMBOBOXINFO* info)
{
    if (!info || !IsWindow(combo))
        return FALSE;
    char name[16] = {};
    // A longer class name is cut to 15 characters, which still can't equal the 8 of "ComboBox".
    GetClassName(combo, name, sizeof name);
    if (std::strcmp(name, WC_COMBOBOX) != 0)
        return FALSE;
    info->hwndCombo = combo;
    // This id must stay equal to kEditId, and the 17 below to kButtonWidth. A drop-list has no
    // such child, so hwndItem is null for it.
    info->hwndItem = GetDlgItem(combo, 1001);
    HWND found = HWND(GetProp(combo, "QuorvinComboList"));
    info->hwndList = found;
    RECT client;
    GetClientRect(combo, &client);
    DWORD style = DWORD(GetWindowLongPtr(combo, GWL_STYLE));
    if ((style & 0x3) == CBS_SIMPLE) {
        info->rcButton = RECT{};
        info->rcItem = client;
    } else {
        info->rcButton = RECT{client.right - 17, 0, client.right, client.bottom};
        // The same area that paint() uses for the field: in a client area 120 wide it ends at 102,
        // one pixel before the button.
        info->rcItem = RECT{2, 2, client.right - 18, client.bottom - 2};
    }
    info->stateButton = 0;
    return TRUE;
}
