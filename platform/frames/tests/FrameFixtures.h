// Frames for the tests: a view that paints a solid colour and counts its paints, an extended
// MDI frame with docking on every side, and a visual manager that overrides the tab hook.
#pragma once

#include <string>

#include "platform/afxframe.h"

namespace quorvin_test {

class ColourView : public CView {
    DECLARE_DYNCREATE(ColourView)
public:
    COLORREF colour = RGB(250, 250, 240);
    int draws = 0;
    void OnDraw(CDC* dc) override
    {
        ++draws;
        CRect client;
        GetClientRect(&client);
        dc->FillSolidRect(&client, colour);
        std::string text = GetWindowText();
        if (!text.empty())
            dc->TextOut(4, 4, text);
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

class TestMainFrame : public CMDIFrameWndEx {
    DECLARE_DYNCREATE(TestMainFrame)
public:
    TestMainFrame() { m_bCanConvertControlBarToMDIChild = TRUE; }
    int OnCreate(LPCREATESTRUCT create) override
    {
        if (CMDIFrameWndEx::OnCreate(create) == -1)
            return -1;
        EnableDocking(CBRS_ALIGN_ANY);
        CDockingManager::SetDockingMode(DT_SMART);
        return 0;
    }
    void PostNcDestroy() override {} // the tests own the object
};

// A pane holding one colour view.
class ColourPane : public CDockablePane {
public:
    ColourView* view = nullptr;
    COLORREF colour;
    explicit ColourPane(COLORREF c) : colour(c) {}
    int OnCreate(LPCREATESTRUCT create) override
    {
        if (CDockablePane::OnCreate(create) == -1)
            return -1;
        view = new ColourView;
        view->colour = colour;
        CRect content = GetContentRect();
        view->Create(nullptr, m_strCaption.c_str(), WS_CHILD | WS_VISIBLE, content, this,
                     AFX_IDW_PANE_FIRST, nullptr);
        return 0;
    }
    void PostNcDestroy() override { CDockablePane::PostNcDestroy(); }
};

// Creates a pane on the frame with docking on every side allowed.
inline bool createPane(ColourPane& pane, CFrameWnd* frame, const char* caption, UINT id,
                       DWORD side, CRect rect = CRect(0, 0, 200, 200))
{
    if (!pane.Create(caption, frame, rect, TRUE, id,
                     WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | side))
        return false;
    pane.EnableDocking(CBRS_ALIGN_ANY);
    return true;
}

// A look whose tabs are flat blocks in the tab's own colour with a dark top line.
class TabTestVisualManager : public CMFCVisualManagerVS2005 {
    DECLARE_DYNCREATE(TabTestVisualManager)
public:
    static int tabsDrawn;
    void OnDrawTab(CDC* dc, CRect rectTab, int tab, BOOL active,
                   const CMFCBaseTabCtrl* tabWnd) override
    {
        ++tabsDrawn;
        COLORREF colour = tabWnd->GetTabBkColor(tab);
        if (colour == COLORREF(-1))
            colour = active ? RGB(65, 104, 219) : RGB(200, 200, 200);
        dc->FillSolidRect(&rectTab, colour);
        dc->FillSolidRect(rectTab.left, rectTab.top, rectTab.Width(), 2, RGB(30, 30, 30));
        OnDrawTabContent(dc, rectTab, tab, active, tabWnd, RGB(255, 255, 255));
    }
};

} // namespace quorvin_test
