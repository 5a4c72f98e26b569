#include "DlgCCM.h"

#include <cstring>

#include "DlgCefPop.h"
#include "common/FilePath.h"
#include "datacenter/CLocalMessageServer.h"
#include "platform/dialogtemplate.h"
#include "skin/VeneerApi.h"
#include "skin/VeneerExports.h"

namespace infopop {
namespace {

constexpr const char* kFiles[3] = {"/BusinessRisk.html", "/InvestmentService.html", "/Caution.html"};
constexpr int kLeadId = 4100, kFirstMarkId = 4101; // the texts around the links

// The width of a control's text in its font, in pixels.
int textWidth(HWND control)
{
    char text[256] = {};
    ::GetWindowText(control, text, sizeof text);
    HDC dc = ::GetDC(control);
    HGDIOBJ old = ::SelectObject(dc, HGDIOBJ(::SendMessage(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    ::GetTextExtentPoint32(dc, text, int(std::strlen(text)), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(control, dc);
    return size.cx;
}

// Lays the links and their marks out as one running sentence from the lead text on, each as
// wide as its text, breaking to the next line where one does not fit.
void flowSentence(HWND dialog)
{
    const int order[] = {CDlgCCM::kRiskLinkId, kFirstMarkId, CDlgCCM::kServiceLinkId, kFirstMarkId + 1,
                         CDlgCCM::kCautionLinkId, kFirstMarkId + 2};
    HWND lead = ::GetDlgItem(dialog, kLeadId);
    if (!lead)
        return;
    RECT client{}, at{};
    ::GetClientRect(dialog, &client);
    ::GetWindowRect(lead, &at);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&at), 2);
    const int left = at.left, lineHeight = at.bottom - at.top + 4, right = client.right - 10;
    // The lead is cut to its text, so that its painting never covers the first link.
    const int leadWidth = textWidth(lead) + 2;
    ::MoveWindow(lead, at.left, at.top, leadWidth, at.bottom - at.top, TRUE);
    int x = at.left + leadWidth, y = at.top;
    for (int id : order) {
        HWND control = ::GetDlgItem(dialog, id);
        if (!control)
            continue;
        const int width = textWidth(control) + 2;
        if (x + width > right && x > left) {
            x = left;
            y += lineHeight;
        }
        ::MoveWindow(control, x, y, width, at.bottom - at.top, TRUE);
        x += width;
    }
}

platform::DialogTemplate ccmTemplate()
{
    platform::DialogTemplate d;
    d.id = CDlgCCM::kTemplateId;
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT;
    d.caption = "提醒";
    d.cx = 237;
    d.cy = 94;
    d.pointSize = 8;
    d.faceName = "MS Shell Dlg";
    const DWORD text = SS_LEFT | SS_NOPREFIX;
    const DWORD link = SS_LEFT | SS_NOPREFIX | SS_NOTIFY;
    d.items = {
        {0xFFFF, "Static", "尊敬的投资者,", 10, 8, 200, 10, text, 0},
        {0xFFFF, "Static", "VostelVIP已购买成功,感谢您对Pellavo的支持,", 18, 22, 210, 10, text, 0},
        {kLeadId, "Static", "为保障您的权益,请阅读并同意", 18, 36, 120, 10, text, 0},
        {CDlgCCM::kRiskLinkId, "Static", "《业务风险揭示书》", 136, 36, 78, 10, link, 0},
        {kFirstMarkId, "Static", "、", 214, 36, 8, 10, text, 0},
        {CDlgCCM::kServiceLinkId, "Static", "《投顾服务协议》", 10, 50, 68, 10, link, 0},
        {kFirstMarkId + 1, "Static", "、", 78, 50, 8, 10, text, 0},
        {CDlgCCM::kCautionLinkId, "Static", "《金融产品或服务不适当警示函》", 86, 50, 128, 10, link, 0},
        {kFirstMarkId + 2, "Static", "。", 214, 50, 8, 10, text, 0},
        {CDlgCCM::kAgreeId, "Button", "我已阅读并同意", 84, 70, 70, 16, BS_PUSHBUTTON | BS_CENTER, 0},
    };
    return d;
}

} // namespace

CDlgCCM::CDlgCCM(AgreementFrameData data, std::string orderNo, CWnd* parent, std::string folder,
                 IMessages* messages)
    : CDialog(0u, parent), m_data(std::move(data)), m_orderNo(std::move(orderNo)), m_folder(std::move(folder)),
      m_messages(messages)
{
    if (!complete())
        return;
    IFilePath* paths = IFilePath::instance();
    if (m_folder.empty() && paths)
        m_folder = paths->GetBrowserCacheFolder();
    for (size_t i = 0; i < 3; ++i) {
        const std::string path = m_folder + kFiles[i];
        if (paths)
            paths->WriteLines(path, {pageText(m_data.agreements[i].content)});
        m_addresses[i] = "file:///" + path;
    }
}

CDlgCCM::~CDlgCCM()
{
    if (m_linkFont)
        ::DeleteObject(m_linkFont);
}

INT_PTR CDlgCCM::Run()
{
    InitModalIndirect(ccmTemplate(), m_pParentWnd);
    return DoModal();
}

BOOL CDlgCCM::OnInitDialog()
{
    CDialog::OnInitDialog();
    Veneer_Init(m_hWnd, 1);
    const int links[3] = {kRiskLinkId, kServiceLinkId, kCautionLinkId};
    for (int id : links)
        if (HWND link = ::GetDlgItem(m_hWnd, id))
            Veneer_SubclassWindow(link, "static5");
    // The sentence is laid out by the widths of its pieces in the dialog's font, so its labels
    // are painted in that font (the links underlined) rather than in the skin's.
    HFONT dialogFont = HFONT(SendMessage(WM_GETFONT, 0, 0));
    LOGFONT underlined{};
    if (!m_linkFont && dialogFont && ::GetObject(dialogFont, sizeof underlined, &underlined)) {
        underlined.lfUnderline = TRUE;
        m_linkFont = ::CreateFontIndirect(&underlined);
    }
    for (int id : {kLeadId, kFirstMarkId, kFirstMarkId + 1, kFirstMarkId + 2})
        if (HWND label = ::GetDlgItem(m_hWnd, id))
            Veneer_Static_SetFontEx(label, HFONT(::SendMessage(label, WM_GETFONT, 0, 0)), FALSE);
    for (int id : links)
        if (HWND link = ::GetDlgItem(m_hWnd, id))
            Veneer_Static_SetFontEx(link, m_linkFont ? m_linkFont : dialogFont, FALSE);
    // No close box and no window commands: the reminder ends by its button (or Escape).
    ModifyStyle(WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    if (!complete())
        return FALSE;
    for (size_t i = 0; i < 3; ++i)
        ::SetDlgItemText(m_hWnd, links[i], linkText(m_data.agreements[i].title).c_str());
    flowSentence(m_hWnd);
    return FALSE;
}

BOOL CDlgCCM::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (id >= kRiskLinkId && id <= kCautionLinkId) {
        openDocument(id - kRiskLinkId);
        return TRUE;
    }
    if (id == kAgreeId) {
        submit();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CDlgCCM::openDocument(int index)
{
    CDlgCefPop page(nullptr);
    if (complete())
        page.SetTitle(m_data.agreements[size_t(index)].title);
    page.SetUrl(m_addresses[size_t(index)]);
    page.Run();
}

void CDlgCCM::submit()
{
    if (!m_orderNo.empty()) {
        common::Result result(false, "");
        if (IMessages* messages = m_messages ? m_messages : IMessages::instance())
            result = messages->postAgreementSubmit(m_orderNo);
        common::MessageItem item;
        item.columnId = -4;
        item.linkageType = -1;
        item.content = result.success ? std::string("提交成功，欢迎体验Pellavo。") : result.message;
        if (CLocalMessageServer* server = CLocalMessageServer::instance())
            server->pushMsg(item);
    }
    CDialog::OnCancel();
}

} // namespace infopop
