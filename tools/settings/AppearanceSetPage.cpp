/*
 * Edits colour schemes in a SchemeBook that is loaded from the colour section when the page opens.
 * Combo rows and book records share one index, and colour list rows share theirs with
 * kEditableColourIds, so list and book must change together. A colour from the palette or the
 * dialog goes into the selected record, and the preview, which holds a pointer to a record, is
 * then given its scheme again. Edits and new or deleted schemes reach the section in OnOK, while a
 * restore works on the section and is saved at once.
 */
#include "AppearanceSetPage.h"

#include <cstdio>
#include <cstring>

#include "SundryServices.h"
#include "SystemSetSheet.h"
#include "TechUnionSaveAsDlg.h"
#include "WindowHost.h"
#include "config/IMxInterfaceMng.h"
#include "platform/afxdlgs.h"

namespace tools {

namespace {

// Built once, on the first call, and shared by later pages. Positions and sizes are dialog units,
// not pixels, which is why OnInitDialog asks the created controls for their real rectangles.
const platform::DialogTemplate& appearanceTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kAppearancePageId;
        d.style = WS_CHILD | DS_CONTROL;
        d.cx = 340;
        d.cy = 236;
        d.caption = "外观";
        d.pointSize = 9;
        d.faceName = "宋体";
        d.items = {
            {-1, "Static", "配色方案", 7, 10, 36, 10, SS_LEFT, 0},
            {kSchemeComboId, "ComboBox", "", 46, 7, 104, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0},
            {kColourListId, "ListBox", "", 7, 26, 143, 136, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 0},
            {kOtherColourId, "Button", "其它颜色..", 7, 170, 68, 14, WS_TABSTOP, 0},
            {kSaveSchemeAsId, "Button", "方案另存为..", 82, 170, 68, 14, WS_TABSTOP, 0},
            {kDeleteSchemeId, "Button", "删除方案", 7, 190, 68, 14, WS_TABSTOP, 0},
            {kRestoreSchemeId, "Button", "恢复缺省", 82, 190, 68, 14, WS_TABSTOP, 0},
            // Group boxes last: a press inside one reaches the window over it.
            {kPreviewFrameId, "Button", "方案预览", 158, 4, 176, 128, BS_GROUPBOX, 0},
            {kPaletteFrameId, "Button", "", 158, 136, 150, 96, BS_GROUPBOX, 0},
        };
        return d;
    }();
    return t;
}

// The dialog opens on black whatever the caller's colour is, and `colour` is written only after
// OK.
bool colourFromDialog(CWnd* owner, COLORREF& colour)
{
    CColorDialog dialog(RGB(0, 0, 0), CC_RGBINIT | CC_FULLOPEN, owner);
    if (dialog.DoModal() != IDOK)
        return false;
    colour = dialog.GetColor();
    return true;
}

bool nameFromDialog(CWnd* owner, const std::vector<std::string>& inUse, std::string& name)
{
    CTechUnionSaveAsDlg dialog(owner);
    dialog.m_mode = 1;
    dialog.m_inUse = inUse;
    if (dialog.DoModal() != IDOK)
        return false;
    name = dialog.m_name;
    return true;
}

// Window rectangles come in screen coordinates, while MoveWindow on a child wants the parent's.
// The RECT is converted as two points, its corners; a missing control gives an empty rectangle.
RECT childRect(HWND page, int id)
{
    RECT area{};
    HWND child = ::GetDlgItem(page, id);
    if (!child)
        return area;
    ::GetWindowRect(child, &area);
    ::MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&area), 2);
    return area;
}

} // namespace

// Both hooks are shared by all pages of the class. An empty function is allowed and makes its
// button do nothing.
std::function<bool(CWnd*, COLORREF&)> CAppearanceSetPage::chooseColour = &colourFromDialog;
std::function<bool(CWnd*, const std::vector<std::string>&, std::string&)> CAppearanceSetPage::askName =
    &nameFromDialog;

CAppearanceSetPage::CAppearanceSetPage() : CPropertyPageBase(appearanceTemplate()) {}

CAppearanceSetPage::~CAppearanceSetPage() = default;

BOOL CAppearanceSetPage::OnInitDialog()
{
    CPropertyPageBase::OnInitDialog();
    ::ShowWindow(::GetDlgItem(m_hWnd, kPreviewFrameId), SW_HIDE);
    // The hidden group box serves only as a place holder for the preview's position and size. The
    // window test keeps an existing preview from being made twice.
    if (!m_preview.m_hWnd && m_preview.Make(this)) {
        const RECT area = childRect(m_hWnd, kPreviewFrameId);
        ::MoveWindow(m_preview.m_hWnd, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
        m_preview.ShowWindow(SW_SHOW);
    }
    if (!m_palette.m_hWnd && m_palette.Make(this)) {
        RECT area = childRect(m_hWnd, kPaletteFrameId);
        // The palette's frame stays visible, so the palette is set two pixels inside it on each
        // side: 10 to 210 becomes 12 to 208.
        InflateRect(&area, -2, -2);
        ::MoveWindow(m_palette.m_hWnd, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
        m_palette.ShowWindow(SW_SHOW);
        m_palette.AddListener(this);
    }
    if (!m_colours)
        if (IMxInterfaceMng* config = configuration())
            m_colours = config->GetColor();

    HWND list = ::GetDlgItem(m_hWnd, kColourListId);
    if (m_colours) {
        // Rows must follow kEditableColourIds exactly, as SetColour uses the row number as the
        // colour's position. An id without an entry therefore still gets a row, with an empty
        // name.
        for (WORD id : kEditableColourIds) {
            const ColorProperty* entry = m_colours->GetColorProperty(id, std::string());
            // The name is a fixed-size array that may be full and lack a closing zero, so its
            // length is bounded by the array.
            const std::string name = entry ? std::string(entry->name, strnlen(entry->name, sizeof entry->name)) : std::string();
            ::SendMessage(list, LB_ADDSTRING, 0, LPARAM(name.c_str()));
        }
        ::SendMessage(list, LB_SETCURSEL, 0, 0);
    }
    m_book.load(m_colours);
    HWND combo = ::GetDlgItem(m_hWnd, kSchemeComboId);
    for (const SchemeRecord& record : m_book.records())
        ::SendMessage(combo, CB_ADDSTRING, 0, LPARAM(record.name.c_str()));
    const int inUse = m_book.indexOf(m_book.inUseAtStart());
    ::SendMessage(combo, CB_SETCURSEL, WPARAM(inUse >= 0 ? inUse : 0), 0);
    // When the scheme in use is not in the book, the combo still shows row 0 but the preview
    // starts without a scheme.
    m_preview.SetScheme(inUse >= 0 ? &m_book.records()[size_t(inUse)] : nullptr, m_colours);
    UpdateButtons();
    return TRUE;
}

void CAppearanceSetPage::OnDestroy()
{
    if (m_preview.m_hWnd)
        m_preview.DestroyWindow();
    if (m_palette.m_hWnd)
        m_palette.DestroyWindow();
    CPropertyPageBase::OnDestroy();
}

// Returns -1 both without a window and with no row selected, as CB_GETCURSEL then answers CB_ERR.
int CAppearanceSetPage::Selected() const
{
    if (!m_hWnd)
        return -1;
    return int(::SendMessage(::GetDlgItem(m_hWnd, kSchemeComboId), CB_GETCURSEL, 0, 0));
}

SchemeRecord* CAppearanceSetPage::SelectedRecord()
{
    const int at = Selected();
    return at >= 0 && at < int(m_book.records().size()) ? &m_book.records()[size_t(at)] : nullptr;
}

// Built-in schemes hold the first rows, so the two buttons are never enabled together. With three
// built-in schemes, row 2 can be restored and row 3 deleted; with no valid row both are off.
void CAppearanceSetPage::UpdateButtons()
{
    const int at = Selected();
    const bool any = at >= 0 && at < int(m_book.records().size());
    ::EnableWindow(::GetDlgItem(m_hWnd, kDeleteSchemeId), any && at >= m_book.builtInCount());
    ::EnableWindow(::GetDlgItem(m_hWnd, kRestoreSchemeId), any && at < m_book.builtInCount());
}

void CAppearanceSetPage::ShowSelected()
{
    m_preview.SetScheme(SelectedRecord(), m_colours);
    UpdateButtons();
}

// Changes the record in the book, not the section, so the colour stays pending until OnOK. Without
// a selected record the preview is just given its present scheme again.
void CAppearanceSetPage::SetColour(COLORREF colour)
{
    const int position = int(::SendMessage(::GetDlgItem(m_hWnd, kColourListId), LB_GETCURSEL, 0, 0));
    if (SchemeRecord* record = SelectedRecord()) {
        record->selectedItem = position;
        record->setColourAt(position, colour);
    }
    m_preview.SetScheme(m_preview.Scheme(), m_colours);
}

void CAppearanceSetPage::OnColorSelected(COLORREF colour) { SetColour(colour); }

// `question` is used as a format and must hold exactly one %s, which takes the scheme's name. The
// result is cut at 511 bytes. An answer other than yes counts as no.
bool CAppearanceSetPage::Ask(const char* question, const std::string& scheme)
{
    // The installed string table's 10347 and 10348 are quote column labels, not these
    // questions, so the page words them itself.
    char text[512];
    std::snprintf(text, sizeof text, question, scheme.c_str());
    const std::string caption = stringText(10064, "system", "提示");
    return ::MessageBoxA(m_hWnd, text, caption.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// `at` is the row of the scheme to copy from. A cancelled dialog, an empty name or a refusal by
// the book leaves book and combo as they were.
void CAppearanceSetPage::SaveAs()
{
    const int at = Selected();
    if (!SelectedRecord() || !askName)
        return;
    std::string name;
    if (!askName(this, m_book.names(), name) || name.empty())
        return;
    if (!m_book.saveAs(at, name))
        return;
    // The combo does not sort, so the added string is its last row and matches the book's last
    // record. Selecting by message sends no CBN_SELCHANGE, hence the direct call to ShowSelected.
    HWND combo = ::GetDlgItem(m_hWnd, kSchemeComboId);
    ::SendMessage(combo, CB_ADDSTRING, 0, LPARAM(name.c_str()));
    ::SendMessage(combo, CB_SETCURSEL, WPARAM(m_book.records().size() - 1), 0);
    ShowSelected();
}

void CAppearanceSetPage::DeleteScheme()
{
    const int at = Selected();
    SchemeRecord* record = SelectedRecord();
    if (!record || !Ask("确定要删除配色方案“%s”吗？", record->name))
        return;
    // The preview must not keep the record about to be freed.
    m_preview.SetScheme(nullptr, m_colours);
    // `record` must not be used after this call. The combo row goes next, which brings both back
    // to the same indexes.
    m_book.remove(at);
    HWND combo = ::GetDlgItem(m_hWnd, kSchemeComboId);
    ::SendMessage(combo, CB_DELETESTRING, WPARAM(at), 0);
    // The row above is selected, or the new first row: deleting row 4 selects 3, deleting row 0
    // selects 0. With no records left, ShowSelected hands the preview null.
    if (!m_book.records().empty())
        ::SendMessage(combo, CB_SETCURSEL, WPARAM(at > 0 ? at - 1 : 0), 0);
    ShowSelected();
}

// Unlike the other edits this one needs the section, so it ends early when there is none. A
// declined restore still refreshes the preview but neither announces nor saves.
void CAppearanceSetPage::RestoreScheme()
{
    const int at = Selected();
    SchemeRecord* record = SelectedRecord();
    if (!record || !m_colours || !Ask("确定要将配色方案“%s”恢复为缺省颜色吗？", record->name))
        return;
    const SchemeBook::Restore done = m_book.restore(m_colours, at);
    m_preview.SetScheme(m_preview.Scheme(), m_colours);
    if (done == SchemeBook::Restore::Declined)
        return;
    if (done == SchemeBook::Restore::RestoredInUse) {
        // Sent while the section still holds the restore unsaved, so receivers re-read.
        announceSettingsChanged();
    }
    SaveSectionsOrTell({{m_colours, "配色方案（恢复缺省）"}});
}

BOOL CAppearanceSetPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kSchemeComboId && code == CBN_SELCHANGE) {
        ShowSelected();
        return TRUE;
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case kOtherColourId: {
            COLORREF colour = RGB(0, 0, 0);
            if (chooseColour && chooseColour(this, colour))
                SetColour(colour);
            return TRUE;
        }
        case kSaveSchemeAsId:
            SaveAs();
            return TRUE;
        case kDeleteSchemeId:
            DeleteScheme();
            return TRUE;
        case kRestoreSchemeId:
            RestoreScheme();
            return TRUE;
        default:
            break;
        }
    }
    return CPropertyPageBase::OnCommand(wParam, lParam);
}

// Selected needs the combo, so nothing is applied once the window is gone. m_changed is raised
// when the book reports a change and keeps its value otherwise.
void CAppearanceSetPage::OnOK()
{
    if (m_colours && m_hWnd)
        m_changed = m_book.apply(m_colours, Selected()) ? 1 : m_changed;
    CPropertyPageBase::OnOK();
}

// OnOK has to run first: it moves the book into the section that is then passed on for saving.
BOOL CAppearanceSetPage::OnApply()
{
    OnOK();
    // A change the notice announces is still unsaved here; the sheet writes it right after.
    SaveAfterNotice(m_colours, "配色方案");
    return TRUE;
}

} // namespace tools
