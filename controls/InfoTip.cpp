// The plain delayed tip: armed by Show at a new cursor position, placed and shown when the
// cursor is still there after the show delay, kept or hidden by its text after the hold delay.
#include "controls/InfoTip.h"

#include "TipBands.h"

CInfoTip::CInfoTip() = default;

CInfoTip::~CInfoTip()
{
    if (m_hWnd)
        DestroyWindow();
}

BOOL CInfoTip::Create(CWnd* owner, unsigned long mode, int xOffset, int yOffset)
{
    m_mode = int(mode);
    m_xOffset = xOffset;
    m_yOffset = yOffset;
    if (!widgetry::tips::CreateTipWindow(*this, owner))
        return FALSE;
    widgetry::tips::TakeSections(m_font, m_color);
    return TRUE;
}

void CInfoTip::Show(const std::string& title, const std::string& text)
{
    CPoint cursor;
    ::GetCursorPos(&cursor);
    if (cursor == m_cursor)
        return;
    m_cursor = cursor;
    m_title = title;
    m_text = text;
    m_timer = SetTimer(kShowTimer, m_showDelay);
}

void CInfoTip::Show(IGetTipInfo* source, int value)
{
    CPoint cursor;
    ::GetCursorPos(&cursor);
    if (cursor == m_cursor)
        return;
    m_cursor = cursor;
    m_source = source;
    m_value = value;
    m_timer = SetTimer(kShowTimer, m_showDelay);
}

void CInfoTip::Hide()
{
    // A pending show timer stays; it shows nothing because the cursor has moved by then.
    KillTimer(kHoldTimer);
    ShowWindow(SW_HIDE);
}

void CInfoTip::GetWindowSize(CDC* dc, CSize* size)
{
    *size = widgetry::tips::Measure(*dc, m_font, m_title, m_text, m_titleRect, m_textRect);
}

void CInfoTip::SetPosition(CSize size)
{
    POINT at{0, 0};
    if (m_mode == 1)
        at = {m_cursor.x + m_xOffset - size.cx / 2, m_cursor.y + m_yOffset - size.cy};
    else if (m_mode == 2)
        at = {m_cursor.x + m_xOffset, m_cursor.y + m_yOffset};
    at = widgetry::tips::KeepInside(at, size,
                                    widgetry::tips::TipBounds(::GetParent(m_hWnd), m_cursor));
    ::SetWindowPos(m_hWnd, HWND_TOP, at.x, at.y, size.cx, size.cy,
                   SWP_SHOWWINDOW | SWP_NOACTIVATE);
    widgetry::tips::LayOut(*this, m_titleRect, m_textRect);
}

void CInfoTip::OnTimer(UINT_PTR id)
{
    if (id == kShowTimer) {
        KillTimer(kShowTimer);
        m_timer = 0;
        CPoint cursor;
        ::GetCursorPos(&cursor);
        if (cursor != m_cursor || IsWindowVisible())
            return;
        if (m_source)
            m_source->GetTipInfo(m_title, m_text, m_value);
        CDC* dc = GetDC();
        CSize size;
        GetWindowSize(dc, &size);
        ReleaseDC(dc);
        SetPosition(size);
        m_timer = SetTimer(kHoldTimer, m_holdDelay);
    } else if (id == kHoldTimer) {
        KillTimer(kHoldTimer);
        m_timer = 0;
        ShowWindow(m_text.empty() ? SW_HIDE : SW_SHOW);
    } else {
        CWnd::OnTimer(id);
    }
}

void CInfoTip::OnPaint()
{
    CPaintDC dc(this);
    const bool empty = m_mode == 2 ? m_textRect.IsRectEmpty()
                                   : m_titleRect.IsRectEmpty() || m_textRect.IsRectEmpty();
    if (empty || !m_font || !m_color)
        return;
    widgetry::tips::Paint(dc, m_font, m_color, m_title, m_text, m_titleRect, m_textRect, false);
}

void CInfoTip::OnDestroy()
{
}
