/*
 * Edits a fixed table in place with one text editor laid over a cell at a time. Releasing the
 * mouse button on the cell it went down on opens the editor through BeginEdit; Enter, Escape, Tab
 * and loss of focus lead from the editor back to EndEdit or MoveEdit, which store the text through
 * WriteCell unless the edit is cancelled. The list's own cells are the only store, so InitGrid has
 * to insert the rows and columns before anything else is called.
 */
#include "ParamGrid.h"

#include <cstdio>

#include "editor/NumEdit.h"

namespace formula {

namespace {

constexpr UINT kEditorId = 1100;
constexpr double kCellMinimum = -100000000.0;
constexpr double kCellMaximum = 100000000.0;
constexpr int kCellDecimals = 2;

// Two decimals are all a cell gets: 2.5 becomes "2.50", and a step of 0.001 becomes "0.00".
std::string Number(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

} // namespace

// The editor over a cell: Enter writes, Escape drops, leaving the cell writes, Tab writes and
// goes on to the next cell (Shift+Tab to the one before); number cells take only the
// keystrokes the numeric filter lets through.
struct CParamGrid::Editor : public CEdit {
    CParamGrid* grid = nullptr;
    bool numeric = false;
    // True from EndEdit until BeginEdit reuses the object, so that the WM_KILLFOCUS caused by
    // destroying the focused window does not end the edit a second time.
    bool closing = false;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_GETDLGCODE:
            // Claims Tab, Enter and Escape from the surrounding dialog, which would otherwise use
            // them for navigation or its buttons.
            return DLGC_WANTALLKEYS | DLGC_WANTCHARS;
        case WM_KEYDOWN:
            if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
                grid->EndEdit(wParam == VK_ESCAPE);
                return 0;
            }
            if (wParam == VK_TAB) {
                grid->MoveEdit((GetKeyState(VK_SHIFT) & 0x8000) ? -1 : 1);
                return 0;
            }
            break;
        case WM_CHAR:
            // The key-down has already acted on these, so their characters are kept from the edit
            // control; after a Tab it is still open, on the next cell.
            if (wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == '\t')
                return 0;
            // Codes below 0x20, such as Backspace, bypass the filter so that the editing keys keep
            // working.
            if (numeric && wParam >= 0x20) {
                int start = 0, end = 0;
                GetSel(start, end);
                if (!NumericKeyAccepts(GetWindowText(), start, end, static_cast<unsigned char>(wParam),
                                       kCellMinimum, kCellMaximum, kCellDecimals))
                    return 0;
            }
            break;
        case WM_KILLFOCUS: {
            // The base class finishes the focus change first, because EndEdit destroys this
            // window.
            const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
            if (!closing)
                grid->EndEdit(false);
            return result;
        }
        default:
            break;
        }
        return CEdit::WindowProc(message, wParam, lParam);
    }
};

// Defined here, where Editor is a complete type, because the unique_ptr member must be able to
// delete it.
CParamGrid::CParamGrid() = default;

CParamGrid::~CParamGrid() = default;

void CParamGrid::InitGrid(CImageList* images)
{
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    if (images)
        SetImageList(images, LVSIL_SMALL);
    struct Column {
        int id;
        const char* title;
        int width;
    } columns[kColumns] = {
        {0, "No", 35},         {10448, "参数名", 65}, {10449, "最小", 50},
        {10450, "最大", 50}, {10451, "缺省", 50},   {10452, "步长", 40},
    };
    for (int i = 0; i < kColumns; ++i) {
        // Id 0 marks a title used as it stands, without a text lookup.
        const std::string title = columns[i].id ? FormulaDialogText(columns[i].id, columns[i].title)
                                                : std::string(columns[i].title);
        InsertColumn(i, title.c_str(), LVCFMT_LEFT, columns[i].width);
    }
    // The rows carry no image of the list.
    for (int row = 0; row < kRows; ++row)
        InsertItem(row, std::to_string(row + 1).c_str(), -1);
}

// The Editor object outlives its window and is reused, so a pointer alone does not mean that an
// edit is open.
bool CParamGrid::Editing() const { return m_editor && ::IsWindow(m_editor->m_hWnd); }

CEdit* CParamGrid::CellEditor() const { return Editing() ? m_editor.get() : nullptr; }

bool CParamGrid::BeginEdit(int row, int column)
{
    if (row < 0 || row >= kRows || column < 1 || column >= kColumns)
        return false;
    EndEdit(false);
    RECT cell{};
    if (!GetSubItemRect(row, column, LVIR_LABEL, cell))
        return false;
    if (!m_editor)
        m_editor = std::make_unique<Editor>();
    m_editor->grid = this;
    m_editor->numeric = column >= 2;
    m_editor->closing = false;
    if (!m_editor->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, cell, this, kEditorId))
        return false;
    m_editor->SetFont(GetFont());
    m_editor->LimitText(column == 1 ? 16 : 20);
    m_editor->SetWindowText(GetItemText(row, column).c_str());
    m_editor->SetSel(0, -1);
    m_editor->SetFocus();
    m_editRow = row;
    m_editColumn = column;
    return true;
}

void CParamGrid::MoveEdit(int direction)
{
    if (!Editing())
        return;
    // Cells 1 to 5 of each row in reading order, round from the last to the first.
    const int editable = kColumns - 1;
    int index = m_editRow * editable + (m_editColumn - 1) + direction;
    // A negative index keeps its sign under %, hence the added 80 cells: going back from row 0,
    // column 1 gives -1, then 79, which is row 15, column 5. Going forward from row 0, column 5
    // gives 5, which is row 1, column 1.
    index = (index % (kRows * editable) + kRows * editable) % (kRows * editable);
    const int row = index / editable, column = index % editable + 1;
    // The same editor moves over the next cell at once: keys typed right after the Tab are
    // already on their way to it.
    WriteCell();
    // Scrolling comes before measuring because it moves the cell's rectangle.
    EnsureVisible(row, FALSE);
    RECT cell{};
    if (!GetSubItemRect(row, column, LVIR_LABEL, cell)) {
        EndEdit(false);
        return;
    }
    m_editor->numeric = column >= 2;
    m_editor->MoveWindow(cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top);
    m_editor->LimitText(column == 1 ? 16 : 20);
    m_editor->SetWindowText(GetItemText(row, column).c_str());
    m_editor->SetSel(0, -1);
    m_editRow = row;
    m_editColumn = column;
}

void CParamGrid::WriteCell()
{
    std::string text = m_editor->GetWindowText();
    // An emptied number cell stays empty and is not normalised.
    if (m_editor->numeric && !text.empty())
        text = NormaliseNumberText(text);
    SetItemText(m_editRow, m_editColumn, text.c_str());
}

void CParamGrid::EndEdit(bool cancel)
{
    if (!Editing() || m_editor->closing)
        return;
    m_editor->closing = true;
    if (!cancel)
        WriteCell();
    m_editor->DestroyWindow();
    m_editRow = m_editColumn = -1;
}

// Gives all 16 rows as cell text, blank ones included. What is typed in an open editor is missing
// until EndEdit or MoveEdit has written it.
std::vector<ParameterRow> CParamGrid::Rows() const
{
    std::vector<ParameterRow> rows;
    for (int row = 0; row < kRows; ++row)
        rows.push_back({GetItemText(row, 1), GetItemText(row, 2), GetItemText(row, 3),
                        GetItemText(row, 4), GetItemText(row, 5)});
    return rows;
}

void CParamGrid::SetRow(int row, const CIndexParam& parameter)
{
    if (row < 0 || row >= kRows)
        return;
    SetItemText(row, 1, parameter.name.c_str());
    SetItemText(row, 2, Number(parameter.minimum).c_str());
    SetItemText(row, 3, Number(parameter.maximum).c_str());
    SetItemText(row, 4, Number(parameter.defaultValue).c_str());
    SetItemText(row, 5, Number(parameter.step).c_str());
}

void CParamGrid::ClearRows()
{
    for (int row = 0; row < kRows; ++row)
        for (int column = 1; column < kColumns; ++column)
            SetItemText(row, column, "");
}

LRESULT CParamGrid::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_LBUTTONUP) {
        // The editor opens when the button comes up on the cell it went down on: the list takes
        // the focus while the button is down, which would close an editor opened then.
        LVHITTESTINFO hit{};
        hit.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        SubItemHitTest(&hit);
        const LRESULT result = CListCtrl::WindowProc(message, wParam, lParam);
        if (message != WM_LBUTTONUP) {
            m_pressRow = hit.iItem;
            m_pressColumn = hit.iSubItem;
        } else if (hit.iItem >= 0 && hit.iSubItem >= 1 && hit.iItem == m_pressRow &&
                   hit.iSubItem == m_pressColumn) {
            // Forgotten here so that one press opens the editor at most once.
            m_pressRow = m_pressColumn = -1;
            BeginEdit(hit.iItem, hit.iSubItem);
        }
        return result;
    }
    // The editor was placed for the old scroll position, so it is written and closed before the
    // list moves.
    if (message == WM_VSCROLL || message == WM_HSCROLL || message == WM_MOUSEWHEEL)
        EndEdit(false);
    if (message == WM_DESTROY)
        EndEdit(true);
    return CListCtrl::WindowProc(message, wParam, lParam);
}

} // namespace formula
