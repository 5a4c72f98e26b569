#include "StringEdit.h"

#include "DrawingCursors.h"
#include "platform/winctrl.h"

namespace drawing {

namespace {
constexpr UINT kControlEdit = 1; // the control type of an edit's colour message
}

CStringEdit::CStringEdit() : m_cursor(DrawingCursor(kCursorMove)) {}

CStringEdit::~CStringEdit()
{
    if (m_hWnd)
        DestroyWindow();
    if (m_brush)
        DeleteObject(m_brush);
}

void CStringEdit::SetValue(const std::string& text)
{
    m_value = text;
    if (m_hWnd)
        SetWindowText(text.c_str());
}

HBRUSH CStringEdit::CtlColor(CDC* dc, UINT)
{
    if (dc) {
        dc->SetTextColor(kTextColour);
        dc->SetBkColor(kBackColour);
    }
    if (!m_brush)
        m_brush = CreateSolidBrush(kBackColour);
    return m_brush;
}

void CStringEdit::OnEnChange()
{
    if (!m_hWnd)
        return;
    m_value = GetWindowText();
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = SelectObject(dc, HGDIOBJ(SendMessage(WM_GETFONT)));
    SIZE text{};
    GetTextExtentPoint32(dc, m_value.c_str(), int(m_value.size()), &text);
    SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    RECT window{};
    GetWindowRect(&window);
    const int wanted = text.cx + 20, width = window.right - window.left;
    if (width < wanted || (width > wanted && width > 50))
        SetWindowPos(nullptr, 0, 0, wanted, window.bottom - window.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CStringEdit::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

BOOL CStringEdit::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(m_cursor);
    return TRUE;
}

BOOL CStringEdit::PreTranslateMessage(MSG* message)
{
    return CEdit::PreTranslateMessage(message);
}

BOOL CStringEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_CTLCOLOREDIT) {
        HBRUSH brush = CtlColor(CDC::FromHandle(HDC(wParam)), kControlEdit);
        if (result)
            *result = LRESULT(brush);
        return TRUE;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
        OnEnChange();
        return TRUE;
    }
    return CEdit::OnChildNotify(message, wParam, lParam, result);
}

LRESULT CStringEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN && (wParam == VK_TAB || wParam == VK_RETURN || wParam == VK_ESCAPE) && endKey) {
        const auto end = endKey; // the call may destroy this editor: nothing of it is used after
        end(UINT(wParam), UINT(LOWORD(lParam)), UINT(HIWORD(lParam)));
        return 0;
    }
    if (message == WM_CHAR && (wParam == '\t' || wParam == '\r' || wParam == 27) && endKey)
        return 0; // the key's character after it ended the edit
    const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
    // The chart's window may not hand the change back to the editor; typing is then followed
    // here so the value and the width are the same either way.
    switch (message) {
    case WM_CHAR:
    case WM_KEYDOWN:
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
        if (m_hWnd && GetWindowText() != m_value)
            OnEnChange();
        break;
    default:
        break;
    }
    return result;
}

} // namespace drawing
