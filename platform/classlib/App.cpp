// The application object, the message loop with PreTranslateMessage, and message boxes of the
// class library.
#include "platform/afxwin.h"
#include "platform/commdlg.h"

namespace {
CWinApp* theApp = nullptr;
HINSTANCE resourceHandle = nullptr;
} // namespace

BOOL CWinThread::InitInstance()
{
    return TRUE;
}

int CWinThread::ExitInstance()
{
    return m_nExitCode;
}

BOOL CWinThread::PreTranslateMessage(MSG* message)
{
    return AfxPreTranslateMessage(message);
}

BOOL CWinThread::OnIdle(LONG)
{
    return FALSE;
}

int CWinThread::Run()
{
    MSG message;
    LONG idleCount = 0;
    for (;;) {
        while (!::PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE))
            if (!OnIdle(idleCount++))
                break;
        if (!::GetMessage(&message, nullptr, 0, 0))
            break;
        idleCount = 0;
        if (!PreTranslateMessage(&message)) {
            ::TranslateMessage(&message);
            ::DispatchMessage(&message);
        }
    }
    m_nExitCode = int(message.wParam);
    return ExitInstance();
}

CWinApp::CWinApp(LPCSTR appName) : m_pszAppName(appName ? appName : "")
{
    m_nThreadID = GetCurrentThreadId();
    if (!theApp)
        theApp = this;
}

CWinApp::~CWinApp()
{
    if (theApp == this)
        theApp = nullptr;
}

void CWinApp::OnFilePrintSetup()
{
    PRINTDLG setup;
    setup.Flags = PD_PRINTSETUP;
    CWnd* main = GetMainWnd();
    setup.hwndOwner = main ? main->GetSafeHwnd() : nullptr;
    ::PrintDlg(&setup);
}

CWinApp* AfxGetApp()
{
    return theApp;
}

CWnd* AfxGetMainWnd()
{
    return theApp ? theApp->GetMainWnd() : nullptr;
}

HINSTANCE AfxGetInstanceHandle()
{
    return theApp ? theApp->m_hInstance : nullptr;
}

HINSTANCE AfxGetResourceHandle()
{
    return resourceHandle ? resourceHandle : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE instance)
{
    resourceHandle = instance;
}

BOOL AfxPreTranslateMessage(MSG* message)
{
    if (!message || !message->hwnd)
        return FALSE;
    for (HWND walk = message->hwnd; walk; walk = ::GetParent(walk)) {
        CWnd* window = CWnd::FromHandlePermanent(walk);
        if (window && window->PreTranslateMessage(message))
            return TRUE;
        if (!(::GetWindowLongPtr(walk, GWL_STYLE) & WS_CHILD))
            break;
    }
    return FALSE;
}

int AfxMessageBox(LPCSTR text, UINT type, UINT)
{
    HWND owner = ::GetActiveWindow();
    if (!owner)
        if (CWnd* main = AfxGetMainWnd())
            owner = main->m_hWnd;
    std::string caption = theApp && !theApp->m_pszAppName.empty() ? theApp->m_pszAppName : "提示";
    return ::MessageBox(owner, text, caption.c_str(), type);
}

int AfxMessageBox(const std::string& text, UINT type, UINT helpId)
{
    return AfxMessageBox(text.c_str(), type, helpId);
}
