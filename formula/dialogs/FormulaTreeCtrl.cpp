/*
 * Fills a tree control with formulas under their kind and type, keeps single items current and
 * searches the item texts. Init and SetOptions come first, as Fill builds the items from the
 * catalogue and the option bits they store. Each item's CRootInfo is owned through its root, while
 * m_infos holds plain pointers from item handle to the same data, so both must change together.
 * The free functions at the end set up three such trees behind a tab control and translate the
 * dialog's notifications.
 */
#include "FormulaTreeCtrl.h"

#include <algorithm>
#include <mutex>

#include "FormulaEditorRules.h"
#include "FormulaImages.h"
#include "calc/WindowHelpers.h"
#include "platform/dialogtemplate.h"

namespace formula {

namespace {

// Built once on first use and shared by the modal and the modeless form. Items 1 and 2 are IDOK
// and IDCANCEL; 1073 is the edit that OnInitDialog fills and OnOK reads.
const platform::DialogTemplate& FindTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = 146;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        d.cx = 200;
        d.cy = 70;
        d.caption = "查找";
        d.items = {
            {0xFFFF, "Static", "请输入查找关键字(按F3查找下一个)", 10, 8, 180, 9, 0, 0},
            {1073, "Edit", "", 10, 22, 180, 13, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 0},
            {1, "Button", "确定", 82, 46, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {2, "Button", "取消", 140, 46, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

} // namespace

INT_PTR CFindIndexDlg::Run()
{
    if (!InitModalIndirect(FindTemplate(), m_parent))
        return -1;
    return DoModal();
}

BOOL CFindIndexDlg::CreateModeless() { return CreateIndirect(FindTemplate(), m_parent); }

// With the old text fully selected, typing replaces it. Returning TRUE would let the dialog
// manager set the focus itself.
BOOL CFindIndexDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(1073, m_text.c_str());
    if (CWnd* edit = GetDlgItem(1073)) {
        edit->SetFocus();
        edit->SendMessage(EM_SETSEL, 0, -1);
    }
    return FALSE; // the focus is set
}

void CFindIndexDlg::OnOK()
{
    // Copied before the dialog ends, because the caller reads Text() only after Run has returned,
    // when the edit is gone.
    GetDlgItemText(1073, m_text);
    EndDialog(IDOK);
}

// Both default handlers capture this, so the tree must stay at its address while they are in use.
CFormulaTreeCtrl::CFormulaTreeCtrl()
{
    askSearchText = [this](std::string& text) {
        CFindIndexDlg dialog(text, this);
        if (dialog.Run() != IDOK)
            return false;
        text = dialog.Text();
        return true;
    };
    notFound = [this](const std::string& text) {
        std::string format = FormulaDialogText(
            10483, "找不到\"%s\"，请重新输入搜索条件。\r\n继续按F3将重新开始搜索。");
        // Only the first placeholder is replaced, as plain text, so percent signs in the search
        // text have no effect. A format without one is shown unchanged.
        const size_t at = format.find("%s");
        if (at != std::string::npos)
            format.replace(at, 2, text);
        MainWndMessageBox(m_hWnd, format.c_str(), FormulaDialogText(10064, "提示", "system").c_str(),
                          MB_OK | MB_ICONINFORMATION);
    };
}

CFormulaTreeCtrl::~CFormulaTreeCtrl() = default;

// Stores the pointers without owning them. Items later point into the catalogue, so it must
// outlive them; without formulas Fill still builds roots and groups.
void CFormulaTreeCtrl::Init(const CFormulaCatalogue* catalogue, CIndexFormulaSet* formulas)
{
    m_catalogue = catalogue;
    m_formulas = formulas;
}

// New options show only after the next Fill. Styles are added, not removed, and only once the
// window exists.
void CFormulaTreeCtrl::SetOptions(int options, DWORD extraStyles)
{
    m_options = options;
    if (m_hWnd)
        ModifyStyle(0, extraStyles | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                           TVS_SHOWSELALWAYS | TVS_TRACKSELECT);
}

CRootInfo* CFormulaTreeCtrl::InfoOf(HTREEITEM item) const
{
    auto found = m_infos.find(item);
    return found == m_infos.end() ? nullptr : found->second;
}

CRootInfo* CFormulaTreeCtrl::rootOf(int kind) const
{
    auto found = m_roots.find(uint16_t(kind));
    return found == m_roots.end() ? nullptr : found->second.get();
}

void CFormulaTreeCtrl::Fill()
{
    if (!m_catalogue)
        return;
    // Runs only if no list was supplied; later fills find m_images set and reuse the tree's own
    // list.
    if (!m_images) {
        m_ownImages = std::make_unique<CImageList>();
        MakeFormulaImages(*m_ownImages);
        m_images = m_ownImages.get();
    }
    SetImageList(m_images, TVSIL_NORMAL);
    // Items go before their data, so a lookup made while the control is being emptied still finds
    // valid CRootInfo objects.
    DeleteAllItems();
    m_infos.clear();
    m_roots.clear();
    m_rootOrder.clear();
    m_fundamentalRoot.reset();
    m_dynamicRoot.reset();
    m_lastFound = nullptr;
    // The option bit of a kind is also its catalogue key, and this order is the order of the
    // roots. The default 127 is 1+2+4+8+16+32+64: four kinds, grouped, system and user formulas,
    // but neither extra root (512, 1024).
    for (int kind : {1, 2, 4, 8})
        if (HasOption(kind))
            addKind(kind);
    auto extraRoot = [this](int option, int type, int text, const char* fallback) {
        if (!HasOption(option))
            return std::unique_ptr<CRootInfo>();
        auto info = std::make_unique<CRootInfo>();
        info->type = type;
        info->item = InsertItem(FormulaDialogText(text, fallback).c_str(), kImageExtraRoot, kImageExtraRoot);
        m_infos[info->item] = info.get();
        return info;
    };
    m_fundamentalRoot = extraRoot(TREE_FUNDAMENTAL_ROOT, CRootInfo::FundamentalRoot, 10481, "基本面条件");
    m_dynamicRoot = extraRoot(TREE_DYNAMIC_QUOTE_ROOT, CRootInfo::DynamicQuoteRoot, 10482, "动态行情");
    if (HTREEITEM first = GetRootItem())
        Expand(first, TVE_EXPAND);
}

void CFormulaTreeCtrl::addKind(int kind)
{
    // A kind missing from the catalogue gets no root, and rootOf then answers null for it.
    auto entry = m_catalogue->find(uint16_t(kind));
    if (entry == m_catalogue->end())
        return;
    auto root = std::make_unique<CRootInfo>();
    root->type = CRootInfo::KindRoot;
    root->kind = kind;
    root->catalogue = &entry->second;
    root->item = InsertItem(entry->second.name.c_str(), kImageKindRoot, kImageKindRoot);
    m_infos[root->item] = root.get();
    if (HasOption(TREE_GROUPED))
        for (const CFormulaTypeData& type : entry->second.formulaTypes) {
            auto group = std::make_unique<CRootInfo>();
            group->type = CRootInfo::Group;
            group->kind = kind;
            group->formulaType = &type;
            group->item = InsertItem(type.name.c_str(), kImageGroup, kImageGroup, root->item);
            m_infos[group->item] = group.get();
            root->groups[uint16_t(type.number)] = std::move(group);
        }
    // Taken before the move, which empties root but leaves the object where it is, so the
    // reference stays valid.
    CRootInfo& placed = *root;
    m_roots[uint16_t(kind)] = std::move(root);
    m_rootOrder.push_back(uint16_t(kind));
    if (m_formulas) {
        // Held across the count and the loop, so the indexes still fit the set if other threads
        // change it under the same lock.
        std::lock_guard<std::recursive_mutex> lock(m_formulas->CriticalSection());
        const int count = m_formulas->GetCount(kind);
        for (int i = 0; i < count; ++i)
            if (CIndexFormula* formula = m_formulas->GetAt(kind, i); formula && admits(formula))
                addFormulaItem(placed, formula);
    }
    // True only for the first kind placed, so that root becomes the selection and later ones leave
    // it alone.
    if (m_roots.size() == 1)
        SelectItem(placed.item);
}

// A formula counts as either system or user and needs the matching bit; with neither bit set the
// tree shows none.
bool CFormulaTreeCtrl::admits(const CIndexFormula* formula) const
{
    return (!formula->IsSystem() || HasOption(TREE_SYSTEM)) && (formula->IsSystem() || HasOption(TREE_USER));
}

// Without grouping the groups map is empty, so the formula lands directly under the root, as does
// one whose type has no group.
void CFormulaTreeCtrl::addFormulaItem(CRootInfo& root, CIndexFormula* formula)
{
    CRootInfo* parent = &root;
    if (auto group = root.groups.find(formula->m_formulaType); group != root.groups.end())
        parent = group->second.get();
    auto info = std::make_unique<CRootInfo>();
    info->type = CRootInfo::Formula;
    info->kind = root.kind;
    info->formula = formula;
    info->item = InsertItem(FormatItemText(formula).c_str(), kImageFormula, kImageFormula, parent->item);
    m_infos[info->item] = info.get();
    parent->children.push_back(std::move(info));
}

// The name-only bit wins if both text bits are set. FindNext searches this text, so the options
// also decide what a search can match.
std::string CFormulaTreeCtrl::FormatItemText(const CIndexFormula* formula) const
{
    if (!formula)
        return std::string();
    if (HasOption(TREE_NAME_ONLY))
        return formula->m_name;
    if (HasOption(TREE_NAME_AND_DESCRIPTION))
        return formula->m_name + "  " + formula->m_description;
    return formula->m_name + "  " + formula->m_description + "(" + formula->GetSourceText() + ")";
}

void CFormulaTreeCtrl::InsertFormula(CIndexFormula* formula)
{
    if (!formula || !admits(formula))
        return;
    if (CRootInfo* root = rootOf(formula->m_kind))
        addFormulaItem(*root, formula);
}

void CFormulaTreeCtrl::UpdateFormulaItem(CIndexFormula* formula, bool deleteIt, int oldFormulaType)
{
    if (!formula || !admits(formula))
        return;
    CRootInfo* root = rootOf(formula->m_kind);
    if (!root)
        return;
    // An edited formula already carries its new type while its item still sits in the old group.
    // For a change from type 3 to 5, group 3 is searched, the item removed there and a new one
    // added under group 5.
    const int searched = deleteIt ? formula->m_formulaType : oldFormulaType;
    CRootInfo* parent = root;
    bool inGroup = false;
    if (auto group = root->groups.find(uint16_t(searched)); group != root->groups.end()) {
        parent = group->second.get();
        inGroup = true;
    }
    auto& children = parent->children;
    auto at = std::find_if(children.begin(), children.end(),
                           [formula](const auto& child) { return child->formula == formula; });
    if (at == children.end())
        return;
    if (deleteIt) {
        // A handle that is no longer in the tree would never be met by FindNext, which would then
        // skip every item.
        if (m_lastFound == (*at)->item)
            m_lastFound = nullptr;
        // The handle is read from the child's data, so the child itself is erased last.
        m_infos.erase((*at)->item);
        DeleteItem((*at)->item);
        children.erase(at);
        return;
    }
    // The item stays in place here and only its text is refreshed, for instance after a rename.
    if (!inGroup || oldFormulaType == formula->m_formulaType) {
        SetItemText((*at)->item, FormatItemText(formula).c_str());
        return;
    }
    if (m_lastFound == (*at)->item)
        m_lastFound = nullptr;
    m_infos.erase((*at)->item);
    DeleteItem((*at)->item);
    children.erase(at);
    addFormulaItem(*root, formula);
}

// The next sibling is read after the visit, so visit must not delete the item it is given.
void CFormulaTreeCtrl::Walk(const std::function<void(HTREEITEM)>& visit) const
{
    std::function<void(HTREEITEM)> walk = [&](HTREEITEM item) {
        for (; item; item = GetNextSiblingItem(item)) {
            visit(item);
            walk(GetChildItem(item));
        }
    };
    walk(GetRootItem());
}

std::string CFormulaTreeCtrl::FindNext(bool ask)
{
    if (ask) {
        // Works on a copy, so a cancel keeps the previous search text and position.
        std::string text = m_search;
        if (!askSearchText || !askSearchText(text))
            return m_search;
        m_search = text;
        m_lastFound = nullptr;
    }
    if (m_search.empty())
        return m_search;
    HTREEITEM found = nullptr;
    // Skips everything up to and including the last hit. With matches A, B, C and B found last, A
    // and B are passed over and C is found.
    bool passing = m_lastFound != nullptr;
    Walk([&](HTREEITEM item) {
        // Walk cannot be stopped early, so visits after the hit just return.
        if (found)
            return;
        if (passing) {
            passing = item != m_lastFound;
            return;
        }
        const CRootInfo* info = InfoOf(item);
        // The match is case-sensitive and considers formula items only, not roots or groups.
        if (info && info->type == CRootInfo::Formula && GetItemText(item).find(m_search) != std::string::npos)
            found = item;
    });
    if (found) {
        SelectItem(found);
        EnsureVisible(found);
        m_lastFound = found;
    }
    if (ask)
        SetFocus();
    else if (!found) {
        if (notFound)
            notFound(m_search);
        // Forgetting the position makes the next call start again from the top, as the message
        // announces.
        m_lastFound = nullptr;
    }
    return m_search;
}

// The same text again keeps the position, so the search continues; a different text starts from
// the top.
void CFormulaTreeCtrl::SetSearchText(const std::string& text)
{
    if (text != m_search)
        m_lastFound = nullptr;
    m_search = text;
}

CRootInfo* CFormulaTreeCtrl::GetSelectedData() const
{
    HTREEITEM selected = GetSelectedItem();
    return selected ? InfoOf(selected) : nullptr;
}

// Follows first children only. If the first root is empty the answer is that root, so callers
// should check the item's type; an empty tree gives null.
HTREEITEM CFormulaTreeCtrl::GetFirstLeaf() const
{
    HTREEITEM item = GetRootItem();
    while (item && GetChildItem(item))
        item = GetChildItem(item);
    return item;
}

HTREEITEM CFormulaTreeCtrl::FindFormulaItem(const CIndexFormula* formula) const
{
    for (const auto& [item, info] : m_infos)
        if (info->type == CRootInfo::Formula && info->formula == formula)
            return item;
    return nullptr;
}

void AttachFormulaTrees(CWnd* dialog, CTabCtrl& tabs, FormulaTreeTriple& trees, CImageList& images,
                        const CFormulaCatalogue* catalogue, CIndexFormulaSet* formulas)
{
    // One entry per tab, in tab order. The middle tree lacks the grouping bit and so lists its
    // formulas directly under the kinds.
    static constexpr int kOptions[3] = {TREE_KIND_INDICATOR | TREE_KIND_SELECTION | TREE_KIND_TRADING |
                                            TREE_KIND_COLOURED | TREE_GROUPED | TREE_SYSTEM,
                                        TREE_KIND_INDICATOR | TREE_KIND_SELECTION | TREE_KIND_TRADING |
                                            TREE_KIND_COLOURED | TREE_SYSTEM | TREE_USER,
                                        TREE_KIND_INDICATOR | TREE_KIND_SELECTION | TREE_KIND_TRADING |
                                            TREE_KIND_COLOURED | TREE_GROUPED | TREE_USER};
    tabs.SubclassDlgItem(kFormulaTabsId, dialog);
    tabs.InsertItem(0, FormulaDialogText(10471, "系统公式").c_str());
    tabs.InsertItem(1, FormulaDialogText(10472, "全部公式").c_str());
    tabs.InsertItem(2, FormulaDialogText(10473, "用户公式").c_str());
    MakeFormulaImages(images);
    for (int i = 0; i < 3; ++i) {
        CFormulaTreeCtrl& tree = trees[size_t(i)];
        tree.SubclassDlgItem(kFirstFormulaTreeId + i, dialog);
        // Must precede Fill, or each tree would make its own list. The trees keep a pointer to the
        // shared list, which has to outlive them.
        tree.SetImages(&images);
        // Without a catalogue the trees are still attached to their controls but stay empty.
        if (!catalogue)
            continue;
        tree.Init(catalogue, formulas);
        tree.SetOptions(kOptions[i], 0);
        tree.Fill();
    }
}

bool ShowFormulaTreeTab(CTabCtrl& tabs, FormulaTreeTriple& trees, int tab)
{
    if (tab < 0 || tab > 2)
        return false;
    // Setting the tab from code sends no TCN_SELCHANGE, so the trees are switched below in either
    // case.
    if (tabs.GetCurSel() != tab)
        tabs.SetCurSel(tab);
    for (int i = 0; i < 3; ++i)
        trees[size_t(i)].ShowWindow(i == tab ? SW_SHOW : SW_HIDE);
    return true;
}

int FormulaTreeNotice(const NMHDR* header, CTabCtrl& tabs, FormulaTreeTriple& trees)
{
    if (!header)
        return 0;
    if (header->idFrom == UINT_PTR(kFormulaTabsId) && header->code == UINT(TCN_SELCHANGE))
        return ShowFormulaTreeTab(tabs, trees, tabs.GetCurSel()) ? 1 : 0;
    // Covers ids 1016 to 1018. The test does not look at which tree is visible, so a selection
    // change in a hidden tree also gives 2.
    if (header->idFrom >= UINT_PTR(kFirstFormulaTreeId) && header->idFrom < UINT_PTR(kFirstFormulaTreeId + 3) &&
        header->code == UINT(TVN_SELCHANGED))
        return 2;
    return 0;
}

} // namespace formula
