/*
 * Carries out the service's operations on a modal pop-up made for one call, on the F10 window kept
 * in m_f10, and on an attached window that the service never destroys. Moving, showing, loading
 * and reloading the F10 window go through f10WithWindow, which checks the handle anew at each
 * call, so they have an effect only after CreateF10Window.
 */
#include "InfopopService.h"

#include "BrowserRuntime.h"
#include "DlgCefF10.h"
#include "DlgCefPop.h"
#include "common/VersionDefine.h"
#include "config/IMxInterfaceMng.h"
#include "modhost/IModulePluginMgr.h"

namespace infopop {

CMxLoggerWrapper& logger()
{
    static CMxLoggerWrapper instance("Infopop");
    return instance;
}

IMxInterfaceMng* configuration()
{
    return static_cast<IMxInterfaceMng*>(
        IModulePluginMgr::getInstance()->GetServiceObject(prefstore::kQuoteConfigServiceId, nullptr));
}

IMainWnd* hostMainWindow()
{
    IModulePluginMgr* plugins = IModulePluginMgr::getInstance();
    return plugins ? static_cast<IMainWnd*>(plugins->GetServiceObject("IMainWnd", nullptr)) : nullptr;
}

void CInfopop::ShowWebDialog(HWND parent, const std::string& title, const std::string& address)
{
    CWnd* owner = parent ? CWnd::FromHandle(parent) : nullptr;
    CDlgCefPop dialog(owner);
    IVersionDefine* edition = IVersionDefine::instance();
    dialog.SetUrl(CDlgCefPop::completeAddress(address, edition->GetClientType(), edition->GetH5Version()));
    dialog.SetTitle(title);
    // The dialog lives on the stack, so address and title must be set before Run, and it is gone
    // when this method returns.
    dialog.Run();
}

CInfopop::~CInfopop()
{
    DestroyF10Browser();
}

CDlgCEFF10* CInfopop::f10WithWindow() const
{
    return m_f10 && m_f10->m_hWnd && ::IsWindow(m_f10->m_hWnd) ? m_f10 : nullptr;
}

void CInfopop::CreateF10Window(HWND parent, int)
{
    // The object counts here, not its window: a second call keeps the first object and its parent
    // until DestroyF10Browser clears the pointer.
    if (m_f10)
        return;
    CWnd* owner = parent ? CWnd::FromHandle(parent) : nullptr;
    m_f10 = new CDlgCEFF10(owner);
    if (!m_f10->CreateUnder(owner))
        MXLOG(logger(), journaler::LOG_ERROR, "F10 window not created", __LINE__, "CInfopop::CreateF10Window");
}

int CInfopop::HasF10Browser()
{
    return f10WithWindow() ? 1 : 0;
}

void CInfopop::MoveF10Window(int, int x, int y, int width, int height, UINT flags)
{
    if (CDlgCEFF10* f10 = f10WithWindow())
        f10->Place(nullptr, x, y, width, height, flags);
}

void CInfopop::SetF10Address(const std::string& address)
{
    if (CDlgCEFF10* f10 = f10WithWindow())
        f10->LoadAddress(address);
}

void CInfopop::ShowF10Window(int show)
{
    if (CDlgCEFF10* f10 = f10WithWindow())
        f10->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CInfopop::DestroyF10Browser()
{
    if (!m_f10)
        return;
    CDlgCEFF10* f10 = m_f10;
    // Cleared before the delete, so that a call arriving while the window is being destroyed finds
    // no F10 window instead of a half-destroyed object.
    m_f10 = nullptr;
    delete f10; // destroys its window when it has one
}

void CInfopop::MoveSecondPage(int x, int y, int width, int height, UINT flags)
{
    // The handle is only borrowed and its window may have been destroyed since AttachWindow, hence
    // the test at each move.
    if (m_attached && ::IsWindow(m_attached))
        ::SetWindowPos(m_attached, HWND_TOP, x, y, width, height, flags);
}

void CInfopop::ReloadF10Page()
{
    if (CDlgCEFF10* f10 = f10WithWindow())
        f10->Reload();
}

void CInfopop::InitBrowserRuntime()
{
    MXLOG_ENTRY(logger(), "InitBrowserRuntime");
    // The namespace must be written out: the bare name would find this method itself and recurse
    // without end.
    infopop::InitBrowserRuntime();
}

void CInfopop::ShutdownBrowserRuntime()
{
    MXLOG_ENTRY(logger(), "ShutdownBrowserRuntime");
    infopop::ShutdownBrowserRuntime();
}

} // namespace infopop
