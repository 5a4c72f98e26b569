// The drawn table of the diagram plug-ins: a drawable element that paints a grid of cells into
// its host's device context. A table holds rows x columns of cells; each cell holds drawn items
// laid side by side by fixed shares of the cell width; leading rows and columns can be fixed.
// Cells and items come from two process-wide pools shared by every table. A 16-bit style word
// chooses the cell order, the layout rules and the selection rules. The table owns optional
// scroll bars, an arrow scroller and a title, and receives their callbacks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chartbase/DrawArrowScroll.h"
#include "chartbase/DrawBase.h"
#include "chartbase/DrawScrollBar.h"
#include "chartbase/MxTitle.h"
#include "chartbase/PointChangeBehavior.h"

// One drawn item of a cell (a plain record in a pool block).
struct CDrawItem {
    char m_szText[256] = {}; // at most 255 characters
    WORD m_wColorID = 0;
    WORD m_wFontID = 0;
    DWORD m_dwType = 0;
    RECT m_rcItem;
    double m_dRatio = 0;    // share of the cell width; the shares of a cell add up to 1
    int64_t m_llExtent = 0; // the caller's value
};

// One cell: its items from left to right and the cell's own state.
class CDrawItemArray : public std::vector<CDrawItem*> {
public:
    uint16_t m_nHitPart = 1; // 1 plain, 2 item edge, 4 draggable item, 16 tip item
    int m_nActiveItem = -1;
    DWORD m_dwType = 0;
    int m_nHorLineStyle = 0; // pen style of the top and bottom lines
    int m_nVerLineStyle = 0; // pen style of the left and right lines
    POINT m_ptPenWidth{1, 1};
    COLORREF m_clrHorLine = 0;
    COLORREF m_clrVerLine = 0;
};
typedef CDrawItemArray CDrawCell;

// How to build one item.
struct ItemConstructionStruct {
    char szText[256] = {};
    WORD wColorID = 0;
    WORD wFontID = 0;
    DWORD dwType = 0;
    double dRatio = 0;
    int64_t llExtent = 0;
};

struct ColInfoStruct {
    int nWidth = 0;
    int nID = -1;
};

class CDrawTableBase;
// One row under sort.
struct SortUnitStruct {
    CDrawTableBase* pTable = nullptr;
    CDrawCell* pCell = nullptr;
    int nIndex = 0;
    unsigned int uParam = 0;
    long lParam = 0;
};

class CDrawTableBase : public CDrawBase,
                       public IScrollNotify,
                       public IArrowScrollNotify,
                       public ITitleNotify {
public:
    // Style word bits.
    enum TableStyle : WORD {
        TS_SCREEN = 0x1,
        TS_SNAKE = 0x2,
        TS_SNAKE_TWO = 0x4,
        TS_DOUBLE_FIRST_ROW = 0x8,
        TS_STRETCH = 0x10,
        TS_FIT_ROWS = 0x20,
        TS_HORIZONTAL_RANGE_BY_FIXED = 0x40,
        TS_SINGLE_SELECT = 0x100,
        TS_MULTI_SELECT = 0x200,
        TS_BORDER_LEFT = 0x1000,
        TS_BORDER_TOP = 0x2000,
        TS_BORDER_RIGHT = 0x4000,
        TS_BORDER_BOTTOM = 0x8000,
    };
    // Draw-operation bits.
    enum DrawOper : DWORD {
        OPER_IDLE = 0x01,
        OPER_RESIZE = 0x02,
        OPER_DRAG_COLUMN = 0x04,
        OPER_DRAG_ROW = 0x08,
        OPER_ON_TIP = 0x10,
        OPER_TIP_SHOWN = 0x20,
    };
    // Timer ids: the table's identity plus these offsets.
    static constexpr UINT_PTR kTipTimer = 4096;
    static constexpr UINT_PTR kInvalidateTimer = 8192;

    CDrawTableBase();
    ~CDrawTableBase() override;
    CDrawTableBase(const CDrawTableBase&) = delete;
    CDrawTableBase& operator=(const CDrawTableBase&) = delete;

    // IDrawBase operations the table overrides.
    BOOL SetRect(RECT rect) override;
    BOOL MouseDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL MouseDBDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL MouseUp(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL MouseMove(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL RButtonDown(UINT flags, POINT point, HWND host, mxRefMouseMsg* message) override;
    BOOL OnKey(UINT key, UINT repeatCount, UINT flags) override;
    BOOL OnMouseWheel(UINT flags, short delta, POINT point) override;
    BOOL Draw(HDC dc) override;
    BOOL DrawPrint(HDC dc) override;

    // The table's own virtual operations, in slot order.
    virtual int Scroll(int delta, int vertical, int redraw);
    virtual int SetActiveRow(int row);
    virtual int RemoveActiveRow(int row);
    virtual int RemoveAllActiveRow();
    virtual int GetBeginActiveRow();
    virtual int GetLastActiveRow();
    virtual int GetActiveRows(std::vector<UINT>& rows);
    virtual int GetActiveRowsCount();
    virtual int SetActiveCol(int col);
    virtual int RemoveActiveCol(int col);
    virtual int GetActiveCol();
    virtual void DrawTableBK(HDC dc);
    virtual void DrawTableBoard(HDC dc);
    virtual int DrawSelf(HDC dc, POINT screen, int item, RECT& itemRect);
    virtual void ReSize(int screenColumn, int delta);
    virtual int MoveCol(int from, int to);
    virtual int MoveRow(int from, int to);
    virtual int RowEnsureVisible(int row);
    virtual int ColEnsureVisible(int col);
    virtual int SortOfCol(int col, int firstRow, int count, int ascending, int keepActive);
    virtual void GetSortParam(int row, unsigned int& uParam, long& lParam);
    virtual void SetSortParam(int row, unsigned int uParam, long lParam);
    virtual bool CompareRowValueLess(CDrawCell* first, CDrawCell* second);
    virtual bool CompareRowValueGreat(CDrawCell* first, CDrawCell* second);
    virtual void OnFixedColumnClick();
    virtual void OnFixedRowClick();
    virtual void SetDrawOper(DWORD oper);
    virtual void DelDrawOper(DWORD oper);
    virtual WORD GetSignal();
    virtual std::string GetTipText(int index, int item);

    // IScrollNotify
    int IScrollNotify_SetPosition(int position, int vertical, int redraw) override;
    void IScrollNotify_ScrollInvalidate(RECT* rect, int erase) override;
    HWND IScrollNotify_GetHandle() override;
    void SetWindowCapture(ICaptureSink* sink) override;
    void ReleaseWindowCapture() override;
    // IArrowScrollNotify
    int IArrowScrollNotify_SetPosition(int position, int vertical, int redraw) override;
    int IArrowScrollNotify_ReCalcSize(int leftHidden, int rightHidden) override;
    void IArrowScrollNotify_Invalidate(RECT* rect, int erase) override;
    HWND IArrowScrollNotify_GetHandle() override;
    // ITitleNotify
    void TitleInvalidate(RECT* rect, int erase) override;
    void OnTitleBtnClick(int index) override;
    HWND GetHWnd() override;

    // Construction and style. The table style comes first, so that the cell-order object
    // exists before any conversion; it is made once.
    void SetStyle(WORD style);
    WORD GetTableStyle() const { return m_wStyle; }
    void ModifyStyle(WORD remove, WORD add);
    void CreateVerScroll(DWORD style);
    void CreateHorScroll(DWORD style);
    void CreateHorArrowScroll(DWORD style);
    void CreateTitle(DWORD style);
    CDrawScrollBar* GetVerScroll() const { return m_pVerScroll; }
    CDrawScrollBar* GetHorScroll() const { return m_pHorScroll; }
    CDrawArrowScroll* GetHorArrowScroll() const { return m_pHorArrowScroll; }
    CMxTitle* GetTitle() const { return m_pTitle; }
    int GetVerScrollVisible();
    void SetVerScrollVisible(int visible);
    int GetHorScrollVisible();
    void SetHorScrollVisible(int visible);
    void SetDrawBody(int drawBody) { m_bDrawBody = drawBody; }
    void SetEnableFontScale(bool enable) { m_bEnableFontScale = enable; }
    bool IsEnableFontScale() const { return m_bEnableFontScale; }
    void SetRedrawTimes(int times);
    int GetRedrawTimes() const { return m_nRedrawTimes; }
    void SetChangeRow(int step) { m_nChangeRow = step < 1 ? 1 : step; }
    int GetChangeRow() const { return m_nChangeRow; }
    DWORD GetDrawOper() const { return m_dwDrawOper; }
    int GetNowCellID() const { return m_nNowCellID; }
    int GetActiveCellID() const { return m_nNowCellID; }
    void SetSnakeColWidth(int width) { m_nSnakeColWidth = width; }
    // Snaking order: the vertical range ends with the last column as the first of a page, so
    // a cell added at the end fills that column's free rows instead of moving every cell.
    void SetSnakeWholeColumns(bool whole) { m_bSnakeWholeColumns = whole; }
    int GetSnakeColWidth() const { return m_nSnakeColWidth; }

    // Rows and columns.
    void SetRowCount(int rows);
    void SetFixRowCount(int rows);
    void SetFixColCount(int cols) { m_nFixColCount = cols; }
    void SetColCount(int cols);
    void SetCellCount(int count, int free);
    void SetRowHeight(int height) { m_nRowHeight = height; }
    void SetRowMinHeight(int height) { m_nRowMinHeight = height; }
    void SetTableMargin(const RECT& margin) { m_rcMargin = margin; }
    // False for a column outside the records.
    bool SetColInfo(int col, const ColInfoStruct* info);
    int GetRowCount() const { return m_nRowCount; }
    int GetColCount() const { return m_nColCount; }
    int GetFixRowCount() const { return m_nFixRowCount; }
    int GetFixColCount() const { return m_nFixColCount; }
    int GetShowRowCount() const { return m_nShowRowCount; }
    int GetShowColCount() const { return m_nShowColCount; }
    int GetCellCount() const { return int(m_arCell.size()); }
    int GetRowHeight() const { return m_nRowHeight; }
    int GetRowMinHeight() const { return m_nRowMinHeight; }
    RECT GetTableMargin() const { return m_rcMargin; }
    RECT GetTableRect() const { return m_rcTable; }
    POINT GetMove() const { return m_ptMove; }
    void SetMove(POINT move) { m_ptMove = move; }
    ColInfoStruct* GetColInfo(int col);
    int InsertRow(int pos, int count, int fixedOnly, std::vector<ItemConstructionStruct>* items,
                  DWORD cellType);
    int InsertRow(int pos, int count, int fixedOnly, const std::string& text, WORD colorID,
                  WORD fontID, DWORD itemType, DWORD cellType);
    int InsertCol(int pos, int count, int fixedOnly, std::vector<ItemConstructionStruct>* items,
                  DWORD cellType);
    int InsertCol(int pos, int count, int fixedOnly, const std::string& text, WORD colorID,
                  WORD fontID, DWORD itemType, DWORD cellType);
    int RemoveRow(int pos, int count);
    int RemoveCol(int pos, int count);
    int CreateRowCell(int rows);
    void RemoveAllCell();
    void ReStoreTable();

    // Cells and items: an index is a position in the cell array; a point a screen column and
    // row converted by the cell order.
    CDrawCell* CreateCell(std::vector<ItemConstructionStruct>* items, DWORD cellType, int index);
    CDrawCell* CreateCell(const std::string& text, WORD colorID, WORD fontID, DWORD itemType,
                          DWORD cellType, DWORD data, int index);
    CDrawCell* SetCellText(int index, int item, const char* text, WORD colorID, WORD fontID,
                           DWORD addType, DWORD removeType, int redraw);
    CDrawCell* SetCellText(POINT point, int item, const char* text, WORD colorID, WORD fontID,
                           DWORD addType, DWORD removeType, int redraw);
    void SetCellType(int index, DWORD add, DWORD remove);
    void SetCellType(POINT point, DWORD add, DWORD remove);
    DWORD GetCellType(int index);
    DWORD GetCellType(POINT point);
    void SetItemType(int index, int item, DWORD add, DWORD remove);
    void SetItemType(POINT point, int item, DWORD add, DWORD remove);
    DWORD GetItemType(int index, int item);
    DWORD GetItemType(POINT point, int item);
    void SetItemExtent(int index, int item, int64_t extent);
    int64_t GetItemExtent(int index, int item);
    CDrawCell* GetCell(int index);
    CDrawCell* GetCell(POINT point);
    CDrawItem* GetItem(int index, int item);
    CDrawItem* GetItem(POINT point, int item);
    CDrawItem* GetItem(CDrawCell* cell, int item);
    double GetCellText(int index, int item, std::string& out);
    double GetCellText(POINT point, int item, std::string& out);
    void SetCellEmpty(int index);
    void SetCellEmpty(POINT point);
    void ResetCell(CDrawCell* cell);
    void ResetCell(int index);
    void ResetCell(POINT point);
    int GetItemID(int index, const std::string& text);
    int GetItemStyle(int index, int item, ItemConstructionStruct& out);
    int GetActiveItemID(int index);
    int GetActiveItemID(POINT point);

    // Cell order.
    POINT IndexToPoint(int index);
    int PointToIndex(POINT point);
    int IsCellRowFixed(int index);
    int IsCellRowFixed(POINT point);
    int IsCellColFixed(int index);
    int IsCellColFixed(POINT point);
    int GetRow(int index);
    int GetRow(POINT point);
    int GetColumn(int index);
    int GetColumn(POINT point);
    int IsRowShow(int row);
    int IsColShow(int col);
    int RowNumToIndex(int screenRow);
    int ColNumToIndex(int screenColumn);
    int ClientToTable(POINT* point);
    int TableToClient(POINT* point);

    // Layout and painting.
    void CalCulateSize();
    void CalcArrowScroll();
    void UpdateShowColNum();
    void AutoChangeWidth(HDC dc);
    int GetCellRect(POINT screen, RECT& rect);
    int GetCellRect(int index, RECT& rect);
    int GetRowRect(int row, RECT& rect);
    int GetColRect(int col, RECT& rect);
    int DrawCell(HDC dc, POINT screen);
    int DrawPrintCell(HDC dc, POINT screen);
    int DrawTip(HDC dc, const std::string& text);
    void InValidate(const RECT* rect, int erase, int unused = 0);
    // What InValidate without a rectangle repaints: the table with its scroll bars.
    RECT WholeArea() const;
    void RedrawTable(const RECT* rect);
    void KillInvalidateTimer();
    static void CALLBACK InvalidateProc(HWND window, UINT message, UINT_PTR id, DWORD time);

    // Interaction.
    int GetCellID(POINT point, int* cursorKind, POINT* cellCorner, int* signal);
    int GetCellID(POINT point, int& cursorKind, POINT& cellCorner);
    int GetScrollRange(int vertical);
    void RowMove(int rows);
    int PartSortOfCol(int col, int firstRow, int count, int top, int ascending);
    void KillTipTimer();
    void RestoreOper();
    static void CALLBACK ShowTipProc(HWND window, UINT message, UINT_PTR id, DWORD time);
    static bool compare_sort_less(const SortUnitStruct& first, const SortUnitStruct& second);
    static bool compare_sort_great(const SortUnitStruct& first, const SortUnitStruct& second);
    // Keyboard state read by the selection; tests and hosts without a keyboard replace them.
    virtual bool IsShiftPressed();
    virtual bool IsCtrlPressed();

    static int GetLiveTableCount() { return m_nTableBaseCount; }

protected:
    // Pool access shared by the row and column edits.
    CDrawCell* TakeCell();
    void GiveCell(CDrawCell* cell);
    CDrawItem* TakeItem();
    void GiveItem(CDrawItem* item);
    void BuildCell(CDrawCell* cell, const std::vector<ItemConstructionStruct>& items,
                   DWORD cellType);
    void BuildCell(CDrawCell* cell, const std::string& text, WORD colorID, WORD fontID,
                   DWORD itemType, DWORD cellType, DWORD data);
    void CopyCellFormat(CDrawCell* target, const CDrawCell* source);
    void CopyCellContents(CDrawCell* target, const CDrawCell* source);
    bool IsScreenStyle() const { return (m_wStyle & (TS_SCREEN | TS_DOUBLE_FIRST_ROW)) != 0; }
    bool IsSnakeStyle() const { return (m_wStyle & (TS_SNAKE | TS_SNAKE_TWO)) != 0; }
    void ReapplyActiveRows(const std::vector<UINT>& rows);
    int RowCellCount() const { return m_nRowCount; }
    void SetMouseCursor(int cursorKind);
    bool RowTop(int screenRow, int& top, int& bottom);
    // The vertical range of the snaking order over that many cells.
    int SnakeRange(int cells) const;
    void ItemSpans(CDrawCell* cell, const RECT& cellRect, std::vector<RECT>& spans);
    void DrawItem(HDC dc, CDrawItem* item, const RECT& itemRect, const RECT& cellRect);
    void DrawLine(HDC dc, POINT from, POINT to);
    void DrawRect(POINT point, const std::string& text, HDC dc);
    RECT GetDrawRect(POINT point);
    RECT OverlayBand(const RECT& previousLabel);
    void DropDrag(POINT pressPoint, POINT dropPoint, int pressedIndex);
    void RunDragLoop(POINT pressPoint, int pressedIndex);
    void StartTipTimer();
    HWND HostWindow();

    CPointChangeBehavior* m_pPointChange = nullptr;
    std::vector<CDrawCell*> m_arCell;
    CDrawScrollBar* m_pVerScroll = nullptr;
    CDrawScrollBar* m_pHorScroll = nullptr;
    CDrawArrowScroll* m_pHorArrowScroll = nullptr;
    CMxTitle* m_pTitle = nullptr;
    int m_bDrawBody = 1;
    bool m_bEnableFontScale = false;
    POINT m_ptMove;
    RECT m_rcTable;
    RECT m_rcMargin;
    WORD m_wStyle = 0;
    int m_nRowCount = 0;
    int m_nColCount = 0;
    int m_nShowRowCount = 0;
    int m_nShowColCount = 0;
    int m_nFixColCount = 0;
    int m_nFixRowCount = 0;
    std::vector<UINT> m_arActiveRow;
    int m_nRowMinHeight = 20;
    int m_nChangeRow = 1;
    int16_t m_nRedrawTimes = 0;
    std::vector<ColInfoStruct> m_arColInfo;
    int m_nRowHeight = 0;
    int m_nSnakeColWidth = 0;
    bool m_bSnakeWholeColumns = false;
    DWORD m_dwDrawOper = 0;
    POINT m_ptMouse;
    WORD m_wSignal = 1;
    int m_nNowCellID = -1;
    int m_nTipTimer = 0;
    int m_nInvalidateTimer = 0;
    RECT m_rcPendingInvalidate;

    // Drag state of the modal loop inside MouseDown.
    POINT m_ptPress;
    int m_nPressedCell = -1;
    ICaptureSink* m_pCaptureSink = nullptr;

    static int m_nTableBaseCount;
};
