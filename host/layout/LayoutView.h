// CLayoutView: the window that shows one node of a layout tree (a splitter of two panes for a
// split node; one hosted window or a tab strip for a leaf), and the frame look parts it uses.
#pragma once

#include <string>

#include "host/ILayoutWindow.h"
#include "platform/afxframe.h"

class CLayoutContext;
class CLayoutNode;
class CMxTabCtrl;

// A two-pane splitter whose parts take the layout's sizes at every resize; an immovable bar
// ignores the mouse.
class CMxSplitterWnd : public CSplitterWnd {
    DECLARE_DYNCREATE(CMxSplitterWnd)
public:
    void SetMovable(int movable) { m_movable = movable; }
    int Movable() const { return m_movable; }
    // Lays the two panes out in rect (client of the parent) with the split rule of the layout.
    void SetPaneSizes(const CRect& rect, int firstSize, int secondSize);
    // Hides or shows again one pane; the other takes the whole splitter.
    void TogglePane(int pane);
    int HiddenPane() const { return m_hidden; }
    // The sizes SetPaneSizes gave (before borders and bars are taken off).
    int IdealColumn(int column) const { return m_pColInfo[size_t(column)].nIdealSize; }
    int IdealRow(int row) const { return m_pRowInfo[size_t(row)].nIdealSize; }
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnSize(UINT type, int cx, int cy) override;
    // Flat bars of the bar colour; the outer border draws nothing.
    void OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect) override;

private:
    int m_movable = 1;
    int m_hidden = -1;
    int m_first = 0, m_second = 0;
    bool m_sized = false;
    bool m_sideBySide = true;
    HWND m_hiddenWnd = nullptr;
};

// One hosted window inside a tab strip; deletes itself after its window is destroyed.
class CMxPanel : public CWnd {
public:
    std::string emptyText; // drawn while the panel holds no window
    void OnPaint() override;
    void Attach(HWND hosted) { m_hosted = hosted; }
    HWND Hosted() const { return m_hosted; }
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void PostNcDestroy() override { delete this; }

private:
    HWND m_hosted = nullptr;
};

// The tab strip of a pane view; a right-button release is told to the parent as 1124 with the
// record {1, x, y} (the position in the strip's client coordinates).
class CMxTabCtrl : public CMFCTabCtrl {
public:
    void PostNcDestroy() override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CLayoutView : public CView, public ILayoutPanel {
    DECLARE_DYNCREATE(CLayoutView)
public:
    CLayoutView();
    ~CLayoutView() override;

    // ---- ILayoutPanel ----
    ILayoutWindow* GetLayoutWindow() override;
    int ActivateWindow(IBizWindow* window) override;
    void TogglePane() override;

    void SetContext(CLayoutContext* context) { m_context = context; }
    CLayoutContext* Context() const { return m_context; }
    void SetTopLevel(int topLevel) { m_topLevel = topLevel; }
    void SetEditing(int editing) { m_editing = editing; }
    int Editing() const { return m_editing; }
    int DisplayMode() const { return m_displayMode; }
    CMxSplitterWnd* Splitter() { return &m_splitter; }
    CMxTabCtrl* TabStrip() const { return m_tabs; }
    HWND SingleWindow() const { return m_single; }

    bool CreateLeafWindows();
    void ProcessSize(int cx, int cy);
    void MoveAndLayout(const CRect& rect);
    int GetActiveTabIndex() const;
    int SplitView(int sideBySide);
    int AddWindow(const std::string& caption, const std::string& location);
    void ShowEditMenu(int x, int y);
    void OnEditCommand(int id);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A part whose hosted windows are not there (a module not built or not installed) shows
    // their captions and entity ids on a plain face, so the page's shape stays visible.
    void OnDraw(CDC* dc) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnSize(UINT type, int cx, int cy) override;
    int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message) override;

private:
    CLayoutNode* Node() const;
    bool CreateTabStrip();
    CMxPanel* NewPanel();

    int m_topLevel = 1;
    CMxSplitterWnd m_splitter;
    CMxTabCtrl* m_tabs = nullptr;
    CLayoutContext* m_context = nullptr;
    int m_editing = 0;
    int m_displayMode = 3;
    HWND m_single = nullptr;
};

// The command ids of the edit menu lie in 1..1001; the tab strip's right click is 1124.
constexpr UINT WM_TAB_RCLICK = 0x0400 + 100;

// The page's "save" edit command: asks the name, renames "new_inline_page_name" and writes the tree.
void SaveNewPage(CLayoutView* view);

// Builds the whole page below the root pane view; false when a leaf could not be built.
bool CreateLayoutWindows(CLayoutContext* context, CLayoutView* root);
