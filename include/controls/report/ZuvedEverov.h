// The report window: a column header over a scrolling body that stacks the report's own main
// grid and any number of further blocks (data grids and charts). It lays the blocks out once
// per burst of changes (posted message 0x500), sorts by a clicked caption, selects a row and a
// cell, copies them to the clipboard, and tells its parent about selection (0x401) and double
// clicks (0x402). Its whole content can be saved to and read from an XML file.
#pragma once

#include "controls/report/DataGrid.h"
#include "controls/report/ReportTypes.h"

#include "platform/afxwin.h"

#include <memory>
#include <vector>

// Ties the report's data to its windows: CZuvedEverov owns the columns, the main grid as a direct
// member and the further blocks through unique_ptr, while CReportView, also a member, points back
// to it and passes on the body's events. Layout yields the header height, the view and content
// sizes and the scroll state, and painting, hit testing and scrolling depend on those figures. The
// selection and the copy target are held as block, row and column numbers, so they have to be kept
// in step when rows or blocks move.
constexpr UINT REPORT_RELAYOUT_MESSAGE = 0x500;
// This is WM_USER + 1 and the double-click code is WM_USER + 2, in the range private to a window
// class, so the parent must not give these numbers another meaning.
constexpr UINT REPORT_NOTIFY_SELECTED = 0x401;
constexpr UINT REPORT_NOTIFY_DBLCLK = 0x402;

struct SELECTED_INFO {
    int nSubForm;
    int nRow;
    // Both pointers are borrowed. A row keeps its address while rows are moved, but removing the
    // row or its grid ends the pointer's validity.
    CDataGrid* pGrid;
    CDataGridRow* pRow;
};

class CReportView : public CWnd {
    DECLARE_DYNAMIC(CReportView)
public:
    BOOL CreateView(CZuvedEverov* report);
    void ShowDragLine(int x);
    void HideDragLine();
    int DragLineShown() const { return m_bDragLine; }

protected:
    BOOL OnEraseBkgnd(CDC* dc) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;

private:
    CZuvedEverov* m_pReport = nullptr;
    int m_bDragLine = 0;
    int m_nDragX = 0;
};

class CZuvedEverov : public CWnd {
    DECLARE_DYNAMIC(CZuvedEverov)
public:
    CZuvedEverov();
    ~CZuvedEverov() override;

    BOOL CreateControl(WORD id, CWnd* parent, const RECT* rect, BOOL visible);

    void InitColumns(const GRID_COLUMN* columns, int count);
    void SetGlobalInfo(const REPORT_GLOBALINFO* info);
    // Returns a copy of the settings; changes to it reach the report after it is passed to
    // SetGlobalInfo.
    REPORT_GLOBALINFO GetGlobalInfo() const { return m_info; }
    const std::vector<GRID_COLUMN>& GetColumns() const { return m_columns; }

    void PushSubForm(const CSubForm& form);
    void InsertSubForm(int i, const CSubForm& form);
    int PopSubForm(CSubForm* out);
    int RemoveSubForm(int i, CSubForm* out);
    int ClearSubForms();
    CSubForm* GetSubForm(int i) const;
    CSubForm* GetSubForm(const char* title) const;
    // Leaves out the main grid, which is a member of its own: a report with its main grid and two
    // charts gives 2.
    int GetSubFormCount() const { return int(m_subForms.size()); }

    // The default block -1 is no index into m_subForms, so leaving the argument out cannot address
    // one of the further blocks.
    void PushRow(const CDataGridRow& row, int block = -1);
    void PushRows(const char** texts, int rows, int cols, int block = -1);
    void InsertRow(int i, const CDataGridRow& row, int block = -1);
    int PopRow(int block = -1, CDataGridRow* out = nullptr);
    // The second argument is the block, not the output: RemoveRow(3, 1) means row 3 of block 1.
    // PopRow takes its block first, so getting the popped row back means writing the block out as
    // well.
    int RemoveRow(int i, int block = -1, CDataGridRow* out = nullptr);
    int ClearRows(int block = -1);
    CDataGridRow* GetRow(int row, int block = -1);
    int GetRowCount(int block = -1);

    int SelectRow(int row, int block = -1);
    void ClearSelected();
    SELECTED_INFO GetSelectedInfo();
    void AdjustSelectedRow();
    void Sort(int column, eSortState state);
    int CalcTextHeight(HDC dc, const char* text, RECT* rect, UINT format);

    // Whole content as XML (root "ZuvedEverov"); nonzero on success.
    int ExportXml(const char* path);
    int ImportXml(const char* path, BOOL rowsOnly);

    // Called by blocks, rows and cells.
    void ClearSortState();
    void ClearSelectState();
    void ReHost();
    void ReLayoutGrid();
    int GetColumnIndexByName(const char* name) const;
    void Enter2ColorMode();
    void Leave2ColorMode();
    int ContentWidth() const { return m_nContentWidth; }
    int SelectedBlock() const { return m_nSelBlock; }
    int SelectedRow() const { return m_nSelRow; }
    int SelectedColumn() const { return m_nSelColumn; }
    // Changes the number and nothing else: no repaint, scrolling or notice to the parent. If a row
    // is inserted above selected row 4, passing 5 keeps the same row selected.
    void MoveSelectedRow(int row) { m_nSelRow = row; }

    // Layout state, valid after a layout.
    int HeaderHeight() const { return m_nHeaderHeight; }
    int ViewWidth() const { return m_nViewWidth; }
    int ViewHeight() const { return m_nViewHeight; }
    int ContentHeight() const { return m_nContentHeight; }
    int VerticalOffset() const { return m_nVOffset; }
    int HorizontalOffset() const { return m_nHOffset; }
    BOOL VerticalBarShown() const { return m_bVBarShown; }
    BOOL HorizontalBarShown() const { return m_bHBarShown; }
    int PendingLayouts() const { return m_nPendingLayouts; }
    int LayoutPasses() const { return m_nLayoutPasses; }
    CDataGrid& MainGrid() { return m_mainGrid; }
    CReportView& View() { return m_view; }
    CMenu& CopyMenu() { return m_menu; }

    // Body events, forwarded by the view (view coordinates).
    void OnLButtonDownView(CPoint point);
    void OnRButtonDownView(CPoint point);
    void OnLButtonDbClkView(CPoint point);
    BOOL OnWheelView(short delta);
    void DrawView(HDC dc);
    void DrawBody(HDC dc);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnVScroll(UINT code, UINT position, CScrollBar* bar) override;
    void OnHScroll(UINT code, UINT position, CScrollBar* bar) override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnSetFocus(CWnd* oldWnd) override;

    void OnCopyRow();
    void OnCopyCell();
    void ReLayoutGridImp();
    void SetRecalcForEveryGrid();
    void SetRowRecalc(int block, int row);
    void CalcHeader(HDC dc);
    void InvalidateHeader();
    CSubForm* GetPointSubForm(POINT point, int& block);
    CDataGrid* GetSubGridByIndex(int block);
    CDataGridRow* GetCopyRow();
    void ClipString(const std::string& text);

private:
    void AfterBlockChange();
    void EndColumnDrag();
    // The offset is a reference so that one routine can serve both axes. With content of 900 in a
    // view of 300, 600 is the furthest offset that still fills the view.
    void ScrollTo(int& offset, int target, int content, int view);
    void SetBarInfo(CScrollBar& bar, int content, int view, int offset);

    WORD m_nId = 0;
    REPORT_GLOBALINFO m_info{};
    std::vector<GRID_COLUMN> m_columns;
    CDataGrid m_mainGrid;
    // Owning pointers are needed because CSubForm is abstract and the blocks differ in type;
    // CSubForm::Clone returns the kind of heap object this list can take over.
    std::vector<std::unique_ptr<CSubForm>> m_subForms;
    std::vector<COLORREF> m_savedColours;
    std::vector<std::pair<COLORREF, COLORREF>> m_savedColumnColours;
    int m_b2ColorMode = 0;
    int m_nHeaderHeight = 0;
    // The two bar sizes have no initial value here, so the constructor must set them before a
    // layout reads them.
    int m_nVBarWidth;
    int m_nHBarHeight;
    BOOL m_bVBarShown = FALSE;
    BOOL m_bHBarShown = FALSE;
    int m_nContentWidth = 0;
    int m_nContentHeight = 0;
    int m_nViewWidth = 0;
    int m_nViewHeight = 0;
    int m_nVOffset = 0;
    int m_nHOffset = 0;
    CReportView m_view;
    CMenu m_menu;
    CScrollBar m_vBar;
    CScrollBar m_hBar;
    int m_nHoverEdge = -1;
    int m_bDragging = 0;
    int m_nDragStartWidth = 0;
    // Windows sends WM_MOUSELEAVE once per tracking request, so the window has to remember whether
    // a request is still open.
    int m_bTrackingLeave = 0;
    int m_nHoverCaption = -1;
    // -1 marks no selection. The block's -1 is also the default block argument of the row methods,
    // so the row number is the one to test.
    int m_nSelBlock = -1;
    int m_nSelRow = -1;
    int m_nSelColumn = -1;
    int m_bScrollToSelection = 0;
    // Kept apart from the selection because a menu command arrives in OnCommand without a
    // position, so the cell to copy has to be remembered until then.
    int m_nCopyBlock = -1;
    int m_nCopyRow = -1;
    int m_nCopyColumn = -1;
    int m_nPendingLayouts = 0;
    int m_nLayoutPasses = 0;
    // Entries are keyed by width and text length and do not record the font, so heights taken with
    // another font stay until Reset.
    CTextRangeCalcer m_textHeights;
};
