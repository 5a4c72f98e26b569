/*
 * Runs one message pop-up from creation to self-deletion and keeps a shared list of those on
 * screen. CreateAndShow creates the window, during which OnInitDialog fills it and joins it to the
 * stack; showing it then starts the close timer. Closing it or opening its target only hides it
 * and takes it off the stack, while the timer destroys the window and PostNcDestroy frees the
 * object. The list holds plain pointers, oldest first, so a pop-up has to leave it before it is
 * deleted. Its changes, apart from a silent removal in JoinStack, are followed by Restack, which
 * places the remaining windows again.
 */
#include "DlgMsgPop.h"

#include <algorithm>

#include "SundryServices.h"
#include "SystemIcons.h"
#include "WindowHost.h"
#include "common/LinkageParam.h"
#include "common/StringOperator.h"
#include "platform/dialogtemplate.h"
#include "skin/VeneerExports.h"
#include "util/CodeInfo.h"

namespace tools {

namespace {

constexpr UINT_PTR kCloseTimer = 1;
// The colour request kinds of OnCtlColor and the restore command of WM_SYSCOMMAND.
constexpr UINT kCtlColorDialog = WM_CTLCOLORDLG - WM_CTLCOLORMSGBOX;
constexpr WPARAM kRestoreCommand = 0xF120;
constexpr int kConfirmId = 32783;
constexpr int kCancelId = 32784;

// Built once on first use and then shared by every pop-up. The confirm and cancel buttons stand at
// y 131, outside the template's height of 90, but OnInitDialog and OnCommand still refer to them.
const platform::DialogTemplate& popTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kMsgPopTemplateId;
        d.style = WS_POPUP | WS_BORDER | WS_SYSMENU | DS_SETFONT;
        d.cx = 160;
        d.cy = 90;
        d.faceName = "Microsoft Sans Serif";
        d.pointSize = 10;
        d.items = {
            {IDCANCEL, "Button", "", 140, 4, 11, 11, BS_OWNERDRAW, 0},
            {kMsgPopTitleId, "Static", "通知消息", 7, 4, 120, 11, SS_LEFT, 0},
            {kMsgPopContentId, "Static", "文字内容", 7, 20, 150, 50, SS_LEFT, 0},
            {kCancelId, "Button", "", 80, 131, 51, 17, BS_PUSHBUTTON, 0},
            {kConfirmId, "Button", "", 186, 131, 51, 17, BS_PUSHBUTTON, 0},
            {kMsgPopLinkId, "Button", "点击查看更多", 100, 72, 60, 14, BS_OWNERDRAW, 0},
            {kMsgPopExchangeCodeId, "Button", "", 100, 72, 52, 18, BS_OWNERDRAW, 0},
        };
        return d;
    }();
    return t;
}

// Addresses the quote browser may open: web pages, or a page path inside its own pages.
bool acceptablePageAddress(const std::string& address)
{
    if (address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0)
        return true;
    // What remains must be a relative path, so other schemes and steps to a parent folder are
    // refused.
    if (address.find("://") != std::string::npos || address.find("..") != std::string::npos)
        return false;
    // "news/item.html" passes; "/item.html", "\item.html", an empty text and anything with a
    // colon, such as "page?t=10:30", do not.
    return !address.empty() && address[0] != '/' && address[0] != '\\' &&
           address.find(':') == std::string::npos;
}

// The pointers do not own the pop-ups. The vector is in order of arrival, so front() is the oldest
// and back() the newest.
std::vector<CDlgMsgPop*>& shownPopups()
{
    static std::vector<CDlgMsgPop*> shown;
    return shown;
}

} // namespace

// This is the live list, not a copy: closing or dragging away a pop-up changes it, so do not hold
// iterators across such calls.
const std::vector<CDlgMsgPop*>& CDlgMsgPop::Shown()
{
    return shownPopups();
}

void CDlgMsgPop::Restack()
{
    HWND main = windowHost().mainFrame ? windowHost().mainFrame() : nullptr;
    if (!main)
        return;
    RECT frame{};
    ::GetWindowRect(main, &frame);
    int bottom = frame.bottom;
    // Works on a copy, so a change to the shared list while the windows are being moved cannot
    // invalidate the iterators.
    const std::vector<CDlgMsgPop*> shown = shownPopups();
    // Newest first, each one lifting the bottom edge for the next. With the frame's bottom at 900
    // and pop-ups 150 high, the newest gets top 750, the one before it 600 and the oldest 450.
    for (auto popup = shown.rbegin(); popup != shown.rend(); ++popup) {
        CRect window;
        (*popup)->GetWindowRect(&window);
        (*popup)->SetWindowPos(nullptr, frame.right - window.Width(), bottom - window.Height(), 0,
                               0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        bottom -= window.Height();
    }
}

void CDlgMsgPop::LeaveStack()
{
    auto& shown = shownPopups();
    const auto at = std::find(shown.begin(), shown.end(), this);
    // Being absent is normal: a pop-up may have left through End, a drag or JoinStack before
    // OnDestroy calls this again. The early return also avoids a needless Restack.
    if (at == shown.end())
        return;
    shown.erase(at);
    Restack();
}

void CDlgMsgPop::JoinStack()
{
    // Over the main window's corner: the newest there, the earlier ones above it. The oldest
    // close while more are shown than the bound, or than the main window's height holds (they
    // would stand over the menus and off the screen).
    auto& shown = shownPopups();
    shown.push_back(this);
    HWND main = windowHost().mainFrame ? windowHost().mainFrame() : nullptr;
    RECT frame{};
    if (main)
        ::GetWindowRect(main, &frame);
    // Measured afresh on each turn of the loop below, since each turn removes a window. The new
    // pop-up is already in the list and counts too.
    auto height = [&] {
        int total = 0;
        for (CDlgMsgPop* popup : shown) {
            CRect window;
            popup->GetWindowRect(&window);
            total += window.Height();
        }
        return total;
    };
    // The size test comes first so that the newest pop-up survives even when it alone is taller
    // than the main window. Without a main window only the count limits the stack. With a bound of
    // 3, a fourth pop-up closes the first.
    while (shown.size() > 1 &&
           (shown.size() > kMostPopupsShown || (main && height() > frame.bottom - frame.top))) {
        CDlgMsgPop* oldest = shown.front();
        // Taken out before its window is destroyed, so LeaveStack, called from OnDestroy, finds
        // nothing and neither changes the list nor restacks in the middle of this loop.
        shown.erase(shown.begin());
        oldest->DestroyWindow(); // frees itself
    }
    Restack();
}

// Keeps its own copy of the message, so the caller's record need not outlive the pop-up. No window
// exists until CreateAndShow.
CDlgMsgPop::CDlgMsgPop(const common::MessageItem& message) : m_message(message) {}

CDlgMsgPop::~CDlgMsgPop() = default;

UINT CDlgMsgPop::CloseDelayMs(int columnId)
{
    return (columnId == -2 || columnId == -4) ? 3000u : 10000u;
}

BOOL CDlgMsgPop::CreateAndShow()
{
    // Owned by the main window, as a modeless dialog of the application is: it stays above the
    // main window, also when that is activated (a click on it, another pop-up closed).
    HWND main = windowHost().mainFrame ? windowHost().mainFrame() : nullptr;
    // OnInitDialog runs inside this call, so on success the pop-up is already filled, placed and
    // in the stack before it becomes visible.
    if (!CreateIndirect(popTemplate(), main ? CWnd::FromHandle(main) : nullptr))
        return FALSE;
    // Shown without taking the activation: a message arriving while the user types (a code in
    // the keyboard wizard, a price in an order) leaves the keys where they go.
    ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

BOOL CDlgMsgPop::OnInitDialog()
{
    CDialog::OnInitDialog();
    // As a tool window without the application-window style, the pop-up gets no taskbar button of
    // its own.
    ModifyStyleEx(WS_EX_APPWINDOW, WS_EX_TOOLWINDOW);
    m_font.CreatePointFont(100, "微软雅黑");
    m_brush.CreateSolidBrush(RGB(34, 34, 34));
    // The controls have to be attached to their members before FillFromMessage, which sets texts
    // and visibility through them.
    m_title.SubclassDlgItem(kMsgPopTitleId, this);
    m_content.SubclassDlgItem(kMsgPopContentId, this);
    m_link.SubclassDlgItem(kMsgPopLinkId, this);
    m_exchangeCode.SubclassDlgItem(kMsgPopExchangeCodeId, this);
    Veneer_SubclassWindow(GetDlgItem(IDCANCEL)->GetSafeHwnd(), "ad.btn.close");
    Veneer_SubclassWindow(GetDlgItem(kConfirmId)->GetSafeHwnd(), "ad.btn.confirm");
    Veneer_SubclassWindow(GetDlgItem(kCancelId)->GetSafeHwnd(), "ad.btn.cancel");
    Veneer_SubclassWindow(m_exchangeCode.GetSafeHwnd(), "ad.btn.exchangecode");

    if (HWND main = windowHost().mainFrame ? windowHost().mainFrame() : nullptr) {
        RECT frame{};
        ::GetWindowRect(main, &frame);
        CRect client;
        GetClientRect(&client);
        SetWindowPos(nullptr, frame.right - client.Width(), frame.bottom - client.Height(),
                     client.Width(), client.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Hidden by default; FillFromMessage shows it for kind 29 only.
    m_exchangeCode.ShowWindow(SW_HIDE);
    FillFromMessage(m_message);
    // Comes after the resize above, because JoinStack and Restack measure the window's height and
    // width.
    JoinStack();
    return TRUE;
}

void CDlgMsgPop::FillFromMessage(const common::MessageItem& message)
{
    // The heading is the column name and the body the content, with two exceptions: kind 15 is
    // headed by the message's title, and kind 59 shows the title with a full stop as its body.
    std::string title = message.columnName;
    std::string content = message.content;
    if (message.columnId == 15) {
        title = message.title;
    } else if (message.columnId == 59) {
        content = message.title + "。";
    }
    m_title.SetWindowText(title.c_str());
    m_content.SetWindowText(content.c_str());
    m_pageAddress = message.url;
    m_securityText = message.stockExchangeCode;
    if (!m_pageAddress.empty() && !acceptablePageAddress(m_pageAddress)) {
        // Only web pages and the browser's own page paths are opened; the link is left out.
        MXLOG_ERROR(logger(), "消息链接地址不可打开, 已隐藏: %s", m_pageAddress.c_str());
        m_pageAddress.clear();
    }
    // The link starts visible and is hidden again for kind 29, which shows the exchange-code
    // button in the same place, for kinds -2 and -4, and when no address is left after the check
    // above.
    m_link.ShowWindow(SW_SHOW);
    m_linkShown = 1;
    if (message.columnId == 29) {
        m_exchangeCode.ShowWindow(SW_SHOW);
        m_link.ShowWindow(SW_HIDE);
    } else if (message.columnId == -2 || message.columnId == -4 || m_pageAddress.empty()) {
        m_link.ShowWindow(SW_HIDE);
    }
}

void CDlgMsgPop::OnBnClickedPopupLink()
{
    OpenTarget("CDlgMsgPop::OnBnClickedPopupLink");
}

void CDlgMsgPop::OnBnClickedExchangeCode()
{
    OpenTarget("CDlgMsgPop::OnBnClickedExchangeCode");
}

// A page address takes precedence over the security, whichever button was pressed. The early
// returns on an error leave the pop-up on screen until its timer runs out; End is reached only
// after the request was passed on.
void CDlgMsgPop::OpenTarget(const char* handlerName)
{
    WindowHost& host = windowHost();
    if (!m_pageAddress.empty()) {
        HWND main = host.mainFrame ? host.mainFrame() : nullptr;
        if (!main || !host.accountReadable || !host.accountReadable()) {
            MXLOG_ERROR(logger(), "%s invalid param", handlerName);
            return;
        }
        // SendMessage waits for the main window, so the restore command has been handled before
        // the browser is asked for.
        if (::IsIconic(main))
            ::SendMessage(main, WM_SYSCOMMAND, kRestoreCommand, 0);
        // This parameter object lives on the heap and is not deleted here, unlike the one for the
        // security below, which is a local and ends with this call.
        auto* linkage = new CLinkageParam(1004);
        linkage->SetRelease(1);
        linkage->AddParam("toolbar_id", "openQuoteBrowser");
        linkage->AddParam("toolbar_option", m_pageAddress);
        host.sendLinkage(1004, linkage, 1);
        End(0);
        return;
    }
    const std::vector<std::string> parts = CStringOperator::slice(m_securityText, ".");
    if (parts.empty()) {
        MXLOG_ERROR(logger(), "vstrInfo.size() = %d", 0);
        return;
    }
    const std::string& code = parts[0];
    // For "000001.SZ" the second part is "SZ", giving 0x1201. Any other suffix, or none, gives
    // 0x1101.
    const uint16_t marketType = (parts.size() > 1 && parts[1] == "SZ") ? 0x1201 : 0x1101;
    if (code.empty()) {
        MXLOG_ERROR(logger(), "传递的参数有误 %s %d", m_securityText.c_str(), marketType);
        return;
    }
    CodeInfo info;
    info.SetCode(marketType, code);
    CLinkageParam linkage(10003);
    linkage.AddParam("diagram_msg_id", "1005");
    linkage.addParamCodeID(CodeIDFromCodeInfo(info));
    linkage.AddParam("active_quote", "1");
    if (host.sendLinkage)
        host.sendLinkage(10003, &linkage, 0);
    if (host.showPanel)
        host.showPanel("quote_diagram", 1, "public_owner");
    End(0);
}

BOOL CDlgMsgPop::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // BN_CLICKED is 0, so only clicks go on to the switch; other control notifications take the
    // base route.
    if (HIWORD(wParam) != BN_CLICKED)
        return CDialog::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
    case kMsgPopLinkId:
        OnBnClickedPopupLink();
        return TRUE;
    case kMsgPopExchangeCodeId:
        OnBnClickedExchangeCode();
        return TRUE;
    case kConfirmId:
    case kCancelId:
        End(0);
        return TRUE;
    // The close button's IDCANCEL comes through here and reaches OnCancel by way of the base
    // class.
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

// Deliberately empty: the base version would end the dialog, so with this one the Enter key does
// not close the pop-up.
void CDlgMsgPop::OnOK() {}

void CDlgMsgPop::OnCancel()
{
    End(IDCANCEL);
}

void CDlgMsgPop::End(int)
{
    // Ending a modeless pop-up hides it; its timer destroys it. The others close up at once.
    ShowWindow(SW_HIDE);
    // Leaving now closes the gap at once instead of when the timer fires. The window still exists,
    // hidden, until then.
    LeaveStack();
}

LRESULT CDlgMsgPop::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ENTERSIZEMOVE)
        GetWindowRect(&m_placeBeforeDrag);
    // Handling the window's last message can delete this object through PostNcDestroy. After this
    // call members may be touched only for a message that leaves the window alive, as the test on
    // the local parameter below ensures.
    const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
    if (message == WM_EXITSIZEMOVE) {
        // Dragged away by the user: it stays where it was put, and the others close up.
        CRect now;
        GetWindowRect(&now);
        // A press without movement also enters and leaves the move loop; the unchanged rectangle
        // then keeps the pop-up in the stack.
        if (now != m_placeBeforeDrag)
            LeaveStack();
    }
    return result;
}

void CDlgMsgPop::OnDestroy()
{
    // Covers the pop-ups still in the stack when their time runs out, so the list never keeps a
    // pointer to a deleted object.
    LeaveStack();
    CDialog::OnDestroy();
}

void CDlgMsgPop::OnShowWindow(BOOL show, UINT status)
{
    CDialog::OnShowWindow(show, status);
    // The flag lets the delay run once from the first showing; a later show does not extend it.
    // Hiding does not stop the timer, which is what finally destroys a pop-up closed early.
    if (show && !m_timerStarted) {
        m_timerStarted = true;
        SetTimer(kCloseTimer, CloseDelay(), nullptr);
    }
}

void CDlgMsgPop::OnTimer(UINT_PTR id)
{
    if (id != kCloseTimer) {
        CDialog::OnTimer(id);
        return;
    }
    KillTimer(kCloseTimer);
    // Must stay the last statement: with m_autoDelete set, the object is gone when this returns.
    DestroyWindow();
}

void CDlgMsgPop::OnLButtonDown(UINT flags, CPoint point)
{
    if (point.y <= 160) {
        // The whole pop-up drags like a caption (whose press is in screen coordinates).
        CPoint screen = point;
        ClientToScreen(&screen);
        // Hands the press to Windows as one on a caption, which starts the normal move loop and so
        // the enter and exit messages WindowProc watches.
        SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
        return;
    }
    CDialog::OnLButtonDown(flags, point);
}

HBRUSH CDlgMsgPop::OnCtlColor(CDC* dc, CWnd* control, UINT kind)
{
    const int id = control ? control->GetDlgCtrlID() : 0;
    if (kind == kCtlColorDialog)
        return m_brush;
    if (id == kMsgPopTitleId || id == kMsgPopContentId) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(190, 190, 190));
        // One font object serves both labels and is made anew for each request. Sizes are in
        // tenths of a point: 11 points for the title, 10 for the content.
        m_labelFont.DeleteObject();
        m_labelFont.CreatePointFont(id == kMsgPopTitleId ? 110 : 100, "微软雅黑", dc);
        dc->SelectObject(&m_labelFont);
        return m_brush;
    }
    return CDialog::OnCtlColor(dc, control, kind);
}

void CDlgMsgPop::OnDrawItem(int id, LPDRAWITEMSTRUCT drawItem)
{
    // The close and exchange-code buttons in the pop-up's own dark style (the skin's button
    // images draw over them where the skin has them).
    if (id != IDCANCEL && id != kMsgPopExchangeCodeId) {
        CDialog::OnDrawItem(id, drawItem);
        return;
    }
    CDC* dc = CDC::FromHandle(drawItem->hDC);
    CRect r = drawItem->rcItem;
    const bool pressed = (drawItem->itemState & ODS_SELECTED) != 0;
    if (id == IDCANCEL) {
        dc->FillSolidRect(&r, RGB(34, 34, 34));
        drawCloseCross(*dc, r, 4, pressed ? RGB(255, 255, 255) : RGB(160, 160, 160));
        return;
    }
    dc->FillSolidRect(&r, pressed ? RGB(160, 40, 30) : RGB(210, 60, 45));
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(255, 255, 255));
    CFont* old = dc->SelectObject(&m_font);
    dc->DrawText(m_securityText, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The previous font goes back so that the device context does not keep a font owned by this
    // pop-up selected.
    dc->SelectObject(old);
}

void CDlgMsgPop::PostNcDestroy()
{
    CDialog::PostNcDestroy();
    // With m_autoDelete off, whoever created the pop-up has to delete it. Nothing may follow the
    // delete.
    if (m_autoDelete)
        delete this;
}

} // namespace tools
