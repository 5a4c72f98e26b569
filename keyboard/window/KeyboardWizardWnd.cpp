/*
 * Runs a pop-up search window in which an edit control takes the typed text, a search thread works
 * on it and a drawn table shows the hits. A change in the edit posts a message back to the window,
 * whose handler passes the current text to the thread; when a run completes, the thread sends a
 * message and waits while the table rebuilds. Both window procedures reach the object through the
 * user data of the pop-up window, so nothing is handled before that pointer is stored. Create has
 * to run before any search, since it makes the window, fills the search engine and starts the
 * thread. The destructor goes the other way and ends the thread before the window.
 */
#include "KeyboardWizardWnd.h"

#include "chartbase/ChartbaseApp.h"
#include "chartbase/DrawGraph.h"
#include "common/Convert.h"
#include "common/LinkageParam.h"
#include "config/IFontCfg.h"
#include "formula/FormulaChange.h"
#include "host/IMainWnd.h"
#include "platform/winctrl.h"
#include "platform/winicon.h"
#include "platform/winuser.h"
#include "util/AppFolder.h"

namespace keyboard {

namespace {
constexpr const char* kClassName = "QuorvinKeyboardWizard";

// Bounds are inclusive, and the gaps between ranges are what survives. In ASCII, '*' (0x2A) lies
// between 0x29 and 0x2B and '-' (0x2D) between 0x2C and 0x2E, so both are kept along with digits
// and letters, while the space (0x20) goes.
bool Dropped(char16_t c)
{
    static const std::pair<char16_t, char16_t> ranges[] = {
        {0x20, 0x29},     {0x2B, 0x2C},     {0x2E, 0x2F},     {0x3A, 0x40},     {0x5B, 0x60},
        {0x7B, 0x7E},     {0xA0, 0xBF},     {0xD7, 0xD7},     {0xF7, 0xF7},     {0x2000, 0x206F},
        {0x2200, 0x22FF}, {0x2E00, 0x2E7F}, {0x3000, 0x303F}, {0xFE10, 0xFE1F}, {0xFF01, 0xFF09},
        {0xFF0B, 0xFF0F}, {0xFF1A, 0xFF20}, {0xFF3B, 0xFF40}, {0xFF5B, 0xFF5E}, {0xFFE0, 0xFFE1},
        {0xFFE5, 0xFFE5}};
    for (const auto& [low, high] : ranges)
        if (c >= low && c <= high)
            return true;
    return false;
}
} // namespace

// The test runs on UTF-16 units because the second byte of a GBK character can equal an ASCII
// punctuation code, and a bytewise filter would cut such characters apart. For example "A-B C*1"
// becomes "A-BC*1". Text that cannot be converted gives an empty string.
std::string StripSearchPunctuation(const std::string& gbk)
{
    std::u16string wide;
    if (!Convert::gbk_2_utf16(gbk, wide))
        return {};
    std::u16string kept;
    for (char16_t c : wide)
        if (!Dropped(c))
            kept.push_back(c);
    return Convert::utf16_2_gbk(kept);
}

namespace {
// The linkage records the wizard follows: watch-list groups changed, a formula changed.
constexpr int kFollowedLinkages[] = {10011, formula::kFormulaChangeLinkage};
} // namespace

// The thread object is made here but started only in Create. Its callback reads m_window when it
// runs, so it is no problem that the window does not exist yet. m_table is declared before
// m_thread, so the engine the thread was given outlives it.
CKeyboardWizardDlg::CKeyboardWizardDlg(KeyboardServices services, IMainWnd* mainWnd)
    : m_mainWnd(mainWnd), m_table(std::make_unique<CDrawDataList>(services, mainWnd))
{
    m_table->InitTable();
    m_thread = std::make_unique<SearchThread>(m_table->Engine(), [this](const std::string&) {
        // Synchronous: the table reads the result lists while this thread waits.
        SendMessage(m_window, kMsgResultsReady, 0, 0);
    });
}

CKeyboardWizardDlg::~CKeyboardWizardDlg()
{
    m_thread->RequestStop();
    // A run completing now sends 1035: keep handling sent messages until the loop has ended.
    MSG message;
    // PeekMessage delivers messages sent by other threads even though PM_NOREMOVE leaves the
    // posted ones queued. Without this loop a worker blocked in SendMessage would wait for this
    // thread while Stop waits for the worker.
    while (m_thread->Running() && !m_thread->Finished())
        if (!PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE))
            std::this_thread::yield();
    m_thread->Stop();
    // The flag is set only after a non-null main window has taken the listener, so m_mainWnd needs
    // no test of its own.
    if (m_listening)
        for (int type : kFollowedLinkages)
            m_mainWnd->RemoveLinkageListener(type, &m_listener);
    m_table->SetRegionNode(nullptr);
    if (m_window) {
        // With the pointer cleared first, messages that arrive during DestroyWindow fall through
        // to DefWindowProc in both procedures, instead of reaching Handle on a half-destroyed
        // object.
        SetWindowLongPtr(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
    if (m_closeIcon)
        DestroyIcon(m_closeIcon);
    if (m_inputBrush)
        DeleteObject(m_inputBrush);
}

// The table asks for repaints through this. It answers 0 until the window exists; a null rectangle
// marks the whole client area. The erase argument is ignored because Paint covers every pixel
// itself.
int CKeyboardWizardDlg::InvalidateRegion(const RECT* rect, int)
{
    if (!m_window)
        return 0;
    InvalidateRect(m_window, rect, FALSE);
    return 1;
}

void CKeyboardWizardDlg::CaptureMouse(ICaptureSink* sink)
{
    m_captureSink = sink;
    SetCapture(m_window);
}

void CKeyboardWizardDlg::ReleaseMouse()
{
    ICaptureSink* sink = m_captureSink;
    // Cleared before the callback, so a sink that calls ReleaseMouse again from OnCaptureReleased
    // is not notified twice.
    m_captureSink = nullptr;
    if (sink)
        sink->OnCaptureReleased();
    // Another window may have taken the capture meanwhile; it is given up only while this window
    // still holds it.
    if (GetCapture() == m_window)
        ReleaseCapture();
}

// Left and top edges count as inside, right and bottom do not: for a table from x = 2 to 268, 267
// is a hit and 268 is not.
bool CKeyboardWizardDlg::InTable(POINT point) const
{
    const RECT r = m_table->GetRect();
    return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
}

void CKeyboardWizardDlg::Paint(HDC target)
{
    RECT client{};
    GetClientRect(m_window, &client);
    // Double-buffered: the whole face is composed off screen and copied once.
    HDC dc = CreateCompatibleDC(target);
    HBITMAP bitmap = CreateCompatibleBitmap(target, client.right, client.bottom);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    // Drawing order is stacking order: frame, input area, table, then the table's overlay on top.
    // An image with no width is skipped. The input area ends at y = 37, the same line where
    // WM_SIZE starts the table.
    if (m_background.Width() > 0) {
        RECT margins{2, 2, 2, 2};
        CDrawGraph::DrawExtrudeBitmapAngle(dc, &m_background, client, margins);
    }
    if (m_inputBackground.Width() > 0)
        m_inputBackground.Draw(dc, RECT{1, 1, 269, 37});
    m_table->Draw(dc);
    m_table->DrawOverlay(dc);
    BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    // GDI does not delete a bitmap that is still selected into a device context, so the old one
    // goes back in first.
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// WM_CREATE is handled inside CreateWindowEx, so the edit and the close button exist by the time
// it returns. The window is created hidden. The class is registered once per process, and
// m_listening keeps a repeated call from adding the listener twice.
bool CKeyboardWizardDlg::Create()
{
    static bool registered = false;
    if (!registered) {
        WNDCLASS windowClass;
        windowClass.lpfnWndProc = &CKeyboardWizardDlg::Procedure;
        windowClass.lpszClassName = kClassName;
        RegisterClass(&windowClass);
        registered = true;
    }
    m_window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClassName, "", WS_POPUP, 0, 0,
                              270, 260, nullptr, nullptr, nullptr, this);
    if (!m_window || !IsWindow(m_window))
        return false;
    // The commands, formulas and groups are loaded before the thread starts, so the first search
    // already finds them.
    m_table->Engine().LoadCommands();
    m_table->Engine().LoadFormulas();
    m_table->Engine().LoadGroups();
    if (m_mainWnd && !m_listening) {
        for (int type : kFollowedLinkages)
            m_mainWnd->AddLinkageListener(type, &m_listener);
        m_listening = true;
    }
    m_thread->Start(); // a failure is logged; the window still shows but never searches
    return true;
}

// The owner kept here serves only the anchor test in WM_ACTIVATE; result messages go to the window
// that KeyboardOwnerWindow names.
void CKeyboardWizardDlg::SetShowParam(unsigned sources, int commandFilter, HWND owner)
{
    m_thread->SetSources(sources, commandFilter);
    m_owner = owner;
}

std::string CKeyboardWizardDlg::InputText() const
{
    // Zero-filled, so a failed read yields an empty string; longer text is cut to 255 bytes.
    char buffer[256] = {};
    GetWindowText(m_input, buffer, sizeof buffer);
    return buffer;
}

void CKeyboardWizardDlg::SetInputText(const std::string& text)
{
    // The limit counts bytes: sixteen Latin letters or eight double-byte characters. Setting the
    // text also raises EN_CHANGE, so a search follows unless m_clearing is set. The selection is
    // then placed past the end, which leaves the caret behind the last character.
    SetWindowText(m_input, text.substr(0, 16).c_str());
    SendMessage(m_input, EM_SETSEL, 0xFFFF, 0xFFFF);
}

void CKeyboardWizardDlg::ClearInput()
{
    if (InputText().empty())
        return;
    // The box's change notice would otherwise be handled from the queue, after the caller has
    // shown the window: the cancel's focus hand-over would then hide it again.
    m_clearing = true;
    // The edit reports EN_CHANGE before this call returns, so the flag has to be up only around
    // it.
    SetInputText("");
    m_clearing = false;
    OnInputChanged();
}

LRESULT CALLBACK CKeyboardWizardDlg::Procedure(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam)
{
    // The object arrives as the creation parameter and is stored with the first of these messages;
    // the second finds it already set. m_window must be filled in here because the WM_CREATE
    // branch uses it as the parent of its controls, before CreateWindowEx has returned the handle.
    // Earlier messages get default handling.
    if (message == WM_NCCREATE || message == WM_CREATE) {
        auto* create = reinterpret_cast<CREATESTRUCT*>(lParam);
        if (create && create->lpCreateParams && !GetWindowLongPtr(window, GWLP_USERDATA)) {
            auto* self = static_cast<CKeyboardWizardDlg*>(create->lpCreateParams);
            self->m_window = window;
            SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
    }
    auto* self = reinterpret_cast<CKeyboardWizardDlg*>(GetWindowLongPtr(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProc(window, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
}

// Sits in front of the edit's own procedure and finds the wizard through the parent window.
// Navigation keys are consumed here while the wizard is visible, so the user moves through the
// table without the edit losing the focus. Whatever is not consumed goes on to m_inputDefault.
LRESULT CALLBACK CKeyboardWizardDlg::InputProcedure(HWND window, UINT message, WPARAM wParam,
                                                    LPARAM lParam)
{
    auto* self = reinterpret_cast<CKeyboardWizardDlg*>(GetWindowLongPtr(GetParent(window), GWLP_USERDATA));
    if (!self)
        return DefWindowProc(window, message, wParam, lParam);
    if (message == WM_CHAR && wParam == ';')
        return 0; // the initials use ";" as separator
    if (message == WM_KEYDOWN && IsWindowVisible(self->m_window)) {
        switch (wParam) {
        case VK_RETURN: case VK_ESCAPE: case VK_PRIOR: case VK_NEXT: case VK_UP: case VK_DOWN:
            self->OnKey(UINT(wParam));
            return 0;
        default:
            break;
        }
    }
    if (message == WM_CONTEXTMENU)
        return 0;
    return CallWindowProc(self->m_inputDefault, window, message, wParam, lParam);
}

LRESULT CKeyboardWizardDlg::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        // Made without a size; the WM_SIZE branch places it.
        m_input = CreateWindowEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_UPPERCASE
                                 | ES_WANTRETURN | ES_AUTOHSCROLL,
                                 0, 0, 0, 0, m_window,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(kInputBoxId)),
                                 nullptr, nullptr);
        m_inputDefault = reinterpret_cast<WNDPROC>(
            SetWindowLongPtr(m_input, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&InputProcedure)));
        // Without the font record the input box keeps the dialog font.
        if (IMxFont* fonts = CChartbaseApp::Get().GetFontSection())
            if (FontProperty* font = fonts->GetFontProperty(2038, 0); font && font->font)
                SendMessage(m_input, WM_SETFONT, reinterpret_cast<WPARAM>(font->font), FALSE);
        // The close button: 10 x 10 dialog units at (164, 5), flat, showing its icon.
        // Drawn by the window: the face colour 0x4247E0 with the icon in the middle.
        m_close = CreateWindowEx(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW | BS_FLAT,
                                 246, 8, 15, 16, m_window,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(kCloseButtonId)),
                                 nullptr, nullptr);
        m_closeIcon = static_cast<HICON>(LoadImage(nullptr,
            (GetSpecialFolder(FOLDER_SKIN) + "Icon/btn_close.ico").c_str(), IMAGE_ICON, 0, 0,
            LR_LOADFROMFILE));
        const std::string folder = GetSpecialFolder(FOLDER_SKIN) + "KeyboardWizard/";
        m_background.LoadFile(folder + "backgroundBorder.png");
        m_inputBackground.LoadFile(folder + "editBackground.png");
        m_table->SetRegionNode(this);
        SetWindowPos(m_window, nullptr, 0, 0, 270, 260, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (!item || item->hwndItem != m_close)
            return DefWindowProc(m_window, message, wParam, lParam);
        // A COLORREF holds blue, green, red from the high byte down, so this is red 0xE0, green
        // 0x47, blue 0x42.
        HBRUSH face = CreateSolidBrush(0x4247E0);
        FillRect(item->hDC, &item->rcItem, face);
        DeleteObject(face);
        if (m_closeIcon) {
            // Centres a 16 pixel icon. On the 15 x 16 button, x = (0 + 15 - 16) / 2 truncates to 0
            // and y = (0 + 16 - 16) / 2 is 0.
            const int x = (item->rcItem.left + item->rcItem.right - 16) / 2;
            const int y = (item->rcItem.top + item->rcItem.bottom - 16) / 2;
            DrawIconEx(item->hDC, x, y, m_closeIcon, 16, 16, 0, nullptr, DI_NORMAL);
        }
        return TRUE;
    }
    case WM_SIZE: {
        RECT client{};
        GetClientRect(m_window, &client);
        // For the 270 x 260 window the edit starts at x = 15 and is 220 wide, ending at 235, short
        // of the close button at 246. The table gets the rectangle 2, 37, 268, 258.
        MoveWindow(m_input, client.left + 15, client.top + 11, client.right - client.left - 50,
                   15, FALSE);
        m_table->SetRect(RECT{client.left + 2, client.top + 37, client.right - 2,
                              client.bottom - 2});
        return 0;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == kInputBoxId && HIWORD(wParam) == EN_CHANGE) {
            // Posted instead of handled here, so the edit finishes its own work first;
            // OnInputChanged then reads whatever text the box holds at that moment.
            if (!m_clearing)
                PostMessage(m_window, kMsgInputChanged, 0, reinterpret_cast<LPARAM>(m_input));
        }
        else if (LOWORD(wParam) == kCloseButtonId && HIWORD(wParam) == BN_CLICKED)
            ShowWindow(m_window, SW_HIDE);
        return 0;
    case WM_CTLCOLOREDIT:
        if (reinterpret_cast<HWND>(lParam) == m_input) {
            // White text on the input area's red; the box is filled in that red too, since
            // the platform's edit paints its whole face with the answered brush.
            SetTextColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
            SetBkColor(reinterpret_cast<HDC>(wParam), 0x1A1F8E);
            // Made once and kept, because the edit asks for it on every paint and the system does
            // not free the brush it is given.
            if (!m_inputBrush)
                m_inputBrush = CreateSolidBrush(0x1A1F8E);
            return reinterpret_cast<LRESULT>(m_inputBrush);
        }
        return DefWindowProc(m_window, message, wParam, lParam);
    case WM_SHOWWINDOW:
        // Hidden with no active row: the owner learns that nothing was chosen.
        if (!wParam && m_table->GetBeginActiveRow() < 0)
            if (HWND owner = KeyboardOwnerWindow())
                SendMessage(owner, kKeyboardResultMessage, NotifyHidden, 0);
        return DefWindowProc(m_window, message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (!InTable(point))
            return DefWindowProc(m_window, message, wParam, lParam);
        if (message == WM_LBUTTONDOWN)
            m_table->MouseDown(UINT(wParam), point, nullptr);
        else
            m_table->MouseDBDown(UINT(wParam), point, nullptr);
        return 0;
    }
    case WM_MOUSEMOVE: {
        const LRESULT result = DefWindowProc(m_window, message, wParam, lParam);
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (InTable(point))
            m_table->MouseMove(UINT(wParam), point, nullptr);
        return result;
    }
    case WM_MOUSEWHEEL: {
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Wheel messages carry screen coordinates, unlike the button and move messages above.
        ScreenToClient(m_window, &point);
        m_table->OnMouseWheel(GET_KEYSTATE_WPARAM(wParam), GET_WHEEL_DELTA_WPARAM(wParam), point);
        return 0;
    }
    case kMsgInputChanged:
        OnInputChanged();
        return 0;
    case kMsgResultsReady:
        // The search thread stays blocked only until this branch returns. InvalidateRect merely
        // requests a repaint, which runs after that wait is over.
        m_table->OnRefresh();
        InvalidateRect(m_window, nullptr, FALSE);
        return 0;
    case kMsgShowCollected: {
        std::string pending = m_thread->PendingText();
        if (pending.empty())
            return 0;
        pending = StripSearchPunctuation(pending);
        // The stripped text is stored back so that the thread and the input box hold the same
        // string: "6 0+0" becomes "600" in both. Putting it into the box below raises the change
        // notice that starts the search.
        m_thread->SetPendingText(pending);
        ShowWindow(m_window, SW_SHOW);
        // The input box takes the focus as a dialog's first control does when it is shown, so
        // that the characters typed next go on the collected ones instead of starting again.
        SetFocus(m_input);
        SetInputText(pending);
        if (m_onCollectedShown)
            m_onCollectedShown();
        return 0;
    }
    case kMsgLinkage: {
        // The linkage record; with type 10012 the second parameter is the formula change.
        auto* record = reinterpret_cast<CLinkageParam*>(wParam);
        // Nothing may read the record after the Release that ends this branch, so both type tests
        // come before it.
        if (!record)
            return 0;
        if (record->GetMsgType() == formula::kFormulaChangeLinkage) {
            // The formula plug-in's notice: the formula as it is now, the name it had, the change.
            if (const auto* notice = reinterpret_cast<const formula::FormulaChangeNotice*>(lParam)) {
                const FormulaChangeRecord change{notice->property.name, notice->property.description,
                                                 notice->property.kind,  notice->property.style,
                                                 notice->property.reserved, notice->name,
                                                 notice->change};
                // The change record lives on the stack and is valid only during this call.
                m_table->Engine().ApplyFormulaChange(&change);
            }
        } else if (record->GetMsgType() == 10011) {
            // A group notice reloads all groups, whereas a formula notice is applied as a single
            // change.
            m_table->Engine().LoadGroups();
        }
        // A posted record is the listener's own copy.
        if (record->GetRelease() == 1)
            record->Release();
        return 0;
    }
    case WM_KEYDOWN:
        OnKey(UINT(wParam));
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            // Losing activation ends the current search whether or not the window stays visible.
            m_thread->ClearTexts();
            m_table->SetRowCount(0);
            // A click inside the owner's anchor rectangle (the typing area) keeps the wizard.
            POINT cursor{};
            GetCursorPos(&cursor);
            if (m_owner)
                ScreenToClient(m_owner, &cursor);
            // The anchor starts as an empty rectangle that no point satisfies (x >= 0 and x < 0),
            // so until SetAnchorRect supplies one, or without an owner, deactivation always hides
            // the window.
            const bool anchored = m_owner && cursor.x >= m_anchor.left && cursor.x < m_anchor.right
                                  && cursor.y >= m_anchor.top && cursor.y < m_anchor.bottom;
            if (!anchored)
                ShowWindow(m_window, SW_HIDE);
            InvalidateRect(m_window, nullptr, FALSE);
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(m_window, &paint);
        Paint(dc);
        EndPaint(m_window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        // Claims the background is done, since Paint copies a complete picture and a separate
        // erase would flicker.
        return 1;
    default:
        return DefWindowProc(m_window, message, wParam, lParam);
    }
}

void CKeyboardWizardDlg::OnInputChanged()
{
    const std::string text = InputText();
    // Only an empty text that the thread does not take up counts as a cancel. A non-empty text it
    // declines leaves table and focus as they are.
    if (!m_thread->InputChanged(text) && text.empty()) {
        m_table->SetCellCount(0, 1);
        m_table->SetRowCount(0);
        if (HWND owner = KeyboardOwnerWindow())
            SendMessage(owner, kKeyboardResultMessage, NotifyCancelled, 0);
        // Handing the focus to a control of another top-level window deactivates this one, and
        // WM_ACTIVATE then hides it.
        if (HWND focus = KeyboardFocusWindow())
            SetFocus(focus);
    }
}

// Serves keys from the edit and from the window itself. Escape neither hides the window nor clears
// the table directly; that follows from the focus change. The focus window is looked up after the
// owner has handled the cancel, so what the owner changes in reply still counts.
void CKeyboardWizardDlg::OnKey(UINT key)
{
    switch (key) {
    case VK_RETURN: case VK_PRIOR: case VK_NEXT: case VK_UP: case VK_DOWN:
        m_table->OnKey(key, 1, 0);
        return;
    case VK_ESCAPE:
        if (HWND owner = KeyboardOwnerWindow())
            SendMessage(owner, kKeyboardResultMessage, NotifyCancelled, 0);
        if (HWND focus = KeyboardFocusWindow())
            SetFocus(focus);
        return;
    default:
        return;
    }
}

} // namespace keyboard
