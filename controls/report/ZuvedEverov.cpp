// The report window: creation, content operations, deferred layout and painting of the header
// and the body. Mouse, scrolling, selection and copying are in ReportInput.cpp.
#include "controls/report/ZuvedEverov.h"

#include "../WindowClasses.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CZuvedEverov, CWnd)
IMPLEMENT_DYNAMIC(CReportView, CWnd)

CZuvedEverov::CZuvedEverov()
    : m_nVBarWidth(::GetSystemMetrics(SM_CXVSCROLL)), m_nHBarHeight(::GetSystemMetrics(SM_CYHSCROLL))
{
    InitReportGlobalInfo(m_info);
    m_mainGrid.m_bTitleVisible = 0;
    m_mainGrid.m_pHostReport = this;
}

CZuvedEverov::~CZuvedEverov()
{
    m_subForms.clear();
    if (m_menu.GetSafeHmenu())
        m_menu.DestroyMenu();
    if (m_view.m_hWnd)
        m_view.DestroyWindow();
    if (m_vBar.m_hWnd)
        m_vBar.DestroyWindow();
    if (m_hBar.m_hWnd)
        m_hBar.DestroyWindow();
    if (m_hWnd)
        DestroyWindow();
}

BOOL CZuvedEverov::CreateControl(WORD id, CWnd* parent, const RECT* rect, BOOL visible)
{
    if (m_hWnd || !rect)
        return FALSE;
    if (!CWnd::CreateEx(0, widgetry::WindowClass("CZuvedEverov", CS_DBLCLKS), "Report Grid Control",
                        WS_CHILD | WS_VISIBLE | WS_TABSTOP, *rect, parent, 0))
        return FALSE;
    m_vBar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(0, 0, 10, 10), this, 0);
    m_hBar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, 0);
    m_vBar.ShowWindow(SW_HIDE);
    m_hBar.ShowWindow(SW_HIDE);
    m_view.CreateView(this);
    m_menu.CreatePopupMenu();
    m_menu.AppendMenu(MF_STRING, 1, "复制整行(&R)");
    m_menu.AppendMenu(MF_STRING, 2, "复制单元格(&C)");
    if (!visible)
        ShowWindow(SW_HIDE);
    m_nId = id;
    ReLayoutGrid();
    return TRUE;
}

// Content.

void CZuvedEverov::SetRecalcForEveryGrid()
{
    m_mainGrid.SetAllRecalc(1);
    for (auto& form : m_subForms)
        form->SetAllRecalc(1);
}

void CZuvedEverov::InitColumns(const GRID_COLUMN* columns, int count)
{
    m_columns.clear();
    if (columns && count > 0)
        m_columns.assign(columns, columns + count);
    for (auto& column : m_columns)
        column.sortState = SortNone;
    m_savedColumnColours.assign(m_columns.size(), {0, 0});
    SetRecalcForEveryGrid();
    ReLayoutGrid();
}

void CZuvedEverov::SetGlobalInfo(const REPORT_GLOBALINFO* info)
{
    if (!info)
        return;
    m_info = *info;
    SetRecalcForEveryGrid();
    ReLayoutGrid();
}

void CZuvedEverov::AfterBlockChange()
{
    ClearSortState();
    if (m_info.bAutoClearSelected)
        ClearSelected();
    ReLayoutGrid();
}

void CZuvedEverov::PushSubForm(const CSubForm& form)
{
    InsertSubForm(int(m_subForms.size()), form);
}

void CZuvedEverov::InsertSubForm(int i, const CSubForm& form)
{
    i = std::clamp(i, 0, int(m_subForms.size()));
    std::unique_ptr<CSubForm> copy(form.Clone());
    copy->m_pHostReport = this;
    CSubForm* block = copy.get();
    m_subForms.insert(m_subForms.begin() + i, std::move(copy));
    block->ReHost();
    ClearSortState();
    if (m_info.bAutoClearSelected)
        ClearSelected();
    block->SetAllRecalc(1);
    ReLayoutGrid();
}

int CZuvedEverov::PopSubForm(CSubForm* out)
{
    return m_subForms.empty() ? 0 : RemoveSubForm(int(m_subForms.size()) - 1, out);
}

int CZuvedEverov::RemoveSubForm(int i, CSubForm* out)
{
    if (i < 0 || i >= int(m_subForms.size()))
        return 0;
    if (out) {
        out->CSubForm::operator=(*m_subForms[size_t(i)]);
        out->m_pHostReport = nullptr;
    }
    // A selection in a later block keeps naming the same block.
    if (m_nSelBlock > i)
        --m_nSelBlock;
    else if (m_nSelBlock == i)
        m_nSelBlock = m_nSelRow = m_nSelColumn = -1;
    m_subForms.erase(m_subForms.begin() + i);
    AfterBlockChange();
    return 1;
}

int CZuvedEverov::ClearSubForms()
{
    const int removed = int(m_subForms.size());
    m_subForms.clear();
    if (m_nSelBlock >= 0)
        m_nSelBlock = m_nSelRow = m_nSelColumn = -1;
    ClearSortState();
    if (m_info.bAutoClearSelected)
        ClearSelected();
    if (m_hWnd)
        ReLayoutGrid();
    return removed;
}

CSubForm* CZuvedEverov::GetSubForm(int i) const
{
    return i < 0 || i >= int(m_subForms.size()) ? nullptr : m_subForms[size_t(i)].get();
}

CSubForm* CZuvedEverov::GetSubForm(const char* title) const
{
    if (!title)
        return nullptr;
    for (const auto& form : m_subForms)
        if (form->m_strTitle == title)
            return form.get();
    return nullptr;
}

CDataGrid* CZuvedEverov::GetSubGridByIndex(int block)
{
    if (block == -1)
        return &m_mainGrid;
    CSubForm* form = GetSubForm(block);
    return form && form->GetSubType() == 0 ? static_cast<CDataGrid*>(form) : nullptr;
}

void CZuvedEverov::PushRow(const CDataGridRow& row, int block)
{
    if (CDataGrid* grid = GetSubGridByIndex(block))
        grid->PushRow(row);
}

void CZuvedEverov::PushRows(const char** texts, int rows, int cols, int block)
{
    if (CDataGrid* grid = GetSubGridByIndex(block))
        grid->PushRows(texts, rows, cols);
}

void CZuvedEverov::InsertRow(int i, const CDataGridRow& row, int block)
{
    if (CDataGrid* grid = GetSubGridByIndex(block))
        grid->InsertRow(i, row);
}

int CZuvedEverov::PopRow(int block, CDataGridRow* out)
{
    CDataGrid* grid = GetSubGridByIndex(block);
    return grid ? grid->PopRow(out) : 0;
}

int CZuvedEverov::RemoveRow(int i, int block, CDataGridRow* out)
{
    CDataGrid* grid = GetSubGridByIndex(block);
    return grid ? grid->RemoveRow(i, out) : 0;
}

int CZuvedEverov::ClearRows(int block)
{
    CDataGrid* grid = GetSubGridByIndex(block);
    return grid ? grid->ClearRows() : 0;
}

CDataGridRow* CZuvedEverov::GetRow(int row, int block)
{
    CDataGrid* grid = GetSubGridByIndex(block);
    return grid ? grid->GetRow(row) : nullptr;
}

int CZuvedEverov::GetRowCount(int block)
{
    CDataGrid* grid = GetSubGridByIndex(block);
    return grid ? grid->GetRowCount() : 0;
}

int CZuvedEverov::GetColumnIndexByName(const char* name) const
{
    if (!name)
        return -1;
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].strText == name)
            return int(i);
    return -1;
}

void CZuvedEverov::ClearSortState()
{
    for (auto& column : m_columns)
        column.sortState = SortNone;
}

void CZuvedEverov::ClearSelectState()
{
    if (m_info.bAutoClearSelected)
        ClearSelected();
}

void CZuvedEverov::ReHost()
{
    for (auto& form : m_subForms) {
        form->m_pHostReport = this;
        form->ReHost();
    }
}

int CZuvedEverov::CalcTextHeight(HDC dc, const char* text, RECT* rect, UINT format)
{
    return m_textHeights.CalcTextHeight(dc, text, rect, format);
}

// Layout.

void CZuvedEverov::ReLayoutGrid()
{
    if (!m_hWnd)
        return;
    ++m_nPendingLayouts;
    PostMessage(REPORT_RELAYOUT_MESSAGE, 0, 0);
}

LRESULT CZuvedEverov::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == REPORT_RELAYOUT_MESSAGE) {
        const int pending = m_nPendingLayouts;
        m_nPendingLayouts = std::max(0, m_nPendingLayouts - 1);
        if (pending == 1)
            ReLayoutGridImp();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CZuvedEverov::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    m_textHeights.Reset();
    SetRecalcForEveryGrid();
    ReLayoutGrid();
}

void CZuvedEverov::CalcHeader(HDC dc)
{
    long long fixed = 0;
    for (const auto& column : m_columns)
        if (column.nLayoutType == 0)
            fixed += column.nWidth;
    for (auto& column : m_columns)
        if (column.nLayoutType == 1)
            column.nWidth = int(std::clamp(std::max<long long>(column.nMinWidth,
                                                                column.nScale * (m_nViewWidth - fixed) / 100),
                                           -1000000LL, 1000000LL));
    if (!m_info.bHeaderVisible || m_columns.empty())
        return;
    HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    int tallest = 0;
    for (const auto& column : m_columns) {
        RECT measure{0, 0, column.nWidth - 12, 0};
        UINT format = MakeDrawTextFormat(0, m_info.nHeaderAlign, m_info.nHeaderTextMode);
        format = MakeDrawTextFormat(format, column.nHeaderAlign, 0);
        ::DrawText(dc, column.strText.c_str(), int(column.strText.size()), &measure, format | DT_CALCRECT);
        tallest = std::max(tallest, int(measure.bottom - measure.top));
    }
    ::SelectObject(dc, old);
    m_nHeaderHeight = tallest + 12;
    m_nViewHeight -= m_nHeaderHeight;
}

void CZuvedEverov::SetBarInfo(CScrollBar& bar, int content, int view, int offset)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    info.nMin = 0;
    info.nMax = (content + 15) / 16 - 1;
    info.nPage = UINT((view + 15) / 16);
    info.nPos = offset / 16;
    bar.SetScrollInfo(&info, TRUE);
}

void CZuvedEverov::ReLayoutGridImp()
{
    if (!m_hWnd || !m_vBar.m_hWnd || !m_hBar.m_hWnd || !m_view.m_hWnd) {
        theGdiObjCache.Trim();
        return;
    }
    ++m_nLayoutPasses;
    HDC dc = ::GetDC(m_hWnd);
    int y = 0, width = 0;
    for (bool again = true; again;) {
        again = false;
        m_mainGrid.ReHostImpl();
        for (auto& form : m_subForms)
            if (form->GetSubType() == 0)
                static_cast<CDataGrid*>(form.get())->ReHostImpl();
        m_nHeaderHeight = 0;
        CRect client;
        GetClientRect(&client);
        m_nViewWidth = client.Width() - (m_bVBarShown ? m_nVBarWidth : 0);
        m_nViewHeight = client.Height() - (m_bHBarShown ? m_nHBarHeight : 0);
        CalcHeader(dc);
        const SIZE view{m_nViewWidth, m_nViewHeight};
        auto needsVerticalBar = [&]() {
            if (m_nViewHeight >= y || m_bVBarShown)
                return false;
            m_bVBarShown = TRUE;
            m_nViewWidth -= m_nVBarWidth;
            m_nVOffset = 0;
            SetRecalcForEveryGrid();
            return true;
        };
        if (m_mainGrid.ShouldRecalc())
            m_mainGrid.CalcFormSize(dc, m_info, m_columns, view, {0, 0}, -1, this);
        y = m_mainGrid.m_rcForm.bottom - m_mainGrid.m_rcForm.top;
        if (needsVerticalBar()) {
            again = true;
            continue;
        }
        width = m_mainGrid.m_rcForm.right - m_mainGrid.m_rcForm.left;
        for (size_t i = 0; i < m_subForms.size() && !again; ++i) {
            CSubForm& form = *m_subForms[i];
            form.OffsetObject(y - form.m_rcForm.top);
            if (form.ShouldRecalc())
                form.CalcFormSize(dc, m_info, m_columns, view, {0, y}, int(i), this);
            y += form.m_rcForm.bottom - form.m_rcForm.top;
            again = needsVerticalBar();
            width = std::max(width, int(form.m_rcForm.right - form.m_rcForm.left));
        }
        if (again)
            continue;
        if (m_nViewWidth < width && !m_bHBarShown) {
            m_bHBarShown = TRUE;
            m_nViewHeight -= m_nHBarHeight;
            m_nHOffset = 0;
        } else if (m_nViewWidth >= width && m_bHBarShown) {
            m_bHBarShown = FALSE;
            m_nViewHeight += m_nHBarHeight;
            m_nHOffset = 0;
        }
        if (m_nViewHeight >= y && m_bVBarShown) {
            m_bVBarShown = FALSE;
            m_nVOffset = 0;
            m_nViewWidth += m_nVBarWidth;
            SetRecalcForEveryGrid();
            again = true;
        }
    }
    m_nContentWidth = std::max(width, m_nViewWidth);
    m_nContentHeight = std::max(y, m_nViewHeight);
    if (m_bVBarShown) {
        m_vBar.ShowWindow(SW_SHOW);
        m_nVOffset = std::clamp(m_nVOffset, 0, std::max(0, m_nContentHeight - m_nViewHeight));
        SetBarInfo(m_vBar, m_nContentHeight, m_nViewHeight, m_nVOffset);
    } else {
        m_vBar.ShowWindow(SW_HIDE);
    }
    if (m_bHBarShown) {
        m_hBar.ShowWindow(SW_SHOW);
        m_nHOffset = std::clamp(m_nHOffset, 0, std::max(0, m_nContentWidth - m_nViewWidth));
        SetBarInfo(m_hBar, m_nContentWidth, m_nViewWidth, m_nHOffset);
    } else {
        m_hBar.ShowWindow(SW_HIDE);
    }
    if (m_bScrollToSelection)
        AdjustSelectedRow();
    CRect client;
    GetClientRect(&client);
    m_hBar.MoveWindow(0, client.bottom - m_nHBarHeight, client.Width() - (m_bVBarShown ? m_nVBarWidth : 0),
                      m_nHBarHeight, FALSE);
    m_vBar.MoveWindow(client.right - m_nVBarWidth, 0, m_nVBarWidth,
                      client.Height() - (m_bHBarShown ? m_nHBarHeight : 0), FALSE);
    m_view.MoveWindow(0, m_nHeaderHeight, m_nViewWidth, m_nViewHeight, FALSE);
    m_view.Invalidate(TRUE);
    ::ReleaseDC(m_hWnd, dc);
    InvalidateHeader();
    theGdiObjCache.Trim();
}

void CZuvedEverov::InvalidateHeader()
{
    if (!m_hWnd)
        return;
    CRect header(0, 0, m_nViewWidth, m_nHeaderHeight);
    InvalidateRect(&header, TRUE);
    CRect client;
    GetClientRect(&client);
    CRect corner(client.right - m_nVBarWidth, client.bottom - m_nHBarHeight, client.right, client.bottom);
    InvalidateRect(&corner, TRUE);
}

// Two-colour painting.

void CZuvedEverov::Enter2ColorMode()
{
    if (!m_info.b2ColorMode || m_b2ColorMode)
        return;
    m_b2ColorMode = 1;
    COLORREF* colours[] = {&m_info.clrReportBg,         &m_info.clrHeaderBgLight,   &m_info.clrHeaderBgNormal,
                           &m_info.clrHeaderBgDark,     &m_info.clrHeaderFont,      &m_info.clrCellFont,
                           &m_info.clrCellBg,           &m_info.clrCellBgEx,        &m_info.clrGridLine,
                           &m_info.clrSubFormTitleFont, &m_info.clrSubFormTitleLine, &m_info.clrSelectedFontColor,
                           &m_info.clrSelectedBgColor};
    m_savedColours.clear();
    for (COLORREF* colour : colours)
        m_savedColours.push_back(*colour);
    const COLORREF front = m_info.clr2ColorModeFront, back = m_info.clr2COlorModeBg;
    for (COLORREF* colour : {&m_info.clrReportBg, &m_info.clrHeaderBgLight, &m_info.clrHeaderBgNormal,
                             &m_info.clrCellBg, &m_info.clrCellBgEx, &m_info.clrSelectedFontColor})
        *colour = back;
    for (COLORREF* colour : {&m_info.clrHeaderBgDark, &m_info.clrHeaderFont, &m_info.clrCellFont, &m_info.clrGridLine,
                             &m_info.clrSubFormTitleFont, &m_info.clrSubFormTitleLine, &m_info.clrSelectedBgColor})
        *colour = front;
    m_savedColumnColours.resize(m_columns.size());
    for (size_t i = 0; i < m_columns.size(); ++i) {
        m_savedColumnColours[i] = {m_columns[i].clrHeaderFont, m_columns[i].clrCellFont};
        m_columns[i].clrHeaderFont = m_columns[i].clrCellFont = front;
    }
}

void CZuvedEverov::Leave2ColorMode()
{
    if (!m_b2ColorMode)
        return;
    m_b2ColorMode = 0;
    COLORREF* colours[] = {&m_info.clrReportBg,         &m_info.clrHeaderBgLight,   &m_info.clrHeaderBgNormal,
                           &m_info.clrHeaderBgDark,     &m_info.clrHeaderFont,      &m_info.clrCellFont,
                           &m_info.clrCellBg,           &m_info.clrCellBgEx,        &m_info.clrGridLine,
                           &m_info.clrSubFormTitleFont, &m_info.clrSubFormTitleLine, &m_info.clrSelectedFontColor,
                           &m_info.clrSelectedBgColor};
    for (size_t i = 0; i < m_savedColours.size() && i < std::size(colours); ++i)
        *colours[i] = m_savedColours[i];
    for (size_t i = 0; i < m_columns.size() && i < m_savedColumnColours.size(); ++i) {
        m_columns[i].clrHeaderFont = m_savedColumnColours[i].first;
        m_columns[i].clrCellFont = m_savedColumnColours[i].second;
    }
}

// Painting.

static void FillFramed(HDC dc, const RECT& rect, COLORREF colour)
{
    HGDIOBJ oldPen = ::SelectObject(dc, theGdiObjCache.GetPen(colour, PS_SOLID, 1));
    HGDIOBJ oldBrush = ::SelectObject(dc, theGdiObjCache.GetBrush(colour));
    ::Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
}

static void Line(HDC dc, int x0, int y0, int x1, int y1)
{
    ::MoveToEx(dc, x0, y0, nullptr);
    ::LineTo(dc, x1, y1);
}

BOOL CZuvedEverov::OnEraseBkgnd(CDC* dc)
{
    HDC target = dc->GetSafeHdc();
    Enter2ColorMode();
    CRect client;
    GetClientRect(&client);
    HGDIOBJ oldPen = ::SelectObject(target, theGdiObjCache.GetPen(m_info.clrHeaderBgLight, PS_SOLID, 1));
    ::Rectangle(target, client.right - m_nVBarWidth, client.bottom - m_nHBarHeight, client.right, client.bottom);
    ::SelectObject(target, oldPen);
    if (m_nHeaderHeight > 0 && m_nContentWidth > 0) {
        HDC memory = ::CreateCompatibleDC(target);
        HBITMAP bitmap = ::CreateCompatibleBitmap(target, m_nContentWidth, m_nHeaderHeight);
        HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
        FillFramed(memory, {0, 0, m_nContentWidth, m_nHeaderHeight}, m_info.clrHeaderBgLight);
        HGDIOBJ oldFont = ::SelectObject(memory, ::GetStockObject(DEFAULT_GUI_FONT));
        const int oldMode = ::SetBkMode(memory, TRANSPARENT);
        const int h = m_nHeaderHeight;
        int x = 0;
        for (const auto& column : m_columns) {
            const int w = column.nWidth;
            FillFramed(memory, {x + 1, 1, x + w - 1, h - 1}, m_info.clrHeaderBgNormal);
            HGDIOBJ pen = ::SelectObject(memory, theGdiObjCache.GetPen(m_info.clrHeaderBgDark, PS_SOLID, 1));
            Line(memory, x + 1, h - 1, x + w, h - 1);
            Line(memory, x + w - 1, h - 1, x + w - 1, 0);
            if (column.sortState == SortDescending)
                Line(memory, x + 1, h - 4, x + w, h - 4), Line(memory, x + 1, h - 3, x + w, h - 3);
            else if (column.sortState == SortAscending)
                Line(memory, x + 1, h - 4, x + w, h - 4), Line(memory, x + 1, h - 2, x + w, h - 2);
            ::SelectObject(memory, pen);
            ::SetTextColor(memory, column.bEnableHeaderFontColor ? column.clrHeaderFont : m_info.clrHeaderFont);
            UINT format = MakeDrawTextFormat(0, m_info.nHeaderAlign, m_info.nHeaderTextMode);
            format = MakeDrawTextFormat(format, column.nHeaderAlign, 0);
            RECT text{x + 6, 6, x + w - 6, h - 6};
            ::DrawText(memory, column.strText.c_str(), int(column.strText.size()), &text, format);
            x += w;
        }
        if (x < m_nContentWidth - 1) {
            RECT rest{x + 1, 1, m_nContentWidth, h - 1};
            ::FillRect(memory, &rest, theGdiObjCache.GetBrush(m_info.clrHeaderBgNormal));
            HGDIOBJ pen = ::SelectObject(memory, theGdiObjCache.GetPen(m_info.clrHeaderBgDark, PS_SOLID, 1));
            Line(memory, x + 1, h - 1, m_nContentWidth, h - 1);
            ::SelectObject(memory, pen);
        }
        ::SetBkMode(memory, oldMode);
        ::SelectObject(memory, oldFont);
        ::BitBlt(target, 0, 0, m_nViewWidth, h, memory, m_nHOffset, 0, SRCCOPY);
        ::SelectObject(memory, oldBitmap);
        ::DeleteObject(bitmap);
        ::DeleteDC(memory);
    }
    Leave2ColorMode();
    return TRUE;
}

void CZuvedEverov::DrawView(HDC dc)
{
    Enter2ColorMode();
    RECT all{0, 0, m_nViewWidth, m_nViewHeight};
    ::FillRect(dc, &all, theGdiObjCache.GetBrush(m_info.clrReportBg));
    POINT oldOrigin{};
    ::SetViewportOrgEx(dc, -m_nHOffset, -m_nVOffset, &oldOrigin);
    RECT clip{m_nHOffset, m_nVOffset, m_nHOffset + m_nViewWidth, m_nVOffset + m_nViewHeight};
    auto drawBlock = [&](CSubForm& form, int index) {
        if (m_info.b2ColorMode)
            form.Enter2ColorMode(m_info.clr2ColorModeFront, m_info.clr2COlorModeBg);
        form.Draw(dc, m_info, m_columns, &clip, index);
        if (m_info.b2ColorMode)
            form.Leave2ColorMode();
    };
    drawBlock(m_mainGrid, -1);
    for (size_t i = 0; i < m_subForms.size(); ++i)
        drawBlock(*m_subForms[i], int(i));
    ::SetViewportOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
    Leave2ColorMode();
}

void CZuvedEverov::DrawBody(HDC target)
{
    Enter2ColorMode();
    const int w = std::max(1, m_nViewWidth), h = std::max(1, m_nViewHeight);
    HDC first = ::CreateCompatibleDC(target), second = ::CreateCompatibleDC(target);
    HBITMAP firstBitmap = ::CreateCompatibleBitmap(target, w, h), secondBitmap = ::CreateCompatibleBitmap(target, w, h);
    HGDIOBJ oldFirst = ::SelectObject(first, firstBitmap), oldSecond = ::SelectObject(second, secondBitmap);
    DrawView(second);
    ::BitBlt(first, 0, 0, w, h, second, 0, 0, SRCCOPY);
    HGDIOBJ oldPen = ::SelectObject(first, theGdiObjCache.GetPen(m_info.clrGridLine, PS_SOLID, 1));
    Line(first, 0, 0, 0, h);
    Line(first, 0, h - 1, w, h - 1);
    Line(first, w - 1, 0, w - 1, h);
    if (!m_info.bHeaderVisible)
        Line(first, 0, 0, w, 0);
    ::SelectObject(first, oldPen);
    Leave2ColorMode();
    ::BitBlt(target, 0, 0, w, h, first, 0, 0, SRCCOPY);
    ::SelectObject(first, oldFirst);
    ::SelectObject(second, oldSecond);
    ::DeleteObject(firstBitmap);
    ::DeleteObject(secondBitmap);
    ::DeleteDC(first);
    ::DeleteDC(second);
}

// The body view.

BOOL CReportView::CreateView(CZuvedEverov* report)
{
    if (!CWnd::CreateEx(0, widgetry::WindowClass("CReportView", CS_DBLCLKS), "Inner Grid",
                        WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(100, 100, 400, 200), report, 0))
        return FALSE;
    m_pReport = report;
    return TRUE;
}

void CReportView::ShowDragLine(int x)
{
    m_bDragLine = 1;
    m_nDragX = x;
    Invalidate(TRUE);
}

void CReportView::HideDragLine()
{
    m_bDragLine = 0;
    Invalidate(TRUE);
}

BOOL CReportView::OnEraseBkgnd(CDC* dc)
{
    if (!m_pReport)
        return FALSE;
    HDC target = dc->GetSafeHdc();
    m_pReport->DrawBody(target);
    if (m_bDragLine) {
        CRect client;
        GetClientRect(&client);
        HGDIOBJ oldPen = ::SelectObject(target, theGdiObjCache.GetPen(RGB(0, 0, 0), PS_SOLID, 1));
        for (int dx : {-1, 0, 1})
            Line(target, m_nDragX + dx, 0, m_nDragX + dx, client.Height() - 1);
        ::SelectObject(target, oldPen);
    }
    theGdiObjCache.Trim();
    return TRUE;
}

BOOL CReportView::OnMouseWheel(UINT, short delta, CPoint)
{
    return m_pReport ? m_pReport->OnWheelView(delta) : FALSE;
}

void CReportView::OnLButtonDown(UINT, CPoint point)
{
    SetFocus();
    if (m_pReport)
        m_pReport->OnLButtonDownView(point);
}

void CReportView::OnRButtonDown(UINT, CPoint point)
{
    SetFocus();
    if (m_pReport)
        m_pReport->OnRButtonDownView(point);
}

void CReportView::OnLButtonDblClk(UINT, CPoint point)
{
    if (m_pReport)
        m_pReport->OnLButtonDbClkView(point);
}
