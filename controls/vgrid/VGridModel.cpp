// The virtual grid's shape: columns and their collection, rows, the fixed part.
#include "controls/vgrid/VirtualGrid.h"

#include "controls/WidgetryApp.h"
#include "journaler/MxLogger.h"

#include <algorithm>

// Columns.

CVGridColumn::CVGridColumn(const CVGridColumn& other) : CObject()
{
    *this = other;
    // Assignment leaves out the owner and this flag, so the copy constructor adds both itself. A
    // column that is merely assigned to keeps its own owner and its own m_bAlignEdit.
    m_pOwner = other.m_pOwner;
    m_bAlignEdit = other.m_bAlignEdit;
}

CVGridColumn& CVGridColumn::operator=(const CVGridColumn& other)
{
    if (this == &other)
        return *this;
    m_strCaption = other.m_strCaption;
    m_nWidth = other.m_nWidth;
    m_nMinWidth = other.m_nMinWidth;
    m_nMaxWidth = other.m_nMaxWidth;
    m_bFixedSize = other.m_bFixedSize;
    m_nMaxLength = other.m_nMaxLength;
    m_nAlignment = other.m_nAlignment;
    m_bReadOnly = other.m_bReadOnly;
    m_bWantReturns = other.m_bWantReturns;
    m_bWordWrap = other.m_bWordWrap;
    m_editStyle = other.m_editStyle;
    m_strEditMask = other.m_strEditMask;
    m_checkKind = other.m_checkKind;
    m_bTabStop = other.m_bTabStop;
    m_bVisible = other.m_bVisible;
    m_pickList = other.m_pickList;
    m_bAllowClick = other.m_bAllowClick;
    m_nTag = other.m_nTag;
    return *this;
}

// The argument is ignored: a change of either kind goes through the owner's Update to the grid's
// ColumnsChange. A column without an owner changes silently.
void CVGridColumn::Changed(BOOL)
{
    if (m_pOwner)
        m_pOwner->Update(this);
}

// The early return compares the request, not the clamped result. With a maximum of 100, asking for
// 150 twice stores 100 both times and notifies both times, since 150 never equals the stored 100.
void CVGridColumn::SetWidth(int width)
{
    if (width == m_nWidth)
        return;
    m_nWidth = std::min(std::max(width, m_nMinWidth), m_nMaxWidth);
    Changed(TRUE);
}

void CVGridColumn::SetMinWidth(int width)
{
    // The new minimum is held within 0 and the current maximum, so the two limits cannot cross
    // here; to move both upwards, raise the maximum first.
    m_nMinWidth = std::min(std::max(width, 0), m_nMaxWidth);
    const int current = m_nWidth;
    // With a width of 50 and a new minimum of 80, the field becomes 49, SetWidth(50) gets past its
    // equality test and stores 80. The grid is notified even when the width ends up as it was.
    m_nWidth = current - 1; // forces the clamp below
    SetWidth(current);
}

void CVGridColumn::SetMaxWidth(int width)
{
    // The maximum cannot fall below the minimum, and 10000 is the ceiling for whatever is asked.
    m_nMaxWidth = std::min(std::max(width, m_nMinWidth), 10000);
    const int current = m_nWidth;
    m_nWidth = current - 1;
    SetWidth(current);
}

// Returns true just when the value really changed; the setters below use that to avoid a grid
// update for a repeated value.
template <class T> static bool Store(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

void CVGridColumn::SetVisible(BOOL visible)
{
    if (Store(m_bVisible, visible))
        Changed(TRUE);
}

void CVGridColumn::SetReadOnly(BOOL readOnly)
{
    if (Store(m_bReadOnly, readOnly) && !readOnly)
        Changed(FALSE);
}

void CVGridColumn::SetMaxLength(int length)
{
    if (Store(m_nMaxLength, length))
        Changed(FALSE);
}

void CVGridColumn::SetEditStyle(VGridEditStyle style)
{
    if (Store(m_editStyle, style))
        Changed(FALSE);
}

void CVGridColumn::SetEditMask(LPCSTR mask)
{
    // A null pointer counts as an empty mask; testing it first matters because a std::string must
    // not be built from null.
    if (Store(m_strEditMask, std::string(mask ? mask : "")))
        Changed(FALSE);
}

void CVGridColumn::SetCaption(LPCSTR caption)
{
    if (Store(m_strCaption, std::string(caption ? caption : "")))
        Changed(FALSE);
}

void CVGridColumn::SetAlignment(int alignment)
{
    // PaintText reads 1 as right, 2 as centred and other values as left.
    if (Store(m_nAlignment, alignment))
        Changed(FALSE);
}

void CVGridColumn::SetAlignEdit(BOOL on)
{
    if (Store(m_bAlignEdit, on))
        Changed(FALSE);
}

void CVGridColumn::SetCheckKind(GridCheckKind kind)
{
    if (Store(m_checkKind, kind))
        Changed(FALSE);
}

void CVGridColumn::SetTabStop(BOOL on)
{
    if (Store(m_bTabStop, on))
        Changed(FALSE);
}

void CVGridColumn::SetWantReturns(BOOL on)
{
    if (Store(m_bWantReturns, on))
        Changed(FALSE);
}

void CVGridColumn::SetWordWrap(BOOL on)
{
    if (Store(m_bWordWrap, on))
        Changed(FALSE);
}

CVirtualGridCtrl* CVGridColumn::GetGrid() const
{
    return m_pOwner ? m_pOwner->GetGrid() : nullptr;
}

// A linear search by address, since a column does not store its position. The result holds only
// until the collection changes; -1 means no owner or not found in it.
int CVGridColumn::GetIndex() const
{
    if (!m_pOwner)
        return -1;
    for (int i = 0; i < m_pOwner->GetSize(); ++i)
        if ((*m_pOwner)[i] == this)
            return i;
    return -1;
}

CVGridHeaderSection* CVGridColumn::GetTitle() const
{
    CVirtualGridCtrl* grid = GetGrid();
    return grid ? grid->GetHeaderSection(GetIndex(), -1) : nullptr;
}

// The column collection.

CVGridColumns::CVGridColumns(const CVGridColumns& other) : CObject(), m_pGrid(nullptr)
{
    for (const CVGridColumn* column : other.m_columns)
        AppendCopy(*column);
}

CVGridColumns& CVGridColumns::operator=(const CVGridColumns& other)
{
    if (this == &other)
        return *this;
    // The old columns are deleted here, so pointers to them held elsewhere become invalid. The
    // collection keeps its own grid, which hears of the whole replacement once, after the last
    // copy is in.
    Clear();
    for (const CVGridColumn* column : other.m_columns)
        AppendCopy(*column);
    Update(nullptr);
    return *this;
}

void CVGridColumns::AppendCopy(const CVGridColumn& column)
{
    auto* copy = new CVGridColumn(column);
    // The copy constructor has just taken over the source's owner; without this line the copy
    // would report its changes to the other collection.
    copy->SetOwner(this);
    m_columns.push_back(copy);
}

// Deletes the columns, which the collection owns, from the back so that nothing has to shift. It
// does not notify the grid; the assignment above does that when it has refilled the list.
void CVGridColumns::Clear()
{
    while (!m_columns.empty()) {
        delete m_columns.back();
        m_columns.pop_back();
    }
}

void CVGridColumns::Update(CVGridColumn*)
{
    if (m_pGrid)
        m_pGrid->ColumnsChange();
}

// The returned column still belongs to the collection; the caller may set it up but must not
// delete it.
CVGridColumn* CVGridColumns::Add()
{
    auto* column = new CVGridColumn(this);
    m_columns.push_back(column);
    Update(column);
    return column;
}

void CVGridColumns::RemoveAt(int i)
{
    if (i < 0 || i >= GetSize())
        return;
    delete m_columns[size_t(i)];
    m_columns.erase(m_columns.begin() + i);
    // Called after the erase, so that the grid already sees the shorter list.
    Update(nullptr);
}

// Stores the pointer itself, not a copy, and the collection deletes it later. Setting the owner
// and updating the grid are left to the caller. For an index out of range the column is not taken
// and stays the caller's.
void CVGridColumns::SetColumn(int i, CVGridColumn* column)
{
    if (i < 0 || i >= GetSize())
        return;
    delete m_columns[size_t(i)];
    m_columns[size_t(i)] = column;
}

// A bad index is logged and gives null, so callers that use the result directly must keep within
// GetSize().
CVGridColumn* CVGridColumns::operator[](int i) const
{
    if (i < 0 || i >= GetSize()) {
        MXLOG_ERROR(widgetry::Logger(), "virtual grid: column %d outside 0..%d", i, GetSize() - 1);
        return nullptr;
    }
    return m_columns[size_t(i)];
}

// Rows.

void CVGridRows::SetCount(int count)
{
    count = std::clamp(count, 0, GetMaxCount());
    // Setting the same count again still redraws an existing window, but skips RowsChange.
    if (count == m_nCount) {
        if (m_pGrid && m_pGrid->m_hWnd)
            m_pGrid->InvalidateGrid();
        return;
    }
    m_nCount = count;
    Change();
}

void CVGridRows::Change()
{
    if (m_pGrid)
        m_pGrid->RowsChange();
}

void CVGridRows::SetHeight(int height)
{
    // With automatic height on and a window to measure in, the height passed in is discarded and
    // worked out from the font, check boxes, images and lines.
    if (m_bAutoHeight && m_pGrid && m_pGrid->m_hWnd) {
        HDC dc = ::GetDC(m_pGrid->m_hWnd);
        HGDIOBJ old = ::SelectObject(dc, m_pGrid->GetGridFont() ? m_pGrid->GetGridFont() : ::GetStockObject(DEFAULT_GUI_FONT));
        SIZE size{};
        ::GetTextExtentPoint32(dc, "^j", 2, &size);
        ::SelectObject(dc, old);
        ::ReleaseDC(m_pGrid->m_hWnd, dc);
        height = m_pGrid->GetTextTopIndent() + size.cy;
        // Check boxes and images also keep clear of the lines and frames around a cell: a
        // raised fixed part takes 3 pixels, a flat one of its own colour with lines 1, and
        // without fixed columns a horizontal grid line 1.
        const CVGridFixed& fixed = *m_pGrid->GetFixed();
        const bool lines = m_pGrid->GetGridLines();
        int extra = 0;
        if (fixed.GetCount() > 0)
            extra = !fixed.GetFlat() ? 3 : (!fixed.GetGridColor() && lines && m_pGrid->GetGridStyle() != 0) ? 1 : 0;
        else if (lines && (m_pGrid->GetGridStyle() & gsHorzLine))
            extra = 1;
        if (m_pGrid->GetCheckBoxes())
            height = std::max(height, m_pGrid->GetCheckTopIndent() + m_pGrid->GetCheckHeight() + extra);
        if (CImageList* images = m_pGrid->GetImageList(); images && images->GetSafeHandle()) {
            int cx = 0, cy = 0;
            ::ImageList_GetIconSize(images->GetSafeHandle(), &cx, &cy);
            height = std::max(height, m_pGrid->GetImageTopIndent() + cy + extra);
        }
        // DefaultDrawCell takes one line width off the cell's bottom, so twice that width leaves
        // at least as much again for the content.
        if (lines && (m_pGrid->GetGridStyle() & gsHorzLine))
            height = std::max(height, 2 * m_pGrid->GetGridLineWidth());
    }
    height = std::max(height, 0);
    if (height == m_nHeight)
        return;
    m_nHeight = height;
    // The limit is read again now that the new height is stored. If the count exceeds it, SetCount
    // cuts the count and does the notifying; otherwise Change does.
    if (m_nCount > GetMaxCount())
        SetCount(m_nCount);
    else
        Change();
}

void CVGridRows::SetAutoHeight(BOOL on)
{
    m_bAutoHeight = on;
    // Passing the current height starts the measuring; before the window exists it equals the
    // stored one and nothing happens.
    if (on)
        SetHeight(m_nHeight);
}

// The fixed part.

void CVGridFixed::SetCount(int count)
{
    // At least one column stays scrollable: five columns allow four fixed ones. With no columns
    // the limit is -1, which the next step lifts to 0, so the order of the two matters.
    if (m_pGrid)
        count = std::min(count, m_pGrid->GetColumnCount() - 1);
    count = std::max(count, 0);
    if (count == m_nCount)
        return;
    m_nCount = count;
    Change();
}

void CVGridFixed::Change()
{
    if (m_pGrid)
        m_pGrid->FixedChange();
}

void CVGridFixed::SetColor(COLORREF colour)
{
    m_clrColor = colour;
    // A colour set explicitly ends the following of the grid's colour; otherwise the next
    // GridColorChanged would overwrite it.
    m_bGridColor = FALSE;
    Change();
}

void CVGridFixed::SetGridColor(BOOL on)
{
    m_bGridColor = on;
    if (m_pGrid)
        GridColorChanged(m_pGrid->GetGridColor());
    Change();
}

void CVGridFixed::GridColorChanged(COLORREF colour)
{
    if (m_bGridColor && colour != m_clrColor) {
        m_clrColor = colour;
        Change();
    }
}

void CVGridFixed::SetFlat(BOOL flat)
{
    m_bFlat = flat;
    // Turning the flat look off makes the header raised too; turning it on leaves the header as it
    // is.
    if (!flat && m_pGrid)
        m_pGrid->GetHeader()->SetFlat(FALSE);
    Change();
}

void CVGridFixed::SetGridFont(BOOL on)
{
    m_bGridFont = on;
    GridFontChanged(m_pGrid && m_pGrid->GetGridFont() ? CFont::FromHandle(m_pGrid->GetGridFont()) : nullptr);
    Change();
}
