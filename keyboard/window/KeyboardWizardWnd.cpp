#include "KeyboardWizardWnd.h"

#include "common/Convert.h"
#include "common/LinkageParam.h"
#include "platform/winctrl.h"
#include "platform/winuser.h"

namespace keyboard {

namespace {
constexpr const char* kClassName = "QuorvinKeyboardWizard";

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

CKeyboardWizardDlg::CKeyboardWizardDlg(KeyboardServices services, IMainWnd* mainWnd)
    : m_table(std::make_unique<CDrawDataList>(services, mainWnd))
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
    while (m_thread->Running() && !m_thread->Finished())
        if (!PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE))
            std::this_thread::yield();
    m_thread->Stop();
    if (m_window) {
        SetWindowLongPtr(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
}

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
    m_table->Engine().LoadCommands();
    m_table->Engine().LoadFormulas();
    m_table->Engine().LoadGroups();
    m_thread->Start(); // a failure is logged; the window still shows but never searches
    return true;
}

void CKeyboardWizardDlg::SetShowParam(unsigned sources, int commandFilter, HWND owner)
{
    m_thread->SetSources(sources, commandFilter);
    m_owner = owner;
}

std::string CKeyboardWizardDlg::InputText() const
{
    char buffer[256] = {};
    GetWindowText(m_input, buffer, sizeof buffer);
    return buffer;
}

void CKeyboardWizardDlg::SetInputText(const std::string& text)
{
    SetWindowText(m_input, text.substr(0, 16).c_str());
    SendMessage(m_input, EM_SETSEL, 0xFFFF, 0xFFFF);
}

LRESULT CALLBACK CKeyboardWizardDlg::Procedure(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam)
{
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
        m_input = CreateWindowEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_UPPERCASE
                                 | ES_WANTRETURN | ES_AUTOHSCROLL,
                                 15, 11, 270 - 50, 15, m_window,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(kInputBoxId)),
                                 nullptr, nullptr);
        m_inputDefault = reinterpret_cast<WNDPROC>(
            SetWindowLongPtr(m_input, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&InputProcedure)));
        m_table->SetRect(RECT{2, 37, 268, 258});
        return 0;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == kInputBoxId && HIWORD(wParam) == EN_CHANGE)
            PostMessage(m_window, kMsgInputChanged, 0, reinterpret_cast<LPARAM>(m_input));
        return 0;
    case kMsgInputChanged:
        OnInputChanged();
        return 0;
    case kMsgResultsReady:
        m_table->OnRefresh();
        InvalidateRect(m_window, nullptr, FALSE);
        return 0;
    case kMsgShowCollected: {
        std::string pending = m_thread->PendingText();
        if (pending.empty())
            return 0;
        pending = StripSearchPunctuation(pending);
        m_thread->SetPendingText(pending);
        ShowWindow(m_window, SW_SHOW);
        SetInputText(pending);
        if (m_onCollectedShown)
            m_onCollectedShown();
        return 0;
    }
    case kMsgLinkage: {
        // The linkage record; with type 10012 the second parameter is the formula change.
        auto* record = reinterpret_cast<CLinkageParam*>(wParam);
        if (!record)
            return 0;
        if (record->GetMsgType() == 10012)
            m_table->Engine().ApplyFormulaChange(reinterpret_cast<const FormulaChangeRecord*>(lParam));
        else if (record->GetMsgType() == 10011)
            m_table->Engine().LoadGroups();
        return 0;
    }
    case WM_KEYDOWN:
        OnKey(UINT(wParam));
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            m_thread->ClearTexts();
            m_table->SetRowCount(0);
            ShowWindow(m_window, SW_HIDE);
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(m_window, &paint);
        RECT top{1, 1, 269, 37};
        HBRUSH brush = CreateSolidBrush(RGB(0x8E, 0x1F, 0x1A));
        FillRect(dc, &top, brush);
        DeleteObject(brush);
        m_table->Draw(dc);
        EndPaint(m_window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    default:
        return DefWindowProc(m_window, message, wParam, lParam);
    }
}

void CKeyboardWizardDlg::OnInputChanged()
{
    const std::string text = InputText();
    if (!m_thread->InputChanged(text) && text.empty()) {
        m_table->SetCellCount(0, 1);
        m_table->SetRowCount(0);
        if (HWND owner = KeyboardOwnerWindow())
            SendMessage(owner, kKeyboardResultMessage, NotifyCancelled, 0);
        if (HWND focus = KeyboardFocusWindow())
            SetFocus(focus);
    }
}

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
