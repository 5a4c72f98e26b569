/*
 * Lists the event kinds as checkbox rows and hands the unticked ones back to the section as its
 * filtered set. Opening reads ids, names and the current filtered set from the section; the
 * buttons then only flip ticks, so nothing is stored before OK. OK compares the unticked ids with
 * the set read at opening, passes a changed set to the section, runs the notify callback and then
 * saves. The row number is the shared key: row n stands for entry n of the id list, so rows must
 * not be sorted or removed.
 */
#include "ShortWizardFilterDlg.h"

#include <algorithm>

#include "config/IShortTermWizardCfg.h"
#include "config/SaveSections.h"
#include "lang/ILexipack.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/commctrl.h"
#include "platform/dialogtemplate.h"

extern "C" {
// Weak symbols: when no linked library defines them their address is null, which is why each call
// is preceded by a test.
__attribute__((weak)) int Veneer_Init(HWND window, BOOL children);
__attribute__((weak)) int Veneer_UnsubclassWindow(HWND window);
}

namespace tools {

namespace {

const platform::DialogTemplate& filterTemplate()
{
    // Built on the first call and kept for the life of the process, so the reference handed to the
    // dialog stays valid while it is open.
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kWizardFilterTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
        d.cx = 169;
        d.cy = 158;
        d.caption = "短线精灵过滤";
        d.faceName = "MS Shell Dlg";
        d.pointSize = 9;
        d.items = {
            {kWizardFilterListId, WC_LISTVIEW, "", 7, 7, 155, 120,
             LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP | WS_VSCROLL, 0},
            {kWizardFilterAllId, "Button", "全选", 7, 137, 24, 12, BS_PUSHBUTTON | BS_OWNERDRAW, 0},
            {kWizardFilterInvertId, "Button", "反选", 35, 137, 24, 12, BS_PUSHBUTTON | BS_OWNERDRAW, 0},
            {IDOK, "Button", "确定", 64, 136, 46, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {IDCANCEL, "Button", "取消", 116, 136, 46, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

} // namespace

CShortWizardFilterDlg::CShortWizardFilterDlg(IMxShortTermWizard* section, std::function<void()> notify,
                                             CWnd* parent)
    : m_section(section), m_notify(std::move(notify))
{
    InitModalIndirect(filterTemplate(), parent);
}

CShortWizardFilterDlg::~CShortWizardFilterDlg() = default;

// The language library's hand cursor (106) of the link buttons, loaded once per process; none
// (no language library): the links keep the system's hand.
HCURSOR CShortWizardFilterDlg::LinkCursor()
{
    // A null result is kept as well: later calls do not look for the language library again.
    static const HCURSOR cursor = [] {
        IModulePluginMgr* manager = IModulePluginMgr::getInstance();
        if (manager == nullptr)
            return HCURSOR(nullptr);
        auto* language = static_cast<ILexipack*>(manager->GetServiceObject(lexipack::kServiceId, nullptr));
        void* module = manager->GetModuleHandle("Lexipack.dll");
        if (language == nullptr || module == nullptr)
            return HCURSOR(nullptr);
        return HCURSOR(language->GetImageFrom(HINSTANCE(module), kLinkCursorId, lexipack::kImageCursor, 0, 0, 0));
    }();
    return cursor;
}

BOOL CShortWizardFilterDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, 1);
    // The list and buttons come from the template, so they can be attached only once the dialog's
    // windows exist.
    m_list.SubclassDlgItem(kWizardFilterListId, this);
    if (Veneer_UnsubclassWindow != nullptr)
        if (CHeaderCtrl* header = m_list.GetHeaderCtrl())
            Veneer_UnsubclassWindow(header->m_hWnd);
    m_all.SubclassDlgItem(kWizardFilterAllId, this);
    m_invert.SubclassDlgItem(kWizardFilterInvertId, this);
    m_all.SetMouseCursor(LinkCursor());
    m_invert.SetMouseCursor(LinkCursor());
    // The check box style has to be on before the SetCheck calls below, since the ticks are state
    // images that this style creates.
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_CHECKBOXES);
    m_list.InsertColumn(0, "", LVCFMT_LEFT, 150);
    m_ids.clear();
    m_names.clear();
    m_filtered.clear();
    if (m_section) {
        m_section->GetEventList(m_ids, m_names);
        m_section->GetChosenEvents(m_filtered);
    }
    for (std::size_t row = 0; row < m_names.size(); ++row) {
        const int index = m_list.InsertItem(int(row), m_names[row].c_str());
        // The tick is the reverse of the stored set: with ids 3, 7, 9 and 7 filtered, rows 0 and 2
        // are ticked. A name without an id has nothing to be looked up by and stays ticked.
        const bool hidden = row < m_ids.size() &&
                            std::find(m_filtered.begin(), m_filtered.end(), m_ids[row]) != m_filtered.end();
        m_list.SetCheck(index, !hidden);
    }
    return TRUE;
}

BOOL CShortWizardFilterDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && (id == kWizardFilterAllId || id == kWizardFilterInvertId)) {
        // Select all ticks every row; invert reads each row's own tick and reverses it.
        for (int row = 0; row < m_list.GetItemCount(); ++row)
            m_list.SetCheck(row, id == kWizardFilterAllId ? TRUE : !m_list.GetCheck(row));
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CShortWizardFilterDlg::OnOK()
{
    std::vector<unsigned> hidden;
    for (int row = 0; row < m_list.GetItemCount() && std::size_t(row) < m_ids.size(); ++row)
        if (!m_list.GetCheck(row))
            hidden.push_back(m_ids[std::size_t(row)]);
    // Equal sizes plus every hidden kind being found means equal sets, whatever the order, as long
    // as no kind is listed twice. Stored 3, 7 against hidden 3, 9 have the same size, but 9 is not
    // found, so the set changed.
    bool changed = hidden.size() != m_filtered.size();
    for (unsigned kind : hidden)
        if (std::find(m_filtered.begin(), m_filtered.end(), kind) == m_filtered.end())
            changed = true;
    // Closing with IDCANCEL makes the caller report that nothing changed; a pending write must not
    // take this way out.
    if (!changed && !m_unsaved) {
        EndDialog(IDCANCEL);
        return;
    }
    if (changed) {
        m_filtered = std::move(hidden);
        if (m_section)
            m_section->SetChosenEvents(m_filtered);
        // The receivers see the section modified: written right after.
        if (m_notify)
            m_notify();
    }
    // On disk when "确定" returns; a file that cannot be written keeps the dialog open.
    m_unsaved = m_section && !cfgsave::saveSectionsOrTell(m_hWnd, {{m_section, "短线精灵的筛选"}});
    // The member set already equals the ticks here, so pressing OK again finds no change and only
    // repeats the write, without a second notification. Without a section there is nothing to
    // write and the dialog closes.
    if (m_unsaved)
        return;
    EndDialog(IDOK);
}

bool runWizardFilterDialog(IMxShortTermWizard* section, const std::function<void()>& notify, CWnd* parent,
                           std::vector<unsigned>* filtered)
{
    CShortWizardFilterDlg dialog(section, notify, parent);
    if (dialog.DoModal() != IDOK)
        return false;
    // The caller's vector is left as it was unless the dialog ended with OK.
    if (filtered)
        *filtered = dialog.Filtered();
    return true;
}

} // namespace tools
