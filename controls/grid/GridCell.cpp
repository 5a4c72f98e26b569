// Cell painting and the cell classes' own drawing and editing.
#include "controls/grid/GridCell.h"
#include "controls/grid/GridCtrl.h"

#include "platform/winctrl.h"

#include <algorithm>
#include <cstring>

// Cells keep their own text, state, format, images, colours and font, and paint and edit
// themselves; the grid supplies effective colours and fonts, the image list and the ownership of
// editors. Draw fills the background, then DrawText places the image, the text and the second
// image. Edit opens a child window over the cell, hands it to the grid with AdoptEditor and only
// then gives it the focus; its end is reported once through OnEditEnded. The derived cells replace
// the steps in which they differ.
CGridCellBase::~CGridCellBase() = default;

// The grid's SetCellType uses this to carry the contents into a cell of another class; a field
// added to the base has to be copied here too or it is lost on that change.
void CGridCellBase::CopyFrom(const CGridCellBase& other)
{
    m_text = other.m_text;
    m_state = other.m_state;
    m_format = other.m_format;
    m_image = other.m_image;
    m_extraImage = other.m_extraImage;
    m_back = other.m_back;
    m_textColour = other.m_textColour;
    m_font = other.m_font;
    m_hasFont = other.m_hasFont;
    m_margin = other.m_margin;
    m_data = other.m_data;
}

void CGridCellBase::SetFont(const LOGFONT* font)
{
    // Null only clears the flag; the stored LOGFONT stays as it was.
    m_hasFont = font != nullptr;
    if (font)
        m_font = *font;
}

// Measures with the font selected into the dc at the time, so the caller selects the cell's font
// first, as DrawText does.
CSize CGridCellBase::GetTextExtent(CDC& dc, const std::string& text) const
{
    SIZE size{0, 0};
    ::GetTextExtentPoint32(dc.m_hDC, text.c_str(), int(text.size()), &size);
    return CSize(size.cx, size.cy);
}

// A given font takes precedence over the cell's, and extraFormat is added to the cell's format.
// The rect is a copy because it is narrowed step by step.
void CGridCellBase::DrawText(CDC& dc, CGridCtrl& grid, int row, int col, CRect rect,
                             COLORREF textColour, UINT extraFormat, HFONT given)
{
    HFONT font = given ? given : grid.GetCellFont(row, col);
    HGDIOBJ oldFont = font ? dc.SelectObject(font) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(textColour);
    rect.DeflateRect(int(m_margin), 0);
    CImageList* images = grid.GetImageList();
    int imageWidth = 0, imageHeight = 0;
    if (images && images->GetSafeHandle())
        ImageList_GetIconSize(*images, &imageWidth, &imageHeight);
    // An image wider than the cell is left out, and the text then starts at the margin.
    if (images && m_image >= 0 && m_image < ImageList_GetImageCount(*images) &&
        imageWidth <= rect.Width()) {
        ImageList_Draw(*images, m_image, dc.m_hDC, rect.left,
                       rect.top + (rect.Height() - imageHeight) / 2, ILD_TRANSPARENT);
        // With a margin of 4 and a 16-pixel image, a cell starting at x = 100 has its image at 104
        // and its text at 124.
        rect.left += imageWidth + int(m_margin);
    }
    dc.DrawText(m_text, &rect, m_format | extraFormat);
    if (images && m_extraImage >= 0 && m_extraImage < ImageList_GetImageCount(*images)) {
        // The second image follows the text, moved back inside the cell when it would pass
        // the right edge.
        const int textWidth = GetTextExtent(dc, m_text).cx;
        // Each branch gives the text's right end: centred in 100 pixels, a text of 50 spans 25 to
        // 75, and (100 + 50) / 2 is 75.
        int x = (m_format & DT_RIGHT)    ? rect.right
                : (m_format & DT_CENTER) ? rect.left + (rect.Width() + textWidth) / 2
                                         : rect.left + textWidth;
        x = std::min<int>(x, rect.right - imageWidth);
        if (x >= rect.left && imageWidth <= rect.Width())
            ImageList_Draw(*images, m_extraImage, dc.m_hDC, x,
                           rect.top + (rect.Height() - imageHeight) / 2, ILD_TRANSPARENT);
    }
    // The font belongs to the grid or the caller and must not stay selected in the dc after the
    // return.
    if (oldFont)
        dc.SelectObject(oldFont);
}

void CGridCellBase::Draw(CDC& dc, CGridCtrl& grid, int row, int col, const CRect& rect)
{
    // Fixed cells are not highlighted, even when the selected range covers them.
    const bool selected = grid.IsCellSelected(row, col) && row >= grid.GetFixedRowCount() &&
                          col >= grid.GetFixedColumnCount();
    const COLORREF back = selected ? ::GetSysColor(COLOR_HIGHLIGHT) : grid.CellBackColour(row, col);
    CBrush brush(back);
    dc.FillRect(&rect, &brush);
    DrawText(dc, grid, row, col, rect,
             selected ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : grid.CellTextColour(row, col), 0);
}

namespace {

// An in-place edit: ends with Enter (kept), Escape (dropped) or losing the focus (kept).
class InPlaceEdit : public CEdit {
public:
    InPlaceEdit(CGridCtrl& grid, int row, int col, bool digitsOnly)
        : m_grid(grid), m_row(row), m_col(col), m_digitsOnly(digitsOnly)
    {
    }

protected:
    // In a dialog, Enter and Escape would otherwise go to the default and cancel buttons instead
    // of reaching OnKeyDown.
    UINT OnGetDlgCode() override { return DLGC_WANTALLKEYS; }
    void OnChar(UINT character, UINT repeat, UINT flags) override
    {
        // OnKeyDown has dealt with both keys; their characters must not reach the edit control as
        // well.
        if (character == '\r' || character == 27)
            return;
        // Control characters such as backspace (8) pass, so deleting still works. Single
        // characters are tested, not the form of the whole number.
        if (m_digitsOnly && character >= ' ' && !std::strchr("0123456789.-", int(character)))
            return;
        CEdit::OnChar(character, repeat, flags);
    }
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override
    {
        if (key == VK_RETURN || key == VK_ESCAPE) {
            Finish(key == VK_RETURN);
            return;
        }
        CEdit::OnKeyDown(key, repeat, flags);
    }
    void OnKillFocus(CWnd* newWnd) override
    {
        CEdit::OnKillFocus(newWnd);
        Finish(true);
    }

private:
    void Finish(bool keep)
    {
        if (m_done)
            return;
        // Set before the grid is told, because removing the editor can take its focus and call
        // Finish again; without the flag, an Escape could be followed by a focus loss that keeps
        // the dropped text.
        m_done = true;
        m_grid.OnEditEnded(m_row, m_col, GetWindowText(), keep);
    }
    CGridCtrl& m_grid;
    int m_row, m_col;
    bool m_digitsOnly;
    bool m_done = false;
};

// With digits set, typing is limited to number characters. On false no window was made and the
// grid has not been given an editor.
bool OpenEdit(CGridCtrl& grid, int row, int col, const CRect& rect, UINT firstChar, bool digits)
{
    auto edit = std::make_unique<InPlaceEdit>(grid, row, col, digits);
    if (!edit->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, rect, &grid, 0xFFFE))
        return false;
    edit->SetWindowText(grid.GetItemText(row, col));
    HFONT font = grid.GetCellFont(row, col);
    CEdit* raw = edit.get();
    // The grid owns the editor before it takes the focus, so that an end reported from then on
    // finds it in place; raw still points to the same object after the move.
    grid.AdoptEditor(std::move(edit), row, col);
    if (font)
        raw->SendMessage(WM_SETFONT, WPARAM(font), TRUE); // the grid keeps the font
    raw->SetFocus();
    raw->SetSel(0, -1);
    // The whole text is selected at this point, so the typed character replaces it: 5 typed on a
    // cell with "12" leaves "5". Sent as WM_CHAR, it passes the digit filter in OnChar; values
    // below a space mean that no character opened the editor.
    if (firstChar >= ' ')
        raw->SendMessage(WM_CHAR, firstChar, 0);
    return true;
}

// An in-place drop-down list of a combo cell: a chosen option is kept, closing without one
// keeps the text.
class InPlaceCombo : public CComboBox {
public:
    InPlaceCombo(CGridCtrl& grid, int row, int col) : m_grid(grid), m_row(row), m_col(col) {}
    void Finish(bool keep)
    {
        if (m_done)
            return;
        // As in the text editor, the first end counts and a focus loss caused by the removal is
        // ignored.
        m_done = true;
        m_grid.OnEditEnded(m_row, m_col, GetWindowText(), keep);
    }

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        // The option goes into the edit part at once, because Finish reads the result from there.
        if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELENDOK) {
            const int chosen = GetCurSel();
            std::string option;
            if (chosen >= 0 && GetLBText(chosen, option) >= 0)
                SetWindowText(option);
        }
        if (message == WM_COMMAND && HIWORD(wParam) == CBN_KILLFOCUS)
            Finish(true);
        return CComboBox::OnChildNotify(message, wParam, lParam, result);
    }

private:
    CGridCtrl& m_grid;
    int m_row, m_col;
    bool m_done = false;
};

} // namespace

bool CGridCellBase::Edit(CGridCtrl& grid, int row, int col, const CRect& rect, UINT firstChar)
{
    return OpenEdit(grid, row, col, rect, firstChar, false);
}

bool CGridCellBase::OnClick(CGridCtrl&, int, int, const CRect&, CPoint)
{
    return false;
}

// Check box.
void CGridCellCheck::CopyFrom(const CGridCellBase& other)
{
    CGridCellBase::CopyFrom(other);
    // A source of another class has no tick to give, so this cell keeps its own.
    if (auto* check = dynamic_cast<const CGridCellCheck*>(&other))
        m_checked = check->m_checked;
}

CRect CGridCellCheck::BoxRect(const CRect& cell)
{
    // At most 13 pixels, less in low rows: a height of 20 gives a side of 13 placed 3 below the
    // top, a height of 12 gives 8 placed 2 below.
    const int side = std::min(13, std::max(0, cell.Height() - 4));
    const int top = cell.top + (cell.Height() - side) / 2;
    return CRect(cell.left + 3, top, cell.left + 3 + side, top + side);
}

void CGridCellCheck::Draw(CDC& dc, CGridCtrl& grid, int row, int col, const CRect& rect)
{
    CBrush back(grid.CellBackColour(row, col));
    dc.FillRect(&rect, &back);
    const CRect box = BoxRect(rect);
    CBrush white(RGB(255, 255, 255));
    dc.FillRect(&box, &white);
    CBrush edge(RGB(96, 96, 96));
    dc.FrameRect(&box, &edge);
    // In a 13-pixel box the tick runs from (3, 6) down to (5, 9) and up to (10, 3).
    if (m_checked) {
        CPen pen(PS_SOLID, 2, RGB(0, 0, 0));
        CPen* old = dc.SelectObject(&pen);
        dc.MoveTo(box.left + 3, box.top + box.Height() / 2);
        dc.LineTo(box.left + box.Width() / 2 - 1, box.bottom - 4);
        dc.LineTo(box.right - 3, box.top + 3);
        dc.SelectObject(old);
    }
    CRect text = rect;
    text.left = box.right + 2;
    DrawText(dc, grid, row, col, text, grid.CellTextColour(row, col), 0);
}

bool CGridCellCheck::OnClick(CGridCtrl& grid, int row, int col, const CRect& rect, CPoint at)
{
    // The same BoxRect as in Draw, so the clickable area matches the painted box; clicks beside it
    // and on read-only cells are not used.
    if (!BoxRect(rect).PtInRect(at) || (m_state & GVIS_READONLY))
        return false;
    m_checked = !m_checked;
    grid.RedrawCell(row, col);
    return true;
}

// Combo box.
void CGridCellCombo::CopyFrom(const CGridCellBase& other)
{
    CGridCellBase::CopyFrom(other);
    if (auto* combo = dynamic_cast<const CGridCellCombo*>(&other))
        m_options = combo->m_options;
}

void CGridCellCombo::Draw(CDC& dc, CGridCtrl& grid, int row, int col, const CRect& rect)
{
    CRect text = rect;
    if (m_state & GVIS_DROPDOWN)
        text.right -= kButtonWidth;
    CGridCellBase::Draw(dc, grid, row, col, rect);
    if (!(m_state & GVIS_DROPDOWN))
        return;
    // The drop-down button: a face with a small downward triangle.
    CRect button(rect.right - kButtonWidth, rect.top, rect.right, rect.bottom);
    CBrush face(::GetSysColor(COLOR_BTNFACE));
    dc.FillRect(&button, &face);
    CBrush edge(RGB(160, 160, 160));
    dc.FrameRect(&button, &edge);
    const int cx = button.left + button.Width() / 2, cy = button.top + button.Height() / 2;
    // Four one-pixel rows, 7, 5, 3 and 1 pixels wide, centred on cx.
    for (int i = 0; i < 4; ++i) {
        CRect line(cx - 3 + i, cy - 1 + i, cx + 4 - i, cy + i);
        CBrush arrow(RGB(0, 0, 0));
        dc.FillRect(&line, &arrow);
    }
}

bool CGridCellCombo::Edit(CGridCtrl& grid, int row, int col, const CRect& rect, UINT)
{
    auto combo = std::make_unique<InPlaceCombo>(grid, row, col);
    // The created height is the height the list drops to: room for up to eight options.
    CRect place = rect;
    const int shown = std::clamp(int(m_options.size()), 1, 8);
    // Three options in a cell 20 high give 20 + 1 + 3 * 20 + 2 = 83; an option counts for at least
    // 16 pixels.
    place.bottom = place.top + rect.Height() + 1 + shown * std::max(16, rect.Height()) + 2;
    if (!combo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, place,
                       &grid, 0xFFFD))
        return false;
    for (const std::string& option : m_options)
        combo->AddString(option.c_str());
    combo->SetWindowText(m_text);
    // A text that is not among the options stays in the edit part with nothing selected in the
    // list.
    const int at = combo->FindStringExact(-1, m_text.c_str());
    if (at >= 0)
        combo->SetCurSel(at);
    CComboBox* raw = combo.get();
    grid.AdoptEditor(std::move(combo), row, col);
    raw->SetFocus();
    raw->ShowDropDown(TRUE);
    return true;
}

// Date and time: edited as text; number: digits, point and minus only.
bool CGridCellDateTime::Edit(CGridCtrl& grid, int row, int col, const CRect& rect, UINT firstChar)
{
    return OpenEdit(grid, row, col, rect, firstChar, false);
}

bool CGridCellNumeric::Edit(CGridCtrl& grid, int row, int col, const CRect& rect, UINT firstChar)
{
    return OpenEdit(grid, row, col, rect, firstChar, true);
}

// Link: underlined in the link colour.
void CGridURLCell::Draw(CDC& dc, CGridCtrl& grid, int row, int col, const CRect& rect)
{
    CBrush back(grid.CellBackColour(row, col));
    dc.FillRect(&rect, &back);
    // DrawText gets its font through the grid, which asks this cell for it, so the underlined
    // variant is stored in the cell for the call and the former state is put back afterwards. The
    // grid keeps fonts by description, so repeated drawing makes no new one.
    const bool hadFont = m_hasFont;
    const LOGFONT previous = m_font;
    if (HFONT base = grid.GetCellFont(row, col)) {
        ::GetObject(base, sizeof m_font, &m_font);
        m_font.lfUnderline = TRUE;
        m_hasFont = true;
    }
    DrawText(dc, grid, row, col, rect, kLinkColour, 0);
    m_font = previous;
    m_hasFont = hadFont;
}
