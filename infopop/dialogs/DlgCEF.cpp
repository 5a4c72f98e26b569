/*
 * Hosts one page view in a child window and turns requests from the page and from the owning
 * diagram into window actions. OnInitDialog makes the client and then the view; later methods
 * fetch the view again through the client's keptView() and skip the page work when there is none.
 * Tool-bar commands leave as linkage records to the main window, while detail pages, the live room
 * and the questionnaire open in pop-ups of their own. The live room and the questionnaire are
 * modeless, owned here and reused between calls.
 */
#include "DlgCEF.h"
#include "OwnWindowKeys.h"

#include "DlgCefDpPop.h"
#include "DlgCefPop.h"
#include "InfopopService.h"
#include "KeyboardRoute.h"
#include "QuoteBrowserAddress.h"
#include "ServiceToken.h"
#include "SimpleClient.h"
#include "common/LinkageParam.h"
#include "common/Url.h"
#include "datacenter/IMessages.h"
#include "host/IMainWnd.h"
#include "platform/dialogtemplate.h"
#include "platform/web.h"
#include "userkeep/ActivityMgr.h"
#include "userkeep/LoginAccount.h"

namespace infopop {
namespace {

platform::DialogTemplate cefTemplate()
{
    platform::DialogTemplate page;
    page.id = CDlgCEF::kTemplateId;
    // Without WS_VISIBLE the window starts hidden, so its owner decides when it first shows.
    page.style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    page.cx = 317;
    page.cy = 183;
    return page;
}

} // namespace

CDlgCEF::CDlgCEF(CWnd* parent, IRegionNode* regionNode, IMainWnd* mainWindow, ICodePropertyMng* codes,
                 IKeyboard* keyboard)
    : CCefDlgBase(0, parent, regionNode, mainWindow, codes), m_keyboard(keyboard)
{
    m_request.commandFilter = 3;
}

CDlgCEF::~CDlgCEF()
{
    // Members are destroyed only after this body has run, so without these resets both pop-ups
    // would outlive the dialog's window.
    m_liveRoom.reset();
    m_questionnaire.reset();
    // A child window goes with its parent, so the handle may already be dead here and is tested
    // first.
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL CDlgCEF::CreateUnder(CWnd* owner)
{
    return CreateIndirect(cefTemplate(), owner);
}

bool CDlgCEF::hasPage() const
{
    return m_client && m_client->keptView();
}

bool CDlgCEF::isLoading(const std::string& address) const
{
    // The comparison uses the address last asked for, not the one the view reports, and it is
    // exact: the same page with one more parameter does not count as loading.
    const platform::web::PageView* view = m_client ? m_client->keptView() : nullptr;
    return view && m_url == address && !view->loaded();
}

BOOL CDlgCEF::OnInitDialog()
{
    CCefDlgBase::OnInitDialog();
    // The client comes first because the view is created with it, and because the view is
    // afterwards reached only through it.
    m_client = std::make_shared<CSimpleClientEx>(this);
    RECT area{};
    ::GetClientRect(m_hWnd, &area);
    platform::web::PageOptions options;
    options.backgroundArgb = 0xFF000000;
    // Escape goes back and a typed code goes to the keyboard wizard unless a field of the page
    // has the focus.
    options.clientKeys = true;
    // Made with its layout, hidden: its first page (F10 among them) shows without waiting for
    // the engine's first picture.
    options.paintAhead = true;
    // A page asked for while the dialog is hidden (F10 after another page) shows once it has
    // drawn itself, never after a moment of the page before it.
    options.holdUntilDrawn = true;
    // A failure is only logged and the dialog still opens; hasPage() then stays false and the page
    // methods find no view.
    if (!platform::web::PageView::create(m_hWnd, area, m_client, options))
        MXLOG(logger(), journaler::LOG_INFO, "no page view", __LINE__, "CDlgCEF::OnInitDialog");
    // A keyboard given to the constructor wins; the shared wizard is only the fallback.
    if (!m_keyboard)
        m_keyboard = keyboardWizard();
    // The window handle did not exist in the constructor, so the request can be completed only
    // now.
    m_request.hwndOwner = m_hWnd;
    m_request.hwndFocus = m_hWnd;
    return TRUE;
}

void CDlgCEF::pagePutAway()
{
    if (platform::web::PageView* view = m_client ? m_client->keptView() : nullptr)
        view->putAway();
}

void CDlgCEF::pageShowing()
{
    if (platform::web::PageView* view = m_client ? m_client->keptView() : nullptr)
        view->showing();
}

BOOL CDlgCEF::PreTranslateMessage(MSG* message)
{
    // FALSE lets the message go on to normal dispatch without a second offer to the wizard or the
    // base class.
    if (offeredBefore(message))
        return FALSE;
    // The outcome of the offer is not looked at, so the base class handles the key as well.
    offerKeyToWizard(m_keyboard, m_request, m_hWnd, message);
    return CCefDlgBase::PreTranslateMessage(message);
}

// Sends the command as linkage 1004, with the command name in toolbar_id and the other two
// parameters present but empty. Without a main window the command is dropped.
void CDlgCEF::postToolBar(const char* id)
{
    if (!m_mainWindow)
        return;
    CLinkageParam record(1004);
    record.SetOwner("Button");
    record.SetRelease(1);
    record.AddParam("toolbar_id", id);
    record.AddParam("toolbar_option", "");
    record.AddParam("toolbar_name", "");
    m_mainWindow->SendLinkage(1004, &record, 0, 1);
}

void CDlgCEF::OnCancel()
{
    postToolBar("back");
}

void CDlgCEF::ReturnHome()
{
    postToolBar("home");
}

void CDlgCEF::ShowHtml(const std::string& address)
{
    OpenMyself(address, "详情页");
}

void CDlgCEF::OpenMyself(const std::string& address, const std::string& title)
{
    // The pop-up opens from WM_TIMER, not from this call. A second call within 500 ms replaces the
    // address and title and restarts the same timer, so only the last request opens.
    m_url = address;
    m_title = title;
    if (m_hWnd)
        ::SetTimer(m_hWnd, UINT_PTR(this), kDetailDelayMs, nullptr);
}

void CDlgCEF::openDetail()
{
    // The pop-up can live on the stack because Run() returns only when it has ended.
    CDlgCefPop detail(this, false, m_mainWindow, m_codes);
    detail.SetTitle(GetTitle());
    detail.SetUrl(GetUrl());
    detail.Run();
}

bool CDlgCEF::OpenZhiBoDlg(const std::string& title, const std::string& address)
{
    // False stands for an empty address only; with no main window the answer is true although
    // nothing opens.
    if (address.empty())
        return false;
    if (!m_mainWindow)
        return true;
    postToolBar("home");
    // The live room is replaced once the user has begun to close it or its window has been
    // destroyed. One whose window was not created yet has a null handle and is kept, to be created
    // below.
    if (!m_liveRoom || m_liveRoom->userClosing() || (m_liveRoom->m_hWnd && !::IsWindow(m_liveRoom->m_hWnd)))
        m_liveRoom = std::make_unique<CDlgCefPop>(CWnd::FromHandle(m_mainWindow->GetHwnd()), true, m_mainWindow, m_codes);
    m_liveRoom->SetUrl(address);
    m_liveRoom->SetTitle(title);
    m_liveRoom->SetModuleName(m_moduleName);
    // The title has to be set before this point, since the window is created with it. An existing
    // window keeps its view and only loads the new address.
    if (!m_liveRoom->m_hWnd)
        m_liveRoom->CreateModeless(CWnd::FromHandle(m_mainWindow->GetHwnd()));
    else if (platform::web::PageView* view = m_liveRoom->client() ? m_liveRoom->client()->keptView() : nullptr)
        m_liveRoom->client()->loadOwnerAddress(*view, address);
    if (m_liveRoom->m_hWnd)
        ::ShowWindow(m_liveRoom->m_hWnd, SW_SHOW);
    return true;
}

void CDlgCEF::CloseZhiBoDlg()
{
    // Only the window is asked to close; the object stays until OpenZhiBoDlg replaces it or the
    // destructor releases it.
    if (m_liveRoom && m_liveRoom->m_hWnd && ::IsWindow(m_liveRoom->m_hWnd)) {
        m_liveRoom->CloseZhiBoDlg();
    }
}

void CDlgCEF::ShowQuestionnaire()
{
    IMessages* messages = IMessages::instance();
    bool pending = false, modal = false;
    std::string address;
    // Anything but a successful answer with a pending questionnaire and an address ends here,
    // before a pop-up is made.
    if (!messages || !messages->getQuestionnaire(pending, address, modal).success || !pending || address.empty())
        return;
    HWND frame = m_mainWindow ? m_mainWindow->GetHwnd() : nullptr;
    if (!m_questionnaire)
        m_questionnaire = std::make_unique<CDlgCefDpPop>(frame ? CWnd::FromHandle(frame) : nullptr, m_mainWindow, m_codes);
    LoginUserInfo user;
    if (ILoginAccount* account = ILoginAccount::instance())
        account->GetUserInfo(user);
    // Size, title and menu flag go in before CreateModeless, because the pop-up reads them while
    // its window is being created.
    m_questionnaire->SetSize({660, 468});
    m_questionnaire->SetUrl(withServiceToken(address, user.token));
    m_questionnaire->SetTitle("问卷");
    m_questionnaire->SetModuleName(m_moduleName);
    m_questionnaire->SetQuestionnaire(1);
    if (!modal)
        m_questionnaire->SetNoSysMenu(1);
    if (!m_questionnaire->m_hWnd)
        m_questionnaire->CreateModeless(frame ? CWnd::FromHandle(frame) : nullptr);
    if (m_questionnaire->m_hWnd)
        ::ShowWindow(m_questionnaire->m_hWnd, SW_SHOW);
}

void CDlgCEF::UpdateS1FinalSignStatus()
{
    if (IActivityMgr* activities = IActivityMgr::instance())
        activities->refresh();
}

void CDlgCEF::FocusBrowser()
{
    // The focus goes to the dialog's own window, not to the view's window inside it.
    if (m_hWnd)
        ::SetFocus(m_hWnd);
}

std::string CDlgCEF::GetUrl() const
{
    // Until a page has been asked for, the home address stands in, also for the pop-up of
    // openDetail().
    return m_url.empty() ? m_homeAddress : m_url;
}

void CDlgCEF::LoadPage(const std::string& address)
{
    // Kept even when there is no client yet, so that GetUrl() already answers with it.
    m_url = address;
    if (!m_client)
        return;
    if (platform::web::PageView* view = m_client->keptView())
        m_client->loadOwnerAddress(*view, address);
    else
        m_client->SetGrayCookie(address);
}

void CDlgCEF::ReloadClean()
{
    // Starts from the view's current address instead of m_url, so a page that has moved on by
    // itself is reloaded where it is now.
    if (platform::web::PageView* view = m_client ? m_client->keptView() : nullptr)
        view->load(reloadCleanAddress(view->address()));
}

void CDlgCEF::LoadHomePage()
{
    if (platform::web::PageView* view = m_client ? m_client->keptView() : nullptr)
        m_client->loadOwnerAddress(*view, m_homeAddress);
}

void CDlgCEF::StopPlayer()
{
    // The function is looked up in the page, so the spelling here has to match the page's.
    if (platform::web::PageView* view = m_client ? m_client->keptView() : nullptr)
        view->runScript("playerDestory();");
}

void CDlgCEF::CloseBrowser()
{
    // Destroys the view's window only; the dialog around it remains.
    if (platform::web::PageView* view = m_client ? m_client->keptView() : nullptr)
        ::DestroyWindow(view->window());
}

LRESULT CDlgCEF::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Closing removes the page but not the dialog. Returning 0 keeps the message from the base
    // class, whose default handling would go on to close the window.
    case WM_CLOSE:
        CloseBrowser();
        return 0;
    case WM_SIZE: {
        LRESULT result = CCefDlgBase::WindowProc(message, wParam, lParam);
        if (platform::web::PageView* view = m_client ? m_client->keptView() : nullptr) {
            ::MoveWindow(view->window(), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            ::ShowWindow(view->window(), SW_SHOW);
        }
        return result;
    }
    // Zero reports that nothing was erased; the first WM_PAINT lays down the black instead.
    case WM_ERASEBKGND:
        return 0;
    case WM_PAINT: {
        // Runs once. BeginPaint and EndPaint also mark the area as painted; without them Windows
        // would keep sending WM_PAINT.
        if (m_firstPaint) {
            PAINTSTRUCT paint;
            HDC dc = ::BeginPaint(m_hWnd, &paint);
            RECT area{};
            ::GetClientRect(m_hWnd, &area);
            HBRUSH black = ::CreateSolidBrush(RGB(0, 0, 0));
            ::FillRect(dc, &area, black);
            ::DeleteObject(black);
            ::EndPaint(m_hWnd, &paint);
            m_firstPaint = 0;
        } else {
            CCefDlgBase::WindowProc(message, wParam, lParam);
        }
        if (m_client)
            m_client->NotifyPageChange(true, m_reload);
        return 0;
    }
    case WM_TIMER:
        // The timer's id is this object's address, so other timers pass to the base class. It is
        // killed before openDetail() because the modal pop-up runs its own message loop, in which
        // the timer would fire again every 500 ms and open further pop-ups.
        if (wParam == UINT_PTR(this)) {
            ::KillTimer(m_hWnd, wParam);
            openDetail();
            return 0;
        }
        break;
    default:
        break;
    }
    return CCefDlgBase::WindowProc(message, wParam, lParam);
}

} // namespace infopop
