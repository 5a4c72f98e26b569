// The formula editor's parameter grid: a report list of 16 fixed rows ("1" to "16") whose cells
// are typed into by an editor placed over the cell: the name column as text (16 characters),
// the number columns through the numeric keystroke filter (-100000000 to 100000000, 2 decimals).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dialogs/FormulaEditorRules.h"
#include "platform/afxcmn.h"

namespace formula {

class CParamGrid : public CListCtrl {
public:
    static constexpr int kRows = 16;
    static constexpr int kColumns = 6;
    CParamGrid();
    ~CParamGrid() override;

    // Columns and the 16 rows; once, on the list made from the template.
    void InitGrid(CImageList* images);
    // Opens the cell's editor (column 1 to 5); false for column 0 or a row out of range.
    bool BeginEdit(int row, int column);
    // Writes the open editor's text into its cell (cancel: drops it) and closes the editor.
    void EndEdit(bool cancel);
    // Writes the open editor's cell and opens the next editable one (-1: the one before),
    // row by row, round from the last cell to the first.
    void MoveEdit(int direction);
    bool Editing() const;
    CEdit* CellEditor() const;
    std::vector<ParameterRow> Rows() const;
    // Row i: name, min, max, default, step as "%.2f".
    void SetRow(int row, const CIndexParam& parameter);
    void ClearRows();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The open editor's text into its cell (a number normalised).
    void WriteCell();
    struct Editor;
    std::unique_ptr<Editor> m_editor;
    int m_editRow = -1;
    int m_editColumn = -1;
    int m_pressRow = -1;
    int m_pressColumn = -1;
};

} // namespace formula
