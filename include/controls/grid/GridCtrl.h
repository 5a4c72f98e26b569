// Our grid window: rows of cell objects with fixed header rows and columns, four default cells
// (non-fixed, fixed row, fixed column, fixed corner) holding each region's font and colours,
// row heights (0 hides a row), grid lines, an image list with a second image per cell, a
// virtual mode, auto-size styles, sorting by a column with a compare function (a header click
// sorts), cell, row and column selection by the mouse, in-place editing and direct repaint of
// one cell. The owner hears of clicks, selection and edits through WM_NOTIFY (NM_GRIDVIEW).
#pragma once

#include "controls/grid/GridCell.h"

#include <functional>
#include <memory>
#include <vector>

// Notifications (NM_GRIDVIEW with the cell).
inline constexpr UINT GVN_BEGINLABELEDIT = 0xFFFFFF9C; // LVN_FIRST - 100
inline constexpr UINT GVN_ENDLABELEDIT = 0xFFFFFF9A;
inline constexpr UINT GVN_SELCHANGED = 0xFFFFFF9E;
inline constexpr UINT GVN_COLUMNCLICK = 0xFFFFFF94;

struct NM_GRIDVIEW {
    NMHDR hdr;
    int iRow;
    int iColumn;
};

// Grid-line modes.
inline constexpr int GVL_NONE = 0;
inline constexpr int GVL_HORZ = 1;
inline constexpr int GVL_VERT = 2;
inline constexpr int GVL_BOTH = 3;

// Auto-size style bits: widen a column to a text set in a fixed or non-fixed row.
inline constexpr int GVS_HEADER = 1;
inline constexpr int GVS_DATA = 2;
inline constexpr int GVS_BOTH = 3;

class CGridCtrl : public CWnd {
    DECLARE_DYNAMIC(CGridCtrl)
public:
    // What the mouse is doing.
    enum MouseMode {
        MOUSE_NOTHING = 0,
        MOUSE_SELECT_ALL = 1,
        MOUSE_SELECT_COL = 2,
        MOUSE_SELECT_ROW = 3,
        MOUSE_SELECT_CELLS = 4,
        MOUSE_SCROLLING_CELLS = 5,
        MOUSE_OVER_ROW_DIVIDE = 6,
        MOUSE_SIZING_ROW = 7,
        MOUSE_OVER_COL_DIVIDE = 8,
        MOUSE_SIZING_COL = 9,
        MOUSE_PREPARE_EDIT = 10,
        MOUSE_PREPARE_DRAG = 11,
        MOUSE_DRAGGING = 12,
    };
    using CellFactory = std::unique_ptr<CGridCellBase> (*)();
    // Negative, zero or positive like strcmp; the grid's sort uses it on the column's cells.
    using CompareFunction = int (*)(const CGridCellBase* a, const CGridCellBase* b);
    static int pfnCellTextCompare(const CGridCellBase* a, const CGridCellBase* b);
    static int pfnCellNumericCompare(const CGridCellBase* a, const CGridCellBase* b);

    CGridCtrl(int rows = 0, int cols = 0, int fixedRows = 0, int fixedCols = 0);
    ~CGridCtrl() override;
    virtual BOOL Create(const RECT& rect, CWnd* parent, UINT id,
                        DWORD style = WS_CHILD | WS_BORDER | WS_TABSTOP | WS_VISIBLE);

    // Counts and sizes.
    virtual BOOL SetRowCount(int rows);
    virtual BOOL SetColumnCount(int cols);
    virtual BOOL SetFixedRowCount(int rows);
    virtual BOOL SetFixedColumnCount(int cols);
    int GetRowCount() const { return int(m_rowHeights.size()); }
    int GetColumnCount() const { return int(m_colWidths.size()); }
    int GetFixedRowCount() const { return m_fixedRows; }
    int GetFixedColumnCount() const { return m_fixedCols; }
    BOOL SetRowHeight(int row, int height);
    int GetRowHeight(int row) const;
    BOOL SetColumnWidth(int col, int width);
    int GetColumnWidth(int col) const;
    void SetDefCellHeight(int height) { m_defaultHeight = height; }
    void SetDefCellWidth(int width) { m_defaultWidth = width; }

    // Cells.
    CGridCellBase* GetCell(int row, int col) const;
    virtual BOOL SetItemText(int row, int col, const char* text);
    std::string GetItemText(int row, int col) const;
    BOOL SetItemState(int row, int col, unsigned long state);
    unsigned long GetItemState(int row, int col) const;
    BOOL SetItemFormat(int row, int col, UINT format);
    BOOL SetItemImage(int row, int col, int image);
    BOOL SetItemExtraImage(int row, int col, int image);
    BOOL SetItemBkColour(int row, int col, COLORREF colour);
    BOOL SetItemFgColour(int row, int col, COLORREF colour);
    BOOL SetItemFont(int row, int col, const LOGFONT* font);
    BOOL SetItemData(int row, int col, LPARAM data);
    LPARAM GetItemData(int row, int col) const;
    // Replaces the cell by a new one of the factory's class, keeping its attributes.
    BOOL SetCellType(int row, int col, CellFactory factory);
    void SetDefaultCellType(CellFactory factory) { m_defaultFactory = factory; }
    virtual CGridCellBase* CreateCell(int row, int col, unsigned flags);

    // Default cells and colours.
    CGridCellBase* GetDefaultCell(bool fixedRow, bool fixedCol);
    const CGridCellBase* GetDefaultCell(bool fixedRow, bool fixedCol) const;
    void SetTextColor(COLORREF colour) { m_defaults[0]->SetTextClr(colour); }
    void SetTextBkColor(COLORREF colour) { m_defaults[0]->SetBackClr(colour); }
    void SetFixedTextColor(COLORREF colour);
    void SetFixedBkColor(COLORREF colour);
    void SetBkColor(COLORREF colour) { m_background = colour; }
    COLORREF GetBkColor() const { return m_background; }
    // The colour a cell is painted with: its own, else its default cell's.
    COLORREF CellBackColour(int row, int col) const;
    COLORREF CellTextColour(int row, int col) const;
    // The font a cell is painted with; kept by the grid (one per distinct font description),
    // never deleted by the caller.
    HFONT GetCellFont(int row, int col) const;
    HFONT FontFor(const LOGFONT& font) const;

    void SetGridLines(int mode) { m_gridLines = mode; }
    int GetGridLines() const { return m_gridLines; }
    void SetGridLineColor(COLORREF colour) { m_gridLineColour = colour; }
    COLORREF GetGridLineColor() const { return m_gridLineColour; }
    void SetImageList(CImageList* images) { m_images = images; }
    CImageList* GetImageList() const { return m_images; }
    void SetVirtualMode(bool virtualMode) { m_virtualMode = virtualMode; }
    bool GetVirtualMode() const { return m_virtualMode; }
    void SetAutoSizeStyle(int style) { m_autoSizeStyle = style; }
    int GetAutoSizeStyle() const { return m_autoSizeStyle; }

    // Sorting.
    void SetHeaderSort(bool sort) { m_headerSort = sort; }
    bool GetHeaderSort() const { return m_headerSort; }
    void SetSortColumn(int col) { m_sortColumn = col; }
    int GetSortColumn() const { return m_sortColumn; }
    void SetSortAscending(bool ascending) { m_sortAscending = ascending; }
    bool GetSortAscending() const { return m_sortAscending; }
    void SetCompareFunction(CompareFunction compare) { m_compare = compare; }
    // The compare function a column sorts with (the grid's unless a derived grid decides).
    virtual CompareFunction CompareFor(int col) const;
    // Sorts the non-fixed rows by the column (stable), remembering the column.
    virtual BOOL SortItems(int col, bool ascending);

    // Selection and focus.
    void SetListMode(bool list) { m_listMode = list; }
    bool GetListMode() const { return m_listMode; }
    void SetSingleRowSelection(bool single) { m_singleRow = single; }
    void SetFixedRowSelection(bool select) { m_fixedRowSelection = select; }
    void SetFixedColumnSelection(bool select) { m_fixedColSelection = select; }
    CCellID GetFocusCell() const { return m_focus; }
    void SetFocusCell(int row, int col);
    void SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, bool redraw = true);
    void ClearSelection();
    bool IsCellSelected(int row, int col) const;
    int GetMouseMode() const { return m_mouseMode; }

    // Switches.
    void EnableTitleTips(bool enable) { m_titleTips = enable; }
    bool GetTitleTips() const { return m_titleTips; }
    void SetTrackFocusCell(bool track) { m_trackFocus = track; }
    bool GetTrackFocusCell() const { return m_trackFocus; }
    void EnableDragAndDrop(bool enable) { m_dragAndDrop = enable; }
    bool GetDragAndDrop() const { return m_dragAndDrop; }
    void SetEditable(bool editable) { m_editable = editable; }
    bool IsEditable() const { return m_editable; }
    void SetColumnResize(bool resize) { m_columnResize = resize; }
    void SetRowResize(bool resize) { m_rowResize = resize; }

    // Drawing.
    void SetRedraw(bool allow, bool resetScrollBars = false);
    bool IsDrawAllowed() const { return m_allowDraw; }
    virtual BOOL RedrawCell(int row, int col, CDC* dc = nullptr);
    void Refresh();
    void ResetScrollBars();
    // Paints the whole grid into the DC over the client rectangle.
    void DrawGrid(CDC& dc);
    // What a paint draws: the grid (a derived grid adds bands of its own).
    virtual void OnDraw(CDC& dc) { DrawGrid(dc); }
    // The area the cells take: the client rectangle, less what a derived grid keeps for itself.
    virtual void GetClientRect(LPRECT rect) const { CWnd::GetClientRect(rect); }
    // The cell's rectangle in client coordinates without its grid-line pixel; false when the
    // cell is scrolled out of view or hidden.
    BOOL GetCellRect(int row, int col, CRect& rect) const;
    bool IsCellVisible(int row, int col) const;
    CCellID GetCellFromPt(CPoint point) const;
    // Draws grid lines below and right of a cell rectangle in the grid-line mode.
    void DrawGridLines(CDC& dc, const CRect& rect) const;
    // The top-left scrollable cell in view; -1 marks it for recalculation.
    CCellID GetTopleftNonFixedCell() const;

    // Inserting and deleting.
    virtual int InsertColumn(const char* heading, UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                             int column = -1);
    virtual int InsertRow(const char* heading, int row = -1);
    virtual BOOL DeleteColumn(int column);
    virtual BOOL DeleteRow(int row);
    BOOL DeleteNonFixedRows();
    BOOL DeleteAllItems();
    // Moves a row (with its height) to a new place; false when either index is outside.
    BOOL MoveRowTo(int from, int to);

    // In-place editing.
    BOOL EditCell(int row, int col, UINT firstChar = 0);
    void EndEditing();
    bool IsEditing() const { return m_editor != nullptr; }
    CWnd* Editor() const { return m_editor.get(); }
    // Called by an in-place editor when it ends: stores the text (or the option) and notifies.
    void OnEditEnded(int row, int col, const std::string& text, bool keep);
    // Called by cells that open an editor of their own.
    void AdoptEditor(std::unique_ptr<CWnd> editor, int row, int col);

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnSize(UINT type, int cx, int cy) override;
    void OnVScroll(UINT code, UINT position, CScrollBar* bar) override;
    void OnHScroll(UINT code, UINT position, CScrollBar* bar) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnDestroy() override;
    UINT OnGetDlgCode() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // A header click on a column: sorts it when header sorting is on.
    virtual void OnFixedRowClick(CCellID cell);
    virtual void OnFixedColumnClick(CCellID cell);
    LRESULT SendNotify(UINT code, int row, int col);
    int FixedRowsHeight() const;
    int FixedColumnsWidth() const;
    int TotalHeight() const;
    int TotalWidth() const;
    // The column whose right divider lies under x (fixed row area), or -1.
    int ColumnDividerAt(int x) const;

    std::vector<std::vector<std::unique_ptr<CGridCellBase>>> m_cells; // per row
    std::vector<int> m_rowHeights;
    std::vector<int> m_colWidths;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    std::unique_ptr<CGridCellBase> m_defaults[4]; // non-fixed, fixed row, fixed column, corner
    CellFactory m_defaultFactory;
    int m_defaultHeight = 20;
    int m_defaultWidth = 60;
    COLORREF m_background = RGB(255, 255, 255);
    int m_gridLines = GVL_BOTH;
    COLORREF m_gridLineColour = RGB(192, 192, 192);
    CImageList* m_images = nullptr;
    bool m_virtualMode = false;
    int m_autoSizeStyle = 0;
    bool m_headerSort = true;
    int m_sortColumn = -1;
    bool m_sortAscending = true;
    CompareFunction m_compare = nullptr;
    bool m_listMode = false;
    bool m_singleRow = false;
    bool m_fixedRowSelection = true;
    bool m_fixedColSelection = true;
    CCellID m_focus;
    CCellID m_selectionStart;
    CCellID m_selectionEnd;
    CCellID m_idTopLeft{-1, -1};
    bool m_titleTips = true;
    bool m_trackFocus = true;
    bool m_dragAndDrop = false;
    bool m_editable = true;
    bool m_columnResize = true;
    bool m_rowResize = true;
    bool m_allowDraw = true;
    int m_mouseMode = MOUSE_NOTHING;
    bool m_leftButtonDown = false;
    bool m_rightButtonDown = false;
    CPoint m_leftClickDown;
    int m_sizingColumn = -1;
    int m_scrollX = 0;
    int m_scrollY = 0;
    std::unique_ptr<CWnd> m_editor;
    CCellID m_editing;
    std::vector<std::unique_ptr<CWnd>> m_retired;
    mutable std::vector<std::pair<LOGFONT, HFONT>> m_fonts; // made fonts, freed with the grid // ended editors, destroyed once unwound
};
