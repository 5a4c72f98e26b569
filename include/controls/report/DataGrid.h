// The report's table block: rows of cells under the report's columns, with alternating row
// colours, grid lines, a selected row and cell, multi-line cells and sorting by a column.
#pragma once

#include "controls/report/ReportTypes.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Stores and lays out a table on three levels: the grid owns its rows through unique_ptr, a row
// keeps its cells by value in a map keyed by column number, and rows and cells point back up to
// their holder. Sizing goes through CalcFormSize, CalcRowSize and CalcCellSize, and the Draw
// methods take the same report settings and columns, so the rectangles have to be worked out
// before painting. Selection, sort state and the colours set aside for two-colour mode live in
// these objects, not in the window.
class CDataGrid;

class CDataGridCell {
public:
    CDataGridCell() = default;
    // A memberwise copy would also take m_pOwnerRow, the link to the row that holds the source, so
    // the copy pair is written out instead of defaulted.
    CDataGridCell(const CDataGridCell& other);
    CDataGridCell& operator=(const CDataGridCell& other);
    virtual ~CDataGridCell() = default;

    void SetText(const char* text);
    std::string GetText() const { return m_strText; }
    void SetAlign(eAlignStyle align);
    eAlignStyle GetAlign() const { return m_nAlign; }
    void SetFontColor(COLORREF colour);
    void ClearFontColor();
    void SetBgColor(COLORREF colour);
    void ClearBgColor();
    void* GetData() const { return m_pData; }
    // The pointer is stored as given and the cell's defaulted destructor does not free it; its
    // target stays the caller's to manage.
    void SetData(void* data) { m_pData = data; }
    CZuvedEverov* GetHostReport() const;

    void CalcCellSize(HDC dc, const REPORT_GLOBALINFO& info, const std::vector<GRID_COLUMN>& columns, SIZE view,
                      POINT origin, int column, int rowSelected, int cellSelected);
    void Draw(HDC dc, const REPORT_GLOBALINFO& info, const std::vector<GRID_COLUMN>& columns, int column,
              int rowSelected);
    void Enter2ColorMode(DWORD front, DWORD back);
    void Leave2ColorMode();

    std::string m_strText;
    eAlignStyle m_nAlign = AlignInherit;
    // A separate flag is needed because 0 is black in a COLORREF, a usable colour, so the colour
    // value alone cannot say "not set".
    int m_bEnableFontColor = 0;
    COLORREF m_clrFont = 0;
    int m_bEnableBgColor = 0;
    COLORREF m_clrBg = 0;
    void* m_pData = nullptr;
    CDataGridRow* m_pOwnerRow = nullptr;
    RECT m_rcCell{0, 0, 0, 0};
    int m_bSelected = 0;

private:
    void RowLayout();
    // There is one slot per colour, so a single level of saved state can be held between entering
    // and leaving two-colour mode.
    COLORREF m_clrSavedFont = 0;
    COLORREF m_clrSavedBg = 0;
};

class CDataGridRow : public CRecalculatable {
public:
    CDataGridRow() = default;
    CDataGridRow(const CDataGridRow& other);
    CDataGridRow& operator=(const CDataGridRow& other);
    ~CDataGridRow() override = default;

    CDataGridCell* GetCell(int column);
    const CDataGridCell* GetCell(int column) const;
    CDataGridCell* GetCell(const char* caption);
    void InsertCell(int column, const CDataGridCell& cell);
    void InsertCell(int column, const char* text);
    int RemoveCell(int column);
    int ClearCells();
    void* GetData() const { return m_pData; }
    void SetData(void* data) { m_pData = data; }
    CDataGrid* GetDataGrid() const { return m_pOwnerGrid; }
    CZuvedEverov* GetHostReport() const;
    const std::map<int, CDataGridCell>& Cells() const { return m_cells; }
    const RECT& Rect() const { return m_rcRow; }

    void OffsetObject(int dy) override;
    void CalcRowSize(HDC dc, const REPORT_GLOBALINFO& info, const std::vector<GRID_COLUMN>& columns, SIZE view,
                     POINT origin, int selected, int selectedColumn);
    void Draw(HDC dc, const REPORT_GLOBALINFO& info, const std::vector<GRID_COLUMN>& columns);
    void ReHostImpl(CDataGrid* grid);
    void ReLayout();
    void ClearSortState();
    void Enter2ColorMode(DWORD front, DWORD back);
    void Leave2ColorMode();
    int IsSelected() const { return m_bSelected; }

private:
    // Lets the grid set the row's owner link, rectangle and selected flag directly; there are no
    // public setters for them.
    friend class CDataGrid;
    void RowChain();
    // The map is sparse and ordered by column: a row with cells 0 and 3 has size 2, not 4. Adding
    // or erasing other columns does not move a cell, so its address holds until the cell itself is
    // erased.
    std::map<int, CDataGridCell> m_cells;
    void* m_pData = nullptr;
    CDataGrid* m_pOwnerGrid = nullptr;
    RECT m_rcRow{0, 0, 0, 0};
    int m_bSelected = 0;
};

class CDataGrid : public CSubForm {
public:
    CDataGrid() = default;
    // Clone needs a working copy constructor, and the generated one would be deleted because
    // m_rows holds unique_ptr.
    CDataGrid(const CDataGrid& other);
    CDataGrid& operator=(const CDataGrid& other);
    ~CDataGrid() override = default;

    void SetAllRecalc(int recalc) override;
    void OffsetObject(int dy) override;
    int GetSubType() const override { return 0; }
    // A class derived from CDataGrid has to override this again, otherwise its clone would be a
    // plain CDataGrid without the derived part.
    CSubForm* Clone() const override { return new CDataGrid(*this); }
    void CalcFormSize(HDC dc, const REPORT_GLOBALINFO& info, const std::vector<GRID_COLUMN>& columns, SIZE view,
                      POINT origin, int index, CZuvedEverov* host) override;
    int Draw(HDC dc, const REPORT_GLOBALINFO& info, const std::vector<GRID_COLUMN>& columns, RECT* clip,
             int index) override;
    void ReHost() override;
    void Enter2ColorModeImp(DWORD front, DWORD back) override;
    void Leave2ColorModeImp() override;

    int GetRowCount() const { return int(m_rows.size()); }
    CDataGridRow* GetRow(int i);
    void PushRow(const CDataGridRow& row);
    void PushRows(const char** texts, int rows, int cols);
    void InsertRow(int i, const CDataGridRow& row);
    int PopRow(CDataGridRow* out);
    int RemoveRow(int i, CDataGridRow* out);
    int ClearRows();
    void SetBgColor(COLORREF even, COLORREF odd);
    void ClearBgColor();
    CZuvedEverov* GetHostReport() const { return m_pHostReport; }
    int __GetSortColumn() const { return m_nSortColumn; }
    eSortState __GetSortState() const { return m_eSortState; }

    // The comparison receives two rows and no column number, and as a plain function pointer it
    // cannot carry captured state.
    void Sort(int column, eSortState state, ReportRowLess less);
    void CheckSelect(POINT point, int& row, int& column) const;
    void AdjustRows();
    void ReHostImpl();
    void ClearSortState();
    void ClearSelectState();

    int m_bEnableBgColor = 0;
    COLORREF m_clrBg = RGB(255, 255, 255);
    COLORREF m_clrBgEx = RGB(255, 255, 255);

private:
    void ChangeChain();
    void CopyRowsFrom(const CDataGrid& other);
    // Rows held one per allocation, so row and cell addresses stay put while rows move.
    std::vector<std::unique_ptr<CDataGridRow>> m_rows;
    COLORREF m_clrSavedBg = 0;
    COLORREF m_clrSavedBgEx = 0;
    int m_bReHost = 1;
    // -1 stands for no column, since 0 is the first one; it goes together with SortNone.
    int m_nSortColumn = -1;
    eSortState m_eSortState = SortNone;
};
