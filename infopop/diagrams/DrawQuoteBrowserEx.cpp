#include "DlgCEF.h"
#include "DrawQuoteBrowser.h"
#include "InfopopService.h"
#include "ServiceToken.h"
#include "common/PerformanceTesting.h"
#include "common/VersionDefine.h"
#include "holder/IRegionNode.h"
#include "host/IMainWnd.h"
#include "userkeep/LoginAccount.h"

#include <strings.h>

#include <cstring>

namespace infopop {

CDrawQuoteBrowserEx::CDrawQuoteBrowserEx(int creationValue, QuoteBrowserServices services)
    : m_creationValue(creationValue), m_services(services)
{
}

CDrawQuoteBrowserEx::~CDrawQuoteBrowserEx() = default;

IMainWnd* CDrawQuoteBrowserEx::mainWindow() const
{
    return m_services.mainWindow;
}

std::unique_ptr<CDlgCEF> CDrawQuoteBrowserEx::makeBrowser(CWnd* owner)
{
    auto dialog = std::make_unique<CDlgCEF>(owner, nullptr, m_services.mainWindow);
    if (!dialog->CreateUnder(owner))
        return nullptr;
    return dialog;
}

std::string CDrawQuoteBrowserEx::newsAddress(const std::string& title, const std::string& newsUrl,
                                             const std::string& token, const std::string& h5Version,
                                             const std::vector<std::string>& serviceOrigins)
{
    // Only the 7x24 news has a configured address; any other title forms none and loads nothing.
    if (title != "7*24小时" || newsUrl.empty())
        return {};
    std::string address = withServiceToken(newsUrl, token, serviceOrigins);
    if (!h5Version.empty())
        address += std::string(address.find('?') == std::string::npos ? "?" : "&") + "apph5version=" + h5Version;
    return address;
}

BOOL CDrawQuoteBrowserEx::Create(IDrawBaseParam* param)
{
    CPerformanceTesting probe("CDrawQuoteBrowserEx::Create");
    m_services = lookUpQuoteBrowserServices(m_services);
    HWND owner = m_pRegionNode ? m_pRegionNode->GetHostWnd() : nullptr;
    if (IMainWnd* main = mainWindow())
        owner = main->GetHwnd();
    {
        CPerformanceTesting making("CDrawQuoteBrowserEx::Create->NewCef");
        m_browser = makeBrowser(owner ? CWnd::FromHandle(owner) : nullptr);
    }
    if (!m_browser)
        return 0;
    std::string id, option;
    if (param) {
        id = param->GetString("id", "");
        option = param->GetString("option", "");
    }
    if (!m_services.configured)
        return 0;
    if (!id.empty() && !option.empty())
        m_pageId = id;
    else
        option = m_services.homePageKey;
    m_option = option;
    if (id.empty() && m_option.empty())
        return 1;
    if (m_browser->m_hWnd && ::IsWindow(m_browser->m_hWnd)) {
        CPerformanceTesting opening("CDrawQuoteBrowserEx::Create->OpenURL");
        LoginUserInfo user;
        if (ILoginAccount* account = ILoginAccount::instance())
            account->GetUserInfo(user);
        m_token = user.token;
        m_title = param ? param->GetString("title", "") : std::string();
        std::string address = newsAddress(m_title, m_services.newsUrl, m_token,
                                          IVersionDefine::instance()->GetH5Version(), serviceAddresses());
        if (address.empty())
            MXLOG(logger(), journaler::LOG_INFO, "no page for the title %s", __LINE__, "CDrawQuoteBrowserEx::Create",
                  m_title.c_str());
        m_browser->SetHomeAddress(address);
        m_browser->LoadPage(address);
        ::BringWindowToTop(m_browser->m_hWnd);
    }
    return m_browser != nullptr;
}

void CDrawQuoteBrowserEx::place()
{
    if (!m_browser || !m_browser->m_hWnd || !::IsWindow(m_browser->m_hWnd))
        return;
    IMainWnd* main = mainWindow();
    RECT at = browserPlacementOver(m_rect, m_pRegionNode ? m_pRegionNode->GetHostWnd() : nullptr,
                                   ::GetParent(m_browser->m_hWnd), main && main->IsTopBarShown(), 1);
    ::MoveWindow(m_browser->m_hWnd, at.left, at.top, at.right - at.left, at.bottom - at.top, TRUE);
}

BOOL CDrawQuoteBrowserEx::SetRect(RECT rect)
{
    BOOL result = CDrawBase::SetRect(rect);
    if (rect.right > rect.left && rect.bottom > rect.top && m_browser && m_browser->m_hWnd) {
        place();
        m_browser->ReloadClean();
    }
    return result;
}

void CDrawQuoteBrowserEx::SetStyle(DWORD style)
{
    if (!m_browser || !m_browser->m_hWnd || !::IsWindow(m_browser->m_hWnd))
        return;
    if (style)
        place(); // never shown at its template size in the main window's corner
    ::ShowWindow(m_browser->m_hWnd, style ? SW_SHOW : SW_HIDE);
    ::RedrawWindow(m_browser->m_hWnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
}

void CDrawQuoteBrowserEx::OnLayoutNotify(UINT message, IDrawBaseParam*)
{
    if (!m_browser || !m_browser->m_hWnd || !::IsWindow(m_browser->m_hWnd))
        return;
    switch (message) {
    case 1007:
        ::ShowWindow(m_browser->m_hWnd, SW_HIDE);
        break;
    case 1015:
    case 1027:
        m_browser->ReloadClean();
        break;
    case 1025:
        place();
        ::ShowWindow(m_browser->m_hWnd, SW_SHOW);
        break;
    default:
        break;
    }
}

CDrawBase* makeQuoteBrowserDiagram(const char* name)
{
    if (!name)
        return nullptr;
    // The asked name selects the first diagram name it is a prefix of, in any case ("" and
    // "Quote" the first one, "quotebrowserex" the second).
    const size_t length = std::strlen(name);
    if (::strncasecmp(name, "QuoteBrowser", length) == 0)
        return new CDrawQuoteBrowser(0);
    if (::strncasecmp(name, "QuoteBrowserEx", length) == 0)
        return new CDrawQuoteBrowserEx(0);
    return nullptr;
}

} // namespace infopop
