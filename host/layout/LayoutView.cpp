#include "LayoutView.h"

#include "HostLog.h"
#include "HostObjects.h"
#include "HostServices.h"
#include "LayoutTree.h"
#include "QuorvinView.h"
#include "host/IBizWindow.h"
#include "host/IMainWnd.h"

IMPLEMENT_DYNCREATE(CMxSplitterWnd, CSplitterWnd)
IMPLEMENT_DYNCREATE(CLayoutView, CView)

// ---- CMxSplitterWnd ---------------------------------------------------------------------------

void CMxSplitterWnd::SetPaneSizes(const CRect& rect, int firstSize, int secondSize)
{
    if (rect.IsRectEmpty() || (m_nRows == 0 && m_nCols == 0) || !m_hWnd)
        return;
    m_first = firstSize;
    m_second = secondSize;
    m_sized = true;
    int width = rect.Width();
    int height = rect.Height();
    bool sideBySide = m_nCols >= 2 || (m_hidden >= 0 && m_nRows == 1);
    if (firstSize <= 0 && secondSize <= 0) {
        for (int r = 0; r < m_nRows; ++r)
            SetRowInfo(r, height / m_nRows, 0);
        for (int c = 0; c < m_nCols; ++c)
            SetColumnInfo(c, width / m_nCols, 0);
    } else if (sideBySide) {
        auto [a, b] = SplitPartSizes(firstSize, secondSize, width);
        SetRowInfo(0, height, 0);
        SetColumnInfo(0, a, 0);
        if (m_nCols > 1)
            SetColumnInfo(1, b, 0);
    } else {
        auto [a, b] = SplitPartSizes(firstSize, secondSize, height);
        SetColumnInfo(0, width, 0);
        SetRowInfo(0, a, 0);
        if (m_nRows > 1)
            SetRowInfo(1, b, 0);
    }
    MoveWindow(rect.left, rect.top, width, height, TRUE);
    RecalcLayout();
}

void CMxSplitterWnd::TogglePane(int pane)
{
    if (!m_hWnd)
        return;
    bool columns = m_nCols >= 2 || (m_hidden >= 0 && m_nCols == 1 && m_nRows == 1 && m_sideBySide);
    if (m_hidden < 0) {
        if (pane < 0 || pane > 1)
            return;
        m_sideBySide = m_nCols >= 2;
        CWnd* hide = m_sideBySide ? GetPane(0, pane) : GetPane(pane, 0);
        CWnd* keep = m_sideBySide ? GetPane(0, 1 - pane) : GetPane(1 - pane, 0);
        if (!hide || !keep)
            return;
        m_hidden = pane;
        ::ShowWindow(hide->m_hWnd, SW_HIDE);
        // The pane that stays takes the first slot's id and the whole splitter.
        int hiddenId = m_sideBySide ? AFX_IDW_PANE_FIRST + 1 : AFX_IDW_PANE_FIRST + 16;
        ::SetWindowLongPtr(hide->m_hWnd, GWLP_ID, hiddenId + 100);
        ::SetWindowLongPtr(keep->m_hWnd, GWLP_ID, AFX_IDW_PANE_FIRST);
        if (m_sideBySide)
            m_nCols = 1;
        else
            m_nRows = 1;
        m_hiddenWnd = hide->m_hWnd;
    } else {
        if (pane != m_hidden)
            return;
        (void)columns;
        if (m_sideBySide)
            m_nCols = 2;
        else
            m_nRows = 2;
        HWND keep = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
        int firstId = AFX_IDW_PANE_FIRST;
        int secondId = m_sideBySide ? AFX_IDW_PANE_FIRST + 1 : AFX_IDW_PANE_FIRST + 16;
        ::SetWindowLongPtr(m_hiddenWnd, GWLP_ID, m_hidden == 0 ? firstId : secondId);
        if (keep)
            ::SetWindowLongPtr(keep, GWLP_ID, m_hidden == 0 ? secondId : firstId);
        ::ShowWindow(m_hiddenWnd, SW_SHOWNA);
        m_hidden = -1;
        m_hiddenWnd = nullptr;
    }
    CRect rect;
    ::GetWindowRect(m_hWnd, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<POINT*>(&rect), 2);
    if (m_hidden >= 0) {
        SetRowInfo(0, rect.Height(), 0);
        SetColumnInfo(0, rect.Width(), 0);
        RecalcLayout();
    } else {
        SetPaneSizes(rect, m_first, m_second);
    }
}

void CMxSplitterWnd::OnLButtonDown(UINT flags, CPoint point)
{
    if (!m_movable || m_bTracking)
        return;
    CSplitterWnd::OnLButtonDown(flags, point);
}

void CMxSplitterWnd::OnMouseMove(UINT flags, CPoint point)
{
    if (!m_movable)
        return;
    CSplitterWnd::OnMouseMove(flags, point);
}

BOOL CMxSplitterWnd::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    if (!m_movable)
        return CWnd::OnSetCursor(window, hitTest, message);
    return CSplitterWnd::OnSetCursor(window, hitTest, message);
}

void CMxSplitterWnd::OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect)
{
    if (!dc) {
        CSplitterWnd::OnDrawSplitter(dc, type, rect);
        return;
    }
    if (type == splitBorder)
        return;
    dc->FillSolidRect(&rect, RGB(155, 155, 155));
}

void CMxSplitterWnd::OnSize(UINT type, int cx, int cy)
{
    // The owner lays the panes out (SetPaneSizes); the window itself only keeps its size.
    CWnd::OnSize(type, cx, cy);
}

// ---- CMxPanel ---------------------------------------------------------------------------------

void CMxPanel::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (m_hosted && ::IsWindow(m_hosted))
        ::SetWindowPos(m_hosted, nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CMxPanel::OnEraseBkgnd(CDC*) { return TRUE; }

namespace {

void drawMissing(CDC* dc, const CRect& client, const std::string& text)
{
    dc->FillSolidRect(&client, RGB(236, 238, 242));
    CRect inner = client;
    inner.DeflateRect(4, 4);
    if (inner.Width() > 0 && inner.Height() > 0) {
        CBrush edge(RGB(200, 204, 212));
        dc->FrameRect(&inner, &edge);
    }
    if (text.empty())
        return;
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(120, 126, 138));
    HGDIOBJ old = dc->SelectObject(GetStockObject(DEFAULT_GUI_FONT));
    CRect area = client;
    dc->DrawText(text, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc->SelectObject(old);
}

} // namespace

void CMxPanel::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (!m_hosted || !::IsWindow(m_hosted))
        drawMissing(&dc, client, emptyText);
}

// ---- CLayoutView ------------------------------------------------------------------------------

CLayoutView::CLayoutView() = default;

CLayoutView::~CLayoutView()
{
    delete m_tabs;
}

CLayoutNode* CLayoutView::Node() const { return m_context ? m_context->FindNodeOfView(const_cast<CLayoutView*>(this)) : nullptr; }

ILayoutWindow* CLayoutView::GetLayoutWindow() { return m_context ? m_context->FindLayoutWindow("") : nullptr; }

int CLayoutView::ActivateWindow(IBizWindow* window)
{
    if (!m_tabs || !m_tabs->m_hWnd)
        return 0;
    if (m_tabs->GetTabsNum() <= 1)
        return 1;
    CLayoutNode* node = Node();
    if (!node)
        return 0;
    for (int i = 0; i < m_tabs->GetTabsNum(); ++i) {
        std::string label;
        m_tabs->GetTabLabel(i, label);
        for (CNodeWndDescription* w : node->windows)
            if (w->caption == label && w->entity == window) {
                m_tabs->SetActiveTab(i);
                return 1;
            }
    }
    return 0;
}

void CLayoutView::TogglePane()
{
    CLayoutNode* node = Node();
    if (!node || m_topLevel)
        return;
    auto* splitter = dynamic_cast<CMxSplitterWnd*>(CWnd::FromHandle(::GetParent(m_hWnd)));
    if (!splitter)
        return;
    splitter->TogglePane(node->letter == 'L' || node->letter == 'T' ? 0 : 1);
}

bool CLayoutView::CreateTabStrip()
{
    if (m_tabs)
        return true;
    m_tabs = new CMxTabCtrl;
    if (!m_tabs->Create(CMFCTabCtrl::STYLE_3D_ONENOTE, CRect(0, 0, 0, 0), this, 1,
                        CMFCBaseTabCtrl::LOCATION_TOP, FALSE)) {
        delete m_tabs;
        m_tabs = nullptr;
        return false;
    }
    m_tabs->HideSingleTab(m_editing ? FALSE : TRUE);
    m_tabs->SetActiveTabBoldFont(FALSE);
    return true;
}

CMxPanel* CLayoutView::NewPanel()
{
    auto* panel = new CMxPanel;
    if (!panel->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), m_tabs, 0xE900)) {
        delete panel;
        return nullptr;
    }
    return panel;
}

namespace {

IMainWnd* mainWnd() { return GetObjectManager()->MainWnd(); }

// A nested layout view inside a parent window; null when its window cannot be made.
CQuorvinView* newChildLayout(CWnd* parent)
{
    auto* view = new CQuorvinView;
    CRect client;
    ::GetClientRect(parent->m_hWnd, &client);
    if (!view->Create(nullptr, "ChildLayout", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, client, parent, 0xE900)) {
        delete view;
        return nullptr;
    }
    return view;
}

} // namespace

bool CLayoutView::CreateLeafWindows()
{
    CLayoutNode* node = Node();
    if (!m_context || !node)
        return true;
    if (!node->IsLeaf() || node->windows.empty()) {
        m_displayMode = 0;
        return true;
    }
    if (node->windows.size() == 1) {
        m_displayMode = 2;
        CNodeWndDescription* w = node->windows[0];
        if (w->location != "ChildLayout") {
            IBizWindow* entity = host::hostServices().entityInstance(w->location.c_str(), m_hWnd);
            if (!entity) {
                host::hostLog(host::LOG_LEVEL_INFO, "CLayoutView::CreateLeafWindows", "没有窗口实体 " + w->location);
                return true;
            }
            int result = entity->SetBizContext(mainWnd(), this, &w->params);
            m_single = entity->GetHwnd();
            ::ShowWindow(m_single, SW_SHOW);
            w->entity = entity;
            return result != 0;
        }
        if (CQuorvinView* child = newChildLayout(this)) {
            m_single = child->m_hWnd;
            w->childLayout = child;
        }
        return true;
    }
    m_displayMode = 1;
    if (m_tabs)
        return true;
    if (!CreateTabStrip())
        return false;
    bool result = true;
    for (CNodeWndDescription* w : node->windows) {
        CMxPanel* panel = NewPanel();
        if (!panel)
            return false;
        panel->emptyText = w->caption + " (" + w->location + " 未加载)";
        if (w->location != "ChildLayout") {
            IBizWindow* entity = host::hostServices().entityInstance(w->location.c_str(), panel->m_hWnd);
            if (entity) {
                result = entity->SetBizContext(mainWnd(), this, &w->params) != 0;
                panel->Attach(entity->GetHwnd());
                if (entity->GetHwnd()) {
                    w->entity = entity;
                    ::ShowWindow(entity->GetHwnd(), SW_SHOW);
                }
            }
        } else if (CQuorvinView* child = newChildLayout(panel)) {
            panel->Attach(child->m_hWnd);
            w->childLayout = child;
        }
        m_tabs->AddTab(panel, w->caption.c_str(), UINT(-1), FALSE);
    }
    return result;
}

void CLayoutView::ProcessSize(int cx, int cy)
{
    host::hostLog(host::LOG_LEVEL_TRACE, "CLayoutView::ProcessSize",
                  "OnSize:" + std::to_string(reinterpret_cast<uintptr_t>(m_hWnd)) + ", " +
                      std::to_string(cx) + ", " + std::to_string(cy));
    if (m_displayMode == 2) {
        if (m_single)
            ::MoveWindow(m_single, 0, 0, cx, cy, TRUE);
    } else if (m_displayMode == 1) {
        if (m_tabs)
            m_tabs->MoveWindow(0, 0, cx, cy, TRUE);
    } else if (m_displayMode == 0) {
        CLayoutNode* node = Node();
        if (node && m_splitter.m_hWnd && !node->IsLeaf() && node->first && node->second)
            m_splitter.SetPaneSizes(CRect(0, 0, cx, cy), node->first->size, node->second->size);
    }
}

void CLayoutView::MoveAndLayout(const CRect& rect)
{
    MoveWindow(0, 0, rect.Width(), rect.Height(), TRUE);
    if (m_topLevel)
        ProcessSize(rect.Width(), rect.Height());
}

void CLayoutView::OnDraw(CDC* dc)
{
    CLayoutNode* node = Node();
    if (!node || !node->IsLeaf() || m_displayMode == 1 || (m_displayMode == 2 && m_single))
        return;
    CRect client;
    GetClientRect(&client);
    std::string text;
    for (CNodeWndDescription* w : node->windows)
        text += (text.empty() ? "" : "  ") + w->caption + " (" + w->location + " 未加载)";
    if (node->windows.empty() && m_editing)
        text = "空白页面: 右键添加窗口";
    drawMissing(dc, client, text);
}

int CLayoutView::GetActiveTabIndex() const
{
    if (!m_tabs || !m_tabs->m_hWnd)
        return 0;
    return m_tabs->GetActiveTab();
}

void CLayoutView::OnSize(UINT type, int cx, int cy)
{
    CView::OnSize(type, cx, cy);
    if (!m_topLevel)
        ProcessSize(cx, cy);
}

int CLayoutView::OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message)
{
    CFrameWnd* frame = GetParentFrame();
    if (frame && dynamic_cast<CMDIChildWnd*>(frame) && ::GetParent(m_hWnd) == frame->m_hWnd)
        return CView::OnMouseActivate(desktop, hitTest, message);
    return MA_ACTIVATE;
}

int CLayoutView::SplitView(int sideBySide)
{
    CLayoutNode* node = Node();
    if (!node || m_splitter.m_hWnd || !node->IsLeaf() || !node->windows.empty())
        return 0;
    if (!m_splitter.CreateStatic(this, sideBySide ? 1 : 2, sideBySide ? 2 : 1))
        return 0;
    m_splitter.CreateView(0, 0, RUNTIME_CLASS(CLayoutView), CSize(0, 0), nullptr);
    m_splitter.CreateView(sideBySide ? 0 : 1, sideBySide ? 1 : 0, RUNTIME_CLASS(CLayoutView), CSize(0, 0), nullptr);
    auto* a = dynamic_cast<CLayoutView*>(m_splitter.GetPane(0, 0));
    auto* b = dynamic_cast<CLayoutView*>(sideBySide ? m_splitter.GetPane(0, 1) : m_splitter.GetPane(1, 0));
    if (!a || !b)
        return 0;
    auto* first = new CLayoutNode;
    auto* second = new CLayoutNode;
    first->letter = sideBySide ? 'L' : 'T';
    second->letter = sideBySide ? 'R' : 'B';
    for (auto [view, n] : {std::pair{a, first}, std::pair{b, second}}) {
        view->m_context = m_context;
        view->m_editing = 1;
        view->m_topLevel = 0;
        view->m_displayMode = 0;
        n->paneView = view;
    }
    node->first = first;
    node->second = second;
    CRect client;
    GetClientRect(&client);
    m_splitter.SetPaneSizes(client, 0, 0);
    m_displayMode = 0;
    return 1;
}

int CLayoutView::AddWindow(const std::string& caption, const std::string& location)
{
    CLayoutNode* node = Node();
    if (!node || !CreateTabStrip())
        return 0;
    CMxPanel* panel = NewPanel();
    if (!panel)
        return 0;
    IBizWindow* entity = host::hostServices().entityInstance(location.c_str(), panel->m_hWnd);
    if (entity) {
        panel->Attach(entity->GetHwnd());
        ::ShowWindow(entity->GetHwnd(), SW_SHOW);
        ::SendMessage(entity->GetHwnd(), WM_BIZ_NOTIFY, 1, 1);
    }
    m_tabs->AddTab(panel, caption.c_str(), UINT(-1), FALSE);
    auto* w = new CNodeWndDescription;
    w->caption = caption;
    w->location = location;
    w->entity = entity;
    node->windows.push_back(w);
    m_displayMode = 1;
    CRect client;
    GetClientRect(&client);
    m_tabs->MoveWindow(0, 0, client.Width(), client.Height(), TRUE);
    return 1;
}

void CLayoutView::ShowEditMenu(int x, int y)
{
    if (!m_editing)
        return;
    auto* context = dynamic_cast<CBizWindowContext*>(GetObjectManager()->FindObject("CBizWindowContext"));
    if (!context)
        return;
    bool noTabs = !m_tabs || m_tabs->GetTabsNum() == 0;
    context->UpdateFixedItems(noTabs ? 1 : 0);
    ::TrackPopupMenu(context->GetMenu()->m_hMenu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, 0, m_hWnd, nullptr);
}

void CLayoutView::OnEditCommand(int id)
{
    auto* context = dynamic_cast<CBizWindowContext*>(GetObjectManager()->FindObject("CBizWindowContext"));
    if (!context || !Node())
        return;
    if (id == context->GetSplitSideBySideId())
        SplitView(1);
    else if (id == context->GetSplitStackedId())
        SplitView(0);
    else if (id == context->GetSaveId())
        SaveNewPage(this);
    else if (CBizWindowInfo* info = context->GetInfo(static_cast<WORD>(id)))
        AddWindow(info->GetCaption(), info->GetLocation());
}

LRESULT CMxTabCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = CMFCTabCtrl::WindowProc(message, wParam, lParam);
    if (message == WM_RBUTTONUP && m_hWnd) {
        if (HWND parent = ::GetParent(m_hWnd)) {
            int record[3] = {1, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ::SendMessage(parent, WM_TAB_RCLICK, 0, reinterpret_cast<LPARAM>(record));
        }
    }
    return result;
}

LRESULT CLayoutView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    static const UINT changeActiveTab = AFX_WM_CHANGE_ACTIVE_TAB;
    if (message == WM_RBUTTONUP) {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::ClientToScreen(m_hWnd, &p);
        ShowEditMenu(p.x, p.y);
        return 0;
    }
    if (message == WM_COMMAND && LOWORD(wParam) >= 1 && LOWORD(wParam) <= 1001 && lParam == 0) {
        OnEditCommand(LOWORD(wParam));
        return 0;
    }
    if (message == WM_TAB_RCLICK && lParam) {
        const int* record = reinterpret_cast<const int*>(lParam);
        ::SetFocus(m_hWnd);
        if (record[0] == 1) {
            POINT p{record[1], record[2]};
            ::ClientToScreen(m_hWnd, &p);
            ShowEditMenu(p.x, p.y);
        }
        return 0;
    }
    if (message == changeActiveTab) {
        CLayoutNode* node = Node();
        if (!node)
            return 0;
        if (node->windows.empty())
            return -1;
        int active = static_cast<int>(wParam);
        for (size_t i = 0; i < node->windows.size(); ++i)
            if (IBizWindow* e = node->windows[i]->entity)
                ::SendMessage(e->GetHwnd(), WM_BIZ_NOTIFY, 1, static_cast<int>(i) == active ? 1 : 0);
        return 0;
    }
    return CView::WindowProc(message, wParam, lParam);
}

bool CreateLayoutWindows(CLayoutContext* context, CLayoutView* root)
{
    if (!context)
        return false;
    if (!context->Root()->paneView)
        context->SetRootPaneView(root);
    std::vector<CLayoutNode*> stack{context->Root()};
    while (!stack.empty()) {
        CLayoutNode* node = stack.back();
        stack.pop_back();
        CLayoutView* view = node->paneView;
        if (!view)
            continue;
        if (node->first && node->second && !view->Splitter()->m_hWnd) {
            CMxSplitterWnd* splitter = view->Splitter();
            splitter->SetMovable(node->movableBar);
            bool stacked = node->SplitKind() == 1;
            if (splitter->CreateStatic(view, stacked ? 2 : 1, stacked ? 1 : 2)) {
                bool made = splitter->CreateView(0, 0, RUNTIME_CLASS(CLayoutView), CSize(0, 0), nullptr) &&
                            splitter->CreateView(stacked ? 1 : 0, stacked ? 0 : 1, RUNTIME_CLASS(CLayoutView),
                                                 CSize(0, 0), nullptr);
                auto* a = dynamic_cast<CLayoutView*>(splitter->GetPane(0, 0));
                auto* b = dynamic_cast<CLayoutView*>(stacked ? splitter->GetPane(1, 0) : splitter->GetPane(0, 1));
                // A pane that could not be made fails the page.
                if (!made || !a || !b)
                    return false;
                for (CLayoutView* pane : {a, b}) {
                    pane->SetContext(context);
                    pane->SetTopLevel(0);
                }
                node->first->paneView = a;
                node->second->paneView = b;
            } else {
                return false;
            }
        }
        if (!view->CreateLeafWindows())
            return false;
        if (!context->FocusWindow()) {
            for (CNodeWndDescription* w : node->windows) {
                if (context->FocusCaption().empty() || w->caption == context->FocusCaption()) {
                    if (w->entity)
                        context->SetFocusWindow(w->entity);
                    break;
                }
            }
        }
        if (node->second)
            stack.push_back(node->second);
        if (node->first)
            stack.push_back(node->first);
    }
    return true;
}
