// The system status dialog's two-column table: read-only name and value cells, and in a
// server row a drop-down list of the group's servers in the value cell. Rows beyond the
// window's height scroll.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/afxwin.h"

namespace infobar {

class StatusGrid : public CWnd {
public:
    static constexpr int kRowHeight = 22;

    ~StatusGrid() override;
    BOOL CreateGrid(CWnd* parent, UINT id);
    void SetColumnWidths(int first, int second);
    void SetRowCount(int rows);
    int RowCount() const { return int(m_rows.size()); }
    void SetItemText(int row, int column, const std::string& text);
    // The value cell becomes a drop-down list with the options; its text is the cell's text.
    void SetOptions(int row, const std::vector<std::string>& options);
    // The cell's text as the user left it (a drop-down cell: its edit text).
    std::string GetItemText(int row, int column) const;
    // The drop-down list of a row, or null.
    CComboBox* Combo(int row) const;
    int TopRow() const { return m_top; }

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnSize(UINT type, int cx, int cy) override;
    void OnVScroll(UINT code, UINT position, CScrollBar* scrollBar) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;

private:
    struct Row {
        std::string name, value;
        std::unique_ptr<CComboBox> combo;
    };
    int VisibleRows() const;
    void ScrollTo(int top);
    void PlaceCombos();

    std::vector<Row> m_rows;
    int m_widths[2] = {150, 355};
    int m_top = 0;
};

} // namespace infobar
