/*
 * Shows one web page in a modal pop-up dialog. Run builds the dialog template in memory and enters
 * the modal loop; OnInitDialog then sizes and centres the window, creates the client and gives the
 * page view the focus. Address, title and size therefore have to be set before Run.
 */
#include "DlgCefPop.h"

#include "InfopopService.h"
#include "SimpleClient.h"
#include "platform/dialogtemplate.h"

namespace infopop {

CDlgCefPop::CDlgCefPop(CWnd* parent, IMainWnd* mainWindow, ICodePropertyMng* codes)
    : CCefDlgBase(0, parent, nullptr, mainWindow, codes)
{
}

std::string CDlgCefPop::completeAddress(const std::string& address, int clientType, const std::string& h5Version)
{
    size_t question = address.find('?');
    // With client type 3, page?a=1 becomes page?a=1&client_type=3, and page with H5 version 2
    // becomes page?client_type=3&apph5version=2.
    std::string completed = address + (question != std::string::npos && question > 0 ? "&" : "?") +
                            "client_type=" + std::to_string(clientType);
    if (!h5Version.empty())
        completed += "&apph5version=" + h5Version;
    return completed;
}

INT_PTR CDlgCefPop::Run()
{
    // The base class was given template id 0, so the dialog has to start from this template, a
    // local that stays alive until DoModal returns.
    platform::DialogTemplate page;
    page.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    page.caption = m_title;
    page.cx = 10;
    page.cy = 10; // sized in OnInitDialog, in pixels
    InitModalIndirect(page, m_pParentWnd);
    return DoModal();
}

BOOL CDlgCefPop::OnInitDialog()
{
    CCefDlgBase::OnInitDialog();
    // Width and height fall back separately: a stored 800 x 0 gives 800 x 600.
    const int width = m_width > 0 ? m_width : 1000, height = m_height > 0 ? m_height : 600;
    RECT frame{0, 0, width, height};
    // Grows the wanted client area by caption and borders. The left and top edges can turn
    // negative, which is why the outer size is taken as a difference below.
    AdjustWindowRectEx(&frame, DWORD(GetWindowLong(m_hWnd, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLong(m_hWnd, GWL_EXSTYLE)));
    RECT over{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (m_pParentWnd && m_pParentWnd->m_hWnd)
        ::GetWindowRect(m_pParentWnd->m_hWnd, &over);
    // Centres over the parent, or over the screen without one: a parent from x = 100 to 1300 and a
    // frame 1000 wide give left = 100 + (1200 - 1000) / 2 = 200.
    const int frameWidth = frame.right - frame.left, frameHeight = frame.bottom - frame.top;
    ::SetWindowPos(m_hWnd, nullptr, over.left + (over.right - over.left - frameWidth) / 2,
                   over.top + (over.bottom - over.top - frameHeight) / 2, frameWidth, frameHeight,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    m_client = std::make_shared<CSimpleClientEx>(this);
    // Read after the resize, so that the page fills the final client area.
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // If no view can be made, the dialog still opens, without a page, and the failure is only
    // logged.
    if (platform::web::PageView* view = platform::web::PageView::create(m_hWnd, client, m_client))
        ::SetFocus(view->window());
    else
        MXLOG(logger(), journaler::LOG_ERROR, "无网页：%s 未显示", __LINE__, "CDlgCefPop::OnInitDialog", m_url.c_str());
    return FALSE; // the focus is set
}

} // namespace infopop
