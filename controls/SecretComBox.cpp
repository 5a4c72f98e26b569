// The masked combo box: its two lists of entries, the edit it takes over at the first colour
// query and the shared procedure of its drop-down list.
#include "controls/SecretComBox.h"

#include "platform/winctrl.h"
#include "platform/winuser.h"

#include <algorithm>

namespace {

// One drop-down list is open at a time on the interface thread: the combo box that dropped it
// last and the list's own procedure, kept while the list is subclassed.
CSecretComBox* g_lastDropped = nullptr;
WNDPROC g_listProcedure = nullptr;

int clampIndex(int index, int count)
{
    return count <= 0 ? -1 : std::clamp(index, 0, count - 1);
}

} // namespace

namespace widgetry {

std::string SecretPart(const std::string& text)
{
    const size_t dash = text.find('-');
    return dash == std::string::npos ? text : text.substr(dash + 1);
}

std::string MaskedEntry(const std::string& text)
{
    const size_t dash = text.find('-');
    const std::string head = dash == std::string::npos ? std::string() : text.substr(0, dash + 1);
    const std::string secret = SecretPart(text);
    if (secret.size() < 3)
        return head + secret;
    return head + std::string(secret.size() - 2, '*') + secret.substr(secret.size() - 2);
}

} // namespace widgetry

CSecretComBox::CSecretComBox()
{
    // The combo box writes its entries' texts into the edit; those are never the secret.
    m_edit.KeepSecretOnWindowText(true);
    m_edit.SetCharFilter(3);
    m_edit.SetShowCount(2);
    m_edit.SetUsed(0);
}

CSecretComBox::~CSecretComBox()
{
    if (g_lastDropped == this)
        g_lastDropped = nullptr;
}

CSecretComBox* CSecretComBox::LastDropped()
{
    return g_lastDropped;
}

int CSecretComBox::AddString(const char* text)
{
    const std::string entry = text ? text : "";
    m_plain.push_back(entry);
    m_masked.push_back(widgetry::MaskedEntry(entry));
    return CComboBox::AddString(entry.c_str());
}

int CSecretComBox::SetCurSel(int index)
{
    m_selection = index;
    m_textReady = 0;
    return CComboBox::SetCurSel(index);
}

int CSecretComBox::RecalcText()
{
    if (m_textReady)
        return 0;
    const bool valid = m_selection >= 0 && m_selection < int(m_plain.size());
    m_current = valid ? widgetry::SecretPart(m_plain[size_t(m_selection)]) : std::string();
    m_edit.SetRealText(m_current);
    m_textReady = 1;
    return 1;
}

void CSecretComBox::ShowText()
{
    RecalcText();
    if (EditAttached())
        m_edit.OnShow();
    else
        m_textReady = 0;
}

void CSecretComBox::SetHide(int hide)
{
    while (GetCount() > 0)
        DeleteString(0);
    for (const std::string& entry : hide ? m_masked : m_plain)
        CComboBox::AddString(entry.c_str());
    m_edit.SetUsed(hide);
    if (EditAttached())
        m_edit.OnShow();
}

std::string CSecretComBox::GetEditText() const
{
    return EditAttached() ? m_edit.GetRealText() : std::string();
}

void CSecretComBox::RemoveAllItem()
{
    m_plain.clear();
    m_masked.clear();
    m_selection = -1;
    while (GetCount() > 0)
        DeleteString(0);
}

void CSecretComBox::ResetContent()
{
    m_plain.clear();
    m_masked.clear();
    m_edit.SetRealText("");
    m_current.clear();
    m_selection = -1;
    CComboBox::ResetContent();
}

int CSecretComBox::GetNextSel(int step) const
{
    return clampIndex(m_selection - step, GetCount());
}

void CSecretComBox::SelectBy(int index)
{
    m_selection = index;
    m_textReady = 0;
    CComboBox::SetCurSel(index);
    RecalcText();
    if (EditAttached())
        m_edit.OnShow();
    Invalidate(FALSE);
}

LRESULT CSecretComBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEWHEEL: {
        const HWND focus = ::GetFocus();
        if (focus != m_hWnd && (!EditAttached() || focus != m_edit.m_hWnd))
            return 0; // an unfocused combo box keeps its selection
        const int delta = short(HIWORD(wParam));
        SelectBy(clampIndex(m_selection - delta / 120, GetCount()));
        return 1;
    }
    case WM_KEYDOWN:
        SelectBy(GetNextSel(wParam == VK_UP ? 1 : wParam == VK_DOWN ? -1 : 0));
        return 1;
    case WM_CTLCOLOREDIT: {
        const HWND child = HWND(lParam);
        if (!EditAttached() && child && ::GetParent(child) == m_hWnd)
            m_edit.SubclassWindow(child);
        if (EditAttached() && child == m_edit.m_hWnd && RecalcText())
            m_edit.OnShow();
        break;
    }
    case WM_CTLCOLORLISTBOX: {
        const HWND list = HWND(lParam);
        if (!m_list && list && list != m_hWnd) {
            m_list = list;
            g_listProcedure = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(
                list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CSecretComBox::ListProcedure)));
        }
        break;
    }
    default:
        break;
    }
    return CComboBox::WindowProc(message, wParam, lParam);
}

BOOL CSecretComBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_DROPDOWN)
        OnDropDown();
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE) {
        // However the selection changed (a list click, keys in the open list): the edit shows
        // the new entry's secret part.
        m_selection = GetCurSel();
        m_textReady = 0;
        ShowText();
    }
    return CComboBox::OnChildNotify(message, wParam, lParam, result);
}

void CSecretComBox::OnDropDown()
{
    g_lastDropped = this;
    m_listClicked = 0;
}

BOOL CSecretComBox::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_KEYDOWN && (message->wParam == VK_UP || message->wParam == VK_DOWN)) {
        SendMessage(WM_KEYDOWN, message->wParam, message->lParam);
        return TRUE;
    }
    return CComboBox::PreTranslateMessage(message);
}

void CSecretComBox::OnDestroy()
{
    if (EditAttached())
        m_edit.UnsubclassWindow();
    if (m_list && ::IsWindow(m_list) && g_listProcedure)
        ::SetWindowLongPtr(m_list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_listProcedure));
    m_list = nullptr;
    if (g_lastDropped == this)
        g_lastDropped = nullptr;
    CComboBox::OnDestroy();
}

LRESULT CALLBACK CSecretComBox::ListProcedure(HWND list, UINT message, WPARAM wParam,
                                              LPARAM lParam)
{
    WNDPROC previous = g_listProcedure;
    CSecretComBox* combo = g_lastDropped;
    switch (message) {
    case WM_LBUTTONDOWN: {
        if (!combo)
            break;
        combo->m_listClicked = 0;
        const POINT point{short(LOWORD(lParam)), short(HIWORD(lParam))};
        RECT client;
        ::GetClientRect(list, &client);
        if (!::PtInRect(&client, point))
            break;
        combo->m_listClicked = 1;
        // The press selects at once and the edit shows the entry's secret part; the list's
        // own handling goes on and its release closes the list with the choice (the combo box
        // then tells its parent).
        const int height = int(::CallWindowProc(previous, list, LB_GETITEMHEIGHT, 0, 0));
        const int top = int(::CallWindowProc(previous, list, LB_GETTOPINDEX, 0, 0));
        const int item = height > 0 ? top + point.y / height : -1;
        RECT itemRect{};
        if (item >= 0 &&
            ::CallWindowProc(previous, list, LB_GETITEMRECT, WPARAM(item), LPARAM(&itemRect)) !=
                LB_ERR &&
            ::PtInRect(&itemRect, point)) {
            combo->m_selection = item;
            combo->m_textReady = 0;
            combo->ShowText();
            ::InvalidateRect(list, &itemRect, FALSE);
        }
        break;
    }
    case WM_NCDESTROY:
        // The list goes: its own procedure takes over again.
        ::SetWindowLongPtr(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        if (combo && combo->m_list == list)
            combo->m_list = nullptr;
        break;
    default:
        break;
    }
    return previous ? ::CallWindowProc(previous, list, message, wParam, lParam)
                    : ::DefWindowProc(list, message, wParam, lParam);
}
