#include "StatusGrid.h"

#include <algorithm>

#include "InfobarServices.h"

namespace infobar {
namespace {

constexpr char kClassName[] = "InfobarStatusGrid";

} // namespace

StatusGrid::~StatusGrid()
{
    for (Row& row : m_rows)
        if (row.combo && row.combo->m_hWnd)
            row.combo->DestroyWindow();
}

BOOL StatusGrid::CreateGrid(CWnd* parent, UINT id)
{
    registerPlainClass(kClassName);
    return CreateEx(0, kClassName, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_VSCROLL | WS_CLIPCHILDREN,
                    RECT{0, 0, 0, 0}, parent, id);
}

void StatusGrid::SetColumnWidths(int first, int second)
{
    m_widths[0] = first;
    m_widths[1] = second;
    PlaceCombos();
}

void StatusGrid::SetRowCount(int rows)
{
    m_rows.resize(size_t(std::max(0, rows)));
    ScrollTo(m_top);
}

void StatusGrid::SetItemText(int row, int column, const std::string& text)
{
    if (row < 0 || row >= RowCount())
        return;
    Row& target = m_rows[size_t(row)];
    (column == 0 ? target.name : target.value) = text;
    if (column == 1 && target.combo)
        target.combo->SetWindowText(text.c_str());
    if (m_hWnd)
        Invalidate(FALSE);
}

void StatusGrid::SetOptions(int row, const std::vector<std::string>& options)
{
    if (row < 0 || row >= RowCount() || !m_hWnd)
        return;
    Row& target = m_rows[size_t(row)];
    if (!target.combo) {
        target.combo = std::make_unique<CComboBox>();
        target.combo->Create(CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP | WS_CHILD, RECT{0, 0, 10, kRowHeight * 8}, this,
                             UINT(1000 + row));
        if (CWnd* parent = GetParent())
            if (CFont* font = parent->GetFont())
                target.combo->SetFont(font);
    }
    target.combo->ResetContent();
    for (const std::string& option : options)
        target.combo->AddString(option.c_str());
    target.combo->SetWindowText(target.value.c_str());
    PlaceCombos();
}

std::string StatusGrid::GetItemText(int row, int column) const
{
    if (row < 0 || row >= RowCount())
        return {};
    const Row& target = m_rows[size_t(row)];
    if (column == 1 && target.combo && target.combo->m_hWnd) {
        std::string text;
        target.combo->GetWindowText(text);
        return text;
    }
    return column == 0 ? target.name : target.value;
}

CComboBox* StatusGrid::Combo(int row) const
{
    return row >= 0 && row < RowCount() ? m_rows[size_t(row)].combo.get() : nullptr;
}

int StatusGrid::VisibleRows() const
{
    if (!m_hWnd)
        return 0;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    return std::max(1, int(client.bottom - client.top) / kRowHeight);
}

void StatusGrid::ScrollTo(int top)
{
    const int rows = RowCount(), visible = VisibleRows();
    m_top = std::clamp(top, 0, std::max(0, rows - visible));
    if (!m_hWnd)
        return;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = std::max(0, rows - 1);
    info.nPage = UINT(visible);
    info.nPos = m_top;
    ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
    PlaceCombos();
    Invalidate(FALSE);
}

void StatusGrid::PlaceCombos()
{
    if (!m_hWnd)
        return;
    const int visible = VisibleRows();
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // Within the window: the drop button stays clear of the scroll bar.
    const int width = std::max(10, std::min(m_widths[1] - 1, int(client.right) - m_widths[0] - 1));
    for (int row = 0; row < RowCount(); ++row) {
        CComboBox* combo = m_rows[size_t(row)].combo.get();
        if (!combo || !combo->m_hWnd)
            continue;
        const int shown = row - m_top;
        if (shown < 0 || shown >= visible) {
            combo->ShowWindow(SW_HIDE);
            continue;
        }
        // The created height is the height the list drops to; the cell shows the edit line.
        combo->MoveWindow(m_widths[0] + 1, shown * kRowHeight + 1, width, kRowHeight - 1, TRUE);
        combo->ShowWindow(SW_SHOW);
    }
}

void StatusGrid::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    ScrollTo(m_top);
}

void StatusGrid::OnVScroll(UINT code, UINT position, CScrollBar*)
{
    switch (code) {
    case SB_LINEUP:
        ScrollTo(m_top - 1);
        break;
    case SB_LINEDOWN:
        ScrollTo(m_top + 1);
        break;
    case SB_PAGEUP:
        ScrollTo(m_top - VisibleRows());
        break;
    case SB_PAGEDOWN:
        ScrollTo(m_top + VisibleRows());
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        ScrollTo(int(position));
        break;
    default:
        break;
    }
}

BOOL StatusGrid::OnMouseWheel(UINT, short delta, CPoint)
{
    ScrollTo(m_top + (delta > 0 ? -1 : 1));
    return TRUE;
}

void StatusGrid::OnPaint()
{
    PAINTSTRUCT paint{};
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    FillRect(dc, &client, HBRUSH(GetStockObject(WHITE_BRUSH)));
    HGDIOBJ oldFont = GetParent() && GetParent()->GetFont() ? SelectObject(dc, GetParent()->GetFont()->m_hObject) : nullptr;
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(192, 192, 192));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    const int visible = VisibleRows() + 1;
    for (int shown = 0; shown < visible && m_top + shown < RowCount(); ++shown) {
        const Row& row = m_rows[size_t(m_top + shown)];
        const int top = shown * kRowHeight, bottom = top + kRowHeight;
        RECT name{4, top, m_widths[0] - 2, bottom};
        DrawText(dc, row.name.c_str(), int(row.name.size()), &name, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (!row.combo) {
            RECT value{m_widths[0] + 4, top, m_widths[0] + m_widths[1] - 2, bottom};
            DrawText(dc, row.value.c_str(), int(row.value.size()), &value,
                     DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
        MoveToEx(dc, 0, bottom - 1, nullptr);
        LineTo(dc, m_widths[0] + m_widths[1], bottom - 1);
    }
    const int rowsShown = std::min(visible, RowCount() - m_top);
    for (int x : {m_widths[0], m_widths[0] + m_widths[1]}) {
        MoveToEx(dc, x, 0, nullptr);
        LineTo(dc, x, rowsShown * kRowHeight);
    }
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    if (oldFont)
        SelectObject(dc, oldFont);
    ::EndPaint(m_hWnd, &paint);
}

} // namespace infobar
