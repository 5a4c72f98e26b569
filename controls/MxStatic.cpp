// The label's painting and setters.
#include "controls/MxStatic.h"

#include "platform/winctrl.h"
#include "util/TextFonts.h"

CMxStatic::CMxStatic() = default;

CMxStatic::~CMxStatic()
{
    delete m_ownFont;
    m_background.Detach();
}

void CMxStatic::SetTextColor(COLORREF colour)
{
    m_textColour = colour;
    if (m_hWnd)
        Invalidate(TRUE);
}

void CMxStatic::SetTextCaption(const std::string& caption)
{
    m_caption = caption;
    if (m_hWnd)
        Invalidate(TRUE);
}

void CMxStatic::SetBackColor(COLORREF colour, int opaque)
{
    m_backColour = colour;
    m_opaque = opaque;
}

void CMxStatic::SetBitmapBk(HBITMAP bitmap)
{
    m_background.Detach();
    m_bitmapSet = 0;
    if (bitmap) {
        m_background.Attach(bitmap);
        m_bitmapSet = 1;
    }
}

void CMxStatic::SetFontStyle(int height, const char* face, int style, int use)
{
    delete m_ownFont;
    m_ownFont = nullptr;
    const bool named = face && *face;
    HFONT font = named ? CreateChartFont(face, height, style) : CreateChartFont("宋体", 16, 0);
    if (font) {
        m_ownFont = new CFont;
        m_ownFont->Attach(font);
    }
    m_useOwnFont = use;
}

void CMxStatic::SetCaptionBlank(int blank)
{
    m_captionBlank = blank;
}

void CMxStatic::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (m_bitmapSet) {
        BITMAP info{};
        m_background.GetBitmap(&info);
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        HGDIOBJ old = memory.SelectObject(m_background.m_hObject);
        dc.StretchBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, info.bmWidth,
                      info.bmHeight, SRCCOPY);
        memory.SelectObject(old);
    }
    dc.SetBkColor(m_backColour);
    if (!m_opaque)
        dc.SetBkMode(TRANSPARENT);
    HFONT font = (m_useOwnFont && m_ownFont) ? HFONT(m_ownFont->m_hObject)
                 : GetParent() ? HFONT(GetParent()->SendMessage(WM_GETFONT))
                               : nullptr;
    HGDIOBJ oldFont = font ? dc.SelectObject(font) : nullptr;
    dc.SetTextColor(m_textColour);
    if (m_caption.empty())
        m_caption = GetWindowText();
    const DWORD style = GetStyle();
    UINT format = DT_SINGLELINE;
    if ((style & SS_TYPEMASK) == SS_CENTER)
        format |= DT_CENTER;
    else if ((style & SS_TYPEMASK) == SS_RIGHT)
        format |= DT_RIGHT;
    if (style & SS_CENTERIMAGE)
        format |= DT_VCENTER;
    format |= GetTextAlign(dc.m_hDC);
    const std::string text = m_captionBlank ? " " + m_caption : m_caption;
    dc.DrawText(text, &client, format);
    if (oldFont)
        dc.SelectObject(oldFont);
}
