// "SysIPAddress32": four number fields, each a child "Edit" window (the skin paints them as
// edits), with dots between; typing three digits or a dot moves on, Backspace at a field's
// start moves back, a value above the field's range is corrected through IPN_FIELDCHANGED.
// "msctls_hotkey32": shows and keeps a key with its modifiers (HKM_SETHOTKEY/GETHOTKEY).
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "ControlBase.h"
#include "platform/commctrl.h"

namespace platform::controls {
namespace {

// The four child edits get the ids 1 to 4, in order from left to right.
constexpr int kFieldIdFirst = 1;

class IpAddress;
// Maps each field window to the control that made it. fieldProcedure is static and receives just a
// window handle, so this is its way back to the object. The pointers are borrowed: WM_CREATE
// enters them, and WM_DESTROY of the control or WM_NCDESTROY of the field takes them out.
std::map<HWND, IpAddress*>& fieldOwners()
{
    static std::map<HWND, IpAddress*> owners;
    return owners;
}

// The control keeps no copy of the address: the texts of the four edits are the value, and
// IPM_GETADDRESS reads them afresh. Work is split between handle(), which receives the fields'
// EN_CHANGE and EN_KILLFOCUS, and fieldProcedure, which sees their keys before the edit does.
class IpAddress : public Control {
public:
    using Control::Control;

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_NCCREATE:
            DefWindowProc(m_window, message, wParam, lParam);
            return TRUE;
        case WM_CREATE:
            for (int i = 0; i < 4; ++i) {
                // The 10 by 10 size is provisional; layout() below places the fields once all four
                // exist.
                m_fields[i] = CreateWindowEx(
                    0, WC_EDIT, "", WS_CHILD | WS_VISIBLE | ES_CENTER | ES_NUMBER, 0, 0, 10, 10,
                    m_window, reinterpret_cast<HMENU>(intptr_t(kFieldIdFirst + i)), nullptr,
                    nullptr);
                SendMessage(m_fields[i], EM_LIMITTEXT, 3, 0);
                // The owner is entered before the window procedure is swapped, so fieldProcedure
                // finds the control from the first message it handles.
                fieldOwners()[m_fields[i]] = this;
                // SetWindowLongPtr returns the procedure it replaces, and the property keeps that
                // value for fieldProcedure to pass messages on to. The same property name is used
                // to read and to remove it, so the three places must agree.
                SetProp(m_fields[i], "QuorvinFieldProc",
                        HANDLE(SetWindowLongPtr(m_fields[i], GWLP_WNDPROC,
                                                LONG_PTR(&IpAddress::fieldProcedure))));
            }
            layout();
            return 0;
        case WM_SIZE:
            layout();
            return 0;
        case WM_SETFONT:
            // Kept for the dots, which WM_PAINT draws itself; the loop below passes the font on to
            // the edits.
            m_font = HFONT(wParam);
            for (HWND field : m_fields)
                SendMessage(field, WM_SETFONT, wParam, lParam);
            return 0;
        // The container takes no typing of its own, so focus given to it goes on to the first
        // field.
        case WM_SETFOCUS:
            SetFocus(m_fields[0]);
            return 0;
        case WM_ENABLE:
            for (HWND field : m_fields)
                EnableWindow(field, BOOL(wParam));
            redraw();
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTCHARS;
        case IPM_CLEARADDRESS:
            for (HWND field : m_fields)
                SetWindowText(field, "");
            return 0;
        case IPM_SETADDRESS:
            // The first field takes the highest byte. For 0xC0A80001 the shifts 24, 16, 8 and 0
            // give 192, 168, 0 and 1.
            for (int i = 0; i < 4; ++i)
                SetWindowText(m_fields[i],
                              std::to_string((DWORD(lParam) >> (24 - 8 * i)) & 0xFF).c_str());
            return 0;
        // Returns how many fields hold text and writes the packed address through lParam if it is
        // not null. A blank field counts as 0 in the address but not in the result, so "10",
        // blank, blank, "1" gives 0x0A000001 and returns 2.
        case IPM_GETADDRESS: {
            DWORD address = 0;
            int filled = 0;
            for (int i = 0; i < 4; ++i) {
                int value = fieldValue(i);
                if (value >= 0)
                    ++filled;
                // max() turns the -1 of a blank field into 0, and the mask keeps a value within
                // its own byte, so it can't spill into a neighbouring field's bits.
                address |= DWORD(std::max(value, 0) & 0xFF) << (24 - 8 * i);
            }
            if (lParam)
                *reinterpret_cast<DWORD*>(lParam) = address;
            return filled;
        }
        case IPM_SETRANGE:
            if (wParam > 3)
                return FALSE;
            // The low byte is the lower limit and the high byte the upper one. An upper limit
            // below the lower is raised to it: 0x0A14 gives low 20 and high 10, stored as 20 to
            // 20. std::clamp in finishField needs low not above high.
            m_low[wParam] = LOBYTE(lParam);
            m_high[wParam] = std::max(m_low[wParam], int(HIBYTE(lParam)));
            return TRUE;
        case IPM_SETFOCUS:
            // An index above 3 is ignored. Selecting the whole text lets the next digit replace
            // it.
            if (wParam < 4) {
                SetFocus(m_fields[wParam]);
                SendMessage(m_fields[wParam], EM_SETSEL, 0, -1);
            }
            return 0;
        case IPM_ISBLANK:
            return std::all_of(m_fields, m_fields + 4,
                               [](HWND f) { return GetWindowTextLength(f) == 0; });
        case WM_COMMAND: {
            HWND field = HWND(lParam);
            int index = indexOf(field);
            // Commands from windows other than the four fields are dropped here, so index is a
            // valid array position below.
            if (index < 0)
                return 0;
            if (HIWORD(wParam) == EN_CHANGE) {
                notifyCommand(EN_CHANGE);
                // The parent's code has just run and may have destroyed the control, hence alive()
                // before members are used again. The focus test keeps text set by a program, such
                // as "192" from IPM_SETADDRESS, from pulling the focus out of another window.
                if (alive() && GetWindowTextLength(field) == 3 && GetFocus() == field &&
                    index < 3) {
                    // The value is settled before the focus moves. finishField calls the parent
                    // too, so alive() is asked again before moveTo.
                    finishField(index);
                    if (alive())
                        moveTo(index + 1);
                }
            } else if (HIWORD(wParam) == EN_KILLFOCUS) {
                finishField(index);
            }
            return 0;
        }
        // Erasing is skipped because WM_PAINT fills the whole client area itself, which avoids
        // flicker.
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(m_window, &ps);
            RECT client;
            GetClientRect(m_window, &client);
            // The colours are asked for as an edit's when enabled and as a static's when disabled,
            // so the gaps between the fields follow the same parent answer as ordinary controls.
            HBRUSH background =
                controlColour(dc, IsWindowEnabled(m_window) ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
            FillRect(dc, &client, background);
            HGDIOBJ old = SelectObject(dc, font());
            SetBkMode(dc, TRANSPARENT);
            int width = client.right / 4;
            for (int i = 1; i < 4; ++i) {
                // Each dot has the 6 pixels that layout() leaves free around a quarter's edge.
                // With a client width of 200 the quarter is 50: the first field covers 3 to 47,
                // the first dot 47 to 53, and the second field starts at 53. Change both places
                // together.
                RECT dot{i * width - 3, 0, i * width + 3, client.bottom};
                DrawText(dc, ".", 1, &dot, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            }
            SelectObject(dc, old);
            EndPaint(m_window, &ps);
            return 0;
        }
        // The parent window gets WM_DESTROY before its children do. With the entries gone, later
        // messages to the fields skip the owner branch of fieldProcedure and go straight to the
        // edit's own procedure.
        case WM_DESTROY:
            for (HWND field : m_fields)
                fieldOwners().erase(field);
            return 0;
        default:
            return Control::handle(message, wParam, lParam);
        }
    }

private:
    int indexOf(HWND field) const
    {
        for (int i = 0; i < 4; ++i)
            if (m_fields[i] == field)
                return i;
        return -1;
    }
    // Gives -1 for an empty field, which keeps "nothing entered" apart from an entered 0. The
    // buffer has room to spare, as typing is limited to three digits.
    int fieldValue(int index) const
    {
        char text[8] = {};
        GetWindowText(m_fields[index], text, sizeof text);
        return *text ? std::atoi(text) : -1;
    }
    // Can run before a field exists, so null handles are skipped. The max() calls stop a very
    // small control from giving negative sizes.
    void layout()
    {
        RECT client;
        GetClientRect(m_window, &client);
        int width = client.right / 4;
        for (int i = 0; i < 4; ++i)
            if (m_fields[i])
                MoveWindow(m_fields[i], i * width + 3, 1, std::max(0, width - 6),
                           std::max(0, int(client.bottom) - 2), TRUE);
    }
    // An index outside 0 to 3 does nothing. Taking the focus away makes the field that had it send
    // EN_KILLFOCUS, so finishField runs for that field through WM_COMMAND.
    void moveTo(int index)
    {
        if (index < 0 || index > 3)
            return;
        SetFocus(m_fields[index]);
        SendMessage(m_fields[index], EM_SETSEL, 0, -1);
    }
    // A field left or completed: out-of-range values are told to the parent and corrected.
    void finishField(int index)
    {
        int value = fieldValue(index);
        NMIPADDRESS change;
        change.iField = index;
        change.iValue = value;
        // The parent receives the entered value, -1 for a blank field, and may write another into
        // iValue. That is why the code below works on change.iValue and compares it with the value
        // read earlier.
        notify(IPN_FIELDCHANGED, &change.hdr);
        if (!alive())
            return;
        if (change.iValue >= 0) {
            // With a range of 10 to 20, an entered 5 becomes "10" and 300 becomes "20". The text
            // is rewritten just when it differs, so a value already in range stays untouched. A
            // negative iValue skips this and leaves the field as it is.
            int corrected = std::clamp(change.iValue, m_low[index], m_high[index]);
            if (corrected != value)
                SetWindowText(m_fields[index], std::to_string(corrected).c_str());
        }
    }

    static LRESULT CALLBACK fieldProcedure(HWND field, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // Read first into a local, because WM_NCDESTROY removes the property and the call at the
        // end still needs the procedure.
        auto original = reinterpret_cast<WNDPROC>(GetProp(field, "QuorvinFieldProc"));
        auto found = fieldOwners().find(field);
        if (found != fieldOwners().end()) {
            IpAddress* owner = found->second;
            // Keys typed ahead follow the focus as it moves from field to field.
            HWND focus = GetFocus();
            // A key queued for the old field can arrive after the focus has moved. It is sent on
            // to the focused field if that belongs to the same control; there focus equals field,
            // so it isn't forwarded again.
            if ((message == WM_CHAR || message == WM_KEYDOWN) && focus != field &&
                owner->indexOf(focus) >= 0)
                return SendMessage(focus, message, wParam, lParam);
            int index = owner->indexOf(field);
            // Dot and space never reach the edit. They move on from a field with text, and do
            // nothing in an empty or the last one, so a dot typed right after an automatic move
            // doesn't skip a field.
            if (message == WM_CHAR && (wParam == '.' || wParam == ' ')) {
                if (GetWindowTextLength(field) > 0 && index < 3)
                    owner->moveTo(index + 1);
                return 0;
            }
            if (message == WM_KEYDOWN) {
                DWORD start = 0, end = 0;
                SendMessage(field, EM_GETSEL, WPARAM(&start), LPARAM(&end));
                int length = GetWindowTextLength(field);
                // Start and end both 0 means the caret is at the very beginning with nothing
                // selected; with a selection the edit handles the key itself.
                if ((wParam == VK_BACK || wParam == VK_LEFT) && start == 0 && end == 0 &&
                    index > 0) {
                    owner->moveTo(index - 1);
                    HWND previous = owner->m_fields[index - 1];
                    int previousLength = GetWindowTextLength(previous);
                    // moveTo selected the whole text; this replaces the selection by a caret at
                    // the end, as if the fields were one line of text.
                    SendMessage(previous, EM_SETSEL, WPARAM(previousLength),
                                LPARAM(previousLength));
                    // The key passes through fieldProcedure again for the previous field. If that
                    // one is empty, its caret is also at 0, so Backspace goes on to the field
                    // before it, ending at the first.
                    if (wParam == VK_BACK)
                        SendMessage(previous, WM_KEYDOWN, VK_BACK, 0);
                    return 0;
                }
                // The mirror case: caret at the end with nothing selected goes to the start of the
                // next field.
                if (wParam == VK_RIGHT && int(start) == length && int(end) == length && index < 3) {
                    owner->moveTo(index + 1);
                    SendMessage(owner->m_fields[index + 1], EM_SETSEL, 0, 0);
                    return 0;
                }
            }
        }
        // The field's last message: its entry, procedure and property are undone before the
        // message is passed on.
        if (message == WM_NCDESTROY) {
            fieldOwners().erase(field);
            SetWindowLongPtr(field, GWLP_WNDPROC, LONG_PTR(original));
            RemoveProp(field, "QuorvinFieldProc");
        }
        return original ? CallWindowProc(original, field, message, wParam, lParam)
                        : DefWindowProc(field, message, wParam, lParam);
    }

    HWND m_fields[4] = {};
    int m_low[4] = {0, 0, 0, 0};
    int m_high[4] = {255, 255, 255, 255};
};

// Letters and digits have virtual key codes equal to their characters, so they are returned
// directly. Function and number pad keys are counted from the first of their run: VK_F5 - VK_F1 +
// 1 gives "F5". A key without a name shows its code, as Tab gives "#9", and 0 gives an empty
// string.
std::string keyName(int key)
{
    if (key >= 'A' && key <= 'Z')
        return std::string(1, char(key));
    if (key >= '0' && key <= '9')
        return std::string(1, char(key));
    if (key >= VK_F1 && key <= VK_F12)
        return "F" + std::to_string(key - VK_F1 + 1);
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9)
        return "Num " + std::to_string(key - VK_NUMPAD0);
    switch (key) {
    case VK_SPACE:
        return "Space";
    case VK_PRIOR:
        return "Page Up";
    case VK_NEXT:
        return "Page Down";
    case VK_END:
        return "End";
    case VK_HOME:
        return "Home";
    case VK_LEFT:
        return "Left";
    case VK_UP:
        return "Up";
    case VK_RIGHT:
        return "Right";
    case VK_DOWN:
        return "Down";
    case VK_INSERT:
        return "Insert";
    case VK_DELETE:
        return "Delete";
    default:
        return key ? "#" + std::to_string(key) : std::string();
    }
}

// Holds one key code and a set of HOTKEYF_ flags. While m_key is 0 the flags follow the modifier
// keys held down; once a key is stored, the combination stays until the next key press or
// HKM_SETHOTKEY.
class HotKey : public Control {
public:
    using Control::Control;
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_NCCREATE:
            DefWindowProc(m_window, message, wParam, lParam);
            return TRUE;
        case WM_GETDLGCODE:
            // Asks the dialog for the arrow keys too, as they can be part of a hot key instead of
            // moving the focus.
            return DLGC_WANTCHARS | DLGC_WANTARROWS;
        // The key is in the low byte and the flags in the high byte: 0x0241 is 'A' with
        // HOTKEYF_CONTROL, shown as "Ctrl + A". The value is taken without applyRules and without
        // EN_CHANGE, which belong to typed keys.
        case HKM_SETHOTKEY:
            m_key = LOBYTE(wParam);
            m_modifiers = HIBYTE(wParam);
            redraw();
            return 0;
        case HKM_GETHOTKEY:
            return MAKEWORD(BYTE(m_key), BYTE(m_modifiers));
        case HKM_SETRULES:
            m_invalid = WORD(wParam);
            m_replacement = BYTE(LOWORD(lParam));
            return 0;
        // Combinations with Alt arrive as WM_SYSKEYDOWN. Returning 0 for both keeps them from the
        // default handling, which would open a menu, for example.
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            int key = int(wParam);
            BYTE modifiers = current();
            // A modifier alone shows as a beginning, such as "Ctrl + ", and drops the key stored
            // before.
            if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) {
                m_key = 0;
                m_modifiers = modifiers;
            } else if ((key == VK_BACK || key == VK_DELETE) && !modifiers) {
                m_key = 0;
                m_modifiers = 0;
            } else {
                m_key = key;
                m_modifiers = applyRules(modifiers);
            }
            redraw();
            notifyCommand(EN_CHANGE);
            return 0;
        }
        case WM_KEYUP:
        case WM_SYSKEYUP:
            // Releasing a modifier matters just while no key is stored. After Ctrl + A, letting go
            // of Ctrl keeps the combination; after Ctrl alone, the display falls back to empty.
            if (!m_key) {
                m_modifiers = current();
                redraw();
            }
            return 0;
        case WM_CHAR:
        case WM_SYSCHAR:
            return 0;
        case WM_LBUTTONDOWN:
            SetFocus(m_window);
            return 0;
        case WM_SETFOCUS:
            CreateCaret(m_window, nullptr, 1, 14);
            ShowCaret(m_window);
            // The repaint puts the new caret in place, since WM_PAINT works out its position from
            // the text.
            redraw();
            return 0;
        case WM_KILLFOCUS:
            DestroyCaret();
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(m_window, &ps);
            RECT client;
            GetClientRect(m_window, &client);
            HBRUSH background = controlColour(dc, WM_CTLCOLOREDIT);
            FillRect(dc, &client, background);
            HGDIOBJ old = SelectObject(dc, font());
            SetBkMode(dc, TRANSPARENT);
            std::string text = describe();
            RECT r = client;
            r.left += 2;
            DrawText(dc, text.c_str(), int(text.size()), &r,
                     DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            SIZE extent{};
            GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &extent);
            // The 2 is the same left margin the text was drawn with, so the caret stands right
            // behind the last character.
            SetCaretPos(2 + extent.cx, 2);
            SelectObject(dc, old);
            EndPaint(m_window, &ps);
            return 0;
        }
        default:
            return Control::handle(message, wParam, lParam);
        }
    }

private:
    // The top bit of GetKeyState tells that a key is down; the lowest one is a toggle state and is
    // masked out.
    static BYTE current()
    {
        BYTE modifiers = 0;
        if (GetKeyState(VK_SHIFT) & 0x8000)
            modifiers |= HOTKEYF_SHIFT;
        if (GetKeyState(VK_CONTROL) & 0x8000)
            modifiers |= HOTKEYF_CONTROL;
        if (GetKeyState(VK_MENU) & 0x8000)
            modifiers |= HOTKEYF_ALT;
        return modifiers;
    }
    // Swaps a forbidden set of modifiers for the replacement set by HKM_SETRULES. If HKCOMB_NONE
    // is forbidden and the replacement is HOTKEYF_ALT, a plain A is stored as Alt + A. Two or more
    // modifiers together give rule 0 and pass unchanged.
    BYTE applyRules(BYTE modifiers) const
    {
        BYTE combination = modifiers & (HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT);
        WORD rule = combination == 0                 ? HKCOMB_NONE
                    : combination == HOTKEYF_SHIFT   ? HKCOMB_S
                    : combination == HOTKEYF_CONTROL ? HKCOMB_C
                    : combination == HOTKEYF_ALT     ? HKCOMB_A
                                                     : 0;
        if (rule && (m_invalid & rule))
            return m_replacement;
        return modifiers;
    }
    // Builds the shown text in the fixed order Ctrl, Shift, Alt, key. The word for an empty hot
    // key appears just when neither a key nor a modifier is set.
    std::string describe() const
    {
        std::string text;
        if (m_modifiers & HOTKEYF_CONTROL)
            text += "Ctrl + ";
        if (m_modifiers & HOTKEYF_SHIFT)
            text += "Shift + ";
        if (m_modifiers & HOTKEYF_ALT)
            text += "Alt + ";
        if (m_key)
            text += keyName(m_key);
        else if (text.empty())
            text = "无";
        return text;
    }
    int m_key = 0;
    BYTE m_modifiers = 0;
    // HKCOMB_ bits of the forbidden combinations; 0 forbids none.
    WORD m_invalid = 0;
    BYTE m_replacement = 0;
};

} // namespace

void registerAddressAndHotKeyClasses()
{
    registerControlClass(WC_IPADDRESS, controlProcedure<IpAddress>, CS_DBLCLKS,
                         LoadCursor(nullptr, IDC_IBEAM), -1);
    registerControlClass(HOTKEY_CLASS, controlProcedure<HotKey>, 0, LoadCursor(nullptr, IDC_IBEAM),
                         -1);
}

} // namespace platform::controls
