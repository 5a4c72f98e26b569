/*
 * Lets the user pick and order chart indicators from the list of known formulas. m_choice is the
 * model: rows of the left list are its entries, and rows of the right list are its chosen ones,
 * stored as indexes into those entries. Each edit changes m_choice first and then brings the lists
 * into line, so the rows always have to mirror it. The stored list is read when the page opens,
 * and OnOK builds a new one and hands it to the section only if the two differ.
 */
#include "CommonTechSetPage.h"

#include <algorithm>

#include "SundryServices.h"
#include "config/IMxInterfaceMng.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/commctrl.h"
#include "watchlist/WatchListUi.h"

// A weak symbol has a null address when nothing defines it, so its address must be tested before a
// call.
extern "C" __attribute__((weak)) int Veneer_UnsubclassWindow(HWND window);

namespace tools {

namespace {

// The same value goes into the count, the read and the save, so the list written back is the one
// that was read.
constexpr int kKLineChart = 2;

const platform::DialogTemplate& commonTechTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kCommonTechPageId;
        d.style = WS_CHILD | DS_CONTROL;
        d.cx = 340;
        d.cy = 236;
        d.caption = "定义常用指标";
        d.pointSize = 9;
        d.faceName = "宋体";
        // The lists scroll: more indicators than rows, and names wider than a list.
        const DWORD list = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER | WS_BORDER |
                           WS_TABSTOP | WS_VSCROLL | WS_HSCROLL;
        d.items = {
            {-1, "Static", "所有指标：", 7, 7, 100, 10, SS_LEFT, 0},
            {kAllIndicatorListId, WC_LISTVIEW, "", 7, 19, 130, 210, list, 0},
            {kAddIndicatorId, "Button", "添加(&A) ->", 143, 40, 62, 14, WS_TABSTOP, 0},
            {kAddAllIndicatorsId, "Button", "全部添加(&B) ->", 143, 60, 62, 14, WS_TABSTOP, 0},
            {kRemoveIndicatorId, "Button", "<- 删除(&R)", 143, 80, 62, 14, WS_TABSTOP, 0},
            {kRemoveAllIndicatorsId, "Button", "<- 全部删除(&S)", 143, 100, 62, 14, WS_TABSTOP, 0},
            {kMoveIndicatorUpId, "Button", "上移(&U)", 143, 150, 62, 14, WS_TABSTOP, 0},
            {kMoveIndicatorDownId, "Button", "下移(&D)", 143, 170, 62, 14, WS_TABSTOP, 0},
            {-1, "Static", "所选择的指标：", 211, 7, 100, 10, SS_LEFT, 0},
            {kChosenIndicatorListId, WC_LISTVIEW, "", 211, 19, 122, 210, list, 0},
        };
        return d;
    }();
    return t;
}

// Returns false and leaves `out` alone when there is no plugin manager or no formula service. The
// page then opens with an empty left list.
bool formulasOfTheService(std::vector<formula::ExpPropery>& out)
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    auto* formulas = manager ? static_cast<formula::IIndicalcMng*>(manager->GetServiceObject("Indicalc.IndicalcMng", nullptr))
                             : nullptr;
    if (!formulas)
        return false;
    // Technical indicators (kind 1) of both layers.
    formulas->GetFormulaList(&out, 1 | formula::FORMULA_LIST_SYSTEM | formula::FORMULA_LIST_USER);
    return true;
}

// Gives -1 when no row is selected; the lists are single-selection, so there is at most one.
int selectedRow(CListCtrl& list) { return list.GetNextItem(-1, LVNI_SELECTED); }

} // namespace

std::function<bool(std::vector<formula::ExpPropery>&)> CCommonTechSetPage::readFormulas = &formulasOfTheService;

CCommonTechSetPage::CCommonTechSetPage() : CPropertyPageBase(commonTechTemplate()) {}

CCommonTechSetPage::~CCommonTechSetPage() = default;

// Rows outside the list are ignored, so callers can pass row 0 for an empty list or a failed
// search's -1 without a test.
void CCommonTechSetPage::SelectRow(CListCtrl& list, int row)
{
    if (row < 0 || row >= list.GetItemCount())
        return;
    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.EnsureVisible(row, FALSE);
}

BOOL CCommonTechSetPage::OnInitDialog()
{
    CPropertyPageBase::OnInitDialog();
    // Attaches the list objects to the template's controls. It has to come before the code below,
    // which works through m_all and m_chosen.
    m_all.SubclassDlgItem(kAllIndicatorListId, this);
    m_chosen.SubclassDlgItem(kChosenIndicatorListId, this);
    ::ShowWindow(::GetDlgItem(m_hWnd, kAddAllIndicatorsId), SW_HIDE);
    if (Veneer_UnsubclassWindow != nullptr) {
        Veneer_UnsubclassWindow(HWND(m_all.SendMessage(LVM_GETHEADER)));
        Veneer_UnsubclassWindow(HWND(m_chosen.SendMessage(LVM_GETHEADER)));
    }
    // The images are loaded once, and the lists go without icons if loading fails.
    if (!m_images.GetSafeHandle())
        loadLanguageImages(m_images, 3035, 1, 1);
    for (CListCtrl* list : {&m_all, &m_chosen}) {
        list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
        if (m_images.GetSafeHandle())
            list->SetImageList(&m_images, LVSIL_SMALL);
    }
    std::vector<formula::ExpPropery> formulas;
    if (readFormulas)
        readFormulas(formulas);
    // The entries must be in place before the column is measured and the left list filled, since
    // both read them.
    m_choice.setFormulas(formulas);
    // One column as wide as the longest name with its icon (any entry may be chosen): a long
    // name scrolls the list sideways instead of being cut.
    const int width = std::max(150, widestEntry() + 16 + 12);
    for (CListCtrl* list : {&m_all, &m_chosen})
        list->InsertColumn(0, "", LVCFMT_LEFT, width);
    for (size_t i = 0; i < m_choice.entries().size(); ++i)
        m_all.InsertItem(int(i), m_choice.entries()[i].displayText().c_str());
    SelectRow(m_all, 0);

    if (!m_section)
        if (IMxInterfaceMng* config = configuration())
            m_section = config->GetKLineTab();
    std::vector<TechIndex> stored;
    if (m_section) {
        m_section->Save();
        // Group 0 is asked for only when the section reports at least one group; otherwise the
        // stored list stays empty.
        if (m_section->GetIndexGroupCount(kKLineChart) > 0) {
            std::vector<TechIndex*> records;
            m_section->GetIndexList(0, kKLineChart, &records);
            // Records are copied by value, so the comparison in OnOK does not depend on the
            // section's own objects.
            for (const TechIndex* record : records)
                if (record)
                    stored.push_back(*record);
        }
    }
    m_choice.setStored(stored);
    FillChosen(0);
    return TRUE;
}

// Measures with the list's own font, because a fresh device context carries another one and would
// give wrong widths. Without a context the result is 0 and the caller's minimum width decides.
int CCommonTechSetPage::widestEntry() const
{
    HWND list = m_chosen.m_hWnd;
    HDC dc = ::GetDC(list);
    if (!dc)
        return 0;
    HGDIOBJ old = ::SelectObject(dc, HGDIOBJ(::SendMessage(list, WM_GETFONT, 0, 0)));
    int widest = 0;
    for (const IndicatorEntry& entry : m_choice.entries()) {
        const std::string text = entry.displayText();
        SIZE size{};
        ::GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &size);
        widest = std::max(widest, int(size.cx));
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(list, dc);
    return widest;
}

// Rebuilds the right list from the model. With chosen indexes 4 and 1, row 0 shows entry 4 and row
// 1 entry 1.
void CCommonTechSetPage::FillChosen(int select)
{
    m_chosen.DeleteAllItems();
    for (size_t i = 0; i < m_choice.chosen().size(); ++i)
        m_chosen.InsertItem(int(i), m_choice.entries()[size_t(m_choice.chosen()[i])].displayText().c_str());
    SelectRow(m_chosen, select);
}

// The left row is the entry's index. If add does not lengthen the chosen list, no row is inserted,
// and the row it returned is merely selected. The left list is redrawn because its text colour
// depends on what is chosen.
void CCommonTechSetPage::Add()
{
    const int row = selectedRow(m_all);
    if (row < 0 || row >= int(m_choice.entries().size()))
        return;
    const size_t before = m_choice.chosen().size();
    const int at = m_choice.add(row);
    if (m_choice.chosen().size() != before)
        m_chosen.InsertItem(at, m_choice.entries()[size_t(row)].displayText().c_str());
    SelectRow(m_chosen, at);
    m_all.Invalidate();
}

void CCommonTechSetPage::Remove()
{
    const int row = selectedRow(m_chosen);
    if (row < 0 || row >= int(m_choice.chosen().size()))
        return;
    // A copy, taken before the removal changes the model; its name and kind then find the same
    // indicator in the left list, so it can be added back straight away.
    const IndicatorEntry removed = m_choice.entries()[size_t(m_choice.chosen()[size_t(row)])];
    const int next = m_choice.remove(row);
    m_chosen.DeleteItem(row);
    SelectRow(m_chosen, next);
    SelectRow(m_all, m_choice.find(removed.name, removed.kind));
    m_all.Invalidate();
}

// Works on the selected row of the right list. The model answers with the new row, and the same
// row back means that nothing moved.
void CCommonTechSetPage::Move(bool up)
{
    const int row = selectedRow(m_chosen);
    if (row < 0)
        return;
    const int to = up ? m_choice.moveUp(row) : m_choice.moveDown(row);
    if (to == row)
        return;
    // The two rows have traded places in the model, so rewriting their texts is enough: moving row
    // 2 up rewrites rows 2 and 1. No row is deleted or inserted, which leaves the scroll position
    // alone.
    for (int r : {row, to})
        m_chosen.SetItemText(r, 0, m_choice.entries()[size_t(m_choice.chosen()[size_t(r)])].displayText().c_str());
    // The text moved but the selection did not, so the old row is cleared before the new one is
    // selected.
    m_chosen.SetItemState(row, 0, LVIS_SELECTED | LVIS_FOCUSED);
    SelectRow(m_chosen, to);
}

BOOL CCommonTechSetPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kAddIndicatorId:
            Add();
            return TRUE;
        case kAddAllIndicatorsId:
            return TRUE; // hidden, and does nothing
        case kRemoveIndicatorId:
            Remove();
            return TRUE;
        case kRemoveAllIndicatorsId:
            // Clears model and list together, then redraws the left list so that no name stays
            // red.
            m_choice.removeAll();
            m_chosen.DeleteAllItems();
            m_all.Invalidate();
            return TRUE;
        case kMoveIndicatorUpId:
            Move(true);
            return TRUE;
        case kMoveIndicatorDownId:
            Move(false);
            return TRUE;
        default:
            break;
        }
    }
    return CPropertyPageBase::OnCommand(wParam, lParam);
}

// Double-clicks act like the add and remove buttons, on the selected row. Custom draw colours the
// left list, red for chosen entries and black for the rest.
BOOL CCommonTechSetPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == UINT(NM_DBLCLK)) {
        if (header->idFrom == UINT(kAllIndicatorListId)) {
            Add();
            return TRUE;
        }
        if (header->idFrom == UINT(kChosenIndicatorListId)) {
            Remove();
            return TRUE;
        }
    }
    if (header && header->idFrom == UINT(kAllIndicatorListId) && header->code == UINT(NM_CUSTOMDRAW)) {
        const auto* draw = reinterpret_cast<const NMLVCUSTOMDRAW*>(lParam);
        // The list control sends the per-item stage only if this first stage asks for it; without
        // this answer no row would be coloured.
        if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
            *result = CDRF_NOTIFYITEMDRAW;
            return TRUE;
        }
        if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
            const size_t item = size_t(draw->nmcd.dwItemSpec);
            const bool chosen = item < m_choice.entries().size() && m_choice.entries()[item].chosen();
            // The control reads the colour back from this structure after the call, which is why
            // it is written through the const pointer.
            const_cast<NMLVCUSTOMDRAW*>(draw)->clrText = chosen ? RGB(255, 0, 0) : RGB(0, 0, 0);
            *result = CDRF_DODEFAULT;
            return TRUE;
        }
    }
    return CPropertyPageBase::OnNotify(wParam, lParam, result);
}

void CCommonTechSetPage::OnOK()
{
    if (m_hWnd) {
        std::vector<TechIndex> list = m_choice.buildList();
        // An unchanged list neither raises m_changed nor touches the section. A changed one raises
        // the flag even when there is no section to take it.
        if (m_choice.differsFromStored(list)) {
            m_changed = 1;
            if (m_section) {
                // The pointers refer to elements of the local `list`, which must not grow after
                // they are taken; they are valid until this block ends.
                std::vector<TechIndex*> pointers;
                for (TechIndex& record : list)
                    pointers.push_back(&record);
                m_section->SaveIndexList(0, kKLineChart, &pointers);
            }
        }
    }
    CPropertyPageBase::OnOK();
}

// OnOK comes first so that the section already holds the new list when it is passed on for saving.
BOOL CCommonTechSetPage::OnApply()
{
    OnOK();
    SaveAfterNotice(m_section, "常用指标");
    return TRUE;
}

} // namespace tools
