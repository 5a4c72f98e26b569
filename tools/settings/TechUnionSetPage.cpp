/*
 * Edits the indicator templates of one chart kind at a time through a TemplateBook. Choosing a
 * radio button reloads the book from the K-line section and refills the combo, the indicator list
 * and the button states. Combo positions are used directly as record indexes, so delete and
 * save-as must change both together. The save, delete and save-as paths end in OnOK, which
 * compares the rebuilt array with the loaded one and writes only when they differ; OnApply takes
 * the same path when the sheet is confirmed.
 */
#include "TechUnionSetPage.h"

#include <cstdio>

#include "SundryServices.h"
#include "TechUnionSaveAsDlg.h"
#include "config/IMxInterfaceMng.h"
#include "modhost/IModulePluginMgr.h"
#include "watchlist/WatchListUi.h"

namespace tools {

namespace {

// The delivered K-line document's built-in templates come first; from this position on they
// are the user's.
constexpr int kFirstUserTemplate = 7;

// WS_GROUP on the first radio button and on the combo box limits the automatic radio group to the
// two chart kinds. The three buttons start disabled until UpdateButtons sees a selection.
const platform::DialogTemplate& techUnionTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kTechUnionPageId;
        d.style = WS_CHILD | DS_CONTROL;
        d.cx = 340;
        d.cy = 236;
        d.caption = "指标组合设置";
        d.pointSize = 9;
        d.faceName = "宋体";
        d.items = {
            {kTimeSharingChartId, "Button", "分时", 16, 10, 40, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0},
            {kKLineChartId, "Button", "K线", 64, 10, 40, 10, BS_AUTORADIOBUTTON, 0},
            {-1, "Static", "指标组合名称：", 16, 30, 60, 10, SS_LEFT, 0},
            {kTemplateComboId, "ComboBox", "", 78, 28, 140, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_GROUP | WS_TABSTOP, 0},
            {-1, "Static", "请添加显示指标：", 16, 50, 80, 10, SS_LEFT, 0},
            {kTemplateIndicatorListId, "ListBox", "", 16, 62, 202, 160, WS_BORDER | WS_VSCROLL | WS_TABSTOP, 0},
            {kTemplateSaveId, "Button", "保存(&S)", 232, 62, 60, 14, WS_DISABLED | WS_TABSTOP, 0},
            {kTemplateDeleteId, "Button", "删除(&D)", 232, 82, 60, 14, WS_DISABLED | WS_TABSTOP, 0},
            {kTemplateSaveAsId, "Button", "另存为(&V)...", 232, 102, 60, 14, WS_DISABLED | WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

// On cancel the caller's name stays as it was.
bool nameFromDialog(CWnd* owner, const std::vector<std::string>& inUse, std::string& name)
{
    CTechUnionSaveAsDlg dialog(owner);
    dialog.m_inUse = inUse;
    if (dialog.DoModal() != IDOK)
        return false;
    name = dialog.m_name;
    return true;
}

} // namespace

FormulaLookup CTechUnionSetPage::lookupFormula = &formulaOfTheService;
std::function<bool(CWnd*, const std::vector<std::string>&, std::string&)> CTechUnionSetPage::askName = &nameFromDialog;

CTechUnionSetPage::CTechUnionSetPage() : CPropertyPageBase(techUnionTemplate()) {}

CTechUnionSetPage::~CTechUnionSetPage() = default;

// Answers 1 for time-sharing and 2 for K-line. Without a window, or with neither button checked,
// it is 1.
int CTechUnionSetPage::ChartKind() const
{
    if (!m_hWnd || ::IsDlgButtonChecked(m_hWnd, kTimeSharingChartId) == BST_CHECKED)
        return 1;
    return ::IsDlgButtonChecked(m_hWnd, kKLineChartId) == BST_CHECKED ? 2 : 1;
}

// The radio button is checked first because LoadCfg asks ChartKind which templates to read, and
// the combo is filled before the buttons are set because they depend on its selection.
BOOL CTechUnionSetPage::OnInitDialog()
{
    CPropertyPageBase::OnInitDialog();
    ::CheckDlgButton(m_hWnd, kTimeSharingChartId, BST_CHECKED);
    LoadCfg();
    FillCombo();
    UpdateButtons();
    return TRUE;
}

// Replaces the whole book, so edits not yet written are dropped. The section is looked up until
// found and then kept.
void CTechUnionSetPage::LoadCfg()
{
    if (!m_section)
        if (IMxInterfaceMng* config = configuration())
            m_section = config->GetKLineTab();
    const std::vector<TechTemplete> stored = readStoredTemplates(m_section, ChartKind());
    m_book.load(stored, lookupFormula);
}

// Gives -1 (CB_ERR) when nothing is selected, so callers check the range before indexing the
// records.
int CTechUnionSetPage::Selected() const
{
    return int(::SendMessage(::GetDlgItem(m_hWnd, kTemplateComboId), CB_GETCURSEL, 0, 0));
}

// The combo has no sort style, which keeps its order equal to the records'. Setting the selection
// by message sends no CBN_SELCHANGE, so the indicator list is refreshed by hand.
void CTechUnionSetPage::FillCombo()
{
    HWND combo = ::GetDlgItem(m_hWnd, kTemplateComboId);
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    for (const TemplateRecord& record : m_book.records())
        ::SendMessage(combo, CB_ADDSTRING, 0, LPARAM(record.name.c_str()));
    if (!m_book.records().empty())
        ::SendMessage(combo, CB_SETCURSEL, 0, 0);
    ShowEntries();
}

void CTechUnionSetPage::ShowEntries()
{
    HWND list = ::GetDlgItem(m_hWnd, kTemplateIndicatorListId);
    ::SendMessage(list, LB_RESETCONTENT, 0, 0);
    // The list is already cleared here, so an invalid selection leaves it empty.
    const int at = Selected();
    if (at < 0 || at >= int(m_book.records().size()))
        return;
    for (const TemplateIndicator& indicator : m_book.records()[size_t(at)].indicators) {
        const std::string text = indicator.name + "-" + indicator.description;
        ::SendMessage(list, LB_ADDSTRING, 0, LPARAM(text.c_str()));
    }
}

// The first template can be neither saved nor copied, and deletion starts at kFirstUserTemplate.
// With 9 records, positions 1 to 6 allow save and save-as, and 7 and 8 allow delete as well.
void CTechUnionSetPage::UpdateButtons()
{
    const int at = Selected();
    const bool any = at >= 0 && at < int(m_book.records().size());
    ::EnableWindow(::GetDlgItem(m_hWnd, kTemplateSaveId), any && at != 0);
    ::EnableWindow(::GetDlgItem(m_hWnd, kTemplateSaveAsId), any && at != 0);
    ::EnableWindow(::GetDlgItem(m_hWnd, kTemplateDeleteId), any && at >= kFirstUserTemplate);
}

void CTechUnionSetPage::Delete()
{
    const int at = Selected();
    if (at >= 0 && at < int(m_book.records().size())) {
        char text[256];
        // The language text serves as the format and must hold a single %s for the template name;
        // a longer result is cut to the buffer.
        std::snprintf(text, sizeof text, languageText(4650, "确定要删除命名为：“%s”的指标组合图？").c_str(),
                      m_book.records()[size_t(at)].name.c_str());
        if (::MessageBox(m_hWnd, text, languageText(4646, "提示").c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        // The record and its combo entry go together to keep the indexes equal. The entry before
        // the deleted one is then selected: after deleting 7 it is 6.
        m_book.remove(at);
        HWND combo = ::GetDlgItem(m_hWnd, kTemplateComboId);
        ::SendMessage(combo, CB_DELETESTRING, WPARAM(at), 0);
        ::SendMessage(combo, CB_SETCURSEL, WPARAM(at > 0 ? at - 1 : 0), 0);
        ShowEntries();
        UpdateButtons();
    }
    // Writes the shortened array. Answering no returns earlier and so skips this.
    OnOK();
}

// The limit is checked after the name was given, and a full list returns without writing. A
// cancelled name dialog still reaches OnOK, which writes only if the book differs from what was
// loaded.
void CTechUnionSetPage::SaveAs()
{
    const int at = Selected();
    std::string name;
    if (at >= 0 && at < int(m_book.records().size()) && askName && askName(this, m_book.names(), name)) {
        // Without a section the limit falls back to 10.
        const int maximum = m_section ? m_section->GetTempleteOffset(ChartKind()) : 10;
        if (int(m_book.records().size()) >= maximum) {
            ::MessageBox(m_hWnd, languageText(4887, "最多保存10个模板").c_str(), languageText(4646, "提示").c_str(),
                         MB_OK | MB_ICONINFORMATION);
            return;
        }
        // saveAs checks range and limit itself and answers null if either fails; the combo grows
        // only when the record was added, and the new last position is selected.
        if (m_book.saveAs(at, name, maximum)) {
            HWND combo = ::GetDlgItem(m_hWnd, kTemplateComboId);
            ::SendMessage(combo, CB_ADDSTRING, 0, LPARAM(name.c_str()));
            ::SendMessage(combo, CB_SETCURSEL, WPARAM(m_book.records().size() - 1), 0);
            ShowEntries();
            UpdateButtons();
        }
    }
    OnOK();
}

BOOL CTechUnionSetPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kTemplateComboId && code == CBN_SELCHANGE) {
        ShowEntries();
        UpdateButtons();
        return TRUE;
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case kTimeSharingChartId:
        case kKLineChartId:
            // An automatic radio button has changed its check before BN_CLICKED arrives, so
            // ChartKind already answers the new kind when LoadCfg runs.
            CPropertyPageBase::OnCommand(wParam, lParam);
            LoadCfg();
            FillCombo();
            UpdateButtons();
            return TRUE;
        case kTemplateSaveId:
            OnOK();
            return TRUE;
        case kTemplateDeleteId:
            Delete();
            return TRUE;
        case kTemplateSaveAsId:
            SaveAs();
            return TRUE;
        default:
            break;
        }
    }
    return CPropertyPageBase::OnCommand(wParam, lParam);
}

// Writes all templates of the current kind at once. Without a window ChartKind could not tell
// which kind the book belongs to, so only the base part runs.
void CTechUnionSetPage::OnOK()
{
    if (m_hWnd) {
        std::vector<TechTemplete> built = m_book.build();
        // Compares with the array last loaded, not the one last written: only LoadCfg renews that
        // copy.
        if (m_book.differsFromStored(built)) {
            // Set even when there is no section to write to; the sheet reads this flag to decide
            // on the notice.
            m_changed = 1;
            if (m_section) {
                std::vector<TechTemplete*> pointers;
                for (TechTemplete& t : built)
                    pointers.push_back(&t);
                m_section->SaveTempleteList(0, ChartKind(), &pointers);
                // Saved at once (its buttons save, and Cancel does not undo them).
                SaveSectionsOrTell({{m_section, "指标组合模板"}});
            }
        }
    }
    CPropertyPageBase::OnOK();
}

// Answers TRUE even if the file could not be written, because SaveAfterNotice leaves the section
// to the sheet, which writes it once the notice is out.
BOOL CTechUnionSetPage::OnApply()
{
    OnOK();
    SaveAfterNotice(m_section, "指标组合模板");
    return TRUE;
}

} // namespace tools
