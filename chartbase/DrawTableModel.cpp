// The drawn table's model: construction, style, rows, columns, cells and items.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "SkinImages.h"
#include "TableShared.h"
#include "chartbase/DrawTool.h"
#include "chartbase/RectUtil.h"
#include "platform/winuser.h"

using namespace chartbase;

namespace chartbase {

// The pool is allocated on first use and never deleted, so a table destroyed while the program
// shuts down can still hand its cells back.
BlockPool<CDrawCell>& CellPool()
{
    static BlockPool<CDrawCell>* pool = new BlockPool<CDrawCell>();
    return *pool;
}

BlockPool<CDrawItem>& ItemPool()
{
    static BlockPool<CDrawItem>* pool = new BlockPool<CDrawItem>();
    return *pool;
}

platform::CImage& TipBorderImage()
{
    static platform::CImage image;
    return image;
}

} // namespace chartbase

namespace {

// Reads at most limit bytes and writes at most size bytes including the closing zero, so the
// source may lack a terminator and a long text is cut: size 64 keeps 63 bytes. Null gives an empty
// string. size must be at least 1.
void CopyText(char* target, size_t size, const char* text, size_t limit)
{
    size_t length = text != nullptr ? strnlen(text, limit) : 0;
    if (length > size - 1)
        length = size - 1;
    if (length > 0)
        std::memcpy(target, text, length);
    target[length] = 0;
}

// Blank cells from the cell pool under one lock, in the state TakeCell gives.
void TakeCells(size_t count, std::vector<CDrawCell*>& out)
{
    // out may already hold cells, so just those added by this call are reset.
    const size_t first = out.size();
    CellPool().TakeMany(count, out);
    const COLORREF horizontal = DrawTool::GetColor(0x0500);
    const COLORREF vertical = DrawTool::GetColor(0x0600);
    for (size_t i = first; i < out.size(); ++i) {
        CDrawCell* cell = out[i];
        // A pooled block can carry the state of its last use. The fields set here must match those
        // in TakeCell, so a field added in one place belongs in both.
        cell->clear();
        cell->m_nHitPart = 1;
        cell->m_nActiveItem = -1;
        cell->m_dwType = 0;
        cell->m_nHorLineStyle = cell->m_nVerLineStyle = PS_SOLID;
        cell->m_ptPenWidth = POINT{1, 1};
        cell->m_clrHorLine = horizontal;
        cell->m_clrVerLine = vertical;
    }
}

// Cells (and their items) back to the pools, each pool locked once; null entries are skipped.
void GiveCells(const std::vector<CDrawCell*>& cells)
{
    if (cells.empty())
        return;
    std::vector<CDrawItem*> items;
    std::vector<CDrawCell*> blocks;
    blocks.reserve(cells.size());
    for (CDrawCell* cell : cells) {
        if (cell == nullptr)
            continue;
        // The item pointers must be collected before the cell is cleared, or they could no longer
        // be given back.
        items.insert(items.end(), cell->begin(), cell->end());
        cell->clear(); // keeps the vector's room for the next table
        blocks.push_back(cell);
    }
    ItemPool().GiveMany(items.begin(), items.end());
    CellPool().GiveMany(blocks.begin(), blocks.end());
}

// A new empty cell in the format of `model`: the model's cell type and item layout, as a copy
// of the model's format followed by emptying the cell gives; `items` supplies the item blocks.
void CopyEmptyFormat(CDrawCell* target, const CDrawCell* model, CDrawItem* const* items)
{
    // The target must be empty, as items are appended to it, and items must offer one block per
    // model item. The type bits dropped here are the ones SetCellEmpty clears, so a new cell
    // matches an emptied one.
    const DWORD cellType = model->m_dwType;
    target->m_dwType = cellType & ~DWORD(0xBF);
    target->m_nHorLineStyle = (cellType & 0x1000) ? PS_DOT : PS_SOLID;
    target->m_nVerLineStyle = (cellType & 0x2000) ? PS_DOT : PS_SOLID;
    double sum = 0;
    const size_t count = model->size();
    for (size_t i = 0; i < count; ++i) {
        const CDrawItem* source = (*model)[i];
        CDrawItem* item = items[i];
        item->m_szText[0] = 0;
        item->m_wColorID = source->m_wColorID;
        item->m_wFontID = source->m_wFontID;
        item->m_dwType = source->m_dwType & ~DWORD(0x2000 | 0x4000);
        item->m_dRatio = source->m_dRatio;
        item->m_llExtent = source->m_llExtent;
        item->m_rcItem = RECT();
        if (i + 1 < count)
            sum += source->m_dRatio;
        target->push_back(item);
    }
    // The last item takes the rest of the width share, so the ratios add up to 1: shares of 0.3
    // and 0.3 leave 0.4 for a third item.
    if (count > 0)
        target->back()->m_dRatio = 1.0 - sum;
}

} // namespace

int CDrawTableBase::m_nTableBaseCount = 0;

// The count of live tables governs the shared tip border image: the first table loads it, and the
// destructor of the last one replaces it with an empty image.
CDrawTableBase::CDrawTableBase()
{
    if (m_nTableBaseCount++ == 0) {
        CellPool();
        ItemPool();
        TipBorderImage().LoadFile(SkinImagePath("Diagram/Tip/", "tip_single_border.png"));
    }
}

// The timers are stopped first, while the members still exist. Cells go back to the pools instead
// of being deleted, because their blocks came from there.
CDrawTableBase::~CDrawTableBase()
{
    KillTipTimer();
    KillInvalidateTimer();
    delete m_pPointChange;
    delete m_pVerScroll;
    delete m_pHorScroll;
    delete m_pHorArrowScroll;
    if (m_pTitle != nullptr)
        m_pTitle->RemoveAllTitleItem();
    delete m_pTitle;
    for (CDrawCell* cell : m_arCell)
        GiveCell(cell);
    m_arCell.clear();
    if (--m_nTableBaseCount == 0)
        TipBorderImage() = platform::CImage();
}

// Gives a cell without items, which the caller must store in m_arCell or hand back with GiveCell.
CDrawCell* CDrawTableBase::TakeCell()
{
    CDrawCell* cell = CellPool().Take();
    cell->clear();
    cell->m_nHitPart = 1;
    cell->m_nActiveItem = -1;
    cell->m_dwType = 0;
    cell->m_nHorLineStyle = cell->m_nVerLineStyle = PS_SOLID;
    cell->m_ptPenWidth = POINT{1, 1};
    cell->m_clrHorLine = DrawTool::GetColor(0x0500);
    cell->m_clrVerLine = DrawTool::GetColor(0x0600);
    return cell;
}

// Returns the items before the cell is cleared, since clearing loses their pointers. Null is
// accepted because m_arCell can hold empty places after SetCellCount. Neither the cell nor its
// items may be used afterwards.
void CDrawTableBase::GiveCell(CDrawCell* cell)
{
    if (cell == nullptr)
        return;
    for (CDrawItem* item : *cell)
        GiveItem(item);
    cell->clear(); // keeps the vector's room for the next table
    CellPool().Give(cell);
}

CDrawItem* CDrawTableBase::TakeItem()
{
    CDrawItem* item = ItemPool().Take();
    *item = CDrawItem();
    return item;
}

void CDrawTableBase::GiveItem(CDrawItem* item)
{
    if (item != nullptr)
        ItemPool().Give(item);
}

// The point converter is made once, by the first call whose style names a screen or snake layout.
// Later calls change the bits but keep that converter, so the kind of layout has to be right from
// the first such call.
void CDrawTableBase::SetStyle(WORD style)
{
    m_wStyle = style;
    if (m_pPointChange != nullptr)
        return;
    if (style & TS_SCREEN)
        m_pPointChange = new CScreenPointChangeBehavior(this);
    else if (style & (TS_SNAKE | TS_SNAKE_TWO))
        m_pPointChange = new CSnakePointChangeBehavior(this);
}

// The low four bits, which RowNumToIndex tests for a layout, can't be changed here. Adding comes
// after removing, so a higher bit in both ends up set. Style 0x0012 with remove 0x0012 and add
// 0x0021 becomes 0x0022: 0x0010 goes, 0x0020 comes, and the low digit stays 2.
void CDrawTableBase::ModifyStyle(WORD remove, WORD add)
{
    const WORD keep = m_wStyle & 0x000F;
    m_wStyle = WORD(((m_wStyle & ~(remove & 0xFFF0)) | (add & 0xFFF0)) & 0xFFF0) | keep;
}

// A second call changes nothing. Bit 0x1 is forced on and 0x2 off whatever the caller passes, and
// CreateHorScroll does the opposite, so a caller's style can't turn a bar round. The table owns
// the bar and deletes it in its destructor.
void CDrawTableBase::CreateVerScroll(DWORD style)
{
    if (m_pVerScroll != nullptr)
        return;
    m_pVerScroll = new CDrawScrollBar((style & ~DWORD(0x2)) | 0x1);
    m_pVerScroll->SetScrollNotify(this);
}

void CDrawTableBase::CreateHorScroll(DWORD style)
{
    if (m_pHorScroll != nullptr)
        return;
    m_pHorScroll = new CDrawScrollBar((style & ~DWORD(0x1)) | 0x2);
    m_pHorScroll->SetScrollNotify(this);
}

void CDrawTableBase::CreateHorArrowScroll(DWORD style)
{
    if (m_pHorArrowScroll != nullptr)
        return;
    m_pHorArrowScroll = new CDrawArrowScroll((style & ~DWORD(0x1)) | 0x2);
    m_pHorArrowScroll->SetScrollNotify(this);
}

void CDrawTableBase::CreateTitle(DWORD style)
{
    if (m_pTitle != nullptr)
        return;
    m_pTitle = new CMxTitle(style);
    m_pTitle->SetTitleNotify(this);
}

int CDrawTableBase::GetVerScrollVisible()
{
    return m_pVerScroll ? m_pVerScroll->GetVisible() : 0;
}
void CDrawTableBase::SetVerScrollVisible(int visible)
{
    if (m_pVerScroll != nullptr)
        m_pVerScroll->SetVisible(visible);
}
int CDrawTableBase::GetHorScrollVisible()
{
    return m_pHorScroll ? m_pHorScroll->GetVisible() : 0;
}
void CDrawTableBase::SetHorScrollVisible(int visible)
{
    if (m_pHorScroll != nullptr)
        m_pHorScroll->SetVisible(visible);
}

// A request can raise the number but not lower it, so a small one doesn't cut short a larger one.
// ReStoreTable sets it back to 0.
void CDrawTableBase::SetRedrawTimes(int times)
{
    if (times > m_nRedrawTimes)
        m_nRedrawTimes = int16_t(times);
}

void CDrawTableBase::ReapplyActiveRows(const std::vector<UINT>& rows)
{
    for (UINT row : rows)
        SetActiveRow(int(row));
}

// Active rows are taken off while the old count is in force and set again under the new one,
// because cell indexes in a screen table are built from the row count. The list is copied first so
// that it survives the removal.
void CDrawTableBase::SetRowCount(int rows)
{
    std::vector<UINT> saved = m_arActiveRow;
    RemoveAllActiveRow();
    m_nRowCount = rows;
    ReapplyActiveRows(saved);
}

// Values outside 0 to m_nRowCount are ignored and the old one stays, so the row count has to be
// set before the fixed rows.
void CDrawTableBase::SetFixRowCount(int rows)
{
    if (rows >= 0 && rows <= m_nRowCount)
        m_nFixRowCount = rows;
}

// Columns that remain keep their widths and new ones get default records. The layout code indexes
// the records by column number and relies on their count following this one.
void CDrawTableBase::SetColCount(int cols)
{
    if (cols < 0)
        cols = 0;
    m_nColCount = cols;
    if (m_nShowColCount > cols)
        m_nShowColCount = cols;
    m_arColInfo.resize(size_t(cols));
}

// Growing adds null places, which GetCell returns as nullptr until CreateCell fills them.
// Shrinking with free set gives the cut cells back to the pools; without it their pointers are
// just dropped, so the caller must still hold those cells. Shrinking also derives the row count:
// 50 cells in 5 columns make 10 rows.
void CDrawTableBase::SetCellCount(int count, int free)
{
    ReStoreTable();
    if (count < 0)
        count = 0;
    const int old = int(m_arCell.size());
    if (count < old) {
        if (free)
            for (int i = count; i < old; ++i)
                GiveCell(m_arCell[size_t(i)]);
        m_arCell.resize(static_cast<size_t>(count));
        if (m_nColCount != 0)
            m_nRowCount = count / m_nColCount;
    } else {
        m_arCell.resize(size_t(count), nullptr);
    }
}

bool CDrawTableBase::SetColInfo(int col, const ColInfoStruct* info)
{
    // Out-of-range columns are refused with false rather than thrown at the caller.
    if (col < 0 || col >= int(m_arColInfo.size()) || info == nullptr)
        return false;
    m_arColInfo[size_t(col)] = *info;
    return true;
}

// The pointer leads into the vector, so it holds until columns are next resized, inserted or
// removed.
ColInfoStruct* CDrawTableBase::GetColInfo(int col)
{
    if (col < 0 || col >= m_nColCount || col >= int(m_arColInfo.size()))
        return nullptr;
    return &m_arColInfo[size_t(col)];
}

// Rebuilds the cell in place: existing items are reused, surplus ones go back to the pool and
// missing ones are taken, so it serves both a new cell and one being changed.
void CDrawTableBase::BuildCell(CDrawCell* cell, const std::vector<ItemConstructionStruct>& items,
                               DWORD cellType)
{
    cell->m_dwType = cellType;
    cell->m_nHorLineStyle = (cellType & 0x1000) ? PS_DOT : PS_SOLID;
    cell->m_nVerLineStyle = (cellType & 0x2000) ? PS_DOT : PS_SOLID;
    while (cell->size() > items.size()) {
        GiveItem(cell->back());
        cell->pop_back();
    }
    while (cell->size() < items.size())
        cell->push_back(TakeItem());
    double sum = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        CDrawItem* item = (*cell)[i];
        const ItemConstructionStruct& record = items[i];
        CopyText(item->m_szText, sizeof item->m_szText, record.szText, sizeof record.szText);
        item->m_wColorID = record.wColorID;
        item->m_wFontID = record.wFontID;
        item->m_dwType = record.dwType;
        item->m_dRatio = record.dRatio;
        item->m_llExtent = record.llExtent;
        item->m_rcItem = RECT();
        if (i + 1 < items.size())
            sum += record.dRatio;
    }
    // The ratio given for the last record is not used: after 0.25 and 0.25 the last item gets 0.5,
    // and a lone item gets 1.
    if (!cell->empty())
        cell->back()->m_dRatio = 1.0 - sum;
}

void CDrawTableBase::BuildCell(CDrawCell* cell, const std::string& text, WORD colorID, WORD fontID,
                               DWORD itemType, DWORD cellType, DWORD data)
{
    cell->m_dwType = cellType;
    cell->m_nHorLineStyle = (cellType & 0x1000) ? PS_DOT : PS_SOLID;
    cell->m_nVerLineStyle = (cellType & 0x2000) ? PS_DOT : PS_SOLID;
    while (cell->size() > 1) {
        GiveItem(cell->back());
        cell->pop_back();
    }
    if (cell->empty())
        cell->push_back(TakeItem());
    CDrawItem* item = cell->front();
    CopyText(item->m_szText, 64, text.c_str(), 63);
    item->m_wColorID = colorID;
    item->m_wFontID = fontID;
    item->m_dwType = itemType;
    item->m_dRatio = 1.0;
    // Widened as an unsigned value, so data 0xFFFFFFFF is kept as 4294967295 and not as -1.
    item->m_llExtent = int64_t(uint64_t(data));
    item->m_rcItem = RECT();
}

// An index inside m_arCell rebuilds that place and fills it if it was null. Any other index
// appends: with 10 cells, index 50 puts the cell at place 10. Without items nothing is made and
// the result is nullptr. The table owns the returned cell.
CDrawCell* CDrawTableBase::CreateCell(std::vector<ItemConstructionStruct>* items, DWORD cellType,
                                      int index)
{
    if (items == nullptr || items->empty())
        return nullptr;
    CDrawCell* cell;
    if (index >= 0 && index < int(m_arCell.size())) {
        cell = m_arCell[size_t(index)];
        if (cell == nullptr)
            cell = m_arCell[size_t(index)] = TakeCell();
    } else {
        cell = TakeCell();
        m_arCell.push_back(cell);
    }
    BuildCell(cell, *items, cellType);
    return cell;
}

CDrawCell* CDrawTableBase::CreateCell(const std::string& text, WORD colorID, WORD fontID,
                                      DWORD itemType, DWORD cellType, DWORD data, int index)
{
    CDrawCell* cell;
    if (index >= 0 && index < int(m_arCell.size())) {
        cell = m_arCell[size_t(index)];
        if (cell == nullptr)
            cell = m_arCell[size_t(index)] = TakeCell();
    } else {
        cell = TakeCell();
        m_arCell.push_back(cell);
    }
    BuildCell(cell, text, colorID, fontID, itemType, cellType, data);
    return cell;
}

// nullptr means either an index out of range or a place not filled yet.
CDrawCell* CDrawTableBase::GetCell(int index)
{
    if (index < 0 || index >= int(m_arCell.size()))
        return nullptr;
    return m_arCell[size_t(index)];
}

CDrawCell* CDrawTableBase::GetCell(POINT point)
{
    return GetCell(PointToIndex(point));
}

CDrawItem* CDrawTableBase::GetItem(CDrawCell* cell, int item)
{
    if (cell == nullptr || item < 0 || item >= int(cell->size()))
        return nullptr;
    return (*cell)[size_t(item)];
}

CDrawItem* CDrawTableBase::GetItem(int index, int item)
{
    return GetItem(GetCell(index), item);
}
CDrawItem* CDrawTableBase::GetItem(POINT point, int item)
{
    return GetItem(GetCell(point), item);
}

// Null text, colour 0 and font 0 leave the old value, so one property can be changed alone. A
// missing item changes nothing but still returns the cell, so a non-null result doesn't prove that
// the text was set.
CDrawCell* CDrawTableBase::SetCellText(int index, int item, const char* text, WORD colorID,
                                       WORD fontID, DWORD addType, DWORD removeType, int redraw)
{
    if (index < 0 || index >= int(m_arCell.size()))
        return nullptr;
    CDrawCell* cell = m_arCell[size_t(index)];
    CDrawItem* target = GetItem(cell, item);
    if (target == nullptr)
        return cell;
    if (text != nullptr)
        CopyText(target->m_szText, sizeof target->m_szText, text, 255);
    if (colorID != 0)
        target->m_wColorID = colorID;
    if (fontID != 0)
        target->m_wFontID = fontID;
    DWORD type = target->m_dwType;
    // Adding any display-form bit first clears the whole group, so an old form doesn't stay beside
    // the new one.
    if (addType & kDisplayFormGroup)
        type &= ~kDisplayFormGroup;
    // addType comes last, so a bit in both masks ends up set. In SetCellType and SetItemType the
    // removal comes last, and there such a bit ends up cleared.
    target->m_dwType = addType | (type & ~removeType);
    if (redraw) {
        RECT rect;
        if (GetCellRect(index, rect)) {
            const int width = Width(rect);
            // The redraw covers one cell width more on either side, cut at the cell area: a cell
            // from 200 to 260 repaints 140 to 320.
            rect.left = std::max(rect.left - width, m_rcTable.left);
            rect.right = std::min(rect.right + width, m_rcTable.right);
            InValidate(&rect, 0);
        }
    }
    return cell;
}

CDrawCell* CDrawTableBase::SetCellText(POINT point, int item, const char* text, WORD colorID,
                                       WORD fontID, DWORD addType, DWORD removeType, int redraw)
{
    const int index = PointToIndex(point);
    if (index < 0)
        return nullptr;
    return SetCellText(index, item, text, colorID, fontID, addType, removeType, redraw);
}

void CDrawTableBase::SetCellType(int index, DWORD add, DWORD remove)
{
    if (CDrawCell* cell = GetCell(index))
        cell->m_dwType = (add | cell->m_dwType) & ~remove;
}
void CDrawTableBase::SetCellType(POINT point, DWORD add, DWORD remove)
{
    SetCellType(PointToIndex(point), add, remove);
}
DWORD CDrawTableBase::GetCellType(int index)
{
    CDrawCell* cell = GetCell(index);
    return cell != nullptr ? cell->m_dwType : 0;
}
DWORD CDrawTableBase::GetCellType(POINT point)
{
    return GetCellType(PointToIndex(point));
}

void CDrawTableBase::SetItemType(int index, int item, DWORD add, DWORD remove)
{
    if (CDrawItem* target = GetItem(index, item))
        target->m_dwType = (add | target->m_dwType) & ~remove;
}
void CDrawTableBase::SetItemType(POINT point, int item, DWORD add, DWORD remove)
{
    SetItemType(PointToIndex(point), item, add, remove);
}
DWORD CDrawTableBase::GetItemType(int index, int item)
{
    CDrawItem* target = GetItem(index, item);
    return target != nullptr ? target->m_dwType : 0;
}
DWORD CDrawTableBase::GetItemType(POINT point, int item)
{
    return GetItemType(PointToIndex(point), item);
}

void CDrawTableBase::SetItemExtent(int index, int item, int64_t extent)
{
    if (CDrawItem* target = GetItem(index, item))
        target->m_llExtent = extent;
}
int64_t CDrawTableBase::GetItemExtent(int index, int item)
{
    CDrawItem* target = GetItem(index, item);
    return target != nullptr ? target->m_llExtent : 0;
}

// Returns the number at the start of the text, as strtod reads it: "12.5%" gives 12.5. Text
// without a leading number gives 0, the same as a missing cell. Item -1 joins the items with a
// space after each, so "3.5" and "0.2" become "3.5 0.2 " and return 3.5.
double CDrawTableBase::GetCellText(int index, int item, std::string& out)
{
    out.clear();
    CDrawCell* cell = GetCell(index);
    if (cell == nullptr)
        return 0;
    if (item == -1) {
        for (CDrawItem* each : *cell) {
            out += each->m_szText;
            out += ' ';
        }
    } else if (CDrawItem* target = GetItem(cell, item)) {
        out = target->m_szText;
    }
    return std::strtod(out.c_str(), nullptr);
}

double CDrawTableBase::GetCellText(POINT point, int item, std::string& out)
{
    return GetCellText(PointToIndex(point), item, out);
}

// The cell keeps its items with their colours, fonts and ratios, so SetCellText can fill it again.
// The texts, the item rectangles and the masked type bits are cleared.
void CDrawTableBase::SetCellEmpty(int index)
{
    CDrawCell* cell = GetCell(index);
    if (cell == nullptr)
        return;
    for (CDrawItem* item : *cell) {
        item->m_szText[0] = 0;
        item->m_dwType &= ~DWORD(0x2000 | 0x4000);
        item->m_rcItem = RECT();
    }
    cell->m_dwType &= ~DWORD(0xBF);
}

void CDrawTableBase::SetCellEmpty(POINT point)
{
    SetCellEmpty(PointToIndex(point));
}

void CDrawTableBase::ResetCell(CDrawCell* cell)
{
    if (cell == nullptr)
        return;
    // Items without bit 0x8 keep their 0x100 bit.
    for (CDrawItem* item : *cell)
        if (item->m_dwType & 0x8)
            item->m_dwType &= ~DWORD(0x100);
}
void CDrawTableBase::ResetCell(int index)
{
    ResetCell(GetCell(index));
}
void CDrawTableBase::ResetCell(POINT point)
{
    ResetCell(GetCell(point));
}

int CDrawTableBase::GetItemID(int index, const std::string& text)
{
    CDrawCell* cell = GetCell(index);
    if (cell == nullptr)
        return -1;
    for (size_t i = 0; i < cell->size(); ++i) {
        const char* itemText = (*cell)[i]->m_szText;
        // Asks whether the given text begins with the item's text, not the reverse: "Price 10"
        // finds an item "Price". The first match wins, and an item with empty text matches
        // whatever is given.
        if (text.compare(0, std::strlen(itemText), itemText) == 0)
            return int(i);
    }
    return -1;
}

int CDrawTableBase::GetItemStyle(int index, int item, ItemConstructionStruct& out)
{
    CDrawItem* target = GetItem(index, item);
    if (target == nullptr)
        return 0;
    std::memcpy(out.szText, target->m_szText, sizeof out.szText);
    out.wColorID = target->m_wColorID;
    out.wFontID = target->m_wFontID;
    out.dwType = target->m_dwType;
    out.dRatio = target->m_dRatio;
    return 1;
}

int CDrawTableBase::GetActiveItemID(int index)
{
    CDrawCell* cell = GetCell(index);
    if (index < 0 || index >= int(m_arCell.size()))
        return -1;
    return cell != nullptr ? cell->m_nActiveItem : -1;
}
int CDrawTableBase::GetActiveItemID(POINT point)
{
    return GetActiveItemID(PointToIndex(point));
}

// Cells are stored column by column, so a cell has index column * rows + row, and a new row needs
// an insertion in each column. ReStoreTable at the end drops the current cell and the drag state,
// since cell numbers have shifted.
int CDrawTableBase::InsertRow(int pos, int count, int fixedOnly,
                              std::vector<ItemConstructionStruct>* items, DWORD cellType)
{
    if (pos < 0 || pos > m_nRowCount || m_nColCount <= 0 || count <= 0 || !IsScreenStyle() ||
        items == nullptr || items->empty())
        return 0;
    std::vector<UINT> saved = m_arActiveRow;
    RemoveAllActiveRow();
    const int rows = m_nRowCount;
    // Goes from the last column to the first, so an insertion doesn't shift the places still to
    // come. With 3 columns of 4 rows and pos 1, cells go in at 9, 5 and 1.
    for (int column = m_nColCount - 1; column >= 0; --column) {
        const int at = std::min(column * rows + pos, int(m_arCell.size()));
        for (int k = 0; k < count; ++k) {
            CDrawCell* cell = TakeCell();
            BuildCell(cell, *items, cellType);
            m_arCell.insert(m_arCell.begin() + at, cell);
        }
    }
    m_nRowCount += count;
    // The new rows keep their text in the fixed columns and are emptied in the rest. The indexes
    // use the raised m_nRowCount, so this must follow its change: for 4 rows plus 1 and pos 1, the
    // cell in column 2 is at 2 * 5 + 1 = 11.
    if (fixedOnly)
        for (int column = m_nFixColCount; column < m_nColCount; ++column)
            for (int k = 0; k < count; ++k)
                SetCellEmpty(column * m_nRowCount + pos + k);
    ReapplyActiveRows(saved);
    ReStoreTable();
    return 1;
}

int CDrawTableBase::InsertRow(int pos, int count, int fixedOnly, const std::string& text,
                              WORD colorID, WORD fontID, DWORD itemType, DWORD cellType)
{
    std::vector<ItemConstructionStruct> items(1);
    CopyText(items[0].szText, 64, text.c_str(), 63);
    items[0].wColorID = colorID;
    items[0].wFontID = fontID;
    items[0].dwType = itemType;
    items[0].dRatio = 1.0;
    return InsertRow(pos, count, fixedOnly, &items, cellType);
}

// A column's cells are adjacent in m_arCell, so the new columns form one block starting at pos *
// rows: with 4 rows and pos 2, at index 8.
int CDrawTableBase::InsertCol(int pos, int count, int fixedOnly,
                              std::vector<ItemConstructionStruct>* items, DWORD cellType)
{
    if (pos < 0 || pos > m_nColCount || m_nRowCount <= 0 || count <= 0 || !IsScreenStyle() ||
        items == nullptr || items->empty())
        return 0;
    const int rows = m_nRowCount;
    const int at = std::min(pos * rows, int(m_arCell.size()));
    // All cells of the new columns are made first and inserted in one move.
    std::vector<CDrawCell*> cells;
    TakeCells(size_t(count) * size_t(rows), cells);
    std::vector<CDrawItem*> blocks;
    ItemPool().TakeMany(cells.size() * items->size(), blocks);
    // With fixedOnly the other rows get the items emptied (as SetCellEmpty leaves them).
    std::vector<ItemConstructionStruct> emptied = *items;
    for (ItemConstructionStruct& item : emptied) {
        item.szText[0] = 0;
        item.dwType &= ~DWORD(0x2000 | 0x4000);
    }
    for (size_t k = 0; k < cells.size(); ++k) {
        // Each cell gets its item blocks first, so BuildCell finds the right number and takes none
        // from the pool itself. With 2 items per cell, cell 3 gets blocks 6 and 7.
        cells[k]->assign(blocks.begin() + std::ptrdiff_t(k * items->size()),
                         blocks.begin() + std::ptrdiff_t((k + 1) * items->size()));
        // k % rows is the row inside a new column; rows below the fixed ones take the emptied
        // records.
        if (fixedOnly && int(k) % rows >= m_nFixRowCount) {
            BuildCell(cells[k], emptied, cellType);
            // BuildCell stores the full cellType, so these bits have to be cleared after it.
            cells[k]->m_dwType &= ~DWORD(0xBF);
        } else {
            BuildCell(cells[k], *items, cellType);
        }
    }
    m_arCell.insert(m_arCell.begin() + at, cells.begin(), cells.end());
    // The records go in at the same column, so that the old columns keep their own widths.
    m_arColInfo.insert(m_arColInfo.begin() + std::min(pos, int(m_arColInfo.size())), size_t(count),
                       ColInfoStruct());
    m_nColCount += count;
    return 1;
}

int CDrawTableBase::InsertCol(int pos, int count, int fixedOnly, const std::string& text,
                              WORD colorID, WORD fontID, DWORD itemType, DWORD cellType)
{
    std::vector<ItemConstructionStruct> items(1);
    CopyText(items[0].szText, 64, text.c_str(), 63);
    items[0].wColorID = colorID;
    items[0].wFontID = fontID;
    items[0].dwType = itemType;
    items[0].dRatio = 1.0;
    return InsertCol(pos, count, fixedOnly, &items, cellType);
}

int CDrawTableBase::RemoveRow(int pos, int count)
{
    if (pos < 0 || count <= 0 || pos + count > m_nRowCount || !IsScreenStyle())
        return 0;
    std::vector<UINT> saved = m_arActiveRow;
    RemoveAllActiveRow();
    const int rows = m_nRowCount;
    // Last column first, as in InsertRow, so the indexes of the columns still to come stay valid.
    for (int column = m_nColCount - 1; column >= 0; --column) {
        const int first = column * rows + pos;
        if (first >= int(m_arCell.size()))
            continue;
        const int last = std::min(first + count, int(m_arCell.size()));
        for (int i = first; i < last; ++i)
            GiveCell(m_arCell[size_t(i)]);
        m_arCell.erase(m_arCell.begin() + first, m_arCell.begin() + last);
    }
    m_nRowCount -= count;
    m_nShowRowCount = std::min(m_nShowRowCount, m_nRowCount);
    // Just the fixed rows above pos stay fixed: with 3 fixed rows, a removal at row 1 leaves 1.
    m_nFixRowCount = std::min(m_nFixRowCount, pos);
    ReapplyActiveRows(saved);
    ReStoreTable();
    return 1;
}

int CDrawTableBase::RemoveCol(int pos, int count)
{
    if (pos < 0 || count <= 0 || pos + count > m_nColCount || !IsScreenStyle())
        return 0;
    const int rows = m_nRowCount;
    const int first = std::min(pos * rows, int(m_arCell.size()));
    const int last = std::min((pos + count) * rows, int(m_arCell.size()));
    // The cells are handed back while m_arCell still lists them; erasing first would lose the
    // pointers.
    GiveCells(std::vector<CDrawCell*>(m_arCell.begin() + first, m_arCell.begin() + last));
    m_arCell.erase(m_arCell.begin() + first, m_arCell.begin() + last);
    // There may be fewer records than columns, so the end is cut to their number and an empty
    // range is skipped.
    const int recordEnd = std::min(pos + count, int(m_arColInfo.size()));
    if (pos < recordEnd)
        m_arColInfo.erase(m_arColInfo.begin() + pos, m_arColInfo.begin() + recordEnd);
    m_nColCount -= count;
    m_nShowColCount = std::min(m_nShowColCount, m_nColCount);
    m_nFixColCount = std::min(m_nFixColCount, pos);
    ReStoreTable();
    return 1;
}

// Copies the texts along with the format. The records are filled before BuildCell touches the
// target, so source and target may be the same cell.
void CDrawTableBase::CopyCellFormat(CDrawCell* target, const CDrawCell* source)
{
    std::vector<ItemConstructionStruct> items(source->size());
    for (size_t i = 0; i < source->size(); ++i) {
        const CDrawItem* item = (*source)[i];
        std::memcpy(items[i].szText, item->m_szText, sizeof items[i].szText);
        items[i].wColorID = item->m_wColorID;
        items[i].wFontID = item->m_wFontID;
        items[i].dwType = item->m_dwType;
        items[i].dRatio = item->m_dRatio;
        items[i].llExtent = item->m_llExtent;
    }
    BuildCell(target, items, source->m_dwType);
}

// An unchanged row count returns 0. Growing 2 columns from 3 to 5 rows turns a0 a1 a2 b0 b1 b2
// into a0 a1 a2 + + b0 b1 b2 + +, where + is an empty cell in the format of a2 or b2.
int CDrawTableBase::CreateRowCell(int rows)
{
    if (!IsScreenStyle() || m_nColCount <= 0 || rows <= 0 || rows == m_nRowCount)
        return 0;
    std::vector<UINT> saved = m_arActiveRow;
    RemoveAllActiveRow();
    const int old = m_nRowCount;
    const size_t size = m_arCell.size();
    const size_t added = rows > old ? size_t(rows - old) : 0;
    // The table is rebuilt in one pass: each column keeps its first cells and, when it grows,
    // gets empty cells in the format of its last cell, all taken from the pools at once.
    std::vector<CDrawCell*> fresh;
    if (added > 0)
        TakeCells(added * size_t(m_nColCount), fresh);
    std::vector<CDrawCell*> cells;
    cells.reserve(size_t(m_nColCount) * size_t(rows) + (size > size_t(m_nColCount) * size_t(old) ? size - size_t(m_nColCount) * size_t(old) : 0));
    std::vector<CDrawCell*> gone;
    size_t next = 0;
    for (int column = 0; column < m_nColCount; ++column) {
        // Both ends are cut to the vector's size, because m_arCell may hold fewer cells than
        // columns times rows.
        const size_t begin = std::min(size_t(column) * size_t(old), size);
        const size_t end = std::min(begin + size_t(old), size);
        if (rows < old) {
            const size_t keep = std::min(begin + size_t(rows), end);
            cells.insert(cells.end(), m_arCell.begin() + std::ptrdiff_t(begin), m_arCell.begin() + std::ptrdiff_t(keep));
            // Cut cells are set aside and handed back after the swap, when m_arCell no longer
            // lists them.
            gone.insert(gone.end(), m_arCell.begin() + std::ptrdiff_t(keep), m_arCell.begin() + std::ptrdiff_t(end));
            continue;
        }
        cells.insert(cells.end(), m_arCell.begin() + std::ptrdiff_t(begin), m_arCell.begin() + std::ptrdiff_t(end));
        const size_t lastIndex = size_t(column) * size_t(old) + size_t(old) - 1;
        // old > 0 is tested first, since with no old rows lastIndex wraps round below zero. The
        // last place may also be null; then the new cells stay as TakeCells made them, without
        // items.
        const CDrawCell* model = old > 0 && lastIndex < size ? m_arCell[lastIndex] : nullptr;
        std::vector<CDrawItem*> items;
        if (model != nullptr && !model->empty())
            ItemPool().TakeMany(added * model->size(), items);
        for (size_t k = 0; k < added; ++k) {
            CDrawCell* cell = fresh[next++];
            if (model != nullptr)
                CopyEmptyFormat(cell, model, items.data() + k * model->size());
            cells.push_back(cell);
        }
    }
    // Cells beyond the last column belong to no row and are carried over at the end.
    if (size > size_t(m_nColCount) * size_t(old))
        cells.insert(cells.end(), m_arCell.begin() + std::ptrdiff_t(size_t(m_nColCount) * size_t(old)), m_arCell.end());
    m_arCell.swap(cells);
    GiveCells(gone);
    m_nRowCount = rows;
    ReapplyActiveRows(saved);
    return 1;
}

void CDrawTableBase::RemoveAllCell()
{
    for (CDrawCell* cell : m_arCell)
        GiveCell(cell);
    m_arCell.clear();
    // With the shown counts at 0, SetRect makes a new layout even for an unchanged rectangle.
    m_nColCount = m_nRowCount = m_nShowColCount = m_nShowRowCount = 0;
    m_nFixColCount = m_nFixRowCount = 0;
    if (m_pVerScroll != nullptr)
        m_pVerScroll->SetRange(0);
    if (m_pHorScroll != nullptr)
        m_pHorScroll->SetRange(0);
    m_arColInfo.clear();
    // Cleared so that the next snake layout takes its column width from the first column record
    // again.
    m_nSnakeColWidth = 0;
    m_arActiveRow.clear();
    ReStoreTable();
}

// Forgets the mouse position, the current cell and the drag in progress, so that none of them
// refers to cells that have moved or gone. The scroll position m_ptMove is not among the fields
// set here.
void CDrawTableBase::ReStoreTable()
{
    m_nRedrawTimes = 0;
    m_nNowCellID = -1;
    m_ptMouse = POINT();
    m_wSignal = 1;
    m_dwDrawOper = OPER_IDLE;
    KillTipTimer();
}
