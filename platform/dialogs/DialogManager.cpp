// The dialog manager: the dialog class "#32770", creation from templates (dialog units from
// the template's font, default layout for controls without a position), DefDlgProc, the
// dialog keys of IsDialogMessage, modal loops and the dialog-item helpers.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "DialogState.h"
#include "platform/sys/Codepage.h"

namespace platform::dialogs {

void logLine(const std::string& gbkText)
{
    std::string utf8;
    if (!platform::sys::gbkToUtf8(gbkText, utf8))
        utf8 = gbkText;
    std::fprintf(stderr, "platform: %s\n", utf8.c_str());
}

namespace {

std::string className(HWND window)
{
    char name[64] = {};
    GetClassName(window, name, sizeof name);
    return name;
}

bool sameClass(HWND window, const char* name)
{
    std::string mine = className(window);
    if (mine.size() != std::strlen(name))
        return false;
    for (size_t i = 0; i < mine.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(mine[i])) !=
            std::tolower(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

DWORD styleOf(HWND window)
{
    return DWORD(GetWindowLongPtr(window, GWL_STYLE));
}

bool usable(HWND window)
{
    return IsWindowVisible(window) && IsWindowEnabled(window);
}

LRESULT CALLBACK dialogClassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefDlgProc(window, message, wParam, lParam);
}

void registerDialogClass()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterStandardControlClasses();
        WNDCLASS description;
        description.style = CS_DBLCLKS | CS_SAVEBITS | CS_GLOBALCLASS;
        description.lpfnWndProc = dialogClassProcedure;
        description.cbWndExtra = kExtraBytes;
        description.hCursor = LoadCursor(nullptr, IDC_ARROW);
        description.lpszClassName = WC_DIALOG;
        RegisterClass(&description);
    });
}

// Default sizes (dialog units) for controls the template leaves unplaced.
SIZE defaultItemSize(const DialogItemTemplate& item)
{
    std::string name = item.className;
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    DWORD kind = item.style & 0x0F;
    if (name == "button") {
        if (kind == BS_GROUPBOX)
            return SIZE{180, 60};
        if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_OWNERDRAW)
            return SIZE{50, 14};
        return SIZE{std::max<LONG>(40, LONG(item.text.size()) * 4 + 14), 10};
    }
    if (name == "edit")
        return SIZE{120, (item.style & ES_MULTILINE) ? 48 : 14};
    if (name == "static")
        return SIZE{std::max<LONG>(20, LONG(item.text.size()) * 4 + 4), 8};
    if (name == "combobox")
        return SIZE{120, 80};
    if (name == "listbox" || name == "syslistview32" || name == "systreeview32")
        return SIZE{180, 80};
    return SIZE{100, 14};
}

HFONT templateFont(const DialogTemplate& dialogTemplate)
{
    LOGFONT font{};
    // Points at 96 pixels per inch.
    font.lfHeight = -((dialogTemplate.pointSize > 0 ? dialogTemplate.pointSize : 9) * 96 + 36) / 72;
    font.lfWeight = 400;
    font.lfCharSet = 134; // GB2312
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", dialogTemplate.faceName.c_str());
    return CreateFontIndirect(&font);
}

void setFocusOn(HWND dialog, HWND control);

HWND firstTabStop(HWND dialog)
{
    HWND first = GetWindow(dialog, GW_CHILD);
    for (HWND child = first; child; child = GetWindow(child, GW_HWNDNEXT))
        if ((styleOf(child) & WS_TABSTOP) && usable(child))
            return child;
    return nullptr;
}

// The push button with the id, or null.
HWND pushButton(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    if (!control || !sameClass(control, WC_BUTTON))
        return nullptr;
    DWORD kind = styleOf(control) & BS_TYPEMASK;
    return (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON) ? control : nullptr;
}

// Shows which push button Enter presses: the focused push button, else the default id's.
void updateDefaultLook(HWND dialog, HWND focus)
{
    DialogState* state = dialogState(dialog);
    if (!state)
        return;
    HWND pressed = nullptr;
    if (focus &&
        (SendMessage(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) &&
        sameClass(focus, WC_BUTTON))
        pressed = focus;
    if (!pressed)
        pressed = pushButton(dialog, state->defaultId);
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!sameClass(child, WC_BUTTON))
            continue;
        DWORD kind = styleOf(child) & BS_TYPEMASK;
        if (child == pressed && kind == BS_PUSHBUTTON)
            SendMessage(child, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        else if (child != pressed && kind == BS_DEFPUSHBUTTON)
            SendMessage(child, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
}

void setFocusOn(HWND dialog, HWND control)
{
    if (!control)
        return;
    LRESULT code = SendMessage(control, WM_GETDLGCODE, 0, 0);
    SetFocus(control);
    if (code & DLGC_HASSETSEL)
        SendMessage(control, EM_SETSEL, 0, -1);
    if (DialogState* state = dialogState(dialog))
        state->lastFocus = control;
    updateDefaultLook(dialog, control);
}

// The direct child of the dialog that holds the window (the window itself for a control).
HWND controlOf(HWND dialog, HWND window)
{
    while (window && GetParent(window) != dialog)
        window = GetParent(window);
    return window;
}

void pressButton(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    if (control && !IsWindowEnabled(control))
        return;
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(WORD(id), BN_CLICKED), LPARAM(control));
}

// The mnemonic of a caption: the character after a single '&'.
int mnemonicOf(const std::string& text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x81) {
            ++i;
            continue;
        }
        if (text[i] == '&') {
            if (text[i + 1] == '&') {
                ++i;
                continue;
            }
            return std::toupper(static_cast<unsigned char>(text[i + 1]));
        }
    }
    return 0;
}

bool activateMnemonic(HWND dialog, int character)
{
    character = std::toupper(character);
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!usable(child))
            continue;
        std::string text(size_t(GetWindowTextLength(child)), '\0');
        GetWindowText(child, text.data(), int(text.size() + 1));
        if (mnemonicOf(text) != character)
            continue;
        if (sameClass(child, WC_STATIC) ||
            (sameClass(child, WC_BUTTON) && (styleOf(child) & BS_TYPEMASK) == BS_GROUPBOX)) {
            // A label: the next control that takes the focus.
            for (HWND next = GetWindow(child, GW_HWNDNEXT); next;
                 next = GetWindow(next, GW_HWNDNEXT))
                if ((styleOf(next) & WS_TABSTOP) && usable(next)) {
                    setFocusOn(dialog, next);
                    return true;
                }
            return true;
        }
        LRESULT code = SendMessage(child, WM_GETDLGCODE, 0, 0);
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            SendMessage(child, BM_CLICK, 0, 0);
        } else if (code & DLGC_BUTTON) {
            setFocusOn(dialog, child);
            SendMessage(child, BM_CLICK, 0, 0);
        } else {
            setFocusOn(dialog, child);
        }
        return true;
    }
    return false;
}

} // namespace

DialogState* dialogState(HWND dialog)
{
    if (!isDialog(dialog))
        return nullptr;
    return reinterpret_cast<DialogState*>(GetWindowLongPtr(dialog, kStateOffset));
}

bool isDialog(HWND window)
{
    return window && IsWindow(window) && sameClass(window, WC_DIALOG);
}

HWND disableOwnerForModal(HWND parent)
{
    HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
    if (owner && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        return owner;
    }
    return nullptr;
}

HWND modalOpener(HWND parent)
{
    HWND root = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
    HWND active = GetActiveWindow();
    if (!root || !active || active == root || !IsWindowVisible(active))
        return nullptr;
    for (HWND up = GetWindow(active, GW_OWNER); up; up = GetWindow(up, GW_OWNER))
        if (up == root)
            return active;
    return nullptr;
}

HWND disableOpenerForModal(HWND parent)
{
    HWND opener = modalOpener(parent);
    if (opener && IsWindowEnabled(opener)) {
        EnableWindow(opener, FALSE);
        return opener;
    }
    return nullptr;
}

INT_PTR runModalLoop(HWND dialog, HWND owner, const std::function<bool(MSG&)>& preTranslate)
{
    DialogState* state = dialogState(dialog);
    if (!state)
        return -1;
    state->modal = true;
    if (!state->ended) {
        ShowWindow(dialog, SW_SHOW);
        if (!GetFocus() || !IsChild(dialog, GetFocus()))
            SetActiveWindow(dialog);
    }
    bool idleSent = false;
    bool noIdle = styleOf(dialog) & DS_NOIDLEMSG;
    while (IsWindow(dialog) && !state->ended) {
        MSG message;
        if (!PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (!idleSent && owner && !noIdle) {
                idleSent = true;
                SendMessage(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, LPARAM(dialog));
                continue;
            }
            if (!GetMessage(&message, nullptr, 0, 0)) {
                PostQuitMessage(int(message.wParam));
                if (!state->ended) {
                    state->ended = true;
                    state->result = IDCANCEL;
                }
                break;
            }
        } else if (message.message == WM_QUIT) {
            PostQuitMessage(int(message.wParam));
            if (!state->ended) {
                state->ended = true;
                state->result = IDCANCEL;
            }
            break;
        }
        idleSent = false;
        if (preTranslate && preTranslate(message))
            continue;
        if (IsWindow(dialog) && IsDialogMessage(dialog, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    INT_PTR result = state && IsWindow(dialog) ? state->result : IDCANCEL;
    return result;
}

} // namespace platform::dialogs

using namespace platform::dialogs;

namespace platform {

INT_PTR runModalDialogLoop(HWND dialog, HWND owner, const std::function<bool(MSG&)>& preTranslate)
{
    return dialogs::runModalLoop(dialog, owner, preTranslate);
}

HWND disableOwnerForModal(HWND parent)
{
    return dialogs::disableOwnerForModal(parent);
}

HWND disableOpenerForModal(HWND parent)
{
    return dialogs::disableOpenerForModal(parent);
}

SIZE dialogBaseUnits(HFONT font)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font ? HGDIOBJ(font) : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRIC metrics;
    GetTextMetrics(dc, &metrics);
    const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE extent{};
    GetTextExtentPoint32(dc, letters, 52, &extent);
    SelectObject(dc, old);
    DeleteDC(dc);
    return SIZE{(extent.cx / 26 + 1) / 2, metrics.tmHeight};
}

HWND createDialogFromTemplate(const DialogTemplate& dialogTemplate, HWND parent, DLGPROC procedure,
                              LPARAM initParam)
{
    registerDialogClass();
    auto* state = new DialogState;
    state->font = templateFont(dialogTemplate);
    state->ownsFont = state->font != nullptr;
    state->baseUnits = dialogBaseUnits(state->font);
    auto toPixelsX = [&](int units) { return units * state->baseUnits.cx / 4; };
    auto toPixelsY = [&](int units) { return units * state->baseUnits.cy / 8; };

    DWORD style = dialogTemplate.style & ~WS_VISIBLE;
    bool child = style & WS_CHILD;
    if (!child)
        style |= WS_POPUP;
    if (!child && (style & WS_CAPTION) != WS_CAPTION && (style & DS_MODALFRAME))
        style |= WS_DLGFRAME;
    DWORD exStyle = dialogTemplate.exStyle;
    if (style & DS_MODALFRAME)
        exStyle |= WS_EX_DLGMODALFRAME;
    if (style & DS_CONTROL)
        exStyle |= WS_EX_CONTROLPARENT;
    RECT frame{0, 0, toPixelsX(dialogTemplate.cx), toPixelsY(dialogTemplate.cy)};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    int width = frame.right - frame.left, height = frame.bottom - frame.top;
    int x = toPixelsX(dialogTemplate.x), y = toPixelsY(dialogTemplate.y);
    if (!child) {
        RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
        if (owner && !(style & DS_CENTER) && !(style & DS_ABSALIGN)) {
            POINT origin{0, 0};
            ClientToScreen(owner, &origin);
            x += origin.x;
            y += origin.y;
        }
        if ((style & DS_CENTER) || (dialogTemplate.x == 0 && dialogTemplate.y == 0)) {
            RECT around = area;
            if (owner && IsWindowVisible(owner))
                GetWindowRect(owner, &around);
            x = around.left + (around.right - around.left - width) / 2;
            y = around.top + (around.bottom - around.top - height) / 2;
        }
        x = std::clamp<int>(x, 0, std::max<int>(0, area.right - width));
        y = std::clamp<int>(y, 0, std::max<int>(0, area.bottom - height));
    }
    HWND ownerWindow = child ? parent : (parent ? GetAncestor(parent, GA_ROOT) : nullptr);
    HWND dialog = CreateWindowEx(exStyle, WC_DIALOG, dialogTemplate.caption.c_str(), style, x, y,
                                 width, height, ownerWindow, nullptr, nullptr, nullptr);
    if (!dialog) {
        if (state->ownsFont)
            DeleteObject(state->font);
        delete state;
        logLine("dialog " + std::to_string(dialogTemplate.id) + " could not be created");
        return nullptr;
    }
    SetWindowLongPtr(dialog, kStateOffset, LONG_PTR(state));
    SetWindowLongPtr(dialog, DWLP_DLGPROC, LONG_PTR(procedure));

    // Controls, in template order (the tab order).
    int nextY = 7;
    for (const DialogItemTemplate& item : dialogTemplate.items) {
        int ix = item.x, iy = item.y, icx = item.cx, icy = item.cy;
        if (icx <= 0 || icy <= 0) {
            SIZE size = defaultItemSize(item);
            if (icx <= 0)
                icx = size.cx;
            if (icy <= 0)
                icy = size.cy;
            if (ix == 0 && iy == 0) {
                ix = 7;
                iy = nextY;
            }
        }
        nextY = std::max(nextY, iy + icy + 4);
        RECT box{ix, iy, ix + icx, iy + icy};
        box.left = toPixelsX(box.left);
        box.right = toPixelsX(box.right);
        box.top = toPixelsY(box.top);
        box.bottom = toPixelsY(box.bottom);
        std::string itemClass = item.className.empty() ? std::string(WC_STATIC) : item.className;
        DWORD itemStyle = item.style | WS_CHILD;
        if (!(item.style & 0x80000000u))
            itemStyle |= WS_VISIBLE;
        itemStyle &= ~0x80000000u;
        // Combo boxes give the height of their list; the closed height follows the font.
        // Controls of a template tell their dialog nothing of their creation and destruction
        // (the skin takes only such labels for its own).
        HWND control =
            CreateWindowEx(item.exStyle | WS_EX_NOPARENTNOTIFY, itemClass.c_str(), item.text.c_str(), itemStyle, box.left,
                           box.top, box.right - box.left, box.bottom - box.top, dialog,
                           reinterpret_cast<HMENU>(intptr_t(item.id)), nullptr, nullptr);
        if (!control) {
            logLine("dialog " + std::to_string(dialogTemplate.id) + ": control " +
                    std::to_string(item.id) + " of class \"" + itemClass +
                    "\" could not be created");
            if (!(style & DS_NOFAILCREATE)) {
                DestroyWindow(dialog);
                return nullptr;
            }
            continue;
        }
        SendMessage(control, WM_SETFONT, WPARAM(state->font), FALSE);
        if (sameClass(control, WC_BUTTON) && (itemStyle & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            state->defaultId = item.id;
    }
    HWND focus = firstTabStop(dialog);
    LRESULT wantsFocus = SendMessage(dialog, WM_INITDIALOG, WPARAM(focus), initParam);
    if (!IsWindow(dialog))
        return nullptr;
    if (wantsFocus) {
        focus = firstTabStop(dialog);
        if (focus)
            setFocusOn(dialog, focus);
    } else {
        state->lastFocus = GetFocus();
    }
    if (dialogTemplate.style & WS_VISIBLE)
        ShowWindow(dialog, SW_SHOW);
    return dialog;
}

INT_PTR runDialogFromTemplate(const DialogTemplate& dialogTemplate, HWND parent, DLGPROC procedure,
                              LPARAM initParam)
{
    HWND opener = disableOpenerForModal(parent);
    HWND owner = disableOwnerForModal(parent);
    DialogTemplate hidden = dialogTemplate;
    hidden.style &= ~WS_VISIBLE;
    HWND dialog = createDialogFromTemplate(hidden, parent, procedure, initParam);
    INT_PTR result = -1;
    if (dialog) {
        result = runModalLoop(dialog, owner ? owner : parent, nullptr);
        if (IsWindow(dialog))
            DestroyWindow(dialog);
    }
    if (opener)
        EnableWindow(opener, TRUE);
    if (owner) {
        EnableWindow(owner, TRUE);
        SetActiveWindow(owner);
    }
    if (opener)
        SetActiveWindow(opener);
    return result;
}

} // namespace platform

HWND CreateDialogParam(HINSTANCE, LPCSTR templateName, HWND parent, DLGPROC procedure,
                       LPARAM initParam)
{
    const platform::DialogTemplate* found = platform::findDialogTemplate(templateName);
    if (!found) {
        logLine("no dialog template " +
                (IS_INTRESOURCE(templateName)
                     ? std::to_string(reinterpret_cast<uintptr_t>(templateName))
                     : std::string(templateName ? templateName : "(null)")));
        return nullptr;
    }
    return platform::createDialogFromTemplate(*found, parent, procedure, initParam);
}

HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure)
{
    return CreateDialogParam(instance, templateName, parent, procedure, 0);
}

INT_PTR DialogBoxParam(HINSTANCE, LPCSTR templateName, HWND parent, DLGPROC procedure,
                       LPARAM initParam)
{
    const platform::DialogTemplate* found = platform::findDialogTemplate(templateName);
    if (!found) {
        logLine("no dialog template " +
                (IS_INTRESOURCE(templateName)
                     ? std::to_string(reinterpret_cast<uintptr_t>(templateName))
                     : std::string(templateName ? templateName : "(null)")));
        return -1;
    }
    return platform::runDialogFromTemplate(*found, parent, procedure, initParam);
}

INT_PTR DialogBox(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure)
{
    return DialogBoxParam(instance, templateName, parent, procedure, 0);
}

BOOL EndDialog(HWND dialog, INT_PTR result)
{
    DialogState* state = dialogState(dialog);
    if (!state)
        return FALSE;
    state->ended = true;
    state->result = result;
    if (state->modal) {
        ShowWindow(dialog, SW_HIDE);
        PostMessage(dialog, WM_NULL, 0, 0);
    }
    return TRUE;
}

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto procedure = reinterpret_cast<DLGPROC>(GetWindowLongPtr(dialog, DWLP_DLGPROC));
    if (procedure) {
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, 0);
        INT_PTR handled = procedure(dialog, message, wParam, lParam);
        if (!IsWindow(dialog))
            return 0;
        if (handled) {
            switch (message) {
            case WM_CTLCOLORMSGBOX:
            case WM_CTLCOLOREDIT:
            case WM_CTLCOLORLISTBOX:
            case WM_CTLCOLORBTN:
            case WM_CTLCOLORDLG:
            case WM_CTLCOLORSCROLLBAR:
            case WM_CTLCOLORSTATIC:
            case WM_COMPAREITEM:
            case WM_VKEYTOITEM:
            case WM_CHARTOITEM:
            case WM_INITDIALOG:
            case WM_QUERYDRAGICON:
                return handled;
            default:
                return GetWindowLongPtr(dialog, DWLP_MSGRESULT);
            }
        }
    }
    DialogState* state = dialogState(dialog);
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel))
            return 0;
        PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(cancel));
        return 0;
    }
    case WM_ERASEBKGND: {
        HDC dc = HDC(wParam);
        HBRUSH brush = HBRUSH(SendMessage(dialog, WM_CTLCOLORDLG, wParam, LPARAM(dialog)));
        if (!brush)
            brush = GetSysColorBrush(COLOR_BTNFACE);
        RECT client;
        GetClientRect(dialog, &client);
        FillRect(dc, &client, brush);
        return 1;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return DefWindowProc(dialog, message, wParam, lParam);
    case WM_GETFONT:
        return state ? LRESULT(state->font) : 0;
    case DM_GETDEFID:
        return state ? MAKELRESULT(WORD(state->defaultId), DC_HASDEFID) : 0;
    case DM_SETDEFID:
        if (state) {
            state->defaultId = int(wParam);
            updateDefaultLook(dialog, GetFocus());
        }
        return TRUE;
    case WM_NEXTDLGCTL: {
        HWND target;
        if (LOWORD(lParam))
            target = HWND(wParam);
        else
            target = GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
        setFocusOn(dialog, target);
        return 0;
    }
    case WM_SETFOCUS:
    case WM_ACTIVATE:
        if (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE) {
            if (state && GetFocus() && IsChild(dialog, GetFocus()))
                state->lastFocus = GetFocus();
            return 0;
        }
        if (state && state->lastFocus && IsWindow(state->lastFocus) &&
            IsChild(dialog, state->lastFocus))
            SetFocus(state->lastFocus);
        else if (HWND first = firstTabStop(dialog))
            setFocusOn(dialog, first);
        return 0;
    case WM_NCDESTROY: {
        if (state) {
            SetWindowLongPtr(dialog, kStateOffset, 0);
            if (state->ownsFont)
                DeleteObject(state->font);
            delete state;
        }
        return DefWindowProc(dialog, message, wParam, lParam);
    }
    default:
        return DefWindowProc(dialog, message, wParam, lParam);
    }
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    if (!IsWindow(dialog))
        return nullptr;
    std::vector<HWND> stops;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if ((styleOf(child) & WS_TABSTOP) && usable(child))
            stops.push_back(child);
    if (stops.empty())
        return nullptr;
    control = controlOf(dialog, control);
    // Position of the control in the child order (it need not be a tab stop itself).
    std::vector<HWND> all;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        all.push_back(child);
    auto at = std::find(all.begin(), all.end(), control);
    if (at == all.end())
        return previous ? stops.back() : stops.front();
    size_t index = size_t(at - all.begin());
    for (size_t step = 1; step <= all.size(); ++step) {
        size_t i =
            previous ? (index + all.size() - step) % all.size() : (index + step) % all.size();
        HWND candidate = all[i];
        if (!(styleOf(candidate) & WS_TABSTOP) || !usable(candidate))
            continue;
        // Within a radio group the checked button stands for the group.
        if ((SendMessage(candidate, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) &&
            !SendMessage(candidate, BM_GETCHECK, 0, 0)) {
            bool groupHasChecked = false;
            for (HWND member = GetNextDlgGroupItem(dialog, candidate, FALSE);
                 member && member != candidate; member = GetNextDlgGroupItem(dialog, member, FALSE))
                if (SendMessage(member, BM_GETCHECK, 0, 0))
                    groupHasChecked = true;
            if (groupHasChecked)
                continue;
        }
        return candidate;
    }
    return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
    if (!IsWindow(dialog))
        return nullptr;
    control = controlOf(dialog, control);
    if (!control)
        return nullptr;
    // The group: from the nearest WS_GROUP at or before the control to the next WS_GROUP.
    std::vector<HWND> all;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        all.push_back(child);
    auto at = std::find(all.begin(), all.end(), control);
    if (at == all.end())
        return nullptr;
    size_t index = size_t(at - all.begin());
    size_t first = index;
    while (first > 0 && !(styleOf(all[first]) & WS_GROUP))
        --first;
    size_t last = index + 1;
    while (last < all.size() && !(styleOf(all[last]) & WS_GROUP))
        ++last;
    size_t count = last - first;
    for (size_t step = 1; step < count; ++step) {
        size_t i = first + (previous ? (index - first + count - step) % count
                                     : (index - first + step) % count);
        if (usable(all[i]))
            return all[i];
    }
    return control;
}

BOOL IsDialogMessage(HWND dialog, LPMSG message)
{
    if (!message || !IsWindow(dialog))
        return FALSE;
    if (message->hwnd != dialog && !IsChild(dialog, message->hwnd))
        return FALSE;
    HWND focus = message->hwnd;
    LRESULT code = SendMessage(focus, WM_GETDLGCODE, message->wParam, LPARAM(message));
    switch (message->message) {
    case WM_KEYDOWN: {
        bool shift = GetKeyState(VK_SHIFT) & 0x8000;
        switch (message->wParam) {
        case VK_TAB:
            if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS))
                break;
            setFocusOn(dialog, GetNextDlgTabItem(dialog, focus, shift));
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS))
                break;
            bool back = message->wParam == VK_LEFT || message->wParam == VK_UP;
            HWND next = GetNextDlgGroupItem(dialog, focus, back);
            if (next && next != controlOf(dialog, focus)) {
                setFocusOn(dialog, next);
                LRESULT nextCode = SendMessage(next, WM_GETDLGCODE, 0, 0);
                if ((nextCode & DLGC_RADIOBUTTON) &&
                    (styleOf(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                    SendMessage(next, BM_CLICK, 0, 0);
            }
            return TRUE;
        }
        case VK_RETURN: {
            if (code & DLGC_WANTALLKEYS)
                break;
            HWND control = controlOf(dialog, focus);
            if (control && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) &&
                sameClass(control, WC_BUTTON)) {
                pressButton(dialog, GetDlgCtrlID(control));
                return TRUE;
            }
            LRESULT defaultId = SendMessage(dialog, DM_GETDEFID, 0, 0);
            int id = HIWORD(defaultId) == DC_HASDEFID ? LOWORD(defaultId) : IDOK;
            pressButton(dialog, id);
            return TRUE;
        }
        case VK_ESCAPE: {
            if (code & DLGC_WANTALLKEYS)
                break;
            HWND cancel = GetDlgItem(dialog, IDCANCEL);
            if (cancel && !IsWindowEnabled(cancel))
                return TRUE;
            SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(cancel));
            return TRUE;
        }
        default:
            break;
        }
        break;
    }
    case WM_CHAR:
        if (!(code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) && message->wParam > ' ' &&
            message->wParam < 0x80 && activateMnemonic(dialog, int(message->wParam)))
            return TRUE;
        break;
    case WM_SYSCHAR:
        if (message->wParam > ' ' && message->wParam < 0x80 &&
            activateMnemonic(dialog, int(message->wParam)))
            return TRUE;
        break;
    default:
        break;
    }
    TranslateMessage(message);
    DispatchMessage(message);
    return TRUE;
}

BOOL MapDialogRect(HWND dialog, LPRECT rect)
{
    DialogState* state = dialogState(dialog);
    if (!state || !rect)
        return FALSE;
    rect->left = rect->left * state->baseUnits.cx / 4;
    rect->right = rect->right * state->baseUnits.cx / 4;
    rect->top = rect->top * state->baseUnits.cy / 8;
    rect->bottom = rect->bottom * state->baseUnits.cy / 8;
    return TRUE;
}

LONG GetDialogBaseUnits()
{
    SIZE units = platform::dialogBaseUnits(nullptr);
    return MAKELONG(WORD(units.cx), WORD(units.cy));
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? SetWindowText(control, text ? text : "") : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, LPSTR text, int capacity)
{
    HWND control = GetDlgItem(dialog, id);
    if (!control) {
        if (text && capacity > 0)
            *text = 0;
        return 0;
    }
    return UINT(SendMessage(control, WM_GETTEXT, WPARAM(std::max(capacity, 0)), LPARAM(text)));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    std::string text = isSigned ? std::to_string(int(value)) : std::to_string(value);
    return SetDlgItemText(dialog, id, text.c_str());
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    if (translated)
        *translated = FALSE;
    char text[64] = {};
    if (!GetDlgItemText(dialog, id, text, sizeof text))
        return 0;
    const char* start = text;
    while (*start == ' ')
        ++start;
    char* end = nullptr;
    errno = 0;
    long long value =
        isSigned ? std::strtoll(start, &end, 10) : (long long)std::strtoull(start, &end, 10);
    while (end && *end == ' ')
        ++end;
    if (end == start || (end && *end) || errno == ERANGE)
        return 0;
    if (isSigned ? (value < INT32_MIN || value > INT32_MAX) : (value < 0 || value > UINT32_MAX))
        return 0;
    if (!isSigned && *start == '-')
        return 0;
    if (translated)
        *translated = TRUE;
    return UINT(value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND control = GetDlgItem(dialog, id);
    if (!control)
        return FALSE;
    SendMessage(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? UINT(SendMessage(control, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId)
{
    if (!IsWindow(dialog) || firstId > lastId)
        return FALSE;
    for (int id = firstId; id <= lastId; ++id)
        if (HWND control = GetDlgItem(dialog, id))
            SendMessage(control, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessage(control, message, wParam, lParam) : 0;
}
