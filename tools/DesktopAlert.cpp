/*
 * Builds the desktop alerts of the tools service: a maker object holds the animation, transparency
 * and closing settings, puts them on a new alert window, creates it and sets its caption. Message
 * alerts use a window class with its own caption drawing and, when the caller names that class, a
 * dialog that shows title, content and a link. The dialog has to exist before it is filled, so
 * filling follows a successful Create. The dialog template and the caption image are shared by all
 * alerts of the process.
 */
#include "DesktopAlert.h"

#include "SystemIcons.h"
#include "platform/dialogtemplate.h"

namespace tools {

namespace {

// Called from the constructors of both the dialog and the maker; the static makes the registration
// happen once, whichever comes first.
void registerMessageAlertTemplate()
{
    static const bool registered = [] {
        platform::DialogTemplate d;
        d.id = kMessageAlertTemplateId;
        d.style = WS_CHILD | DS_SETFONT;
        d.cx = 180;
        d.cy = 72;
        d.faceName = "微软雅黑";
        d.pointSize = 9;
        // The link and the exchange-code button cover nearly the same corner (both at x 118, 56
        // wide), so at most one of them may be visible.
        d.items = {
            {kAlertTitleId, "Static", "", 8, 6, 164, 12, SS_LEFT | SS_NOPREFIX, 0},
            {kAlertContentId, "Static", "", 8, 20, 164, 32, SS_LEFT | SS_NOPREFIX, 0},
            {kAlertLinkId, "Button", "点击查看更多", 118, 56, 56, 12, BS_OWNERDRAW, 0},
            {kAlertExchangeCodeId, "Button", "", 118, 54, 56, 14, BS_PUSHBUTTON, 0},
        };
        platform::registerDialogTemplate(d);
        return true;
    }();
    (void)registered;
}

// Returns a reference so that LoadCaptionImage can store a new icon when the first creation gave
// none.
HICON& captionImage()
{
    static HICON image = createMessageIcon(0x40);
    return image;
}

} // namespace

IMPLEMENT_DYNCREATE(CMessageAlertDlg, CDialog)

CMessageAlertDlg::CMessageAlertDlg() { registerMessageAlertTemplate(); }

// Creates the fonts and the brush that OnCtlColor and FillAlertDialog use later; the font heights
// are in tenths of a point, so 100 is 10 points.
BOOL CMessageAlertDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_titleFont.CreatePointFont(100, "微软雅黑");
    m_contentFont.CreatePointFont(90, "微软雅黑");
    m_background.CreateSolidBrush(RGB(255, 255, 255));
    // Ties m_link to the template's owner-drawn button, which FillAlertDialog relies on when it
    // sets the address or hides the link.
    m_link.SubclassDlgItem(kAlertLinkId, this);
    // The exchange-code button shows for decision warnings only (FillAlertDialog).
    if (CWnd* exchangeCode = GetDlgItem(kAlertExchangeCodeId))
        exchangeCode->ShowWindow(SW_HIDE);
    return TRUE;
}

void CMessageAlertDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, kAlertTitleId, m_title);
    DDX_Text(dx, kAlertContentId, m_content);
}

HBRUSH CMessageAlertDlg::OnCtlColor(CDC* dc, CWnd* control, UINT kind)
{
    const int id = control ? control->GetDlgCtrlID() : 0;
    // The kind is the message number less WM_CTLCOLORMSGBOX, so the last test picks out the
    // dialog's own background.
    if (id == kAlertTitleId || id == kAlertContentId || kind == WM_CTLCOLORDLG - WM_CTLCOLORMSGBOX) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(id == kAlertTitleId ? RGB(0, 0, 0) : RGB(64, 64, 64));
        if (id == kAlertTitleId || id == kAlertContentId)
            dc->SelectObject(id == kAlertTitleId ? &m_titleFont : &m_contentFont);
        // The caller paints with this brush after the return, so it has to be a member and not a
        // local.
        return m_background;
    }
    return CDialog::OnCtlColor(dc, control, kind);
}

// Copies the message into the dialog, then chooses which of the two corner buttons shows. It needs
// the controls and fonts made in OnInitDialog.
void CMessageAlertDlg::FillAlertDialog(const common::MessageItem& message)
{
    m_pageAddress = message.url;
    m_securityText = message.stockExchangeCode;
    m_title = message.title;
    if (CWnd* title = GetDlgItem(kAlertTitleId))
        title->SetFont(&m_titleFont);
    CWnd* exchangeCode = GetDlgItem(kAlertExchangeCodeId);
    if (exchangeCode) {
        // Hidden first, whatever the message, and shown again below for column 29 alone.
        exchangeCode->ShowWindow(SW_HIDE);
        exchangeCode->SetWindowText(m_securityText.c_str());
    }
    m_content = message.content;
    if (CWnd* content = GetDlgItem(kAlertContentId))
        content->SetFont(&m_contentFont);
    m_link.SetURL(message.url);
    // Columns -2 and -4 show no link even when the message has an address; other columns lose it
    // only when the address is empty.
    if (message.columnId == -2 || message.columnId == -4 || message.url.empty())
        m_link.ShowWindow(SW_HIDE);
    if (message.columnId == 29) {
        if (exchangeCode)
            exchangeCode->ShowWindow(SW_SHOW);
        // The exchange-code button takes the link's place, so the link goes even if the message
        // has an address.
        m_link.ShowWindow(SW_HIDE);
    }
    // FALSE moves the data from the members to the controls; without it the title and content set
    // above would not appear.
    UpdateData(FALSE);
}

void CMessageAlertWnd::LoadCaptionImage(int edition)
{
    // The editions with a picture of their own; the plug-in draws one picture for all of them,
    // and every other edition keeps the picture it had.
    switch (edition) {
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
        // Creates the icon only if there is none yet, so repeated alerts do not pile up icons.
        if (!captionImage())
            captionImage() = createMessageIcon(0x40);
        break;
    default:
        break;
    }
}

HICON CMessageAlertWnd::CaptionImage() { return captionImage(); }

CSize CMessageAlertWnd::GetDialogSize() { return CMFCDesktopAlertWnd::GetDialogSize(); }

BOOL CMessageAlertWnd::OnClickLinkButton(UINT) { return TRUE; }

// At least 36 pixels, so the 32-pixel image fits with 2 above and 2 below.
int CMessageAlertWnd::GetCaptionHeight() { return std::max(CMFCDesktopAlertWnd::GetCaptionHeight(), 36); }

void CMessageAlertWnd::OnDraw(CDC* dc)
{
    // The framework's background and caption, then the image and the caption text over it.
    const std::string caption = GetWindowText();
    // Emptied while the framework draws, or its own caption text would appear under the one drawn
    // below. The text and the small-caption setting are both put back before the caption rectangle
    // is read.
    SetWindowText("");
    const BOOL small = HasSmallCaption();
    SetSmallCaption(TRUE);
    CMFCDesktopAlertWnd::OnDraw(dc);
    SetSmallCaption(small);
    SetWindowText(caption.c_str());
    const CRect bar = GetCaptionRect();
    if (HICON image = CaptionImage())
        ::DrawIconEx(*dc, bar.left + 4, bar.top + (bar.Height() - 32) / 2, image, 32, 32, 0, nullptr, DI_NORMAL);
    CRect text = bar;
    // The image ends at 4 + 32 = 36, which leaves a gap of 8 before the text.
    text.left += 44;
    text.right = GetCloseButtonRect().left - 4;
    HGDIOBJ old = dc->SelectStockObject(DEFAULT_GUI_FONT);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(m_captionTextColour);
    dc->DrawText(caption, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    // The earlier font goes back into the device context, which belongs to the caller.
    dc->SelectObject(old);
}

CDesktopAlertTip::CDesktopAlertTip(int animationType, int animationSpeed, int transparency, int smallCaption,
                                   int autoCloseTime)
    : m_animationType(animationType), m_animationSpeed(animationSpeed), m_transparency(transparency),
      m_smallCaption(smallCaption), m_autoCloseTime(autoCloseTime)
{
    registerMessageAlertTemplate();
}

// Any column id not listed counts as a system message.
std::string CDesktopAlertTip::CaptionOf(int columnId)
{
    switch (columnId) {
    case 15:
        return "盯盘消息";
    case -2:
        return "自选股消息";
    case -4:
        return "提醒";
    case 29:
        return "决策预警消息";
    default:
        return "系统消息";
    }
}

// Runs before Create in each of the Show methods, so the window is created with its settings in
// place.
void CDesktopAlertTip::Apply(CMFCDesktopAlertWnd& alert) const
{
    alert.SetAnimationType(m_animationType);
    alert.SetAnimationSpeed(static_cast<UINT>(m_animationSpeed));
    alert.SetAutoCloseTime(m_autoCloseTime);
    alert.SetSmallCaption(m_smallCaption);
    alert.SetTransparency(static_cast<BYTE>(m_transparency));
}

CMFCDesktopAlertWnd* CDesktopAlertTip::NewAlertWnd()
{
    auto* alert = new CMFCDesktopAlertWnd;
    Apply(*alert);
    return alert;
}

// Shows one message in an alert of its own window class. Returns null when the window cannot be
// created, otherwise the new alert.
CMFCDesktopAlertWnd* CDesktopAlertTip::ShowMessageAlert(CWnd* owner, UINT templateId, const common::MessageItem& message,
                                                        CRuntimeClass* dialogClass, HMENU menu, int x, int y,
                                                        int edition)
{
    // The close time of this kind also stays the maker's for the alerts after it.
    m_autoCloseTime = (message.columnId == -2 || message.columnId == -4) ? 3000 : 10000;
    auto* alert = new CMessageAlertWnd;
    Apply(*alert);
    if (!alert->Create(owner, templateId, menu, CPoint(x, y), dialogClass)) {
        delete alert;
        return nullptr;
    }
    // A dialog of another class gives null here: the alert still appears with its caption, but the
    // message's title and content are not filled in.
    if (auto* dialog = dynamic_cast<CMessageAlertDlg*>(alert->GetDialog()))
        dialog->FillAlertDialog(message);
    CMessageAlertWnd::LoadCaptionImage(edition);
    alert->SetWindowText(CaptionOf(message.columnId).c_str());
    alert->Invalidate();
    return alert;
}

CMFCDesktopAlertWnd* CDesktopAlertTip::ShowAlertWithInfo(CWnd* owner, CMFCDesktopAlertWndInfo* info,
                                                         const char* caption, HMENU menu, int x, int y)
{
    // The info is dereferenced for Create, so null is turned away before a window is allocated.
    if (!info)
        return nullptr;
    CMFCDesktopAlertWnd* alert = NewAlertWnd();
    if (!alert->Create(owner, *info, menu, CPoint(x, y))) {
        // A window that was not created is still owned here and has to be deleted by hand.
        delete alert;
        return nullptr;
    }
    alert->SetWindowText(caption ? caption : "");
    alert->Invalidate();
    return alert;
}

// Shows any dialog class without filling it. The closing time is the maker's current one: after a
// message of column -2 it is 3000.
CMFCDesktopAlertWnd* CDesktopAlertTip::ShowAlertDialog(CWnd* owner, UINT templateId, const char* caption,
                                                       CRuntimeClass* dialogClass, HMENU menu, int x, int y)
{
    CMFCDesktopAlertWnd* alert = NewAlertWnd();
    if (!alert->Create(owner, templateId, menu, CPoint(x, y), dialogClass)) {
        delete alert;
        return nullptr;
    }
    alert->SetWindowText(caption ? caption : "");
    alert->Invalidate();
    return alert;
}

} // namespace tools
