// The quote grid: our grid for tables whose cells change with the market. A cell's text is set
// only when it changed (-2 otherwise), numbers are formatted with the quote formatter and can
// colour the cell by comparison with a base (rise, unchanged, fall in the configured colours
// 10, 11, 12), one cell can be repainted directly without a full redraw, drawing can be held
// during bulk updates, a column can be copied, and a cell's class follows its type flags.
#pragma once

#include "controls/grid/GridCtrl.h"

#include <string>

// Drawing override of a direct repaint: CLR_DEFAULT colours and a null font take the cell's.
struct RefreshDispTextProp {
    COLORREF background = CLR_DEFAULT;
    COLORREF text = CLR_DEFAULT;
    CFont* font = nullptr;
};

// Control bits of UpdateCellText (low 16 bits); the high 16 bits are display flags of the
// number formatters (0x100 plus on a rise, 0x200 minus on a fall, 0x400 percent, 0x1000
// blank zero).
inline constexpr int GVU_REDRAW = 1;
inline constexpr int GVU_DIRECT = 2;
inline constexpr int GVU_DIFFERENCE = 8;

class CMxGridCtrl : public CGridCtrl {
    DECLARE_DYNAMIC(CMxGridCtrl)
public:
    CMxGridCtrl(int rows = 0, int cols = 0, int fixedRows = 0, int fixedCols = 0);
    ~CMxGridCtrl() override;

    virtual std::string GetMenuName(int row, int col);
    virtual unsigned long GetCellState(const CCellID& cell);
    virtual unsigned long GetCellState(int row, int col);
    // Inserts a copy of the source column at the position (negative: at the end); -1 when
    // refused.
    virtual int InsertColumn(unsigned sourceColumn, int position, int redraw);
    // Repaints one non-fixed visible cell at once; 0 when nothing was drawn.
    virtual int RedrawUpdateCell(int row, int col, COLORREF background, COLORREF text, CFont* font,
                                 CDC* dc);
    virtual int RedrawUpdateCell(int row, int col, const RefreshDispTextProp* prop, CDC* dc);
    // -1 outside the grid or not set, -2 unchanged, 0 set, 1 redrawn, 2 repainted directly.
    virtual int UpdateCellText(int row, int col, double value, long base, long unit,
                               short decimals, int flags, const RefreshDispTextProp* prop);
    virtual int UpdateCellText(int row, int col, unsigned long value, long base, long unit,
                               short decimals, int flags, const RefreshDispTextProp* prop);
    virtual int UpdateCellText(int row, int col, long value, long base, long unit, short decimals,
                               int flags, const RefreshDispTextProp* prop);
    virtual int UpdateCellText(int row, int col, const std::string& text, int flags,
                               const RefreshDispTextProp* prop);
    virtual void SetFixedRowColFont(const LOGFONT* font);
    virtual void SetFixedRowFont(const LOGFONT* font);
    virtual void SetFixedColFont(const LOGFONT* font);
    virtual void SetNonFixedFont(const LOGFONT* font);
    virtual void SetFixedRowColBkColor(COLORREF colour);
    virtual void SetFixedRowColTextColor(COLORREF colour);
    virtual void SetFixedRowBkColor(COLORREF colour);
    virtual void SetFixedRowTextColor(COLORREF colour);
    virtual void SetFixedColBkColor(COLORREF colour);
    virtual void SetFixedColTextColor(COLORREF colour);
    virtual int CancelSort();

    BOOL SetItemText(int row, int col, const char* text) override;
    int InsertColumn(const char* heading, UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                     int column = -1) override;
    BOOL DeleteColumn(int column) override;
    CGridCellBase* CreateCell(int row, int col, unsigned flags) override;
    // A column whose header cell has GVIS_NUMERICSORT sorts by number.
    CompareFunction CompareFor(int col) const override;

    // Drawing off for a burst of updates; on again with the scroll bars reset and one refresh.
    void BeginUpdateData();
    void EndUpdateData();

    // The rise, unchanged and fall colours (ids 10, 11, 12 of the configuration).
    static COLORREF CompareColour(int id);

protected:
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;

private:
    int Finish(int row, int col, int flags, const RefreshDispTextProp* prop);
    void ColourByBase(int row, int col, int comparison);
    // The shown number read back in units of the last decimal place.
    long ShownUnits(const std::string& text, short decimals) const;
};
