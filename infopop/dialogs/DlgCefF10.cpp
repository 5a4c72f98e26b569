/*
 * Holds a page view in a child window that its owner places, loads and shows. The address may come
 * before or after the window: LoadAddress keeps it, and OnInitDialog passes it to the client once
 * that exists. Resizing the window resizes the view, showing or hiding it is reported to the
 * client, and messages are offered to the keyboard wizard ahead of the base class.
 */
#include "DlgCefF10.h"
#include "OwnWindowKeys.h"

#include "InfopopService.h"
#include "KeyboardRoute.h"
#include "SimpleClient.h"
#include "platform/dialogtemplate.h"
#include "platform/web.h"

namespace infopop {
namespace {

platform::DialogTemplate f10Template()
{
    platform::DialogTemplate page;
    page.id = CDlgCEFF10::kTemplateId;
    page.style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    page.cx = 317;
    page.cy = 183;
    return page;
}

} // namespace

CDlgCEFF10::CDlgCEFF10(CWnd* parent, IKeyboard* keyboard) : CDialog(0u, parent), m_keyboard(keyboard)
{
    m_request.commandFilter = 3;
}

CDlgCEFF10::~CDlgCEFF10()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL CDlgCEFF10::CreateUnder(CWnd* parent)
{
    return CreateIndirect(f10Template(), parent);
}

bool CDlgCEFF10::hasPage() const
{
    return m_client && m_client->keptView();
}

BOOL CDlgCEFF10::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_client = std::make_shared<CSimpleClient>(m_hWnd);
    // Hands over an address that LoadAddress received before the window existed; it is set before
    // the view is created with this client.
    m_client->SetPageAddress(m_pageAddress);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    platform::web::PageOptions options;
    options.backgroundArgb = 0xFFFFFFFF;
    // Escape goes back and a typed code goes to the keyboard wizard unless a field of the page
    // has the focus.
    options.clientKeys = true;
    // Without a view the window still opens, and Reload() then does nothing.
    if (!platform::web::PageView::create(m_hWnd, client, m_client, options))
        MXLOG(logger(), journaler::LOG_INFO, "F10: no page view (no web runtime)", __LINE__, "CDlgCEFF10::OnInitDialog");
    if (!m_keyboard)
        m_keyboard = keyboardWizard();
    m_request.hwndOwner = m_hWnd;
    m_request.hwndFocus = m_hWnd;
    return TRUE;
}

void CDlgCEFF10::Place(HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    if (m_hWnd)
        // No insert-after window is HWND_TOP: each placement brings the window above the frame's
        // other children (the MDI area among them), as its page shows over them.
        ::SetWindowPos(m_hWnd, insertAfter, x, y, width, height, flags);
}

void CDlgCEFF10::LoadAddress(const std::string& address)
{
    m_pageAddress = address;
    if (!m_client)
        return;
    // The client gets the address even when it has no view to load it into.
    m_client->SetPageAddress(address);
    if (platform::web::PageView* view = m_client->keptView())
        m_client->loadOwnerAddress(*view, address);
}

void CDlgCEFF10::Reload()
{
    if (platform::web::PageView* view = m_client ? m_client->keptView() : nullptr)
        view->reload();
}

BOOL CDlgCEFF10::PreTranslateMessage(MSG* message)
{
    if (offeredBefore(message))
        return FALSE;
    offerKeyToWizard(m_keyboard, m_request, m_hWnd, message);
    return CDialog::PreTranslateMessage(message);
}

LRESULT CDlgCEFF10::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // The base class goes first, then the view is fitted to the new client area. The size comes
    // packed in lParam: 0x01F40320 gives a width of 800 (0x0320) and a height of 500 (0x01F4).
    case WM_SIZE: {
        LRESULT result = CDialog::WindowProc(message, wParam, lParam);
        if (platform::web::PageView* view = m_client ? m_client->keptView() : nullptr) {
            ::MoveWindow(view->window(), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            ::ShowWindow(view->window(), SW_SHOW);
        }
        return result;
    }
    // A nonzero wParam means the window is being shown, zero that it is being hidden. The message
    // still goes on to the base class.
    case WM_SHOWWINDOW:
        if (m_client)
            m_client->NotifyPageChange(wParam != 0);
        break;
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

} // namespace infopop
