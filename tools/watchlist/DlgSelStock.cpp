/*
 * Lets the user pick securities in a modal dialog and returns their records through m_result. The
 * left side shows either a flat list of market categories or a tree of sectors; choosing an entry
 * there loads its members into m_memberRecords, whose order matches the rows on the right.
 * SwitchTab refills the left side and empties m_result, so a result does not outlive a tab change.
 * The dialog ends by the OK button, a double click on a member, a keyboard-wizard choice or
 * cancel, and runSelStockDialog reads m_result afterwards whichever way it ended.
 */
#include "DlgSelStock.h"

#include "SundryServices.h"
#include "WatchListUi.h"
#include "host/IMainWnd.h"
#include "keyboard/IKeyboard.h"
#include "platform/commctrl.h"
#include "platform/dialogtemplate.h"

// Declared weak, so the address is null when the program links no definition; OnInitDialog tests
// it before calling.
extern "C" __attribute__((weak)) int Veneer_Init(HWND window, BOOL children);

namespace tools {

namespace {

constexpr int kHintId = -1;
constexpr UINT kCloseWithChoice = WM_USER + 1; // 1025: the wizard's choice is taken

// Built once on the first call. Being static, it outlives every dialog that was given a reference
// to it.
const platform::DialogTemplate& selStockTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kSelStockTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
        d.cx = 300;
        d.cy = 214;
        d.caption = "选择代码";
        d.faceName = "MS Shell Dlg";
        d.pointSize = 9;
        d.items = {
            // The tabs are a strip above the list and the tree, which share one place.
            {kSelStockTabId, WC_TABCONTROL, "", 7, 7, 130, 14, WS_TABSTOP, 0},
            {kSelStockCategoriesId, WC_LISTVIEW, "", 7, 21, 130, 166,
             LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 0},
            {kSelStockTreeId, WC_TREEVIEW, "", 7, 21, 130, 166,
             TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 0},
            {kSelStockMembersId, WC_LISTVIEW, "", 143, 7, 150, 180,
             LVS_SMALLICON | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 0},
            {kHintId, "Static", "可用键盘精灵进行选择", 7, 196, 120, 10, SS_LEFT, 0},
            {kSelStockOkId, "Button", "确定", 186, 193, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {IDCANCEL, "Button", "取消", 243, 193, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

// GetKeyState sets the high bit while the key is down, which makes the returned short negative.
bool controlHeld() { return ::GetKeyState(VK_CONTROL) < 0; }
bool shiftHeld() { return ::GetKeyState(VK_SHIFT) < 0; }

} // namespace

CDlgSelStock::CDlgSelStock(CWnd* parent)
{
    InitModalIndirect(selStockTemplate(), parent);
}

CDlgSelStock::~CDlgSelStock() = default;

// The wrappers must be bound to their controls before anything is inserted, and the image lists
// set before the rows that use them. FillCategories runs last because it selects a row and sets
// the focus itself; returning TRUE would let the dialog manager move that focus.
BOOL CDlgSelStock::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, 1);
    m_tabs.SubclassDlgItem(kSelStockTabId, this);
    m_categories.SubclassDlgItem(kSelStockCategoriesId, this);
    m_members.SubclassDlgItem(kSelStockMembersId, this);
    m_tree.SubclassDlgItem(kSelStockTreeId, this);

    m_tabs.InsertItem(0, stringText(10142, "quote", "系统分类").c_str());
    m_tabs.InsertItem(1, stringText(10122, "quote", "系统板块").c_str());
    m_tabs.SetCurSel(0);
    m_tabs.SetFocus();
    m_tree.ShowWindow(SW_HIDE);
    if (loadPickerImages(m_images)) {
        m_categories.SetImageList(&m_images, LVSIL_SMALL);
        m_members.SetImageList(&m_images, LVSIL_SMALL);
        m_tree.SetImageList(&m_images, TVSIL_NORMAL);
    }
    m_tree.ModifyStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
    FillCategories();
    return FALSE; // the focus is set
}

// Setting the tab from code sends no TCN_SELCHANGE, so this does not call itself again through
// OnNotify. The list and the tree occupy the same rectangle, so one is hidden whenever the other
// is shown.
void CDlgSelStock::SwitchTab(int tab)
{
    m_result.clear();
    if (m_tabs.GetCurSel() != tab)
        m_tabs.SetCurSel(tab);
    m_categories.ShowWindow(tab == 0 ? SW_SHOW : SW_HIDE);
    m_tree.ShowWindow(tab == 0 ? SW_HIDE : SW_SHOW);
    if (tab == 0)
        FillCategories();
    else
        FillSectors();
}

// Row n of the list belongs to m_categoryRecords[n]. Both grow together in the loop, and a block
// without a record is skipped in both, so the pairing holds.
void CDlgSelStock::FillCategories()
{
    m_categories.DeleteAllItems();
    m_members.DeleteAllItems();
    m_memberRecords.clear();
    m_categoryRecords.clear();
    // Takes away the column left by an earlier fill; otherwise each return to this tab would add
    // one more.
    while (m_categories.DeleteColumn(0)) {
    }
    CRect client;
    m_categories.GetWindowRect(&client);
    m_categories.InsertColumn(0, stringText(10144, "quote", "市场名称").c_str(), LVCFMT_LEFT,
                              client.Width() / 2);
    const std::vector<common::CodeID> blocks = m_source.allBlocks ? m_source.allBlocks()
                                                                  : std::vector<common::CodeID>();
    for (const common::CodeID& block : blocks) {
        common::PtrCodeProperty record = m_source.property ? m_source.property(block) : nullptr;
        if (!record)
            continue;
        m_categories.InsertItem(m_categories.GetItemCount(), record->shortName.c_str(), 0);
        m_categoryRecords.push_back(record);
    }
    // Selecting row 0 raises LVN_ITEMCHANGED, which reaches ChooseCategory(0) and loads the first
    // category's members. It must therefore come after m_categoryRecords is filled.
    if (m_categories.GetItemCount() > 0) {
        m_categories.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_categories.SetFocus();
    }
    m_result.clear();
}

// Tree items carry only their text, so m_sectorByName is what leads ChooseNode from a clicked item
// back to its record. It holds weak pointers and does not keep the records alive.
void CDlgSelStock::FillSectors()
{
    m_tree.DeleteAllItems();
    m_members.DeleteAllItems();
    m_memberRecords.clear();
    m_sectorByName.clear();
    for (const SectorKind& kind : pickerSectorKinds()) {
        HTREEITEM root = m_tree.InsertItem(kind.name, 0, 0);
        // The kinds are block codes of the sector market, as the data centre files them.
        const common::CodeID kindCode(common::KIND_BLOCK, common::MARKET_BK, kind.code);
        const std::vector<common::CodeID> sectors =
            m_source.members ? m_source.members(kindCode) : std::vector<common::CodeID>();
        for (const common::CodeID& sector : sectors) {
            common::PtrCodeProperty record = m_source.property ? m_source.property(sector) : nullptr;
            if (!record)
                continue;
            m_sectorByName[record->shortName] = record; // a later one of the same name wins
            m_tree.InsertItem(record->shortName.c_str(), 0, 0, root);
        }
    }
    if (HTREEITEM first = m_tree.GetFirstVisibleItem())
        m_tree.Expand(first, TVE_EXPAND);
    // The root is a kind, not a sector, so ChooseNode leaves the member list empty until the user
    // picks a sector below it.
    m_tree.SelectItem(m_tree.GetRootItem());
    m_tree.SetFocus();
    m_result.clear();
}

void CDlgSelStock::ChooseCategory(int row)
{
    // A list view may report a change with row -1, meaning all items. The negative test has to
    // come first, since the cast would turn -1 into a huge index.
    if (row < 0 || size_t(row) >= m_categoryRecords.size())
        return;
    common::PtrCodeProperty record = m_categoryRecords[size_t(row)].lock();
    if (!record)
        return;
    LoadMembers(record->codeId);
}

void CDlgSelStock::ChooseNode(HTREEITEM node)
{
    m_members.DeleteAllItems();
    m_memberRecords.clear();
    // A kind without sectors has no children either, so the test for a parent is needed as well to
    // tell it from a sector.
    if (!node || m_tree.ItemHasChildren(node) || !m_tree.GetParentItem(node))
        return;
    auto found = m_sectorByName.find(m_tree.GetItemText(node));
    if (found == m_sectorByName.end())
        return;
    common::PtrCodeProperty record = found->second.lock();
    if (!record)
        return;
    LoadMembers(record->codeId);
}

// Copies the records instead of keeping pointers, so the chosen ones stay usable after the dialog
// and independent of the store. Codes without a record are left out, which keeps rows and
// m_memberRecords in step.
void CDlgSelStock::LoadMembers(const common::CodeID& block)
{
    m_memberRecords.clear();
    const std::vector<common::CodeID> codes =
        m_source.members ? m_source.members(block) : std::vector<common::CodeID>();
    for (const common::CodeID& code : codes)
        if (common::PtrCodeProperty record = m_source.property ? m_source.property(code) : nullptr)
            m_memberRecords.push_back(*record);
    ShowMembers();
}

void CDlgSelStock::ShowMembers()
{
    m_members.DeleteAllItems();
    for (const common::CodeProperty& record : m_memberRecords)
        m_members.InsertItem(m_members.GetItemCount(), record.shortName.c_str(), 1);
}

// The mask names only LVIS_SELECTED, so the focused row stays where it is.
void CDlgSelStock::SelectAllMembers(bool selected)
{
    for (int row = 0; row < m_members.GetItemCount(); ++row)
        m_members.SetItemState(row, selected ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

// Gathers the selected rows in list order: with rows 0 and 2 selected, m_result gets those two
// records. With nothing selected m_result keeps its value, and the dialog still closes.
void CDlgSelStock::OnOK()
{
    std::vector<common::CodeProperty> chosen;
    for (int row = 0; row < m_members.GetItemCount() && size_t(row) < m_memberRecords.size(); ++row)
        if (m_members.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED)
            chosen.push_back(m_memberRecords[size_t(row)]);
    if (!chosen.empty())
        m_result = std::move(chosen);
    CDialog::OnOK();
}

// An empty m_result is how the caller learns of a cancel, so a choice taken earlier must be
// dropped here.
void CDlgSelStock::OnCancel()
{
    m_result.clear();
    CDialog::OnCancel();
}

BOOL CDlgSelStock::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The button has its own id rather than IDOK, so the click has to be led to OnOK by hand.
    if (LOWORD(wParam) == kSelStockOkId && HIWORD(wParam) == BN_CLICKED) {
        OnOK();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CDlgSelStock::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header)
        return CDialog::OnNotify(wParam, lParam, result);
    if (header->idFrom == UINT_PTR(kSelStockTabId) && header->code == TCN_SELCHANGE) {
        SwitchTab(m_tabs.GetCurSel());
        return TRUE;
    }
    if (header->idFrom == UINT_PTR(kSelStockCategoriesId) && header->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        const UINT both = LVIS_SELECTED | LVIS_FOCUSED;
        // Selection and focus can arrive in separate notifications. Only the one that completes
        // the pair loads the members: old state focused, new state focused and selected loads
        // them, while a change from both to both does not.
        if ((change->uNewState & both) == both && (change->uOldState & both) != both)
            ChooseCategory(change->iItem);
        return TRUE;
    }
    if (header->idFrom == UINT_PTR(kSelStockTreeId) && header->code == TVN_SELCHANGED) {
        ChooseNode(reinterpret_cast<const NMTREEVIEW*>(lParam)->itemNew.hItem);
        return TRUE;
    }
    if (header->idFrom == UINT_PTR(kSelStockMembersId) && header->code == NM_DBLCLK) {
        const int row = m_members.GetNextItem(-1, LVNI_SELECTED);
        if (row >= 0 && size_t(row) < m_memberRecords.size()) {
            m_result = {m_memberRecords[size_t(row)]};
            // Calls the base class directly, because this class's OnOK would collect the selection
            // again and replace the single record just set.
            CDialog::OnOK();
        }
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

BOOL CDlgSelStock::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_KEYDOWN || message->message == WM_CHAR ||
        message->message == WM_SYSKEYDOWN) {
        // The wizard sees each key first, and a key it takes goes no further. Ctrl+A below
        // therefore works only when the wizard leaves it alone; with Shift held it clears the
        // selection instead.
        if (keyboardWizardTakes(m_keyboard, m_hWnd, message))
            return TRUE;
    }
    if (message->message == WM_KEYDOWN && message->wParam == 'A' && controlHeld()) {
        SelectAllMembers(!shiftHeld());
        return TRUE;
    }
    return CDialog::PreTranslateMessage(message);
}

LRESULT CDlgSelStock::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kKeyboardResultMessage) {
        if (wParam == kKeyboardChoice && lParam) {
            m_result = {*reinterpret_cast<const common::CodeProperty*>(lParam)};
            // The close is posted, not done here, so the sender gets its answer of 1 before the
            // dialog ends. The record is already copied into m_result by then, and the later
            // message closes through the base class without reading the list selection.
            PostMessage(kCloseWithChoice, 0, 0);
            return 1; // taken here: the wizard sends it nowhere else
        }
        return 0;
    }
    if (message == kCloseWithChoice) {
        CDialog::OnOK();
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

std::vector<common::CodeProperty> runSelStockDialog(CWnd* owner)
{
    if (!owner)
        if (IMainWnd* main = mainWindow())
            owner = CWnd::FromHandle(main->GetHwnd());
    CDlgSelStock dialog(owner);
    // The return value of DoModal is not needed: OnCancel empties m_result, so its content alone
    // tells the outcome.
    dialog.DoModal();
    return dialog.m_result;
}

} // namespace tools
