// The quote grid's updates, direct repaint, column copy and cell classes.
#include "controls/grid/MxGridCtrl.h"

#include "config/IColorCfg.h"
#include "config/IMxInterfaceMng.h"
#include "modhost/IModulePluginMgr.h"
#include "util/ValueFormatter.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Gives every cell class a function of one and the same signature, so that its address can serve
// as a CellFactory.
template <class Cell>
std::unique_ptr<CGridCellBase> make()
{
    return std::make_unique<Cell>();
}

// The tests run in order and the first match decides: flags that satisfy both the check and the
// numeric test give a check cell. Flags that match no test give a plain CGridCell.
CGridCtrl::CellFactory factoryFor(unsigned flags)
{
    if (flags & GVCT_CHECK)
        return &make<CGridCellCheck>;
    if (flags & GVCT_COMBO)
        return &make<CGridCellCombo>;
    if (flags & GVCT_DATETIME)
        return &make<CGridCellDateTime>;
    if (flags & GVCT_NUMERIC)
        return &make<CGridCellNumeric>;
    if (flags & GVCT_LINK)
        return &make<CGridURLCell>;
    return &make<CGridCell>;
}

// Looked up once: the configuration service lives as long as the process.
IMxColor* colourSection()
{
    // The lambda runs on the first call only and its result is kept, a null included. Callers
    // therefore have to test the pointer at each use.
    static IMxColor* section = [] () -> IMxColor* {
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    auto* config = manager ? static_cast<IMxInterfaceMng*>(manager->GetServiceObject(
                                 prefstore::kQuoteConfigServiceId, nullptr))
                           : nullptr;
    return config ? config->GetColor() : nullptr;
    }();
    return section;
}

} // namespace

IMPLEMENT_DYNAMIC(CMxGridCtrl, CGridCtrl)

CMxGridCtrl::CMxGridCtrl(int rows, int cols, int fixedRows, int fixedCols)
    : CGridCtrl(rows, cols, fixedRows, fixedCols)
{
    EnableTitleTips(false);
    SetTrackFocusCell(false);
}

CMxGridCtrl::~CMxGridCtrl() = default;

std::string CMxGridCtrl::GetMenuName(int, int)
{
    return "选项";
}

unsigned long CMxGridCtrl::GetCellState(const CCellID& cell)
{
    return GetCellState(cell.row, cell.col);
}

// A missing cell reads as state 0, which a caller cannot tell from a cell with no state bits set.
unsigned long CMxGridCtrl::GetCellState(int row, int col)
{
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetState() : 0;
}

// The configured colour for the id wins. Without one, built-in values apply; a COLORREF keeps red
// in its low byte, so id 10 gives red, 11 grey and any other id blue.
COLORREF CMxGridCtrl::CompareColour(int id)
{
    ColorProperty* entry =
        colourSection() ? colourSection()->GetColorProperty(WORD(id), std::string()) : nullptr;
    if (entry)
        return entry->colour;
    return id == 10 ? 0x0000FF : id == 11 ? 0x858585 : 0xFF0000;
}

// Text and number updates.

BOOL CMxGridCtrl::SetItemText(int row, int col, const char* text)
{
    // Text is not stored in virtual mode. The FALSE comes back from UpdateCellText as -1.
    if (m_virtualMode)
        return FALSE;
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return FALSE;
    cell->SetText(text ? text : "");
    const bool fixedRow = row < m_fixedRows;
    // Automatic sizing is switched separately for the two areas: GVS_HEADER covers the fixed rows,
    // GVS_DATA the rows below them. Measuring needs a device context, hence the window test
    // inside.
    if ((fixedRow && (m_autoSizeStyle & GVS_HEADER)) || (!fixedRow && (m_autoSizeStyle & GVS_DATA))) {
        if (m_hWnd) {
            CDC* dc = GetDC();
            SIZE size{0, 0};
            const std::string& shown = cell->GetText();
            ::GetTextExtentPoint32(dc->m_hDC, shown.c_str(), int(shown.size()), &size);
            ReleaseDC(dc);
            // The column grows but never shrinks here: a text 80 wide turns a width of 60 into 80,
            // and a shorter text later leaves it at 80.
            if (size.cx > GetColumnWidth(col)) {
                SetColumnWidth(col, size.cx);
                Invalidate(TRUE);
            }
        }
    }
    return TRUE;
}

// Last step of the updates. GVU_DIRECT goes before GVU_REDRAW when both are set. The result names
// the path taken: 2 direct, 1 redraw, 0 neither. The 2 does not tell whether a pixel was drawn,
// because the result of RedrawUpdateCell is dropped.
int CMxGridCtrl::Finish(int row, int col, int flags, const RefreshDispTextProp* prop)
{
    if (flags & GVU_DIRECT) {
        RedrawUpdateCell(row, col, prop, nullptr);
        return 2;
    }
    if (flags & GVU_REDRAW) {
        RedrawCell(row, col);
        return 1;
    }
    return 0;
}

// Results shared by the update overloads: -1 when there is no cell or the text was refused, -2
// when the cell already shows this text, otherwise the 0 to 2 of Finish. An unchanged text ends
// the call before any painting.
int CMxGridCtrl::UpdateCellText(int row, int col, const std::string& text, int flags,
                                const RefreshDispTextProp* prop)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return -1;
    if (cell->GetText() == text)
        return -2;
    if (!SetItemText(row, col, text.c_str()))
        return -1;
    return Finish(row, col, flags & 0xFFFF, prop);
}

// Turns a displayed number back into whole units: "12.34" with 2 decimals gives 1234. Text that
// does not start with a number counts as 0.
long CMxGridCtrl::ShownUnits(const std::string& text, short decimals) const
{
    double scale = 1.0;
    for (int i = 0; i < decimals; ++i)
        scale *= 10.0;
    // Rounding matters because the product can fall just short of a whole number: 0.29 * 100 is
    // 28.999999999999996 as a double, and truncation would give 28.
    return long(std::llround(std::atof(text.c_str()) * scale));
}

// Only the sign of the comparison counts: positive picks id 10, zero 11, negative 12. Cells
// without GVIS_COMPARECOLOR keep their colour, and so do all cells when there is no colour
// configuration. It has to run before Finish, so that the repaint already uses the new colour.
void CMxGridCtrl::ColourByBase(int row, int col, int comparison)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell || !(cell->GetState() & GVIS_COMPARECOLOR) || !colourSection())
        return;
    cell->SetTextClr(CompareColour(comparison > 0 ? 10 : comparison == 0 ? 11 : 12));
}

int CMxGridCtrl::UpdateCellText(int row, int col, long value, long base, long unit,
                                short decimals, int flags, const RefreshDispTextProp* prop)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return -1;
    char text[64] = {};
    // The high 16 bits of flags carry the display style for the formatter, the low 16 the GVU
    // bits. The unsigned cast makes the shift fill with zeros even when the top bit is set.
    const int display = int(unsigned(flags) >> 16);
    // In difference mode the new text is what the cell shows now minus value. A cell showing
    // "12.50" with 2 decimals and a value of 1200 hands 1250 - 1200 = 50 to the formatter.
    if (flags & GVU_DIFFERENCE) {
        const long shown = ShownUnits(cell->GetText(), decimals);
        FormatPriceText(int(shown - value), int(base), unit, decimals, text, display);
    } else {
        FormatPriceText(int(value), int(base), unit, decimals, text, display);
    }
    if (cell->GetText() == text)
        return -2;
    if (!SetItemText(row, col, text))
        return -1;
    // A base below 1 counts as no base, and value is then compared with zero. Base 0 with value -5
    // gives -1; base 1000 gives 1 for 1001, 0 for 1000 and -1 for 999.
    const int comparison = base < 1 ? (value >= 1 ? 1 : value != 0 ? -1 : 0)
                                    : (value > base ? 1 : value == base ? 0 : -1);
    ColourByBase(row, col, comparison);
    return Finish(row, col, flags & 0xFFFF, prop);
}

// Same course as the long overload, but outside difference mode the value reaches the formatter
// with its fraction, and the comparison allows for rounding noise.
int CMxGridCtrl::UpdateCellText(int row, int col, double value, long base, long unit,
                                short decimals, int flags, const RefreshDispTextProp* prop)
{
    CGridCellBase* cell = GetCell(row, col);
    if (!cell)
        return -1;
    char text[64] = {};
    const int display = int(unsigned(flags) >> 16);
    if (flags & GVU_DIFFERENCE) {
        const long shown = ShownUnits(cell->GetText(), decimals);
        FormatPriceText(int(shown - long(value)), int(base), unit, decimals, text, display);
    } else {
        FormatValueText(value, int(base), unit, decimals, text, short(display));
    }
    if (cell->GetText() == text)
        return -2;
    if (!SetItemText(row, col, text))
        return -1;
    // Differences smaller than this count as equal, so 100.0000001 against a base of 100 still
    // gets the colour for unchanged.
    constexpr double kEpsilon = 1e-6;
    const double difference = base < 1 ? value : value - double(base);
    ColourByBase(row, col, difference >= kEpsilon ? 1 : difference <= -kEpsilon ? -1 : 0);
    return Finish(row, col, flags & 0xFFFF, prop);
}

int CMxGridCtrl::UpdateCellText(int row, int col, unsigned long value, long base, long unit,
                                short decimals, int flags, const RefreshDispTextProp* prop)
{
    // Goes through double because the long overload narrows its value to int: 3000000000 does not
    // fit there, while a double holds it exactly.
    return UpdateCellText(row, col, double(value), base, unit, decimals, flags, prop);
}

// Direct repaint.

int CMxGridCtrl::RedrawUpdateCell(int row, int col, COLORREF background, COLORREF text,
                                  CFont* font, CDC* dc)
{
    // Lives on the stack for this one call. CLR_DEFAULT in either colour selects the cell's own
    // colour.
    RefreshDispTextProp prop{background, text, font};
    return RedrawUpdateCell(row, col, &prop, dc);
}

// Paints one body cell at once, without waiting for a paint message. Returns 0 when there is
// nothing to paint and 1 when the cell was drawn or at least invalidated. A dc passed in stays the
// caller's; one fetched here is released here.
int CMxGridCtrl::RedrawUpdateCell(int row, int col, const RefreshDispTextProp* prop, CDC* dc)
{
    CRect rect;
    // Nothing is drawn between BeginUpdateData and EndUpdateData, without a window, for fixed
    // cells or for cells scrolled out of view. The GetCellRect call at the end also fills rect for
    // the code below.
    if (!m_allowDraw || !m_hWnd || row < m_fixedRows || col < m_fixedCols ||
        !IsCellVisible(row, col) || !GetCellRect(row, col, rect))
        return 0;
    CGridCellBase* cell = GetCell(row, col);
    CDC* target = dc ? dc : GetDC();
    // Without a context or a cell, the area is left to the next ordinary paint.
    if (!target || !cell) {
        InvalidateRect(&rect, TRUE);
        if (target && !dc)
            ReleaseDC(target);
        return 1;
    }
    // Paired with RestoreDC, which undoes the background mode and whatever the drawing selects, so
    // a caller's context comes back as it was.
    const int saved = target->SaveDC();
    target->SetBkMode(TRANSPARENT);
    const COLORREF back = prop && prop->background != CLR_DEFAULT ? prop->background
                                                                   : CellBackColour(row, col);
    CBrush brush(back);
    // The cell rectangle includes its right and bottom pixels, while FillRect leaves out the edge
    // it is given. A cell from 10 to 59 therefore needs 60 as its right edge.
    CRect filled(rect.left, rect.top, rect.right + 1, rect.bottom + 1);
    target->FillRect(&filled, &brush);
    const COLORREF colour =
        prop && prop->text != CLR_DEFAULT ? prop->text : CellTextColour(row, col);
    HFONT font = prop && prop->font && prop->font->GetSafeHandle()
                     ? HFONT(prop->font->GetSafeHandle())
                     : nullptr;
    cell->DrawText(*target, *this, row, col, rect, colour, DT_NOPREFIX, font);
    // Has to follow the fill, which would otherwise paint over the lines.
    DrawGridLines(*target, rect);
    target->RestoreDC(saved);
    if (!dc)
        ReleaseDC(target);
    return 1;
}

// Bulk updates.

void CMxGridCtrl::BeginUpdateData()
{
    // A flag, not a counter: in nested pairs the first EndUpdateData already allows drawing again.
    // Cell texts can still change meanwhile; RedrawUpdateCell just returns 0.
    m_allowDraw = false;
}

void CMxGridCtrl::EndUpdateData()
{
    m_allowDraw = true;
    // Counts and sizes may have changed during the block, so the scroll bars are set before the
    // refresh.
    ResetScrollBars();
    Refresh();
}

// Columns.

int CMxGridCtrl::InsertColumn(const char* heading, UINT format, int column)
{
    // Declared beside the copying overload, which alone would hide the inherited function of this
    // name.
    return CGridCtrl::InsertColumn(heading, format, column);
}

// Inserts a copy of a column, with its width and cells, and returns the new index or -1. A
// negative position appends. MoveColTo builds a move from this and a deletion.
int CMxGridCtrl::InsertColumn(unsigned sourceColumn, int position, int redraw)
{
    const int count = GetColumnCount();
    if (position >= 0 && (position < m_fixedCols || position > count))
        return -1;
    if (int(sourceColumn) >= count)
        return -1;
    const int width = GetColumnWidth(int(sourceColumn));
    // Columns from the insertion point on shift by one, so a stored top-left cell or selection
    // could name the wrong column.
    m_idTopLeft = CCellID(-1, -1);
    ClearSelection();
    if (GetRowCount() == 0)
        SetRowCount(1);
    const int at = position < 0 ? count : position;
    // The source itself shifts when it lies at or behind the insertion point: inserting at 2,
    // source 4 is found at 5 afterwards, while source 1 stays at 1.
    const int source = int(sourceColumn) >= at ? int(sourceColumn) + 1 : int(sourceColumn);
    // The width list and each row must grow at the same index, since both are addressed by column
    // number. The new slots stay null until the copies arrive.
    m_colWidths.insert(m_colWidths.begin() + at, width);
    for (auto& cells : m_cells)
        cells.insert(cells.begin() + at, nullptr);
    if (!m_virtualMode) {
        for (int row = 0; row < GetRowCount(); ++row) {
            const CGridCellBase* original = GetCell(row, source);
            // A gap in the source column undoes the insertion: the new slot leaves each row and
            // the width list before -1 is returned.
            if (!original) {
                for (auto& cells : m_cells)
                    cells.erase(cells.begin() + at);
                m_colWidths.erase(m_colWidths.begin() + at);
                return -1;
            }
            // Creating the copy through the original keeps its class, so a check cell stays a
            // check cell.
            auto copy = original->NewOfSameKind();
            copy->CopyFrom(*original);
            m_cells[size_t(row)][size_t(at)] = std::move(copy);
        }
    }
    // The sort mark goes over to the copy, so that it survives when MoveColTo deletes the
    // original. With the mark on 3 and a copy of 3 inserted at 1, the mark becomes 1.
    if (m_sortColumn == int(sourceColumn))
        m_sortColumn = at;
    else if (m_sortColumn >= at)
        ++m_sortColumn;
    SetColumnWidth(at, width);
    if (m_focus.col > at)
        ++m_focus.col;
    if (redraw)
        ResetScrollBars();
    return at;
}

BOOL CMxGridCtrl::DeleteColumn(int column)
{
    // Read before the base call, so that the comparisons below use the numbering from before the
    // deletion. With the mark on 4, deleting column 2 makes it 3 and deleting column 4 cancels it.
    const int sorted = m_sortColumn;
    if (!CGridCtrl::DeleteColumn(column))
        return FALSE;
    if (column == sorted)
        CancelSort();
    else if (column < sorted)
        m_sortColumn = sorted - 1;
    return TRUE;
}

// Picks the class by way of the grid's default cell type. That type stays set after the call.
CGridCellBase* CMxGridCtrl::CreateCell(int row, int col, unsigned flags)
{
    SetDefaultCellType(factoryFor(flags));
    return CGridCtrl::CreateCell(row, col, 0);
}

// One GVIS_NUMERICSORT bit on any fixed-row cell of the column is enough for numeric comparison.
// Without fixed rows the base class decides.
CGridCtrl::CompareFunction CMxGridCtrl::CompareFor(int col) const
{
    for (int row = 0; row < m_fixedRows; ++row)
        if (GetItemState(row, col) & GVIS_NUMERICSORT)
            return &pfnCellNumericCompare;
    return CGridCtrl::CompareFor(col);
}

int CMxGridCtrl::CancelSort()
{
    // Only the mark is dropped; the rows keep their present order.
    m_sortColumn = -1;
    return 1;
}

// Default cells.

void CMxGridCtrl::SetFixedRowColFont(const LOGFONT* font) { m_defaults[3]->SetFont(font); }
// m_defaults holds one cell per area: 0 for the body, 1 for fixed rows, 2 for fixed columns, 3 for
// the corner where both meet. These setters ask for no repaint themselves.
void CMxGridCtrl::SetFixedRowFont(const LOGFONT* font) { m_defaults[1]->SetFont(font); }
void CMxGridCtrl::SetFixedColFont(const LOGFONT* font) { m_defaults[2]->SetFont(font); }
void CMxGridCtrl::SetNonFixedFont(const LOGFONT* font) { m_defaults[0]->SetFont(font); }
void CMxGridCtrl::SetFixedRowColBkColor(COLORREF colour) { m_defaults[3]->SetBackClr(colour); }
void CMxGridCtrl::SetFixedRowColTextColor(COLORREF colour) { m_defaults[3]->SetTextClr(colour); }
void CMxGridCtrl::SetFixedRowBkColor(COLORREF colour) { m_defaults[1]->SetBackClr(colour); }
void CMxGridCtrl::SetFixedRowTextColor(COLORREF colour) { m_defaults[1]->SetTextClr(colour); }
void CMxGridCtrl::SetFixedColBkColor(COLORREF colour) { m_defaults[2]->SetBackClr(colour); }
void CMxGridCtrl::SetFixedColTextColor(COLORREF colour) { m_defaults[2]->SetTextClr(colour); }

// Mouse.

void CMxGridCtrl::OnMouseMove(UINT flags, CPoint point)
{
    // A held left button never extends a selection here.
    if (m_leftButtonDown && (m_mouseMode == MOUSE_SELECT_COL || m_mouseMode == MOUSE_SELECT_ROW ||
                             m_mouseMode == MOUSE_SELECT_CELLS))
        return;
    CGridCtrl::OnMouseMove(flags, point);
}

void CMxGridCtrl::OnRButtonUp(UINT flags, CPoint point)
{
    CGridCtrl::OnRButtonUp(flags, point);
    // Follows the base handler, so an editor still open after it is closed as well.
    m_rightButtonDown = false;
    EndEditing();
}
