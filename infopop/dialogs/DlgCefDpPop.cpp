/*
 * Runs a page in a captioned pop-up of preset size, either modally through Run() or modeless
 * through CreateModeless(). Title, size and menu flag must be set beforehand, since they are read
 * while the window is being created. Closing goes through onClose(), where m_closedByPage decides
 * about the hint and m_modeless decides how the window ends.
 */
#include "DlgCefDpPop.h"
#include "OwnWindowKeys.h"

#include "SimpleClient.h"
#include "platform/dialogtemplate.h"
#include "skin/VeneerApi.h"

namespace infopop {
namespace {

platform::DialogTemplate dpTemplate(const std::string& title)
{
    platform::DialogTemplate page;
    page.id = CDlgCefDpPop::kTemplateId;
    page.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    page.caption = title.empty() ? "Dialog" : title;
    page.cx = 319;
    page.cy = 183;
    return page;
}

} // namespace

CDlgCefDpPop::CDlgCefDpPop(CWnd* parent, IMainWnd* mainWindow, ICodePropertyMng* codes)
    : CPopupPage(0, parent, nullptr, mainWindow, codes)
{
}

CDlgCefDpPop::~CDlgCefDpPop()
{
    if (m_modeless && m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

INT_PTR CDlgCefDpPop::Run()
{
    InitModalIndirect(dpTemplate(m_title), m_pParentWnd);
    return DoModal();
}

BOOL CDlgCefDpPop::CreateModeless(CWnd* parent)
{
    m_modeless = true;
    // A null parent keeps the one given to the constructor.
    if (parent)
        m_pParentWnd = parent;
    return CreateIndirect(dpTemplate(m_title), m_pParentWnd);
}

BOOL CDlgCefDpPop::OnInitDialog()
{
    CCefDlgBase::OnInitDialog();
    Veneer_Init(m_hWnd, 1);
    if (m_noSysMenu == 1)
        ShowSysMenu(false);
    createPage(0xFF000000);
    RECT frame{0, 0, m_width, m_height};
    ::MoveWindow(m_hWnd, 0, 0, frame.right, frame.bottom, FALSE);
    CenterWindow(m_pParentWnd);
    SetWindowText(m_title.c_str());
    return TRUE;
}

BOOL CDlgCefDpPop::PreTranslateMessage(MSG* message)
{
    if (offeredBefore(message))
        return FALSE;
    if (message->message == WM_CHAR || message->wParam == 13)
        return TRUE;
    return CPopupPage::PreTranslateMessage(message);
}

void CDlgCefDpPop::CloseZhiBoDlg()
{
    // Must be set before onClose(), which would otherwise show the hint for a questionnaire.
    m_closedByPage = true;
    onClose();
}

void CDlgCefDpPop::showHint()
{
    ::MessageBox(m_hWnd, "后续可前往个人中心编辑资料，请更新到最新版本填写哦", "提示", MB_OK);
}

void CDlgCefDpPop::finish()
{
    // EndDialog only ends a modal loop, so a modeless window has to be destroyed instead.
    if (m_modeless)
        DestroyWindow();
    else
        EndDialog(IDCANCEL);
}

void CDlgCefDpPop::onClose()
{
    if (!m_closedByPage && m_questionnaire == 1)
        showHint();
    // With the page already closing or failed there is no view to take down first, so the window
    // ends directly.
    if (m_closing || m_pageFailed) {
        finish();
        return;
    }
    if (!m_client)
        return;
    if (platform::web::PageView* view = m_client->keptView()) {
        ::DestroyWindow(view->window());
        finish();
    }
}

void CDlgCefDpPop::openDetail()
{
    CDlgCefDpPop detail(this, m_mainWindow, m_codes);
    detail.SetTitle(GetTitle());
    detail.SetUrl(GetUrl());
    detail.Run();
}

} // namespace infopop
