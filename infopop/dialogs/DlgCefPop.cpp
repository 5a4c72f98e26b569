/*
 * Shows a page in a resizable pop-up, modal or modeless, and closes it in two passes. While the
 * page is open, onClose() starts closing it and returns; a later call with m_closing set ends the
 * window. Both passes go through logViewing(), which empties the times so that one viewing is
 * recorded once. A modeless pop-up with a main window is cut down to a strip of 500 by 75.
 */
#include "DlgCefPop.h"

#include "InfopopService.h"
#include "SimpleClient.h"
#include "common/LinkageParam.h"
#include "common/TimeHelper.h"
#include "common/Url.h"
#include "host/IMainWnd.h"
#include "platform/dialogtemplate.h"
#include "userkeep/UserLog.h"

namespace infopop {
namespace {

constexpr WPARAM kMaximize = 0xF030, kRestore = 0xF120; // the system commands

platform::DialogTemplate popTemplate(const std::string& title)
{
    platform::DialogTemplate page;
    page.id = CDlgCefPop::kTemplateId;
    page.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX |
                 WS_CLIPCHILDREN;
    page.caption = title.empty() ? "Dialog" : title;
    page.cx = 319;
    page.cy = 183;
    return page;
}

} // namespace

CDlgCefPop::CDlgCefPop(CWnd* parent, bool modeless, IMainWnd* mainWindow, ICodePropertyMng* codes)
    : CPopupPage(0, parent, nullptr, mainWindow, codes), m_modeless(modeless)
{
}

CDlgCefPop::~CDlgCefPop()
{
    // A modal window is gone by the time Run() returns, so only a modeless one is left to destroy.
    if (m_modeless && m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

std::string CDlgCefPop::completeAddress(const std::string& address, int clientType, const std::string& h5Version)
{
    // For client type 2 and version "3.1", "page?a=1" becomes
    // "page?a=1&client_type=2&apph5version=3.1"; "page" with no version becomes
    // "page?client_type=2".
    size_t question = address.find('?');
    std::string completed = address + (question != std::string::npos && question > 0 ? "&" : "?") +
                            "client_type=" + std::to_string(clientType);
    if (!h5Version.empty())
        completed += "&apph5version=" + h5Version;
    return completed;
}

bool CDlgCefPop::asksBeforeClosing(const std::string& title)
{
    // The whole title must match. onClose() passes m_title, which OnPageTitle leaves alone, so a
    // caption taken from the page does not bring up the question.
    return title == "股市直播" || title == "Orvane会员课";
}

INT_PTR CDlgCefPop::Run()
{
    InitModalIndirect(popTemplate(m_title), m_pParentWnd);
    return DoModal();
}

BOOL CDlgCefPop::CreateModeless(CWnd* parent)
{
    m_modeless = true;
    if (parent)
        m_pParentWnd = parent;
    return CreateIndirect(popTemplate(m_title), m_pParentWnd);
}

BOOL CDlgCefPop::OnInitDialog()
{
    CCefDlgBase::OnInitDialog();
    createPage(0xFFFFFFFF);
    // Multiplying before dividing keeps the integer fractions exact enough: a screen of 1920 by
    // 1080 gives 1200 by 780.
    const int width = ::GetSystemMetrics(SM_CXSCREEN) * 5 / 8;
    const int height = ::GetSystemMetrics(SM_CYSCREEN) * 13 / 18;
    ::MoveWindow(m_hWnd, 0, 0, width, height, FALSE);
    CenterWindow(m_pParentWnd);
    if (m_modeless && m_mainWindow) {
        RECT client{};
        ::GetClientRect(m_mainWindow->GetHwnd(), &client);
        ::MoveWindow(m_hWnd, client.right - 500, client.bottom - 75, 500, 75, FALSE);
    }
    SetWindowText(m_title.c_str());
    return TRUE;
}

// A pop-up opened without a title of its own (an announcement of a list that names none) is
// captioned with its page's title, never left blank.
void CDlgCefPop::OnPageTitle(const std::string& title)
{
    if (m_title.empty() && !title.empty() && m_hWnd && ::IsWindow(m_hWnd))
        SetWindowText(title.c_str());
}

void CDlgCefPop::CloseZhiBoDlg()
{
    // With the address emptied, logViewing() writes no record for this close. WM_CLOSE is posted,
    // not sent, so the caller, which may be the page itself, returns before closing begins.
    m_url.clear();
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::PostMessage(m_hWnd, WM_CLOSE, 0, 0);
}

void CDlgCefPop::MaxOrMinZhiBoDlg(int kind)
{
    if (!m_hWnd)
        return;
    // Kind 1 maximizes and kind 2 restores the former size; other values are ignored.
    if (kind == 1)
        ::PostMessage(m_hWnd, WM_SYSCOMMAND, kMaximize, 0);
    else if (kind == 2)
        ::PostMessage(m_hWnd, WM_SYSCOMMAND, kRestore, 0);
}

void CDlgCefPop::ReturnZhiBo(const std::string& option)
{
    if (!m_mainWindow)
        return;
    CLinkageParam record(1004);
    record.SetRelease(0);
    record.AddParam("toolbar_id", "openQuoteBrowser");
    record.AddParam("toolbar_option", option);
    m_mainWindow->SendLinkage(1004, &record, 0, 0);
}

void CDlgCefPop::logViewing()
{
    m_endTime = TimeHelper::getFormatServerDateTime();
    // A record needs a start time, an end time, a courseId in the address and a module name; if
    // one is absent, nothing is written.
    if (!m_endTime.empty() && !m_startTime.empty() && !m_url.empty()) {
        const std::string course = CUrlOperator::queryParam(m_url, "courseId");
        if (!course.empty() && !m_moduleName.empty()) {
            MXLOG(logger(), journaler::LOG_INFO, "StartTime:%s    EndTime:%s   moduleName:%s", __LINE__,
                  "CDlgCefPop::OnClose", m_startTime.c_str(), m_endTime.c_str(), m_moduleName.c_str());
            if (IUserLog* log = IUserLog::instance())
                log->record("退出观看-" + m_moduleName, {course, m_startTime, m_endTime}, 1, "");
        }
    }
    // Cleared whether or not a record was written, so the second pass of onClose() finds no start
    // time.
    m_startTime.clear();
    m_endTime.clear();
}

int CDlgCefPop::askClose()
{
    return ::MessageBox(m_hWnd, "是否关闭播放窗口?", "提示", MB_YESNO | MB_ICONQUESTION);
}

void CDlgCefPop::onClose()
{
    logViewing();
    if (!m_closing) {
        if (!m_client)
            return;
        // Set before the question is asked; from here on CDlgCEF::OpenZhiBoDlg makes a new live
        // room instead of reusing this one.
        m_userClosing = true;
        if (asksBeforeClosing(m_title) && askClose() != IDYES)
            return;
        // Only a page that failed and has nothing left to close falls through to end the window in
        // this pass.
        if (closePage() || !m_pageFailed)
            return; // closes again once the page has gone
    }
    if (m_modeless)
        DestroyWindow();
    else
        EndDialog(IDCANCEL);
}

void CDlgCefPop::openDetail()
{
    CDlgCefPop detail(this, false, m_mainWindow, m_codes);
    detail.SetTitle(GetTitle());
    detail.SetUrl(GetUrl());
    detail.Run();
}

} // namespace infopop
