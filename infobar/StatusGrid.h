// The system status dialog's two-column table on the quote grid: read-only name and value
// cells, and in a server row a drop-down list of the group's servers in the value cell (a
// click opens it). Rows beyond the window's height scroll.
#pragma once

#include <string>
#include <vector>

#include "controls/grid/MxGridCtrl.h"

namespace infobar {

class StatusGrid : public CMxGridCtrl {
public:
    static constexpr int kRowHeight = 22;

    StatusGrid();
    ~StatusGrid() override;
    BOOL CreateGrid(CWnd* parent, UINT id);
    void SetColumnWidths(int first, int second);
    BOOL SetRowCount(int rows) override;
    int RowCount() const { return GetRowCount(); }
    void SetItemText(int row, int column, const std::string& text);
    // The value cell becomes a drop-down list with the options; its text is the cell's text.
    void SetOptions(int row, const std::vector<std::string>& options);
    // The cell's text as the user left it (an open drop-down: its edit text).
    std::string GetItemText(int row, int column) const;
    // Opens the drop-down list of a server row's value cell, as a click does, and answers it;
    // null for other rows.
    CComboBox* Combo(int row);
    // The drop-down list open in a cell now, when its list is dropped; null otherwise.
    CComboBox* DroppedCombo();
    int TopRow() const { return GetTopleftNonFixedCell().row; }

protected:
    // The value column takes the width the name column leaves (no horizontal scrolling).
    void OnSize(UINT type, int cx, int cy) override;

private:
    void FitValueColumn();
};

} // namespace infobar
