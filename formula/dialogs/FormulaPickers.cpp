/*
 * Builds three pickers whose choice the caller reads afterwards: a function's name, a formula's
 * source text, or an indicator with its line or a single data field. The first two update their
 * choice with each change of selection. The third copies its combo boxes into members when OK is
 * accepted, and GetResult reads those members later without touching a window. List rows and combo
 * entries carry a pointer or a number as item data, and this, not the row's position, ties an
 * entry to what it stands for.
 */
#include "FormulaPickers.h"

#include <algorithm>
#include <cstdio>

#include "FormulaEditorRules.h"
#include "FormulaImages.h"
#include "UsageDlg.h"
#include "calc/WindowHelpers.h"
#include "config/IMxInterfaceMng.h"
#include "config/IReportColCfg.h"
#include "lang/ILexipack.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/dialogtemplate.h"
#include "service/FormulaCore.h"
#include "store/FunctionHelp.h"

namespace formula {

namespace {

// Index 13 is not one of the named images, so DrawImage gives it the default drawing: being odd, a
// sheet, with a corner mark of RGB(121, 209, 203).
constexpr int kImageFunction = 13;
constexpr int kIdTabs = kFormulaTabsId;
constexpr int kIdFirstTree = kFirstFormulaTreeId;
constexpr int kIdPreview = 1024;

const platform::DialogTemplate& InsertFunctionTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = 132;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        d.cx = 369;
        d.cy = 256;
        d.caption = "插入函数";
        const DWORD list = WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_TABSTOP;
        // The class RichEdit20A comes from Riched20.dll; unless that library is loaded when the
        // dialog is created, the help pane can't be made.
        d.items = {
            {1028, "SysListView32", "", 7, 7, 90, 150, list, 0},
            {1029, "SysListView32", "", 103, 7, 259, 150, list, 0},
            {1049, "RichEdit20A", "", 7, 163, 355, 64,
             WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY, 0},
            {1, "Button", "确定", 254, 235, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {2, "Button", "取消", 312, 235, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

const platform::DialogTemplate& InsertIndexTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = 135;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        d.cx = 288;
        d.cy = 257;
        d.caption = "请选择要引入的公式";
        const DWORD tree = WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_TABSTOP;
        d.items = {
            {kIdFirstTree, "SysTreeView32", "", 11, 24, 266, 128, tree, 0},
            {kIdFirstTree + 1, "SysTreeView32", "", 11, 24, 266, 128, tree, 0},
            {kIdFirstTree + 2, "SysTreeView32", "", 11, 24, 266, 128, tree, 0},
            {kIdTabs, "SysTabControl32", "", 7, 7, 274, 149, WS_TABSTOP, 0},
            {kIdPreview, kFormulaEditorClass, "", 7, 161, 274, 68, WS_BORDER | WS_VSCROLL | WS_HSCROLL, 0},
            {1, "Button", "确定", 173, 236, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {2, "Button", "取消", 231, 236, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

enum : int {
    kIdSelectTree = 1060,
    kIdParamPlace = 1062,
    kIdUsage = 1058,
    kIdPeriodLabel = 1069,
    kIdPeriods = 1065,
    kIdLineLabel = 1070,
    kIdLines = 1066,
    kIdFinanceLabel = 1071,
    kIdFinance = 1067,
    kIdDynamicLabel = 1072,
    kIdDynamic = 1068,
    kIdParamWindow = 1037,
};

const platform::DialogTemplate& SelectTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = 144;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        d.cx = 351;
        d.cy = 223;
        d.caption = "选择指标";
        const DWORD tab = WS_TABSTOP;
        const DWORD combo = CBS_DROPDOWNLIST | WS_VSCROLL | tab;
        // The period and finance boxes lie on the same spot, and so do the line and dynamic boxes,
        // so selectionChanged shows the boxes for one type of item at a time. The group box is
        // hidden at the start and just marks the place of the parameter window.
        d.items = {
            {kIdSelectTree, "SysTreeView32", "", 7, 7, 160, 209,
             WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | tab, 0},
            {kIdParamPlace, "Button", "", 174, 7, 170, 108, BS_GROUPBOX, 0},
            {kIdUsage, "Button", "用法注释", 174, 120, 54, 14, BS_PUSHBUTTON | tab, 0},
            {kIdPeriodLabel, "Static", "分析周期", 174, 144, 40, 8, 0, 0},
            {kIdPeriods, "ComboBox", "", 216, 142, 128, 120, combo, 0},
            {kIdLineLabel, "Static", "指标线", 174, 162, 40, 8, 0, 0},
            {kIdLines, "ComboBox", "", 216, 160, 128, 120, combo, 0},
            {kIdFinanceLabel, "Static", "财务数据", 174, 144, 40, 8, 0, 0},
            {kIdFinance, "ComboBox", "", 216, 142, 128, 160, combo, 0},
            {kIdDynamicLabel, "Static", "动态行情", 174, 162, 40, 8, 0, 0},
            {kIdDynamic, "ComboBox", "", 216, 160, 128, 160, combo, 0},
            {1, "Button", "确定", 236, 202, 50, 14, BS_DEFPUSHBUTTON | tab, 0},
            {2, "Button", "取消", 294, 202, 50, 14, BS_PUSHBUTTON | tab, 0},
        };
        return d;
    }();
    return t;
}

// The id is both the column number a title is asked for and the value the picker hands back.
struct Field {
    int id;
    const char* title;
};

// The order here is the order in the box, whose style does not sort, and the first entry is the
// one preselected.
constexpr Field kFinanceFields[] = {
    {50002, "报告期"},   {40001, "总股本"},     {40009, "国家股"},     {40013, "发起人法人股"}, {40017, "法人股"},
    {40004, "B股"},      {40005, "H股"},        {40003, "流通A股"},    {40018, "职工股"},       {40019, "A2转配股"},
    {50015, "总资产"},   {50016, "流动资产"},   {50017, "固定资产"},   {50018, "无形资产"},     {50036, "长期投资"},
    {50019, "流动负债"}, {50020, "长期负债"},   {50023, "资本公积金"}, {50008, "每股公积金"},   {50022, "股东权益"},
    {50028, "主营收入"}, {50029, "主营利润"},   {50037, "其他利润"},   {50030, "营业利润"},     {50031, "投资收益"},
    {50032, "营业外收支"}, {50033, "利润总额"}, {50040, "税后利润"},   {50034, "净利润"},       {50035, "未分配利润"},
    {50009, "每股未分配"}, {50004, "每股收益"}, {50005, "每股净资产"}, {50010, "股东权益比"},   {50006, "净资收益率"},
};

constexpr Field kDynamicFields[] = {
    {5, "昨收"},   {6, "开盘"},   {7, "最高"},   {8, "最低"},     {9, "现价"},   {10001, "买一价"},
    {10011, "卖一价"}, {14, "委买价"}, {12, "委买量"}, {15, "委卖价"}, {13, "委卖量"}, {18, "内盘"},
    {19, "外盘"},  {10, "总手"},  {17, "现手"},  {11, "总金额"},  {22, "均价"},  {26, "委比"},
    {27, "委差"},  {24, "振幅"},  {23, "涨跌"},  {25, "涨幅"},    {28, "量比"},
};

void Show(CWnd* dialog, std::initializer_list<int> ids, bool show)
{
    for (int id : ids)
        if (CWnd* control = dialog->GetDlgItem(id))
            control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// The cast is unchecked, so Service has to be the interface the named service really has. Without
// a plugin manager the answer is null, and callers have to test for it.
template <typename Service> Service* ServiceObject(const char* name)
{
    IModulePluginMgr* plugins = IModulePluginMgr::getInstance();
    return plugins ? static_cast<Service*>(plugins->GetServiceObject(name, nullptr)) : nullptr;
}

} // namespace

// ---- insert function ----

CInsertFunDlg::CInsertFunDlg(CFormulaCore* core, CWnd* parent)
    : m_helper(core ? core->GetFunctionHelp() : nullptr), m_parent(parent)
{
}

INT_PTR CInsertFunDlg::Run()
{
    if (!InitModalIndirect(InsertFunctionTemplate(), m_parent))
        return -1;
    return DoModal();
}

BOOL CInsertFunDlg::CreateModeless() { return CreateIndirect(InsertFunctionTemplate(), m_parent); }

BOOL CInsertFunDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_types.SubclassDlgItem(1028, this);
    m_functions.SubclassDlgItem(1029, this);
    m_help.SubclassDlgItem(1049, this);
    for (CListCtrl* list : {&m_types, &m_functions})
        list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_types.InsertColumn(0, FormulaDialogText(10487, "函数类型").c_str(), LVCFMT_LEFT, 120);
    m_functions.InsertColumn(0, FormulaDialogText(10488, "函数名").c_str(), LVCFMT_LEFT, 100);
    m_functions.InsertColumn(1, FormulaDialogText(10489, "描述").c_str(), LVCFMT_LEFT, 300);
    MakeFormulaImages(m_images);
    m_functions.SetImageList(&m_images, LVSIL_SMALL);
    m_help.SetPaneCharFormat();
    // Without the function help the dialog still opens, with both lists empty and no name to
    // return.
    if (!m_helper)
        return TRUE;
    for (int i = 0; i < m_helper->GetTypeCount(); ++i) {
        const CFunTypeItem* type = m_helper->GetTypeAt(i);
        const int at = m_types.InsertItem(i, type->name.c_str(), -1);
        // The row holds a pointer into the function help, which therefore has to outlive the
        // dialog.
        m_types.SetItemData(at, DWORD_PTR(type));
    }
    // The name column as wide as the longest name (its icon and margins too), so that no
    // name is cut short; the description column keeps the rest.
    if (const CFunTypeItem* all = m_helper->GetAllFunctions()) {
        // The names are measured in the list's own font, as a new DC starts with the system font
        // and would give other widths. The old font goes back before the DC is released.
        CClientDC dc(&m_functions);
        CFont* font = m_functions.GetFont();
        CFont* old = font ? dc.SelectObject(font) : nullptr;
        int widest = 0;
        for (int i = 0; i < all->GetFunCount(); ++i)
            for (const CFunHelperItem& item : all->GetFunAt(i)->items)
                widest = std::max<int>(widest, dc.GetTextExtent(item.name).cx);
        if (old)
            dc.SelectObject(old);
        // A widest name of 90 pixels gives a column of 120; one of 60 gives 90, so the column
        // stays at 100.
        m_functions.SetColumnWidth(0, std::max(100, widest + 16 + 14));
    }
    SelectType(0);
    return TRUE;
}

void CInsertFunDlg::SelectType(int index)
{
    if (index < 0 || index >= m_types.GetItemCount())
        return;
    m_types.SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Selecting a row that is already selected sends no change notice, so the functions are filled
    // in here as well as in OnNotify.
    fillFunctions(reinterpret_cast<const CFunTypeItem*>(m_types.GetItemData(index)));
}

void CInsertFunDlg::fillFunctions(const CFunTypeItem* type)
{
    // Drawing is off while the rows are replaced, so the list does not flicker. It has to be
    // turned on again and the list invalidated, or the new rows would not be painted.
    m_functions.SendMessage(WM_SETREDRAW, FALSE, 0);
    m_functions.DeleteAllItems();
    m_help.SetWindowText("");
    // Cleared together with the rows, so that a type without functions returns no name instead of
    // the earlier choice.
    m_chosen = nullptr;
    // Runs on across the entries, as one entry can hold several items: entries with 2 and 3 items
    // fill rows 0 to 1 and 2 to 4.
    int row = 0;
    // "所有函数" lists the entries of every group.
    const CFunTypeItem* listed = type && type->type == 0 && type->GetFunCount() == 0 && m_helper
                                     ? m_helper->GetAllFunctions()
                                     : type;
    for (int i = 0; listed && i < listed->GetFunCount(); ++i) {
        const CFunItem* entry = listed->GetFunAt(i);
        for (const CFunHelperItem& item : entry->items) {
            const int at = m_functions.InsertItem(row++, item.name.c_str(), kImageFunction);
            m_functions.SetItemText(at, 1, item.description.c_str());
            // This is the address of the help's own item, so the loop variable has to stay a
            // reference; a copy would be gone when the row is read.
            m_functions.SetItemData(at, DWORD_PTR(&item));
        }
    }
    m_functions.SendMessage(WM_SETREDRAW, TRUE, 0);
    m_functions.Invalidate();
    SelectFunction(0);
}

void CInsertFunDlg::SelectFunction(int index)
{
    if (index < 0 || index >= m_functions.GetItemCount())
        return;
    // Setting the state sends LVN_ITEMCHANGED, and OnNotify calls this method again for a row that
    // is not m_chosen yet. The inner call changes no state and so sends no further notice, which
    // ends the nesting.
    m_functions.SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_chosen = reinterpret_cast<const CFunHelperItem*>(m_functions.GetItemData(index));
    std::string text;
    // Empty parts leave no blank line: a usage and a suchas without an algorithm are joined by a
    // single line break.
    for (const std::string* part : {&m_chosen->usage, &m_chosen->algorithm, &m_chosen->suchas}) {
        if (part->empty())
            continue;
        if (!text.empty())
            text += "\r\n";
        text += *part;
    }
    m_help.SetWindowText(text.c_str());
}

std::string CInsertFunDlg::GetFunctionName() const { return m_chosen ? m_chosen->name : std::string(); }

BOOL CInsertFunDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == UINT(LVN_ITEMCHANGED)) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // Only the step from unselected to selected counts. The row that loses the selection sends
        // a notice too, and so does a change of focus alone.
        const bool selected = (change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED);
        if (selected && header->idFrom == 1028) {
            fillFunctions(reinterpret_cast<const CFunTypeItem*>(m_types.GetItemData(change->iItem)));
            return TRUE;
        }
        if (selected && header->idFrom == 1029) {
            const auto* item = reinterpret_cast<const CFunHelperItem*>(m_functions.GetItemData(change->iItem));
            if (item != m_chosen)
                SelectFunction(change->iItem);
            return TRUE;
        }
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

// ---- formula picking ----

CInsertIndexDlg::CInsertIndexDlg(CFormulaCore* core, CWnd* parent) : m_core(core), m_parent(parent) {}

INT_PTR CInsertIndexDlg::Run()
{
    // The preview's window class has to exist before the template's controls are created, hence
    // the registration first. If either step fails, the answer is -1.
    if (!RegisterFormulaEditorClass() || !InitModalIndirect(InsertIndexTemplate(), m_parent))
        return -1;
    return DoModal();
}

BOOL CInsertIndexDlg::CreateModeless()
{
    return RegisterFormulaEditorClass() && CreateIndirect(InsertIndexTemplate(), m_parent);
}

BOOL CInsertIndexDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    AttachFormulaTrees(this, m_tabs, m_trees, m_images, m_core ? &m_core->GetCatalogue() : nullptr,
                       m_core ? m_core->GetFormulaSet() : nullptr);
    // The preview has to be ready before SelectTab, which leads to choose and so writes text into
    // it.
    m_preview.SubclassDlgItem(kIdPreview, this);
    m_preview.SetFormulaService(m_core);
    m_preview.InitEditor();
    m_preview.SetReadOnly(true);
    SelectTab(1);
    return TRUE;
}

void CInsertIndexDlg::SelectTab(int tab)
{
    if (ShowFormulaTreeTab(m_tabs, m_trees, tab))
        choose();
}

void CInsertIndexDlg::choose()
{
    const CRootInfo* selected = m_trees[size_t(std::max(0, m_tabs.GetCurSel()))].GetSelectedData();
    const bool formula = selected && selected->type == CRootInfo::Formula && selected->formula;
    // OK is available for a formula only. A root or a group also empties m_content and the
    // preview, so no text of an earlier choice is left.
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(formula);
    m_content = formula ? selected->formula->m_source : std::string();
    // Read-only is lifted just for SetText and set again at once, so the user can't type into the
    // preview.
    m_preview.SetReadOnly(false);
    m_preview.SetText(m_content.c_str());
    m_preview.SetReadOnly(true);
}

BOOL CInsertIndexDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (FormulaTreeNotice(reinterpret_cast<const NMHDR*>(lParam), m_tabs, m_trees) != 0) {
        choose();
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

// ---- indicator selection ----

CSelectIndexDlg::CSelectIndexDlg(CFormulaCore* core, CWnd* parent) : m_core(core), m_parent(parent)
{
    columnTitle = [](int id) {
        auto* config = ServiceObject<IMxInterfaceMng>(prefstore::kQuoteConfigServiceId);
        IMxReportColProp* columns = config ? config->GetReportColProp() : nullptr;
        return columns ? columns->GetColumnName(id) : std::string();
    };
    // The fallback also serves when the language service has no text for the id. It must not be
    // null, as a std::string is made from it.
    languageText = [](int id, const char* fallback) {
        auto* language = ServiceObject<ILexipack>("Lexipack.CLexipack");
        const std::string text = language ? language->GetText(UINT(id)) : std::string();
        return text.empty() ? std::string(fallback) : text;
    };
    message = [this](const std::string& text, UINT type) {
        MainWndMessageBox(m_hWnd, text.c_str(), FormulaDialogText(10064, "提示", "system").c_str(), type);
    };
    showUsage = [this](CIndexFormula* formula) {
        CIndexUsageDlg usage(formula, this);
        usage.Run();
    };
}

// Has to be called before the dialog is made, because OnInitDialog fills the tree and the boxes by
// these values once.
void CSelectIndexDlg::SetOptions(int options, int mode)
{
    m_options = options;
    m_mode = mode;
}

INT_PTR CSelectIndexDlg::Run()
{
    if (!InitModalIndirect(SelectTemplate(), m_parent))
        return -1;
    return DoModal();
}

BOOL CSelectIndexDlg::CreateModeless() { return CreateIndirect(SelectTemplate(), m_parent); }

BOOL CSelectIndexDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CRect place;
    // GetWindowRect gives screen coordinates, while a child window is placed in its parent's
    // client coordinates, so the rectangle is converted.
    if (CWnd* frame = GetDlgItem(kIdParamPlace)) {
        frame->GetWindowRect(&place);
        ScreenToClient(&place);
        frame->ShowWindow(SW_HIDE);
    }
    m_params.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, WS_EX_CLIENTEDGE, place, this,
                    kIdParamWindow);
    m_params.CopyFont(GetFont());
    Show(this, {kIdPeriodLabel, kIdPeriods, kIdLineLabel, kIdLines, kIdFinanceLabel, kIdFinance, kIdDynamicLabel,
                kIdDynamic},
         false);
    // Only mode 2 fills the periods. In another mode the box stays empty, and Accept then leaves
    // m_period and m_line as they were.
    if (m_mode == 2) {
        CComboBox* periods = List(kIdPeriods);
        const std::string minutes = languageText ? languageText(4478, "分钟") : std::string("分钟");
        // Each pair is the minute count for the label and the code kept as item data: {60, 96}
        // reads "60分钟" by default and hands 96 to m_period.
        const std::pair<int, int> minuteCodes[] = {{1, 192}, {5, 48}, {15, 64}, {30, 80}, {60, 96}};
        for (auto [count, code] : minuteCodes) {
            const int at = periods->AddString((std::to_string(count) + minutes).c_str());
            periods->SetItemData(at, DWORD_PTR(code));
        }
        const std::tuple<int, const char*, int> longer[] = {{4433, "日线", 16}, {4434, "周线", 128}, {4435, "月线", 144}};
        for (auto [text, fallback, code] : longer) {
            const int at = periods->AddString((languageText ? languageText(text, fallback) : fallback).c_str());
            periods->SetItemData(at, DWORD_PTR(code));
            if (code == 16)
                periods->SetCurSel(at);
        }
    }
    auto fillFields = [this](int list, const auto& fields) {
        CComboBox* combo = List(list);
        for (const Field& field : fields) {
            const std::string title = columnTitle ? columnTitle(field.id) : std::string();
            const int at = combo->AddString(title.c_str());
            combo->SetItemData(at, DWORD_PTR(field.id));
        }
        combo->SetCurSel(0);
    };
    if (m_options & TREE_FUNDAMENTAL_ROOT)
        fillFields(kIdFinance, kFinanceFields);
    if (m_options & TREE_DYNAMIC_QUOTE_ROOT)
        fillFields(kIdDynamic, kDynamicFields);
    m_tree.SubclassDlgItem(kIdSelectTree, this);
    MakeFormulaImages(m_images);
    m_tree.SetImages(&m_images);
    if (m_core) {
        // Fill comes last, as it builds the items from the data and the options set before it.
        m_tree.Init(&m_core->GetCatalogue(), m_core->GetFormulaSet());
        m_tree.SetOptions(m_options, 0);
        m_tree.Fill();
        if (HTREEITEM first = m_tree.GetFirstLeaf())
            m_tree.SelectItem(first);
    }
    // Selecting a leaf sends a notice that ends in the same method. This call covers a tree with
    // nothing selected, where no notice comes and the parameter window would stay visible.
    selectionChanged();
    return TRUE;
}

// The item data is the index in the variable table, not the position in the box. With four
// variables, of which 0 and 2 are not drawn, 1 is named DIF and 3 has no name, the box reads "DIF"
// with 1 and by default "第2条指标线" with 3, because count includes the named lines.
void CSelectIndexDlg::fillLines()
{
    CComboBox* lines = List(kIdLines);
    lines->ResetContent();
    const CVariableTable* table = m_formula ? m_formula->GetTable() : nullptr;
    int count = 0;
    for (int i = 0; table && i < table->GetCount(); ++i) {
        const CVariableExpression* variable = table->GetAt(i);
        if (!variable || !variable->HasStyle(VARIABLE_DRAWN))
            continue;
        ++count;
        std::string text = variable->GetName();
        if (variable->HasStyle(VARIABLE_UNNAMED)) {
            // This text comes from the string table, so the number is put in by replacement and
            // not by printf; a text without %d is shown as it is.
            std::string format = FormulaDialogText(10493, "第%d条指标线");
            const size_t at = format.find("%d");
            if (at != std::string::npos)
                format.replace(at, 2, std::to_string(count));
            text = format;
        }
        const int at = lines->AddString(text.c_str());
        lines->SetItemData(at, DWORD_PTR(i));
    }
    // On an empty box this selects nothing, and Accept then keeps m_line as it was.
    lines->SetCurSel(0);
}

void CSelectIndexDlg::selectionChanged()
{
    const CRootInfo* selected = m_tree.GetSelectedData();
    m_type = selected ? selected->type : 0;
    // Set for a formula item only; the usage button, the double click and the parameter notice
    // test it before they act.
    m_formula = selected && selected->type == CRootInfo::Formula ? selected->formula : nullptr;
    if (m_formula) {
        m_params.SetShowNote(true);
        // The parameter window is given the address of the record's own parameter list. For other
        // items it gets nullptr below, so that it does not stay tied to the formula just left.
        m_params.SetText(m_formula->m_paramTip, &m_formula->m_params);
        m_params.ShowWindow(SW_SHOW);
        if (m_mode == 2) {
            Show(this, {kIdPeriodLabel, kIdPeriods, kIdLineLabel, kIdLines}, true);
            fillLines();
        }
        Show(this, {kIdFinanceLabel, kIdFinance, kIdDynamicLabel, kIdDynamic}, false);
        return;
    }
    m_params.SetShowNote(false);
    m_params.SetText("", nullptr);
    m_params.ShowWindow(SW_HIDE);
    Show(this, {kIdPeriodLabel, kIdPeriods, kIdLineLabel, kIdLines}, false);
    Show(this, {kIdFinanceLabel, kIdFinance}, m_type == CRootInfo::FundamentalRoot);
    Show(this, {kIdDynamicLabel, kIdDynamic}, m_type == CRootInfo::DynamicQuoteRoot);
}

bool CSelectIndexDlg::Accept()
{
    auto chosen = [this](int id, int& data, std::string* text) {
        CComboBox* list = List(id);
        const int at = list ? list->GetCurSel() : CB_ERR;
        if (at == CB_ERR)
            return false;
        data = int(list->GetItemData(at));
        if (text)
            list->GetLBText(at, *text);
        return true;
    };
    switch (m_type) {
    case CRootInfo::Formula:
        // A line is read only along with a period. Having neither is no error, as the formula
        // alone is a full choice.
        if (chosen(kIdPeriods, m_period, nullptr)) {
            int line = 0;
            if (chosen(kIdLines, line, nullptr))
                m_line = line;
        }
        return true;
    case CRootInfo::FundamentalRoot:
        chosen(kIdFinance, m_financeId, &m_text);
        return true;
    case CRootInfo::DynamicQuoteRoot:
        chosen(kIdDynamic, m_dynamicId, &m_text);
        return true;
    default:
        if (message)
            message(FormulaDialogText(10492, "请选择指标"), MB_OK | MB_ICONWARNING);
        return false;
    }
}

void CSelectIndexDlg::OnOK()
{
    if (Accept())
        EndDialog(IDOK);
}

// Reads members and no control, so it can be called after the dialog has closed. Dynamic quote
// field 9 gives kind 32 with 9 in reserved, a fundamental field gives kind 16 with its id, and a
// formula puts the line's table index there. For other types out stays untouched.
void CSelectIndexDlg::GetResult(ExpPropery& out) const
{
    switch (m_type) {
    case CRootInfo::Formula:
        if (m_formula) {
            FillExpPropery(&out, m_formula);
            out.reserved = m_line;
        }
        break;
    case CRootInfo::FundamentalRoot:
        out.name = m_text;
        out.kind = 16;
        out.reserved = m_financeId;
        break;
    case CRootInfo::DynamicQuoteRoot:
        out.name = m_text;
        out.kind = 32;
        out.reserved = m_dynamicId;
        break;
    default:
        break;
    }
}

BOOL CSelectIndexDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kIdUsage && HIWORD(wParam) == BN_CLICKED) {
        if (m_formula && showUsage)
            showUsage(m_formula);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CSelectIndexDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(kIdSelectTree)) {
        if (header->code == UINT(TVN_SELCHANGED)) {
            selectionChanged();
            return TRUE;
        }
        // A double click on a formula counts as OK. On a root it is left to the tree, which opens
        // or closes the branch.
        if (header->code == UINT(NM_DBLCLK) && m_formula) {
            OnOK();
            // A nonzero result tells the tree to skip its own handling of the double click.
            if (result)
                *result = TRUE;
            return TRUE;
        }
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

LRESULT CSelectIndexDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A value changed in the parameter window: the charts recompute with it at once.
    if (message == kParamValueChanged) {
        if (m_formula && m_core) {
            // Only parameter values have changed, so the name and type given as the old ones are
            // the present ones.
            IndexChangeInfo info;
            info.formula = m_formula;
            info.oldName = m_formula->m_name;
            info.oldFormulaType = m_formula->m_formulaType;
            info.changeFlags = FORMULA_CHANGED_PARAMETERS;
            m_core->SendIndexNotify(2, &info);
        }
        return 1;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

} // namespace formula
