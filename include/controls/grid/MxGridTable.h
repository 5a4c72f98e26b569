// The table form of the quote grid: a right click on the header row offers a column filter
// (up to two conditions, wildcards ? and *), a total row is kept at the bottom edge, rows and
// columns are reordered by dragging their headers, rows are marked with small icons in the
// columns headed "标记", and columns and rows can be hidden and shown again.
#pragma once

#include "controls/grid/MxGridCtrl.h"

#include <memory>
#include <string>
#include <vector>

// Commands of the table's menus.
inline constexpr UINT ID_GRID_COL_FILTER = 4804;
inline constexpr UINT ID_GRID_CANCEL_FILTER = 4805;
inline constexpr UINT ID_GRID_MARK_BY_STRING = 4806;
inline constexpr UINT ID_GRID_CANCEL_MARK = 4807;
inline constexpr UINT ID_GRID_MARK_ICON_FIRST = 4808;
inline constexpr UINT ID_GRID_MARK_ICON_LAST = 4818;

class CMxGridTable : public CMxGridCtrl {
    DECLARE_DYNAMIC(CMxGridTable)
public:
    // Mouse modes of a header drag.
    enum { MOUSE_DRAGGING_ROW = 13, MOUSE_DRAGGING_COL = 14 };

    CMxGridTable(int rows = 0, int cols = 0, int fixedRows = 0, int fixedCols = 0);
    ~CMxGridTable() override;

    virtual int HideRow(int row, int redraw);
    virtual int ShowRow(int row, int redraw);
    virtual int HideCol(int column, int redraw);
    virtual int ShowCol(int column, int redraw);
    // Moves a row before another (-1: after the last); the row lands one above a target below it.
    virtual int MoveRowTo(int row, int beforeRow);
    // Moves a column before another (-1: to the end); 0 when it would not move.
    virtual int MoveColTo(int column, int beforeColumn);
    // The cells' area: the client rectangle less the total row while it is kept.
    void GetClientRect(LPRECT rect) const override;
    // A total cell's text; owners override it with real totals.
    virtual std::string CalcTotalData(int column);
    // Sets the total cell's text from CalcTotalData; -1 every column.
    virtual void ResetTotalData(int column);
    virtual void SetCellCheckBox(int row, int column);
    virtual void SetColCheckBox(int column);
    virtual void OnColFilter();
    virtual void OnCancelColFilter();
    virtual void OnMarkCodeByString();
    virtual void OnMarkCodeByIcon(UINT command);
    virtual void OnCancelMarkCode();

    std::string GetMenuName(int row, int col) override;
    int InsertColumn(const char* heading, UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                     int column = -1) override;
    int InsertColumn(unsigned sourceColumn, int position, int redraw) override;
    BOOL DeleteColumn(int column) override;
    BOOL SetRowCount(int rows) override;
    BOOL SetColumnCount(int cols) override;
    void OnDraw(CDC& dc) override;

    int GetFilterMode() const { return m_filterMode; }
    void SetFilterMode(int mode) { m_filterMode = mode; }
    int GetLineDragMode() const { return m_lineDragMode; }
    void SetLineDragMode(int mode) { m_lineDragMode = mode; }
    int GetTotalMode() const { return m_totalMode; }
    void SetTotalMode(int mode);
    int GetTotalRowHeight() const { return m_totalHeight; }
    const CGridCellBase* GetTotalCell(int column) const;
    // Hides the rows whose text in the column fails the conditions (operator 0 less, 1 match,
    // 2 greater; a negative second operator: one condition); the number of rows hidden, -1
    // for a column outside the grid. A negative first operator only shows the rows again.
    int FilterCol(int column, int op1, const std::string& text1, int op2, const std::string& text2,
                  int either);
    int GetFilteredColumn() const { return m_filteredColumn; }
    const std::vector<int>& GetHiddenRows() const { return m_hiddenRows; }
    // A pattern without wildcards equals the text ignoring case; with ? and * it matches
    // case-sensitively anywhere inside the text.
    static int IsStringMatch(const std::string& text, const std::string& pattern);
    int AddColumnState(int column, unsigned bits);
    int DelColumnState(int column, unsigned bits);
    int SetColumnBKColor(int column, COLORREF colour);
    int SetColumnFgColor(int column, COLORREF colour);
    // Moves the drop marker of a header drag (pass -1 first, 0 a move, 1 the last: erase
    // only); the target line, -1 past the last.
    int CalcDraggingPoint(int previousTarget, CPoint point, int pass);
    int GetMarkRow() const { return m_markRow; }

protected:
    void OnFixedRowClick(CCellID cell) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Shows the header menu (filter and cancel) at the client point.
    virtual void TrackFilterMenu(CPoint point);

private:
    std::unique_ptr<CGridCellBase> MakeTotalCell(int column, UINT extraFormat);
    void MarkRow(int image);
    void EndDrag(CPoint point, bool drop);

    std::vector<int> m_hiddenRows;
    std::vector<std::unique_ptr<CGridCellBase>> m_totalCells;
    int m_filterMode = 1;
    int m_totalMode = 0;
    int m_lineDragMode = 1;
    int m_filterCandidate = -1;
    int m_filteredColumn = -1;
    int m_totalHeight = 0;
    int m_markRow = -1;
    // The header drag under way.
    CCellID m_dragCell{-1, -1};
    int m_dragTarget = -1;
    bool m_dragMoved = false;
    std::unique_ptr<class CGridDragWnd> m_dragWindow;
};

// The small top-most window that follows the mouse while a header is dragged, showing the
// dragged header cell; the cursor stays inside the grid meanwhile.
class CGridDragWnd : public CWnd {
public:
    CGridDragWnd() = default;
    ~CGridDragWnd() override;
    BOOL Create(const CRect& screenRect, CMxGridCtrl* grid, int row, int col, bool rowDrag);
    // Centres the window on the screen point.
    void Follow(CPoint screenPoint);

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

private:
    CMxGridCtrl* m_grid = nullptr;
    int m_row = -1;
    int m_col = -1;
    bool m_rowDrag = false;
};
