#include "MessagePrompt.h"

#include "platform/dialogtemplate.h"
#include "platform/gdiplus.h"
#include "skin/SkinFramePainters.h"
#include "util/AppFolder.h"

namespace {

const platform::DialogTemplate& promptTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = 315;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        d.cx = 230;
        d.cy = 82;
        d.pointSize = 8;
        d.faceName = "MS Shell Dlg";
        d.items = {
            {1, "Button", "确定", 175, 63, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {1003, "Static", "", 62, 9, 164, 8, SS_LEFTNOWORDWRAP, 0},
        };
        return d;
    }();
    return t;
}

} // namespace

CMessagePromptDialog::CMessagePromptDialog(CWnd* parent) : m_parent(parent) {}
CMessagePromptDialog::~CMessagePromptDialog() = default;

void CMessagePromptDialog::ShowPrompt(int kind, const std::string& message)
{
    m_kind = kind;
    m_message = message;
    if (InitModalIndirect(promptTemplate(), m_parent))
        DoModal();
}

BOOL CMessagePromptDialog::CreateShown(int kind, const std::string& message)
{
    m_kind = kind;
    m_message = message;
    if (!CreateIndirect(promptTemplate(), m_parent))
        return FALSE;
    ::ShowWindow(m_hWnd, SW_SHOW);
    return TRUE;
}

BOOL CMessagePromptDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // A missing picture leaves an image in an error state: it draws nothing.
    m_picture = std::make_unique<Gdiplus::Image>((GetSpecialFolder(FOLDER_SKIN) + "cry_smile.png").c_str());
    ::SetDlgItemText(m_hWnd, 1003, m_message.c_str());
    SetWindowText(CaptionOf(m_kind));
    return TRUE;
}

void CMessagePromptDialog::OnPaint()
{
    CPaintDC dc(this);
    DrawPicture(dc.GetSafeHdc());
}

// Under the skin (the host skins every captioned dialog as it shows) the skin paints the client
// and hands its picture over before it goes on screen: the box's picture goes on it there.
LRESULT CMessagePromptDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == FrameClientPaintedMessage) {
        DrawPicture(HDC(wParam));
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CMessagePromptDialog::DrawPicture(HDC dc)
{
    if (m_picture && m_picture->GetLastStatus() == Gdiplus::Ok) {
        Gdiplus::Graphics graphics(dc);
        graphics.DrawImage(m_picture.get(), INT(10), INT(10));
    }
}
