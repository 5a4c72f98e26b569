#include "ParamEditWnd.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ParamLayout.h"
#include "platform/commctrl.h"

namespace formula {

namespace {

const char* WindowClassName()
{
    static const char* name = [] {
        WNDCLASS description{};
        description.lpfnWndProc = ::DefWindowProc;
        description.lpszClassName = "FormulaParamWnd";
        RegisterClass(&description);
        return "FormulaParamWnd";
    }();
    return name;
}

constexpr int kSpinButtonWidth = 15;

} // namespace

BOOL CSpinEditWnd::Create(CWnd* parent, const RECT& rect, UINT id)
{
    if (!CreateEx(0, WindowClassName(), "", WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP, rect, parent, id))
        return FALSE;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    m_edit.CreateEx(WS_EX_CLIENTEDGE, "EDIT", "",
                    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | ES_RIGHT | ES_AUTOHSCROLL,
                    RECT{0, 0, std::max(0, width - kSpinButtonWidth), height}, this, 100);
    m_spin.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | UDS_ALIGNRIGHT | UDS_ARROWKEYS,
                  RECT{width - kSpinButtonWidth, 0, width, height}, this, 101);
    m_spin.SetBuddy(&m_edit);
    Arrange(width, height);
    SetRangeAndValue(0, 100, 0, 1, true);
    m_textColor = RGB(255, 0, 0);
    return TRUE;
}

void CSpinEditWnd::Arrange(int width, int height)
{
    if (width <= kSpinButtonWidth) {
        m_edit.MoveWindow(0, 0, width, height);
        m_spin.MoveWindow(0, 0, 0, 0);
        return;
    }
    m_edit.MoveWindow(0, 0, width - kSpinButtonWidth, height);
    m_spin.MoveWindow(width - kSpinButtonWidth, 0, kSpinButtonWidth, height);
}

void CSpinEditWnd::SetRangeAndValue(double minimum, double maximum, double value, double step,
                                    bool wrap)
{
    m_edit.SetRange(minimum, maximum, step, wrap);
    m_edit.SetValue(value);
    m_spin.SendMessage(UDM_SETRANGE, 0,
                       MAKELPARAM(WORD(int(maximum) + 1), WORD(int(minimum) - 1)));
}

void CSpinEditWnd::SetValue(double value) { m_edit.SetValue(value); }

double CSpinEditWnd::GetValue() const
{
    const std::string text = const_cast<CNumEdit&>(m_edit).GetWindowText();
    return std::strtod(text.c_str(), nullptr);
}

void CSpinEditWnd::MoveTo(int x, int y)
{
    CRect rect;
    GetWindowRect(&rect);
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CSpinEditWnd::SetEditFont(CFont* font) { m_edit.SetFont(font); }

void CSpinEditWnd::OnEditChanged(int code, int controlId)
{
    if (code != kNumEditChanged || controlId != 100)
        return;
    if (CWnd* parent = GetParent())
        parent->SendMessage(kParamValueChanged, WPARAM(&m_name), LPARAM(m_param));
}

LRESULT CSpinEditWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        Arrange(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_SETFOCUS:
        m_edit.SetFocus();
        return 0;
    case WM_CTLCOLOREDIT: {
        const LRESULT brush = CWnd::WindowProc(message, wParam, lParam);
        ::SetTextColor(HDC(wParam), m_textColor);
        return brush;
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

CParamEditWnd::CParamEditWnd() = default;

CParamEditWnd::~CParamEditWnd()
{
    m_spins.clear();
    if (m_hWnd)
        DestroyWindow();
}

BOOL CParamEditWnd::Create(DWORD style, DWORD exStyle, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CreateEx(exStyle, WindowClassName(), "", style | WS_CHILD | WS_VSCROLL, rect, parent, id))
        return FALSE;
    LOGFONT description{};
    description.lfHeight = -14;
    std::snprintf(description.lfFaceName, sizeof description.lfFaceName, "%s", "GB321");
    m_font = std::make_unique<CFont>();
    if (m_font->CreateFontIndirect(&description))
        SetFont(m_font.get(), FALSE);
    else
        m_font.reset();
    ShowScrollBar(SB_VERT, FALSE);
    return TRUE;
}

void CParamEditWnd::CopyFont(CFont* font)
{
    if (!font)
        return;
    LOGFONT description{};
    if (!font->GetLogFont(&description))
        return;
    auto copy = std::make_unique<CFont>();
    if (!copy->CreateFontIndirect(&description))
        return;
    m_font = std::move(copy);
    SetFont(m_font.get(), TRUE);
}

HFONT CParamEditWnd::UsedFont() const
{
    if (m_font)
        return HFONT(m_font->GetSafeHandle());
    return HFONT(const_cast<CParamEditWnd*>(this)->SendMessage(WM_GETFONT));
}

void CParamEditWnd::SetText(const std::string& text, CFormulaParameterList* params)
{
    m_laying = true;
    for (auto& spin : m_spins)
        spin->DestroyWindow();
    m_spins.clear();
    m_rows.clear();
    m_text.clear();
    m_params = nullptr;
    m_scroll = 0;
    Invalidate();
    if (!params || params->GetCount() == 0 || !m_hWnd) {
        ShowScrollBar(SB_VERT, FALSE);
        m_laying = false;
        return;
    }
    m_text = text;
    m_params = params;
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, UsedFont());
    auto measure = [dc](const std::string& piece) {
        SIZE size{};
        ::GetTextExtentPoint32(dc, piece.c_str(), int(piece.size()), &size);
        return int(size.cx);
    };
    CRect client;
    GetClientRect(&client);
    SIZE token{};
    ::GetTextExtentPoint32(dc, "Param#", 6, &token);
    m_spinWidth = token.cx + token.cx / 2 + 2;
    m_rowHeight = std::max(2, int(2 * token.cy));

    ParamLayoutInput input;
    input.text = text;
    input.width = client.Width() - ::GetSystemMetrics(SM_CXVSCROLL) - 2;
    input.spinWidth = m_spinWidth;
    input.rowHeight = m_rowHeight;
    input.measure = measure;
    for (int i = 0; i < params->GetCount(); ++i) {
        CIndexParam* param = params->GetAt(i);
        input.names.push_back(param->name);
        input.minimums.push_back(param->minimum);
        input.maximums.push_back(param->maximum);
        auto spin = std::make_unique<CSpinEditWnd>();
        spin->Create(this, RECT{0, 0, m_spinWidth - 2, (m_rowHeight / 3) * 2}, UINT(200 + i));
        spin->SetEditFont(CFont::FromHandle(UsedFont()));
        spin->SetParam(param);
        spin->SetName("Param#" + std::to_string(i + 1));
        spin->SetRangeAndValue(param->minimum, param->maximum, param->value, 1, false);
        m_spins.push_back(std::move(spin));
    }
    const ParamLayoutResult layout = LayoutParamText(input);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    for (const auto& row : layout.rows) {
        DrawData data;
        for (const auto& cell : row) {
            data.rects.push_back(RECT{cell.left, cell.top, cell.right, cell.bottom});
            data.texts.push_back(cell.text);
        }
        m_rows.push_back(std::move(data));
    }
    for (const auto& place : layout.spins)
        m_spins[size_t(place.index)]->MoveTo(place.x, place.y);

    m_totalHeight = int(m_rows.size()) * m_rowHeight;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (client.Height() < m_totalHeight) {
        info.nMax = int(m_rows.size()) - 1;
        info.nPage = UINT(client.Height() / m_rowHeight);
        SetScrollInfo(SB_VERT, &info);
        ShowScrollBar(SB_VERT, TRUE);
    } else {
        SetScrollInfo(SB_VERT, &info);
        ShowScrollBar(SB_VERT, FALSE);
    }
    m_laying = false;
}

void CParamEditWnd::RestoreDefaults()
{
    for (auto& spin : m_spins) {
        if (!spin->GetParam())
            continue;
        const double before = spin->GetValue();
        spin->SetValue(spin->GetParam()->defaultValue);
        if (spin->GetValue() != before)
            ValueChanged(spin->GetName());
    }
}

bool CParamEditWnd::ValueChanged(const std::string& name)
{
    if (m_laying)
        return false;
    for (auto& spin : m_spins) {
        if (spin->GetName() != name || !spin->GetParam())
            continue;
        const double value = spin->GetValue();
        // While a number is typed its text passes through values outside the range (an empty
        // edit reads 0): those never reach the parameter, or the charts would compute with them.
        if (value == spin->GetParam()->value || value < spin->GetParam()->minimum
            || value > spin->GetParam()->maximum)
            return false;
        spin->GetParam()->value = value;
        if (CWnd* parent = GetParent())
            parent->SendMessage(kParamValueChanged, 0, 0);
        return true;
    }
    return false;
}

bool CParamEditWnd::FocusNextSpin()
{
    if (m_spins.empty())
        return false;
    const HWND focus = ::GetFocus();
    size_t next = 0;
    for (size_t i = 0; i < m_spins.size(); ++i)
        if (::IsWindowVisible(m_spins[i]->m_hWnd) && m_spins[i]->Edit().m_hWnd == focus) {
            next = (i + 1) % m_spins.size();
            break;
        }
    m_spins[next]->SetFocus();
    return true;
}

BOOL CParamEditWnd::PreTranslateMessage(MSG* message)
{
    if (message && message->message == WM_KEYDOWN &&
        (message->wParam == VK_TAB || message->wParam == VK_RETURN) && m_hWnd &&
        (message->hwnd == m_hWnd || ::IsChild(m_hWnd, message->hwnd)) && FocusNextSpin())
        return TRUE;
    return CWnd::PreTranslateMessage(message);
}

void CParamEditWnd::ScrollTo(int position)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    info.nPos = position;
    SetScrollInfo(SB_VERT, &info);
    info.fMask = SIF_POS;
    GetScrollInfo(SB_VERT, &info);
    const int now = std::clamp(info.nPos, 0, std::max(0, int(m_rows.size()) - 1));
    if (now == m_scroll)
        return;
    ::ScrollWindow(m_hWnd, 0, (m_scroll - now) * m_rowHeight, nullptr, nullptr);
    m_scroll = now;
    Invalidate();
    UpdateWindow();
}

void CParamEditWnd::Paint()
{
    PAINTSTRUCT paint{};
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    CRect client;
    GetClientRect(&client);
    HBRUSH white = ::CreateSolidBrush(RGB(255, 255, 255));
    ::FillRect(dc, &client, white);
    ::DeleteObject(white);
    HGDIOBJ old = ::SelectObject(dc, UsedFont());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(0, 0, 0));
    for (size_t r = size_t(m_scroll); r < m_rows.size(); ++r) {
        const int shift = m_scroll * m_rowHeight;
        for (size_t c = 0; c < m_rows[r].rects.size(); ++c) {
            RECT cell = m_rows[r].rects[c];
            cell.top -= shift;
            cell.bottom -= shift;
            const std::string& text = m_rows[r].texts[c];
            ::DrawText(dc, text.c_str(), int(text.size()), &cell, DT_SINGLELINE | DT_VCENTER);
        }
    }
    if (m_rows.empty() && m_showNote) {
        const std::string note = "无参数配置";
        RECT area = client;
        ::DrawText(dc, note.c_str(), int(note.size()), &area, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    ::SelectObject(dc, old);
    ::EndPaint(m_hWnd, &paint);
}

LRESULT CParamEditWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case kParamValueChanged:
        if (wParam)
            ValueChanged(*reinterpret_cast<const std::string*>(wParam));
        return 1;
    case WM_VSCROLL: {
        const int page = m_rowHeight > 0 ? std::max(1, int(m_totalHeight) / m_rowHeight) : 1;
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        GetScrollInfo(SB_VERT, &info);
        int position = m_scroll;
        switch (LOWORD(wParam)) {
        case SB_LINEUP: position -= 1; break;
        case SB_LINEDOWN: position += 1; break;
        case SB_PAGEUP: position -= info.nPage ? int(info.nPage) : page; break;
        case SB_PAGEDOWN: position += info.nPage ? int(info.nPage) : page; break;
        case SB_THUMBTRACK: position = info.nTrackPos; break;
        case SB_TOP: position = info.nMin; break;
        case SB_BOTTOM: position = info.nMax; break;
        default: break;
        }
        ScrollTo(position);
        return 0;
    }
    case WM_MOUSEWHEEL:
        ScrollTo(m_scroll + (GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? -1 : 1));
        return 0;
    case WM_KEYDOWN:
        if ((wParam == VK_TAB || wParam == VK_RETURN) && FocusNextSpin())
            return 0;
        return CWnd::WindowProc(message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        SetFocus();
        return 0;
    case WM_SIZE:
        if (!m_laying && m_params)
            SetText(std::string(m_text), m_params);
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

} // namespace formula
