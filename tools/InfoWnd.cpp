#include "InfoWnd.h"

#include <json/json.h>

#include <cstdlib>
#include <memory>

#include "common/JsonText.h"
#include "AutoPushInfoCenter.h"
#include "SundryServices.h"
#include "SystemIcons.h"
#include "WindowHost.h"
#include "common/LinkageParam.h"
#include "skin/VeneerExports.h"

namespace tools {

namespace {

void registerInfoWindowClass()
{
    static const bool registered = [] {
        WNDCLASS existing;
        if (::GetClassInfo(nullptr, kInfoWindowClass, &existing))
            return true;
        WNDCLASS description;
        description.style = CS_DBLCLKS;
        description.lpfnWndProc = ::DefWindowProc;
        description.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        description.hbrBackground = HBRUSH(::GetStockObject(WHITE_BRUSH));
        description.lpszClassName = kInfoWindowClass;
        return ::RegisterClass(&description) != 0;
    }();
    (void)registered;
}

// The page a click on a window of this param opens; null: nothing to open.
const char* pageOfParam(const std::string& param, int edition)
{
    static const struct {
        const char* param;
        const char* page;
    } table[] = {{"3", "smart_gc/show"},
                 {"5", "zhibo"},
                 {"7", "reference"},
                 {"10", "stock_zhibo"},
                 {"14", "excellent_course"},
                 {"16", "replay_work"},
                 {"17", "valueInvestment3_Diamond"},
                 {"218", "thematic/thematicLayout"}};
    if (param == "210")
        return edition == 3 ? "kwoleadIndex3_honour" : "jumpLeadAndThrow";
    for (const auto& row : table)
        if (param == row.param)
            return row.page;
    return nullptr;
}

bool handledParam(const std::string& param)
{
    return pageOfParam(param, 0) != nullptr || param == "999" || param == "logout";
}

// The object between the first "{" and the last "}", parsed; null without one.
std::unique_ptr<Json::Value> extractJsonObject(const std::string& reply)
{
    const std::size_t first = reply.find('{');
    const std::size_t last = reply.rfind('}');
    if (first == std::string::npos || last == std::string::npos || first > last)
        return nullptr;
    auto value = std::make_unique<Json::Value>();
    const std::string text = reply.substr(first, last - first + 1);
    if (!common::parseJsonText(text, *value))
        return nullptr;
    return value;
}

} // namespace

std::string soundSwitchOfReply(const std::string& reply)
{
    const auto answer = extractJsonObject(reply);
    if (answer && answer->isObject() && (*answer)["isOpenMusic"].isString())
        return (*answer)["isOpenMusic"].asString();
    return "0";
}

CInfoWnd::CInfoWnd(CAutoPushInfoCenter* centre) : m_centre(centre)
{
    registerInfoWindowClass();
}

CInfoWnd::~CInfoWnd() = default;

std::string& CInfoWnd::PendingPageAddress()
{
    static std::string address;
    return address;
}

BOOL CInfoWnd::CreateInfo(const RECT& rect, CWnd* parent)
{
    return CreateEx(0, kInfoWindowClass, "", WS_POPUP, rect, parent, 0);
}

int CInfoWnd::InitParamFromJson(const char* json, std::string& content)
{
    Json::Value root;
    const std::string text = json ? json : "";
    if (common::parseJsonText(text, root) && root.isObject()) {
        for (const std::string& name : root.getMemberNames()) {
            const Json::Value& value = root[name];
            if (!value.isString())
                continue;
            const std::string member = value.asString();
            if (name == "title") {
                m_title = member;
            } else if (name == "content") {
                m_content = member;
                MXLOG_INFO(logger(), "收到message------content:%s", member.c_str());
            } else if (name == "param") {
                m_param = member;
                MXLOG_INFO(logger(), "收到message------param:%s", member.c_str());
            } else if (name == "market") {
                m_market = member;
                MXLOG_INFO(logger(), "收到message------market:%s", member.c_str());
            } else if (name == "code") {
                m_code = member;
            } else if (name == "url") {
                m_pageAddress = member;
                PendingPageAddress() = member;
                MXLOG_INFO(logger(), "收到message------url:%s", member.c_str());
            } else if (name == "msgtype") {
                m_msgType = member;
            }
        }
    }
    MXLOG_INFO(logger(), "收到重启命令状态------bReLogin:%d", 0);
    if ((m_param == "logout" || m_param == "timeOut") && m_restart) {
        WindowHost& host = windowHost();
        if (m_param == "logout" && host.messageBox)
            host.messageBox(m_content, "提示", MB_OK);
        m_restart = false;
        if (!host.startProgram || !host.startProgram("Reboot", "restart"))
            MXLOG_ERROR(logger(), "重启程序 Reboot 未能启动");
    }
    MXLOG_INFO(logger(), "strparam------m_strParam:%s", m_param.c_str());
    if (m_param == "10")
        MXLOG_INFO(logger(), "livemessag------true");
    content = m_content;
    return 1;
}

void CInfoWnd::ShowWithSound(int index)
{
    WindowHost& host = windowHost();
    const std::string clientId = host.clientId ? host.clientId() : std::string();
    const std::string base = host.userCenterUrl ? host.userCenterUrl() : std::string();
    std::string soundSwitch = "0";
    std::string reply;
    // The query waits 3 s at most: the window shows without sound when the centre is slow.
    if (!base.empty() && host.httpGet &&
        host.httpGet(base + "/companyMessage/getIsOpenMusic?clientId=" + clientId, reply, 3000))
        soundSwitch = soundSwitchOfReply(reply);
    if (soundSwitch == "1" && host.playSound && host.settingsFolder)
        host.playSound(host.settingsFolder() + "message.wav", true);
    m_index = index;
    PlaceAndShow();
}

void CInfoWnd::PlaceAndShow()
{
    m_state = 2;
    CRect client;
    GetClientRect(&client);
    const int width = ::GetSystemMetrics(SM_CXFULLSCREEN);
    const int height = ::GetSystemMetrics(SM_CYFULLSCREEN);
    MoveWindow(width - 20 - client.Width(), height + 20 - client.Height(), client.Width(),
               client.Height(), TRUE);
    m_close.MoveWindow(client.right - 26, 9, 16, 16, TRUE);
    m_titleRect = CRect(client.left, 0, client.right, 34);
    m_bodyRect = client;
    m_bodyRect.top = 34;
    m_frameRect = m_bodyRect;
    m_textRect = m_bodyRect;
    m_textRect.DeflateRect(18, 20);
    // Shown without taking the activation: a message pushed while the user types leaves the
    // keys where they go.
    ShowWindow(SW_SHOWNOACTIVATE);
}

int CInfoWnd::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    ModifyStyleEx(WS_EX_APPWINDOW, WS_EX_TOOLWINDOW);
    m_close.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 16, 16), this,
                   kInfoCloseButtonId);
    Veneer_SubclassWindow(m_close.GetSafeHwnd(), "message.btn.close");
    m_draggable = true;
    m_titleFont.CreateFont(18, 0, 0, 0, 700, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           2 /* character output precision */, 1 /* character clipping */,
                           DEFAULT_QUALITY, DEFAULT_PITCH, "微软雅黑");
    m_bodyFont.CreateFont(18, 0, 0, 0, 400, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                          2 /* character output precision */, 1 /* character clipping */,
                          DEFAULT_QUALITY, DEFAULT_PITCH, "微软雅黑");
    return 0;
}

void CInfoWnd::OnDestroy()
{
    Veneer_UnsubclassWindow(m_close.GetSafeHwnd());
    CWnd::OnDestroy();
}

BOOL CInfoWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CInfoWnd::OnPaint()
{
    CPaintDC dc(this);
    if (m_state != 2)
        return;
    const int lineHeight = dc.GetTextExtent("测").cy;
    dc.SetBkMode(TRANSPARENT);
    dc.FillSolidRect(&m_titleRect, RGB(225, 71, 59));
    CFont* old = dc.SelectObject(&m_titleFont);
    dc.SetTextColor(RGB(255, 255, 255));
    CRect band = m_titleRect;
    band.left += 14;
    band.top += std::abs(band.Height() - lineHeight) / 2;
    dc.DrawText(m_title, &band, DT_SINGLELINE | DT_NOPREFIX);

    dc.SelectObject(&m_bodyFont);
    dc.FillSolidRect(&m_bodyRect, RGB(255, 255, 255));
    CRect text = m_textRect;
    text.top += 1;
    if (lineHeight > 0)
        text.bottom = text.top + lineHeight * (text.Height() / lineHeight -
                                               1); // whole lines, the last left free
    dc.SetTextColor(RGB(0, 0, 0));
    CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* oldPen = dc.SelectObject(&pen);
    HGDIOBJ oldBrush = dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(&m_frameRect);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    if (text.Height() > 0)
        dc.DrawText(m_content, &text, DT_WORDBREAK | DT_NOPREFIX);
    dc.SelectObject(old);
}

void CInfoWnd::OnDrawItem(int id, LPDRAWITEMSTRUCT drawItem)
{
    // The close button as a white cross on the title band (the skin's image draws over it
    // where the skin has one).
    if (id != kInfoCloseButtonId) {
        CWnd::OnDrawItem(id, drawItem);
        return;
    }
    CDC* dc = CDC::FromHandle(drawItem->hDC);
    CRect r = drawItem->rcItem;
    dc->FillSolidRect(&r,
                      (drawItem->itemState & ODS_SELECTED) ? RGB(190, 50, 40) : RGB(225, 71, 59));
    drawCloseCross(*dc, r, 3, RGB(255, 255, 255));
}

LRESULT CInfoWnd::OnNcHitTest(CPoint point)
{
    if (m_draggable) {
        CPoint client = point;
        ScreenToClient(&client);
        if (m_titleRect.PtInRect(client))
            return HTCAPTION;
    }
    return CWnd::OnNcHitTest(point);
}

void CInfoWnd::OnLButtonDown(UINT flags, CPoint point)
{
    WindowHost& host = windowHost();
    if (host.toggleMaximize)
        host.toggleMaximize();
    if (const char* page = pageOfParam(m_param, host.edition ? host.edition() : 0)) {
        m_pageAddress = page;
        OpenTarget();
    } else if (m_param == "logout" && host.restartProgram) {
        host.restartProgram(m_param);
    }
    CWnd::OnLButtonDown(flags, point);
    if (handledParam(m_param))
        PostMessage(WM_CLOSE);
}

void CInfoWnd::OpenTarget()
{
    WindowHost& host = windowHost();
    if (m_pageAddress.empty() || !host.mainFrame || !host.mainFrame())
        return;
    auto* linkage = new CLinkageParam(1004);
    linkage->SetRelease(1);
    linkage->AddParam("toolbar_id", "openQuoteBrowser");
    linkage->AddParam("toolbar_option", m_pageAddress);
    host.sendLinkage(1004, linkage, 1);
    if (host.showPanel)
        host.showPanel("quote_diagram", 1, "public_owner");
}

BOOL CInfoWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kInfoCloseButtonId) {
        if (::IsWindow(m_hWnd))
            PostMessage(WM_CLOSE);
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

void CInfoWnd::PostNcDestroy()
{
    CWnd::PostNcDestroy();
    if (m_centre)
        m_centre->Forget(this);
    delete this;
}

} // namespace tools
