// The virtual grid's header: the tree of sections, their numbering, layout, synchronisation
// with the columns and the hit search for sections and resize edges.
#include "controls/vgrid/VirtualGrid.h"

#include "controls/WidgetryApp.h"
#include "journaler/MxLogger.h"

#include <algorithm>

// Section collections.

CVGridHeaderSections::~CVGridHeaderSections()
{
    Clear();
}

void CVGridHeaderSections::Clear()
{
    while (!m_sections.empty()) {
        delete m_sections.back();
        m_sections.pop_back();
    }
}

CVGridHeaderSections& CVGridHeaderSections::operator=(const CVGridHeaderSections& other)
{
    if (this == &other)
        return *this;
    Clear();
    for (const CVGridHeaderSection* section : other.m_sections)
        m_sections.push_back(new CVGridHeaderSection(*section, this));
    return *this;
}

void CVGridHeaderSections::Update(CVGridHeaderSection*)
{
    if (m_pHeader && m_pHeader->GetGrid())
        m_pHeader->Change();
}

CVGridHeaderSection* CVGridHeaderSections::Add()
{
    auto* section = new CVGridHeaderSection(this);
    m_sections.push_back(section);
    Update(section);
    return section;
}

CVGridHeaderSection* CVGridHeaderSections::operator[](int i) const
{
    if (i < 0 || i >= GetSize()) {
        MXLOG_ERROR(widgetry::Logger(), "virtual grid: header section %d outside 0..%d", i, GetSize() - 1);
        return nullptr;
    }
    return m_sections[size_t(i)];
}

void CVGridHeaderSections::SetSection(int i, CVGridHeaderSection* section)
{
    if (i < 0 || i >= GetSize()) {
        MXLOG_ERROR(widgetry::Logger(), "virtual grid: no header section %d to replace", i);
        delete section;
        return;
    }
    delete m_sections[size_t(i)];
    m_sections[size_t(i)] = section;
}

CVGridHeaderSection* CVGridHeaderSections::GetSection(int col, int level) const
{
    for (CVGridHeaderSection* section : m_sections) {
        const bool levelMatches =
            level == -1 ? section->m_sections.GetSize() == 0 : section->GetLevel() == level;
        if (section->m_nColumnIndex >= col && levelMatches)
            return section;
        if (CVGridHeaderSection* below = section->m_sections.GetSection(col, level))
            return below;
    }
    return nullptr;
}

int CVGridHeaderSections::GetMaxLevel() const
{
    int level = 0;
    for (const CVGridHeaderSection* section : m_sections)
        level = std::max({level, section->GetLevel(), section->m_sections.GetMaxLevel()});
    return level;
}

int CVGridHeaderSections::GetMaxColumn() const
{
    return m_sections.empty() ? 0 : m_sections.back()->m_nColumnIndex;
}

void CVGridHeaderSections::UpdateColumnIndex(int& next)
{
    for (CVGridHeaderSection* section : m_sections) {
        if (section->m_sections.GetSize() == 0) {
            section->m_nColumnIndex = next++;
        } else {
            section->m_sections.UpdateColumnIndex(next);
            section->m_nColumnIndex = section->m_sections.m_sections.back()->m_nColumnIndex;
        }
    }
}

void CVGridHeaderSections::UpdateSectionsBounds(RECT rect)
{
    const int height = m_pHeader ? m_pHeader->GetSectionHeight() : 17;
    int left = rect.left;
    for (CVGridHeaderSection* section : m_sections) {
        const int width = section->GetWidth();
        if (section->m_sections.GetSize() == 0) {
            section->m_rcBounds = CRect(left, rect.top, left + width, rect.bottom);
        } else {
            section->m_rcBounds = CRect(left, rect.top, left + width, rect.top + height);
            section->m_sections.UpdateSectionsBounds({left, rect.top + height, left + width, rect.bottom});
        }
        left += width;
    }
}

void CVGridHeaderSections::DeleteSections(int columnCount)
{
    for (int i = GetSize() - 1; i >= 0; --i) {
        CVGridHeaderSection* section = m_sections[size_t(i)];
        section->m_sections.DeleteSections(columnCount);
        if (section->m_sections.GetSize() == 0 && section->m_nColumnIndex >= columnCount) {
            delete section;
            m_sections.erase(m_sections.begin() + i);
        }
    }
}

void CVGridHeaderSections::Synchronize(int& index)
{
    CVirtualGridCtrl* grid = m_pHeader ? m_pHeader->GetGrid() : nullptr;
    for (int i = GetSize() - 1; i >= 0; --i) {
        CVGridHeaderSection* section = m_sections[size_t(i)];
        if (section->m_sections.GetSize() > 0) {
            section->m_sections.Synchronize(index);
            continue;
        }
        CVGridColumn* column = grid ? grid->GetColumn(section->m_nColumnIndex) : nullptr;
        if (!column)
            continue;
        section->m_nWidth = column->GetWidth();
        if (m_pHeader->GetFullSynchronizing()) {
            section->m_strCaption = column->GetCaption();
            section->m_nAlignment = column->GetAlignment();
        }
    }
}

// A section's rectangle on the screen: its bounds, shifted by the horizontal scroll position
// unless it lies over the fixed columns.
static CRect ScreenBounds(const CVGridHeaderSection* section)
{
    return section->GetBoundsRect();
}

BOOL CVGridHeaderSections::FindSection(CPoint point, CVGridHeaderSection*& found) const
{
    for (CVGridHeaderSection* section : m_sections) {
        if (section->GetVisible() && ScreenBounds(section).PtInRect(point)) {
            found = section;
            return TRUE;
        }
        if (section->m_sections.FindSection(point, found))
            return TRUE;
    }
    found = nullptr;
    return FALSE;
}

BOOL CVGridHeaderSections::FindResizeSection(CPoint point, CVGridHeaderSection*& found) const
{
    CVirtualGridCtrl* grid = m_pHeader ? m_pHeader->GetGrid() : nullptr;
    auto reach = [](int width) { return width < 10 ? 1 : width < 20 ? 3 : 7; };
    for (int i = GetSize() - 1; i >= 0; --i) {
        CVGridHeaderSection* section = m_sections[size_t(i)];
        if (!section->GetVisible())
            continue;
        const int column = section->GetResizeColumnIndex();
        const CRect rect = ScreenBounds(section);
        const int width = rect.Width();
        const int a = width > 0 ? reach(width) : 0;
        int b = 5;
        if (grid && column + 1 < grid->GetColumnCount())
            b = reach(grid->GetColumn(column + 1)->GetWidth()) == 7 ? 5 : reach(grid->GetColumn(column + 1)->GetWidth());
        const int left = width > 0 ? rect.right - a : rect.left;
        if (point.y >= rect.top && point.y < rect.bottom && point.x >= left && point.x < rect.right + b) {
            CVGridColumn* target = grid ? grid->GetColumn(column) : nullptr;
            if (target && (target->GetFixedSize() || !grid->ColumnsSizing())) {
                found = nullptr;
                return FALSE;
            }
            found = section;
            return TRUE;
        }
        if (section->m_sections.FindResizeSection(point, found))
            return TRUE;
    }
    found = nullptr;
    return FALSE;
}

// Sections.

CVGridHeaderSection::CVGridHeaderSection(CVGridHeaderSections* parentCollection)
    : m_sections(parentCollection ? parentCollection->GetOwner() : nullptr, this), m_pParentCollection(parentCollection)
{
}

CVGridHeaderSection::CVGridHeaderSection(const CVGridHeaderSection& other, CVGridHeaderSections* parentCollection)
    : CObject(), m_sections(parentCollection ? parentCollection->GetOwner() : nullptr, this),
      m_pParentCollection(parentCollection), m_strCaption(other.m_strCaption), m_nWidth(other.m_nWidth),
      m_nAlignment(other.m_nAlignment), m_bWordWrap(other.m_bWordWrap), m_rcBounds(other.m_rcBounds),
      m_nColumnIndex(other.m_nColumnIndex)
{
    m_sections = other.m_sections;
}

CVGridHeaderSection& CVGridHeaderSection::operator=(const CVGridHeaderSection& other)
{
    if (this == &other)
        return *this;
    m_sections = other.m_sections;
    m_strCaption = other.m_strCaption;
    m_nWidth = other.m_nWidth;
    m_nAlignment = other.m_nAlignment;
    m_bWordWrap = other.m_bWordWrap;
    return *this;
}

CVGridHeaderSection* CVGridHeaderSection::Add()
{
    CVGridHeaderSection* section = m_sections.Add();
    if (CVirtualGridCtrl* grid = GetGrid())
        grid->HeaderChange();
    return section;
}

CVGridHeaderSection* CVGridHeaderSection::GetParent() const
{
    return m_pParentCollection ? m_pParentCollection->GetParentSection() : nullptr;
}

CVGridHeader* CVGridHeaderSection::GetHeader() const
{
    return m_pParentCollection ? m_pParentCollection->GetOwner() : nullptr;
}

CVirtualGridCtrl* CVGridHeaderSection::GetGrid() const
{
    CVGridHeader* header = GetHeader();
    return header ? header->GetGrid() : nullptr;
}

int CVGridHeaderSection::GetLevel() const
{
    const CVGridHeaderSection* parent = GetParent();
    return parent ? parent->GetLevel() + 1 : 0;
}

int CVGridHeaderSection::GetWidth() const
{
    if (m_sections.GetSize() > 0) {
        int width = 0;
        for (int i = 0; i < m_sections.GetSize(); ++i)
            width += m_sections[i]->GetWidth();
        return width;
    }
    CVirtualGridCtrl* grid = GetGrid();
    if (grid && m_nColumnIndex >= 0 && m_nColumnIndex < grid->GetColumnCount())
        return grid->GetColumn(m_nColumnIndex)->GetWidth();
    return m_nWidth;
}

void CVGridHeaderSection::SetWidth(int width)
{
    if (width < 0 || width == GetWidth())
        return;
    CVirtualGridCtrl* grid = GetGrid();
    if (grid && m_nColumnIndex > grid->GetColumnCount() - 1 && m_sections.GetSize() > 0) {
        CVGridHeaderSection* last = m_sections[m_sections.GetUpperBound()];
        last->SetWidth(last->GetWidth() + width - GetWidth());
        return;
    }
    m_nWidth = width;
    Changed(FALSE);
}

BOOL CVGridHeaderSection::GetVisible() const
{
    if (m_sections.GetSize() > 0) {
        for (int i = 0; i < m_sections.GetSize(); ++i)
            if (m_sections[i]->GetVisible())
                return TRUE;
        return FALSE;
    }
    CVirtualGridCtrl* grid = GetGrid();
    if (!grid || m_nColumnIndex < 0 || m_nColumnIndex >= grid->GetColumnCount())
        return TRUE;
    return grid->GetColumn(m_nColumnIndex)->GetVisible();
}

BOOL CVGridHeaderSection::GetAllowClick() const
{
    CVirtualGridCtrl* grid = GetGrid();
    if (!grid || m_nColumnIndex < 0 || m_nColumnIndex >= grid->GetColumnCount())
        return FALSE;
    return grid->GetColumn(m_nColumnIndex)->GetAllowClick();
}

int CVGridHeaderSection::GetFirstColumnIndex() const
{
    return m_sections.GetSize() > 0 ? m_sections[0]->GetFirstColumnIndex() : m_nColumnIndex;
}

int CVGridHeaderSection::GetResizeColumnIndex() const
{
    for (int i = m_sections.GetSize() - 1; i >= 0; --i)
        if (m_sections[i]->GetVisible())
            return m_sections[i]->GetResizeColumnIndex();
    return m_nColumnIndex;
}

BOOL CVGridHeaderSection::GetFixedColumn() const
{
    CVirtualGridCtrl* grid = GetGrid();
    return grid && GetFirstColumnIndex() < grid->GetFixedCount();
}

CRect CVGridHeaderSection::GetBoundsRect() const
{
    CVirtualGridCtrl* grid = GetGrid();
    if (!grid)
        return CRect();
    CRect rect = m_rcBounds;
    if (!GetFixedColumn())
        rect.OffsetRect(grid->GetGridOrigin().x, 0);
    return rect;
}

void CVGridHeaderSection::SetCaption(LPCSTR caption)
{
    const std::string text = caption ? caption : "";
    if (text != m_strCaption) {
        m_strCaption = text;
        Changed(FALSE);
    }
}

void CVGridHeaderSection::SetAlignment(int alignment)
{
    if (alignment != m_nAlignment) {
        m_nAlignment = alignment;
        Changed(FALSE);
    }
}

void CVGridHeaderSection::SetWordWrap(BOOL on)
{
    if (on != m_bWordWrap) {
        m_bWordWrap = on;
        Changed(FALSE);
    }
}

// The header.

int CVGridHeader::GetWidth() const
{
    int width = 0;
    for (int i = 0; i < m_sections.GetSize(); ++i)
        width += m_sections[i]->GetWidth();
    return width;
}

void CVGridHeader::UpdateSections()
{
    if (!m_pGrid)
        return;
    int next = 0;
    m_sections.UpdateColumnIndex(next);
    CRect client;
    if (m_pGrid->m_hWnd)
        m_pGrid->GetClientRect(&client);
    client.right = client.left + m_pGrid->GetColumnsWidth(0, m_pGrid->GetColumnCount() - 1);
    client.bottom = client.top + (GetMaxLevel() + 1) * m_nSectionHeight;
    m_sections.UpdateSectionsBounds(client);
}

void CVGridHeader::SynchronizeSections()
{
    if (!m_pGrid)
        return;
    UpdateSections();
    const int count = m_pGrid->GetColumnCount();
    if (m_sections.GetSize() == 0) {
        for (int i = 0; i < count; ++i) {
            CVGridColumn* column = m_pGrid->GetColumn(i);
            auto* section = new CVGridHeaderSection(&m_sections);
            section->m_nColumnIndex = i;
            section->m_nWidth = column->GetWidth();
            section->m_strCaption = column->GetCaption();
            section->m_nAlignment = column->GetAlignment();
            m_sections.m_sections.push_back(section);
        }
    } else {
        const int last = GetMaxColumn();
        if (last < count - 1) {
            for (int i = last + 1; i < count; ++i) {
                auto* section = new CVGridHeaderSection(&m_sections);
                section->m_nColumnIndex = i;
                section->m_nWidth = m_pGrid->GetColumn(i)->GetWidth();
                m_sections.m_sections.push_back(section);
            }
        } else if (last > count - 1) {
            m_sections.DeleteSections(count);
        }
        int index = 0;
        m_sections.Synchronize(index);
    }
    UpdateSections();
}

void CVGridHeader::Change()
{
    UpdateSections();
    if (m_pGrid)
        m_pGrid->HeaderChange();
}

void CVGridHeader::SetSections(const CVGridHeaderSections& sections)
{
    m_sections = sections;
    SetFullSynchronizing(m_bFullSynchronizing);
    Change();
}

void CVGridHeader::SetSectionHeight(int height)
{
    if (m_bAutoHeight && m_pGrid && m_pGrid->m_hWnd) {
        HDC dc = ::GetDC(m_pGrid->m_hWnd);
        SIZE size{};
        ::GetTextExtentPoint32(dc, "^j", 2, &size);
        ::ReleaseDC(m_pGrid->m_hWnd, dc);
        int images = 0;
        if (m_pImages && m_pImages->GetSafeHandle()) {
            int cx = 0, cy = 0;
            ::ImageList_GetIconSize(m_pImages->GetSafeHandle(), &cx, &cy);
            images = cy + 2 + (m_bGridColor ? 0 : 1) + (m_bFlat ? 0 : 1);
        }
        height = std::max(int(size.cy) + 4, images);
    }
    height = std::max(height, 0);
    if (height == m_nSectionHeight)
        return;
    m_nSectionHeight = height;
    Change();
}

void CVGridHeader::SetAutoHeight(BOOL on)
{
    m_bAutoHeight = on;
    if (on)
        SetSectionHeight(m_nSectionHeight);
}

void CVGridHeader::SetSynchronized(BOOL on)
{
    m_bSynchronized = on;
    if ((on || on != m_bAutoSynchronize) && m_pGrid) {
        m_bSynchronized = TRUE;
        SynchronizeSections();
    }
}

void CVGridHeader::SetAutoSynchronize(BOOL on)
{
    m_bAutoSynchronize = on;
    if (on && !m_bSynchronized && m_pGrid) {
        m_bSynchronized = TRUE;
        SynchronizeSections();
    }
}

void CVGridHeader::SetFullSynchronizing(BOOL on)
{
    m_bFullSynchronizing = on;
    if (on && m_bSynchronized && m_bAutoSynchronize && m_pGrid)
        SynchronizeSections();
}

void CVGridHeader::SetColor(COLORREF colour)
{
    m_clrColor = colour;
    m_bGridColor = FALSE;
    Change();
}

void CVGridHeader::SetGridColor(BOOL on)
{
    m_bGridColor = on;
    if (m_pGrid)
        GridColorChanged(m_pGrid->GetGridColor());
    SetSectionHeight(m_nSectionHeight);
    Change();
}

void CVGridHeader::SetImageList(CImageList* images)
{
    m_pImages = images;
    SetSectionHeight(m_nSectionHeight);
    Change();
}

void CVGridHeader::SetFlat(BOOL flat)
{
    m_bFlat = flat;
    if (flat && m_pGrid && !m_pGrid->GetFixed()->GetFlat())
        m_pGrid->GetFixed()->SetFlat(TRUE);
    SetSectionHeight(m_nSectionHeight);
    Change();
}

void CVGridHeader::SetGridFont(BOOL on)
{
    if (on == m_bGridFont)
        return;
    m_bGridFont = on;
    GridFontChanged(m_pGrid && m_pGrid->GetGridFont() ? CFont::FromHandle(m_pGrid->GetGridFont()) : nullptr);
    Change();
}
