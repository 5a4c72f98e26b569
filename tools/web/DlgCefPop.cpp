/*
 * Runs a browser window that is hidden on close and can hand a live broadcast to an outside
 * browser. OnInitDialog makes the page, loads m_url and places the window; OnSize then scales the
 * children with the client area. Maximising while externalOpenCount is zero sets the checkOnClose
 * flag and calls OnClose, which blanks the page, hides the window and runs OpenWeblvie; that posts
 * the live-status query and clears the flag. Both values are static, so all pop-ups of the process
 * share them.
 */
#include "web/DlgCefPop.h"

#include "common/JsonText.h"
#include "SundryServices.h"
#include "platform/dialogtemplate.h"
#include "platform/web.h"
#include "web/HtmlChildDlg.h"
#include "common/Url.h"

#include <json/json.h>

#include <vector>

namespace tools {

namespace {

constexpr int kCornerWidth = 550;
constexpr int kCornerHeight = 400;
constexpr int kMinimumWidth = 350;
constexpr int kMinimumHeight = 230;
constexpr std::size_t kReplyLogLimit = 1024;
constexpr char kNeutralPage[] = "about:blank";
constexpr char kLiveTitle[] = "股市直播";

const platform::DialogTemplate& popTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kCefPopTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | DS_SETFONT;
        d.cx = 300;
        d.cy = 200;
        return d;
    }();
    return t;
}

bool webAddress(const std::string& address)
{
    return address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
}

} // namespace

std::string liveAddressFromReply(const std::string& reply)
{
    // Cutting at the braces tolerates text around the object, as in cb({...}); a last } that
    // stands before the first { gives an empty result.
    const std::size_t open = reply.find('{');
    const std::size_t close = reply.rfind('}');
    if (open == std::string::npos || close == std::string::npos || open >= close)
        return {};
    Json::Value root;
    const char* begin = reply.data() + open;
    if (!common::parseJsonText(begin, reply.data() + close + 1, root) || !root.isObject())
        return {};
    const Json::Value& code = root["code"];
    // Only the text "301" counts; a JSON number 301 gives an empty result.
    if (!code.isString() || code.asString() != "301")
        return {};
    const Json::Value& data = root["data"];
    return data.isString() ? data.asString() : std::string();
}

std::string liveStatusServer(const std::string& liveAddress)
{
    const std::string origin = common::serviceOriginOf(liveAddress);
    const std::size_t port = origin.rfind(':');
    // When the origin has no port, rfind meets the colon of the scheme: in an origin starting with
    // https that colon is at 5, below 5 + 3, and the result is empty.
    if (origin.empty() || port == std::string::npos || port < origin.find("://") + 3)
        return {};
    return origin.substr(0, port) + ":8081";
}

CRect popupPlacement(const CRect& requested, int screenWidth, int screenHeight, bool& centre)
{
    // Only the requested width picks the corner; the rest of the rectangle is then ignored. On a
    // 1920 x 1080 screen a 550-wide request becomes 1370, 680, 1920, 1080.
    centre = requested.Width() != kCornerWidth;
    if (!centre)
        return CRect(screenWidth - kCornerWidth, screenHeight - kCornerHeight, screenWidth, screenHeight);
    return requested;
}

int& CDlgCefPop::externalOpenCount()
{
    static int count = 0;
    return count;
}

int& CDlgCefPop::checkOnClose()
{
    static int flag = 0;
    return flag;
}

BOOL CDlgCefPop::CreateOver(CWnd* owner) { return CreateIndirect(popTemplate(), owner); }

BOOL CDlgCefPop::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_client = platform::web::makeWebWindowClient();
    CRect client;
    GetClientRect(&client);
    // Zero means that no size is known, so the OnSize caused by the placing below records the size
    // without scaling the page.
    m_lastWidth = m_lastHeight = 0;
    platform::web::PageOptions options;
    options.localStorage = true;
    m_page = platform::web::PageView::create(m_hWnd, client, m_client, options);
    if (m_page)
        m_page->load(pageAddressOf(m_url));
    else
        MXLOG_INFO(logger(), "弹出浏览器: 没有网页引擎, 页面不显示");
    bool centre = true;
    const CRect place = popupPlacement(m_rect, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN), centre);
    MoveWindow(place.left, place.top, place.Width(), place.Height());
    if (centre)
        CenterWindow(GetOwner());
    // The page covers the placed window's client area (later resizes scale it).
    if (m_page && m_page->window()) {
        GetClientRect(&client);
        ::MoveWindow(m_page->window(), 0, 0, client.Width(), client.Height(), TRUE);
    }
    SetWindowText(m_title.c_str());
    return TRUE;
}

void CDlgCefPop::OnGetMinMaxInfo(MINMAXINFO* info)
{
    // The default fills in the system's minimum, so ours goes in after it.
    CDialog::OnGetMinMaxInfo(info);
    // These are outer sizes with caption and borders, so the page gets less.
    info->ptMinTrackSize.x = kMinimumWidth;
    info->ptMinTrackSize.y = kMinimumHeight;
}

void CDlgCefPop::OnShowWindow(BOOL show, UINT status)
{
    CDialog::OnShowWindow(show, status);
    if (m_client)
        m_client->notifyPageChange(show != FALSE);
}

void CDlgCefPop::OnSize(UINT type, int cx, int cy)
{
    if (type == SIZE_MAXIMIZED) {
        MXLOG_INFO(logger(), "收到SIZE_MAXIMIZED状态------nType:%d", int(type));
        if (externalOpenCount() <= 0) {
            checkOnClose() = 1;
            // Closing runs before the base class handles the size; the layout below still follows,
            // so the children match the maximised size.
            OnClose();
        }
    }
    CDialog::OnSize(type, cx, cy);
    // A minimised window has no client area; skipping it keeps the last real size as the base for
    // the next scaling.
    if (type != SIZE_RESTORED && type != SIZE_MAXIMIZED)
        return;
    CRect client;
    GetClientRect(&client);
    if (m_lastWidth > 0 && m_lastHeight > 0) {
        const float across = float(client.Width()) / float(m_lastWidth);
        const float down = float(client.Height()) / float(m_lastHeight);
        std::vector<HWND> children;
        for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
            children.push_back(child);
        // Both edges are scaled and the width is their difference, so neighbours stay joined: at
        // 1.5 a child from 33 to 66 goes to 49 to 99, and the next begins at 99.
        for (HWND child : children) {
            CRect place;
            ::GetWindowRect(child, &place);
            ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
            ::MoveWindow(child, int(place.left * across), int(place.top * down), int(place.right * across) - int(place.left * across),
                         int(place.bottom * down) - int(place.top * down), TRUE);
        }
    }
    m_lastWidth = client.Width();
    m_lastHeight = client.Height();
}

void CDlgCefPop::OnClose()
{
    MXLOG_INFO(logger(), "LiveWeb------closepoint:%d", checkOnClose());
    if (!m_client) {
        ShowWindow(SW_HIDE);
        return;
    }
    // Only a window with the live title asks, through m_ask when it is set; any answer but yes
    // leaves the page running and the window open.
    if (m_title == kLiveTitle) {
        const int answer = m_ask ? m_ask("是否关闭直播窗口?", "提示")
                                 : MessageBox("是否关闭直播窗口?", "提示", MB_ICONQUESTION | MB_YESNO);
        if (answer != IDYES)
            return;
    }
    if (!m_page) { // no page (yet): nothing to stop and no live question
        ShowWindow(SW_HIDE);
        return;
    }
    // The neutral page stops any media at once; the window is only hidden.
    m_url = kNeutralPage;
    m_page->load(kNeutralPage);
    ShowWindow(SW_HIDE);
    if (checkOnClose() == 1)
        OpenWeblvie();
}

void CDlgCefPop::OpenWeblvie()
{
    std::string reply;
    const std::string token = m_token ? m_token() : std::string();
    // The token goes only where a token may go (https, or http on this machine).
    const std::vector<std::string> origins{common::serviceOriginOf(m_liveAddress)};
    std::string refused;
    const bool tokenFits = common::tokenAllowed(m_liveAddress, origins, &refused);
    if (!tokenFits)
        MXLOG_INFO(logger(), "LiveWeb------no token for host %s", refused.c_str());
    // A refused token is left out, and the query is still sent.
    const std::string body = "token=" + (tokenFits ? token : std::string());
    if (!m_liveAddress.empty() && m_post && m_post(m_liveAddress + "/video/isLiveNowPC", body, reply)) {
        MXLOG_INFO(logger(), "LiveWeb------buffer2:%s", reply.substr(0, kReplyLogLimit).c_str());
        const std::string live = liveAddressFromReply(reply);
        if (!live.empty()) {
            // The count goes up only when the opener reports success. While it is above zero, no
            // second broadcast is opened here and maximising no longer closes a pop-up.
            if (externalOpenCount() == 0 && webAddress(live) && m_openExternal && m_openExternal(live))
                ++externalOpenCount();
            MXLOG_INFO(logger(), "LiveWeb------LiveWebUrl:%s", live.substr(0, kReplyLogLimit).c_str());
        }
    }
    checkOnClose() = 0;
}

void CDlgCefPop::OnDestroy()
{
    m_page = nullptr;
    CDialog::OnDestroy();
}

} // namespace tools
