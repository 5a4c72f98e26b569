#include "StatusGrid.h"

#include <algorithm>

namespace infobar {

StatusGrid::StatusGrid() : CMxGridCtrl(0, 2, 0, 0)
{
    SetDefCellHeight(kRowHeight);
    SetHeaderSort(false);
    SetColumnResize(false);
    SetGridLines(GVL_BOTH);
    SetGridLineColor(RGB(212, 212, 212));
}

StatusGrid::~StatusGrid() = default;

BOOL StatusGrid::CreateGrid(CWnd* parent, UINT id)
{
    if (!Create(CRect(0, 0, 0, 0), parent, id, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP))
        return FALSE;
    // The dialog's own font for every cell.
    if (CFont* font = parent ? parent->GetFont() : nullptr) {
        LOGFONT description{};
        if (font->GetLogFont(&description))
            SetNonFixedFont(&description);
    }
    return TRUE;
}

void StatusGrid::SetColumnWidths(int first, int second)
{
    SetColumnWidth(0, first);
    SetColumnWidth(1, second);
    FitValueColumn();
}

void StatusGrid::FitValueColumn()
{
    if (!m_hWnd)
        return;
    // Measured twice: the vertical scroll bar may come or go with the new width.
    for (int pass = 0; pass < 2; ++pass) {
        CRect client;
        GetClientRect(&client);
        SetColumnWidth(1, std::max(40, int(client.Width()) - GetColumnWidth(0)));
        ResetScrollBars();
    }
    Refresh();
}

void StatusGrid::OnSize(UINT type, int cx, int cy)
{
    CMxGridCtrl::OnSize(type, cx, cy);
    FitValueColumn();
}

BOOL StatusGrid::SetRowCount(int rows)
{
    if (!CMxGridCtrl::SetRowCount(rows))
        return FALSE;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < 2; ++column)
            SetItemState(row, column, GVIS_READONLY);
    return TRUE;
}

void StatusGrid::SetItemText(int row, int column, const std::string& text)
{
    if (CMxGridCtrl::SetItemText(row, column, text.c_str()))
        RedrawCell(row, column);
}

void StatusGrid::SetOptions(int row, const std::vector<std::string>& options)
{
    if (!SetCellType(row, 1, &CGridCellCombo::GetThisClass))
        return;
    static_cast<CGridCellCombo*>(GetCell(row, 1))->SetOptions(options);
    SetItemState(row, 1, GVIS_DROPDOWN);
    RedrawCell(row, 1);
}

std::string StatusGrid::GetItemText(int row, int column) const
{
    if (IsEditing() && m_editing == CCellID(row, column))
        return Editor()->GetWindowText();
    return CGridCtrl::GetItemText(row, column);
}

CComboBox* StatusGrid::Combo(int row)
{
    if (!(GetItemState(row, 1) & GVIS_DROPDOWN))
        return nullptr;
    if (!(IsEditing() && m_editing == CCellID(row, 1)) && !EditCell(row, 1))
        return nullptr;
    return dynamic_cast<CComboBox*>(Editor());
}

CComboBox* StatusGrid::DroppedCombo()
{
    if (!IsEditing())
        return nullptr;
    auto* combo = dynamic_cast<CComboBox*>(Editor());
    return combo && combo->m_hWnd && combo->GetDroppedState() ? combo : nullptr;
}

} // namespace infobar
