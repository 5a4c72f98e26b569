// Frame windows and views: creation with a view by run-time class, the active view, the
// layout of bars along the edges, and the double-buffer DC.
#include <algorithm>

#include "FramesInternal.h"

IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

namespace platform::frames {

const char* frameClassName()
{
    static const char* name = [] {
        WNDCLASS description{};
        description.style = CS_DBLCLKS;
        description.lpfnWndProc = ::DefWindowProc;
        description.hCursor = LoadCursor(nullptr, IDC_ARROW);
        description.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        description.lpszClassName = "AfxFrameOrView";
        RegisterClass(&description);
        return "AfxFrameOrView";
    }();
    return name;
}

const char* paneClassName()
{
    static const char* name = [] {
        WNDCLASS description{};
        description.style = CS_DBLCLKS;
        description.lpfnWndProc = ::DefWindowProc;
        description.hCursor = LoadCursor(nullptr, IDC_ARROW);
        description.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        description.lpszClassName = "AfxControlBar";
        RegisterClass(&description);
        return "AfxControlBar";
    }();
    return name;
}

CFrameWnd* parentFrameOf(HWND window)
{
    for (HWND at = window ? ::GetParent(window) : nullptr; at; at = ::GetParent(at))
        if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(at)))
            return frame;
    return nullptr;
}

} // namespace platform::frames

using namespace platform::frames;

// CMemDC ---------------------------------------------------------------------------------

CMemDC::CMemDC(CDC& dc, CWnd* window) : m_dc(dc)
{
    if (window)
        window->GetClientRect(&m_rect);
    if (m_rect.IsRectEmpty())
        return;
    if (m_dcMem.CreateCompatibleDC(&dc) &&
        m_bmp.CreateCompatibleBitmap(&dc, m_rect.Width(), m_rect.Height())) {
        m_oldBitmap = m_dcMem.SelectObject(m_bmp.m_hObject);
        m_bMemDC = TRUE;
    }
}

CMemDC::CMemDC(CDC& dc, const CRect& rect) : m_dc(dc), m_rect(rect)
{
    if (m_rect.IsRectEmpty())
        return;
    if (m_dcMem.CreateCompatibleDC(&dc) &&
        m_bmp.CreateCompatibleBitmap(&dc, m_rect.Width(), m_rect.Height())) {
        m_oldBitmap = m_dcMem.SelectObject(m_bmp.m_hObject);
        // Logical coordinates of the target stay valid: the bitmap's origin is the rectangle's.
        m_dcMem.SetWindowOrg(m_rect.left, m_rect.top);
        m_bMemDC = TRUE;
    }
}

CMemDC::~CMemDC()
{
    if (!m_bMemDC)
        return;
    m_dcMem.SetWindowOrg(0, 0);
    m_dc.BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), &m_dcMem, 0, 0,
                SRCCOPY);
    m_dcMem.SelectObject(m_oldBitmap);
}

// CView ----------------------------------------------------------------------------------

CView::CView() = default;

BOOL CView::PreCreateWindow(CREATESTRUCT& create)
{
    if (!create.lpszClass)
        create.lpszClass = frameClassName();
    create.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    return CWnd::PreCreateWindow(create);
}

BOOL CView::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                   CWnd* parent, UINT id, void* context)
{
    if (auto* create = static_cast<CCreateContext*>(context))
        m_pDocument = create->m_pCurrentDoc;
    return CWnd::CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, context);
}

void CView::OnDraw(CDC*) {}

void CView::OnInitialUpdate()
{
    Invalidate(TRUE);
}

void CView::OnActivateView(BOOL activate, CView* activateView, CView*)
{
    // A window inside the view that has the focus (the one clicked) keeps it.
    HWND focus = ::GetFocus();
    if (activate && activateView == this && focus != m_hWnd && !::IsChild(m_hWnd, focus))
        ::SetFocus(m_hWnd);
}

void CView::OnActivateFrame(UINT, CFrameWnd*) {}

CFrameWnd* CView::GetParentFrame() const
{
    return parentFrameOf(m_hWnd);
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnDraw(&dc);
}

void CView::PostNcDestroy()
{
    delete this;
}

int CView::OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message)
{
    // The parents answer first (a frame that does not want to be activated keeps its view).
    auto answer = int(CWnd::DefWindowProc(WM_MOUSEACTIVATE, WPARAM(desktop ? desktop->GetSafeHwnd() : nullptr),
                                          MAKELPARAM(WORD(hitTest), WORD(message))));
    if (answer == MA_NOACTIVATE || answer == MA_NOACTIVATEANDEAT)
        return answer;
    if (CFrameWnd* frame = GetParentFrame()) {
        HWND focus = ::GetFocus();
        if (frame->GetActiveView() != this)
            frame->SetActiveView(this);
        else if (focus != m_hWnd && !::IsChild(m_hWnd, focus))
            OnActivateView(TRUE, this, this); // the active view takes the focus back
    }
    return answer;
}

LRESULT CView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEACTIVATE)
        return OnMouseActivate(CWnd::FromHandle(HWND(wParam)), LOWORD(lParam), HIWORD(lParam));
    return CWnd::WindowProc(message, wParam, lParam);
}

// CFrameWnd ------------------------------------------------------------------------------

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& create)
{
    if (!create.lpszClass)
        create.lpszClass = frameClassName();
    return CWnd::PreCreateWindow(create);
}

BOOL CFrameWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                       CWnd* parent, LPCSTR, DWORD exStyle, CCreateContext* context)
{
    m_strTitle = windowName ? windowName : "";
    m_pCreatingContext = context;
    CRect area(rect);
    int x = area.left, y = area.top, width = area.Width(), height = area.Height();
    if (area.IsRectNull() && !(style & WS_CHILD)) {
        x = y = 0;
        width = 800;
        height = 600;
    }
    BOOL made = CWnd::CreateEx(exStyle, className, windowName, style, x, y, width, height,
                               parent ? parent->GetSafeHwnd() : nullptr, nullptr, context);
    m_pCreatingContext = nullptr;
    return made;
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context)
{
    m_nIDHelp = resourceId;
    return Create(nullptr, m_strTitle.c_str(), style, CRect(0, 0, 0, 0), parent, nullptr, 0,
                  context);
}

int CFrameWnd::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    auto* context = static_cast<CCreateContext*>(create->lpCreateParams);
    if (!context)
        context = m_pCreatingContext;
    if (!OnCreateClient(create, context))
        return -1;
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context)
{
    if (context && context->m_pNewViewClass) {
        CWnd* view = CreateView(context, AFX_IDW_PANE_FIRST);
        if (!view)
            return FALSE;
        if (auto* asView = dynamic_cast<CView*>(view))
            SetActiveView(asView, FALSE);
    }
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id)
{
    if (!context || !context->m_pNewViewClass)
        return nullptr;
    CObject* made = context->m_pNewViewClass->CreateObject();
    auto* view = dynamic_cast<CWnd*>(made);
    if (!view) {
        delete made;
        return nullptr;
    }
    CCreateContext local = *context;
    local.m_pCurrentFrame = this;
    CRect client;
    GetClientRect(&client);
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, client, this, id,
                      &local)) {
        // A view that failed to be created deletes itself when it had a window; otherwise here.
        if (!view->GetSafeHwnd())
            delete view;
        return nullptr;
    }
    return view;
}

CView* CFrameWnd::GetActiveView() const
{
    if (m_pViewActive && !::IsWindow(m_pViewActive->GetSafeHwnd()))
        return nullptr;
    return m_pViewActive;
}

void CFrameWnd::SetActiveView(CView* view, BOOL notify)
{
    CView* previous = GetActiveView();
    if (previous == view)
        return;
    m_pViewActive = view;
    if (!notify)
        return;
    if (previous)
        previous->OnActivateView(FALSE, view, previous);
    if (view)
        view->OnActivateView(TRUE, view, previous);
}

void CFrameWnd::EnableDocking(DWORD alignment)
{
    m_dwDockStyle |= alignment & CBRS_ALIGN_ANY;
}

void CFrameWnd::AddControlBar(CWnd* bar, DWORD alignment)
{
    if (!bar || !bar->GetSafeHwnd())
        return;
    RemoveControlBar(bar);
    m_bars.push_back({bar->GetSafeHwnd(), alignment & CBRS_ALIGN_ANY});
    RecalcLayout();
}

void CFrameWnd::RemoveControlBar(CWnd* bar)
{
    HWND window = bar ? bar->GetSafeHwnd() : nullptr;
    m_bars.erase(std::remove_if(m_bars.begin(), m_bars.end(),
                                [window](const Bar& b) { return b.window == window; }),
                 m_bars.end());
}

void CFrameWnd::RepositionBars(CRect& client)
{
    for (const Bar& bar : m_bars) {
        if (!::IsWindow(bar.window) || !::IsWindowVisible(bar.window))
            continue;
        CWnd* wrapper = CWnd::FromHandle(bar.window);
        CSize size(0, 0);
        if (auto* toolBar = dynamic_cast<CMFCToolBar*>(CWnd::FromHandlePermanent(bar.window)))
            size = toolBar->CalcFixedLayout(FALSE, (bar.alignment &
                                                    (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0);
        else {
            CRect rect;
            wrapper->GetWindowRect(&rect);
            size = rect.Size();
        }
        CRect place = client;
        switch (bar.alignment) {
        case CBRS_ALIGN_TOP:
            place.bottom = place.top + size.cy;
            client.top = place.bottom;
            break;
        case CBRS_ALIGN_BOTTOM:
            place.top = place.bottom - size.cy;
            client.bottom = place.top;
            break;
        case CBRS_ALIGN_LEFT:
            place.right = place.left + size.cx;
            client.left = place.right;
            break;
        default:
            place.left = place.right - size.cx;
            client.right = place.left;
            break;
        }
        ::SetWindowPos(bar.window, nullptr, place.left, place.top, place.Width(), place.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CFrameWnd::RecalcLayout(BOOL)
{
    if (m_bInRecalcLayout || !m_hWnd)
        return;
    m_bInRecalcLayout = TRUE;
    CRect client;
    GetClientRect(&client);
    RepositionBars(client);
    if (HWND pane = ::GetDlgItem(m_hWnd, int(AFX_IDW_PANE_FIRST)))
        ::SetWindowPos(pane, nullptr, client.left, client.top, std::max(0, client.Width()),
                       std::max(0, client.Height()), SWP_NOZORDER | SWP_NOACTIVATE);
    m_bInRecalcLayout = FALSE;
}

void CFrameWnd::ActivateFrame(int showCommand)
{
    if (showCommand == -1)
        showCommand = ::IsWindowVisible(m_hWnd) ? SW_SHOWNA : SW_SHOW;
    ShowWindow(showCommand);
    if (showCommand != SW_HIDE && showCommand != SW_MINIMIZE)
        ::BringWindowToTop(m_hWnd);
}

void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL makeVisible)
{
    if (CView* view = GetActiveView())
        view->OnInitialUpdate();
    if (makeVisible)
        ActivateFrame();
}

void CFrameWnd::OnUpdateFrameTitle(BOOL)
{
    SetWindowText(m_strTitle);
}

void CFrameWnd::OnUpdateFrameMenu(HMENU) {}

CFrameWnd* CFrameWnd::GetParentFrame() const
{
    return parentFrameOf(m_hWnd);
}

void CFrameWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (type != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::OnDestroy()
{
    m_pViewActive = nullptr;
    CWnd::OnDestroy();
}

void CFrameWnd::OnSetFocus(CWnd* oldWnd)
{
    if (CView* view = GetActiveView())
        view->SetFocus();
    else
        CWnd::OnSetFocus(oldWnd);
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* dc)
{
    // The pane window covers the client; only the bars' gaps are erased.
    return CWnd::OnEraseBkgnd(dc);
}

void CFrameWnd::PostNcDestroy()
{
    delete this;
}

LRESULT CFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTINGCHANGE) {
        LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        RecalcLayout();
        return result;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
