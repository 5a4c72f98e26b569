#include "EmbedBrowserWnd.h"

#include "HtmlDialogChild.h"
#include "common/LinkageParam.h"
#include "host/ILayoutWindow.h"
#include "platform/dialogtemplate.h"

namespace infopop {

CEmbedBrowserWnd::CEmbedBrowserWnd(IMainWnd* mainWindow)
    : CMxBizDialog(kTemplateId, nullptr, 0), m_mainWindow(mainWindow)
{
}

// The listener goes while its layout still stands: as the window is destroyed (with its layout
// at the main window's end, or alone). After that the layout may be gone, and the object (freed
// as the plug-in ends) asks nothing of it.
CEmbedBrowserWnd::~CEmbedBrowserWnd()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
    stopListening();
}

void CEmbedBrowserWnd::stopListening()
{
    if (!m_listening)
        return;
    m_listening = false;
    if (ILayoutPanel* panel = GetBizOwner())
        if (ILayoutWindow* layout = panel->GetLayoutWindow())
            layout->RemoveLinkageListener(1004, this);
}

BOOL CEmbedBrowserWnd::CreateUnder(CWnd* parent)
{
    platform::DialogTemplate window;
    window.id = kTemplateId;
    window.style = WS_CHILD | WS_CLIPCHILDREN;
    window.cx = 316;
    window.cy = 183;
    return CreateIndirect(window, parent);
}

BOOL CEmbedBrowserWnd::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* page = new CHtmlDialogChild(this, m_mainWindow);
    if (!page->CreateUnder(this)) {
        delete page;
        return TRUE;
    }
    m_page = page;
    m_page->m_keysToParent = true;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    m_page->MoveWindow(&client);
    m_page->ShowWindow(SW_SHOW);
    return TRUE;
}

void CEmbedBrowserWnd::Navigate(const std::string& address)
{
    if (m_page && !address.empty())
        m_page->Navigate(address, true);
}

int CEmbedBrowserWnd::OnInitBizWindow()
{
    CMxBizDialog::OnInitBizWindow();
    // A code typed into the page finds securities (and commands) in the keyboard wizard, as
    // in the quote browser's pages.
    KeyboardParam().sources = 11;
    KeyboardParam().commandFilter = 3;
    m_listening = RegisterLinkageMsg(1004) == 0;
    return 1;
}

int CEmbedBrowserWnd::OnLinkageArrived(CLinkageParam* record)
{
    if (record && record->GetMsgType() == 1004 && record->GetParamText("toolbar_id") == "refresh" && m_page &&
        ::IsWindow(m_page->m_hWnd))
        m_page->Refresh();
    return 0;
}

LRESULT CEmbedBrowserWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        if (m_page && ::IsWindow(m_page->m_hWnd))
            m_page->MoveWindow(0, 0, LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_DESTROY:
        m_page = nullptr; // the child goes with this window
        stopListening();
        break;
    default:
        break;
    }
    return CMxBizDialog::WindowProc(message, wParam, lParam);
}

} // namespace infopop
