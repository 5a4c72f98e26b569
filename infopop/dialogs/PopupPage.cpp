/*
 * Keeps a pop-up dialog and the web page inside it in step: createPage makes the client and the
 * view, WindowProc passes on sizes and visibility, and closePage takes the view down before the
 * dialog. The client is shared with the view, and its keptView tells whether a page is there.
 * Closing takes two rounds of WM_CLOSE while a page is open, and a detail request waits in m_url
 * for its timer.
 */
#include "PopupPage.h"

#include "protocol/PageProtocol.h"

#include <vector>

#include "InfopopService.h"
#include "SimpleClient.h"
#include "platform/web.h"

namespace infopop {

bool CPopupPage::hasPage() const
{
    // The client stays in place even when no view could be made, so the client alone proves
    // nothing.
    return m_client && m_client->keptView();
}

void CPopupPage::createPage(unsigned backgroundArgb)
{
    m_client = std::make_shared<CSimpleClientEx>(this);
    RECT area{};
    ::GetClientRect(m_hWnd, &area);
    // Sizes change from here on: the page made now covers this client area.
    m_lastWidth = area.right;
    m_lastHeight = area.bottom;
    platform::web::PageOptions options;
    options.backgroundArgb = backgroundArgb;
    m_pageFailed = !platform::web::PageView::create(m_hWnd, area, m_client, options);
    if (m_pageFailed)
        MXLOG(logger(), journaler::LOG_INFO, "no page view for %s", __LINE__, "CPopupPage::createPage",
              pageproto::loggedAddress(m_url).c_str());
}

void CPopupPage::resizeChildren(int width, int height)
{
    // Only the change is applied: from 800 x 600 to 1000 x 700, dx is 200 and dy 100, and a child
    // of 800 x 600 becomes 1000 x 700.
    const int dx = width - m_lastWidth, dy = height - m_lastHeight;
    // The handles are collected first, so that whatever a child does while it is moved cannot
    // upset the walk through the siblings.
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    for (HWND child : children) {
        RECT r{};
        ::GetWindowRect(child, &r);
        ::MoveWindow(child, 0, 0, r.right - r.left + dx, r.bottom - r.top + dy, TRUE);
    }
    m_lastWidth = width;
    m_lastHeight = height;
}

bool CPopupPage::closePage()
{
    platform::web::PageView* view = m_client ? m_client->keptView() : nullptr;
    if (!view)
        return false;
    view->stopLoading();
    // The page window goes; the client marks the dialog closing and the close runs again.
    ::DestroyWindow(view->window());
    ::PostMessage(m_hWnd, WM_CLOSE, 0, 0);
    // The caller must leave the dialog standing now; the WM_CLOSE is posted, not sent, so this
    // round unwinds before the next begins.
    return true;
}

void CPopupPage::ShowHtml(const std::string& address)
{
    m_url = address;
    m_title = "详情页";
    // Setting the same timer id again restarts the delay, and the newest address wins: requests at
    // 0 and 300 ms lead to one openDetail at about 800 ms.
    if (m_hWnd)
        ::SetTimer(m_hWnd, UINT_PTR(this), kDetailDelayMs, nullptr);
}

LRESULT CPopupPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        onClose();
        return 0;
    case WM_SIZE: {
        LRESULT result = CCefDlgBase::WindowProc(message, wParam, lParam);
        // A minimised window reports 0 x 0. Skipping it keeps the last real size, so the children
        // are not shrunk and restoring gives the right difference.
        if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED)
            resizeChildren(LOWORD(lParam), HIWORD(lParam));
        return result;
    }
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize.x = kMinWidth;
        info->ptMinTrackSize.y = kMinHeight;
        return 0;
    }
    case WM_SHOWWINDOW:
        if (m_client)
            m_client->NotifyPageChange(wParam != 0, false);
        break;
    case WM_TIMER:
        if (wParam == UINT_PTR(this)) {
            ::KillTimer(m_hWnd, wParam);
            // The timer is stopped before this call because it repeats: a modal detail window
            // pumps messages, and the next tick would open another one.
            openDetail();
            return 0;
        }
        break;
    default:
        break;
    }
    return CCefDlgBase::WindowProc(message, wParam, lParam);
}

void CPopupPage::openDetail() {}

} // namespace infopop
