#include "InOutPutIndexDlg.h"

#include <mutex>
#include <vector>

#include "FormulaEditorRules.h"
#include "calc/WindowHelpers.h"
#include "language/FormulaLog.h"
#include "language/FormulaParser.h"
#include "platform/afxdlgs.h"
#include "platform/dialogtemplate.h"
#include "platform/sys/FileSystem.h"
#include "service/FormulaCore.h"
#include "store/IndexFormulaStore.h"

extern "C" {
__attribute__((weak)) int Veneer_Init(HWND window, BOOL children);
__attribute__((weak)) int Veneer_SubclassWindow(HWND window, const char* name);
}

namespace formula {

namespace {

enum : int {
    kIdTree = 1017,
    kIdCheckAll = 1040,
    kIdUncheckAll = 1047,
    kIdIgnore = 1045,
    kIdOverwrite = 1044,
    kIdDescription = 1002,
    kIdUsage = 1036,
    kIdContent = 1048,
    kIdNotice = 1046,
};

const platform::DialogTemplate& InOutTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = 140;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        d.cx = 374;
        d.cy = 249;
        d.caption = "导出公式";
        const DWORD tab = WS_TABSTOP;
        d.items = {
            {kIdTree, "SysTreeView32", "", 7, 7, 150, 212,
             WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | tab, 0},
            {kIdCheckAll, "Button", "全部选中", 7, 226, 50, 14, BS_PUSHBUTTON | tab, 0},
            {kIdUncheckAll, "Button", "全部取消", 7, 226, 50, 14, BS_PUSHBUTTON | tab, 0},
            {kIdIgnore, "Button", "忽略同名", 64, 229, 44, 10, BS_AUTORADIOBUTTON | WS_GROUP | tab, 0},
            {kIdOverwrite, "Button", "覆盖同名(非系统)", 110, 229, 74, 10, BS_AUTORADIOBUTTON, 0},
            {0xFFFF, "Static", "公式描述", 164, 9, 40, 8, 0, 0},
            {kIdDescription, "Edit", "", 164, 19, 203, 13, WS_BORDER | ES_AUTOHSCROLL | ES_READONLY, 0},
            {0xFFFF, "Static", "公式用法", 164, 37, 40, 8, 0, 0},
            {kIdUsage, "RichEdit20A", "", 164, 47, 203, 62,
             WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY, 0},
            {0xFFFF, "Static", "公式内容", 164, 114, 40, 8, 0, 0},
            {kIdContent, "RichEdit20A", "", 164, 124, 203, 82,
             WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY, 0},
            {kIdNotice, "Static", "系统存在同名公式,再次点击可以更名", 164, 210, 203, 9, 0, 0},
            {1, "Button", "确定", 260, 226, 50, 14, BS_DEFPUSHBUTTON | tab, 0},
            {2, "Button", "取消", 317, 226, 50, 14, BS_PUSHBUTTON | tab, 0},
        };
        return d;
    }();
    return t;
}

} // namespace

bool ChooseFormulaFile(CWnd* parent, bool open, std::string& path)
{
    const std::string filter = FormulaDialogText(10469, "公式文件(*.xml)|*.xml|");
    const DWORD flags = OFN_HIDEREADONLY | (open ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT);
    CFileDialog dialog(open ? TRUE : FALSE, "xml", nullptr, flags, filter.c_str(), parent);
    if (dialog.DoModal() != IDOK)
        return false;
    path = dialog.GetPathName();
    return !path.empty();
}

CInOutPutIndexDlg::CInOutPutIndexDlg(CFormulaCore* core, CWnd* parent) : m_core(core), m_parent(parent)
{
    message = [this](const std::string& text, UINT type) {
        MainWndMessageBox(m_hWnd, text.c_str(), FormulaDialogText(10064, "提示", "system").c_str(), type);
    };
}

CInOutPutIndexDlg::~CInOutPutIndexDlg() = default;

INT_PTR CInOutPutIndexDlg::Run()
{
    if (!InitModalIndirect(InOutTemplate(), m_parent))
        return -1;
    return DoModal();
}

BOOL CInOutPutIndexDlg::CreateModeless() { return CreateIndirect(InOutTemplate(), m_parent); }

BOOL CInOutPutIndexDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Skinned here, the notice with the skin's red text (under the skin its painter draws the
    // text, and the red answered to WM_CTLCOLORSTATIC below is not asked for).
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, 1);
    if (Veneer_SubclassWindow != nullptr)
        Veneer_SubclassWindow(::GetDlgItem(m_hWnd, kIdNotice), "redstatic");
    m_tree.SubclassDlgItem(kIdTree, this);
    m_usage.SubclassDlgItem(kIdUsage, this);
    m_content.SubclassDlgItem(kIdContent, this);
    SetWindowText(m_mode == Import ? FormulaDialogText(10406, "导入公式").c_str()
                                   : FormulaDialogText(10407, "导出公式").c_str());
    if (m_mode == Import) {
        ReadImportFile();
        m_tree.Init(&m_catalogue, m_importSet.get());
        m_tree.SetOptions(255, TVS_CHECKBOXES | TVS_EDITLABELS);
    } else {
        m_tree.Init(m_core ? &m_core->GetCatalogue() : nullptr, m_core ? m_core->GetFormulaSet() : nullptr);
        m_tree.SetOptions(127, TVS_CHECKBOXES);
    }
    m_filling = true;
    m_tree.Fill();
    m_filling = false;
    GetDlgItem(kIdUncheckAll)->ShowWindow(SW_HIDE);
    GetDlgItemText(kIdNotice, m_notice);
    GetDlgItem(kIdNotice)->ShowWindow(SW_HIDE);
    CheckDlgButton(kIdIgnore, BST_CHECKED);
    for (int id : {kIdIgnore, kIdOverwrite})
        GetDlgItem(id)->ShowWindow(m_mode == Import ? SW_SHOW : SW_HIDE);
    m_usage.SetPaneCharFormat();
    m_content.SetPaneCharFormat();
    showSelected();
    return TRUE;
}

int CInOutPutIndexDlg::ReadImportFile()
{
    if (m_helper && !m_importSet) {
        m_importSet = std::make_unique<CIndexFormulaSet>();
        std::vector<CIndexFormula*> read;
        CIndexFormulaStore::LoadLayer(*m_helper, LAYER_DEFAULT_FILE, m_catalogue, read, m_importSet.get(), true);
        // A second item of one name is not in the set: it goes here, with a line.
        for (CIndexFormula* formula : read) {
            CIndexFormula* filed = nullptr;
            if (!m_importSet->FindFormula(formula->m_name, formula->m_kind, filed) || filed != formula) {
                MXLOG_ERROR(FormulaLogger(), "import: a second formula %s of kind %d in %s is left out",
                            formula->m_name.c_str(), formula->m_kind, m_path.c_str());
                m_leftOutAtRead.push_back(formula->m_name + "(文件中重名)");
                delete formula;
            }
        }
    }
    if (!m_importSet)
        return 0;
    std::vector<int> kinds;
    m_importSet->GetKinds(kinds);
    int count = 0;
    for (int kind : kinds)
        count += m_importSet->GetCount(kind);
    return count;
}

void CInOutPutIndexDlg::checkBelow(HTREEITEM item, bool check)
{
    for (HTREEITEM child = m_tree.GetChildItem(item); child; child = m_tree.GetNextSiblingItem(child)) {
        m_tree.SetCheck(child, check);
        checkBelow(child, check);
    }
}

void CInOutPutIndexDlg::CheckAll(bool check)
{
    m_filling = true;
    m_tree.Walk([&](HTREEITEM item) { m_tree.SetCheck(item, check); });
    m_filling = false;
    GetDlgItem(kIdCheckAll)->ShowWindow(check ? SW_HIDE : SW_SHOW);
    GetDlgItem(kIdUncheckAll)->ShowWindow(check ? SW_SHOW : SW_HIDE);
}

void CInOutPutIndexDlg::showSelected()
{
    const CRootInfo* info = m_tree.GetSelectedData();
    const CIndexFormula* formula = info && info->type == CRootInfo::Formula ? info->formula : nullptr;
    SetDlgItemText(kIdDescription, formula ? formula->m_description.c_str() : "");
    m_usage.SetWindowText(formula ? formula->m_usage.c_str() : "");
    m_content.SetWindowText(formula ? formula->m_source.c_str() : "");
    bool taken = false;
    if (formula && m_mode == Import && m_core && m_core->GetFormulaSet()) {
        CIndexFormula* existing = nullptr;
        taken = m_core->GetFormulaSet()->FindFormula(formula->m_name, formula->m_kind, existing);
    }
    if (taken)
        SetDlgItemText(kIdNotice, m_notice.c_str());
    GetDlgItem(kIdNotice)->ShowWindow(taken ? SW_SHOW : SW_HIDE);
}

void CInOutPutIndexDlg::RenameItem(HTREEITEM item, const char* text)
{
    CRootInfo* info = m_tree.InfoOf(item);
    if (!text || m_mode != Import || !info || info->type != CRootInfo::Formula || !info->formula || !m_importSet)
        return;
    CIndexFormula* formula = info->formula;
    const std::string name = UpperAscii(text);
    if (SameIgnoringCase(name, formula->m_name))
        return;
    // A name the editor would refuse, or one the import already holds, is refused the same way
    // and the label keeps the old name.
    int refusal = CheckFormulaName(name, m_importSet.get(), formula->m_kind, formula);
    if (refusal != 0) {
        if (message)
            message(FormulaEditorText(refusal), MB_OK | MB_ICONWARNING);
        return;
    }
    m_importSet->RemoveFormula(formula->m_name, formula->m_kind, false);
    formula->m_name = name;
    m_importSet->AddFormula(formula);
    m_tree.SetItemText(item, m_tree.FormatItemText(formula).c_str());
    showSelected();
}

bool CInOutPutIndexDlg::acceptImport()
{
    if (!m_importSet)
        return true;
    const bool overwrite = IsDlgButtonChecked(kIdOverwrite) == BST_CHECKED;
    CIndexFormulaSet* stored = m_core ? m_core->GetFormulaSet() : nullptr;
    std::vector<CIndexFormula*> dropped;
    std::vector<std::string> leftOut = m_leftOutAtRead;
    CFormulaParser parser(m_core ? &m_core->Functions() : nullptr);
    m_tree.Walk([&](HTREEITEM item) {
        const CRootInfo* info = m_tree.InfoOf(item);
        if (!info || info->type != CRootInfo::Formula || !info->formula)
            return;
        CIndexFormula* formula = info->formula;
        if (!m_tree.GetCheck(item)) {
            dropped.push_back(formula);
            return;
        }
        CIndexFormula* existing = nullptr;
        if (stored && stored->FindFormula(formula->m_name, formula->m_kind, existing) &&
            (!overwrite || existing->IsSystem())) {
            dropped.push_back(formula);
            return;
        }
        parser.SetKind(formula->m_kind);
        parser.SetParams(&formula->m_params);
        parser.SetSource(formula->m_source);
        parser.SetReferenceCheck(formula->m_name, m_core ? m_core->GetStorage() : nullptr);
        if (!parser.Compile()) {
            const CFormulaError* error = parser.GetFirstError();
            MXLOG_ERROR(FormulaLogger(), "import: formula %s of kind %d does not compile (%s); left out",
                        formula->m_name.c_str(), formula->m_kind, error ? error->GetText().c_str() : "");
            leftOut.push_back(formula->m_name + "(无法编译)");
            dropped.push_back(formula);
            return;
        }
        formula->SetTable(parser.DetachResult());
        // Once imported a formula is the user's.
        formula->SetFlags(0, FORMULA_FLAG_SYSTEM);
    });
    m_filling = true;
    for (CIndexFormula* formula : dropped) {
        m_tree.UpdateFormulaItem(formula, true, formula->m_formulaType);
        m_importSet->RemoveFormula(formula->m_name, formula->m_kind, true);
    }
    m_filling = false;
    // What the user checked (or the file held) and does not get is named, not dropped unseen.
    if (!leftOut.empty() && message)
        message(LeftOutText(leftOut), MB_OK | MB_ICONWARNING);
    return true;
}

std::string CInOutPutIndexDlg::LeftOutText(const std::vector<std::string>& leftOut)
{
    constexpr size_t kNamed = 20; // a box of a screen's height
    std::string text = "以下" + std::to_string(leftOut.size()) + "个公式未导入:";
    for (size_t i = 0; i < leftOut.size() && i < kNamed; ++i)
        text += "\n" + leftOut[i];
    if (leftOut.size() > kNamed)
        text += "\n……另有" + std::to_string(leftOut.size() - kNamed) + "个";
    return text;
}

bool CInOutPutIndexDlg::acceptExport()
{
    CIndexFormulaStore* store = m_core ? m_core->GetFormulaStore() : nullptr;
    CCfgHelperBase helper;
    const bool opened = store && helper.Init(0, "", m_path, 1) != 0;
    int count = 0;
    m_tree.Walk([&](HTREEITEM item) {
        const CRootInfo* info = m_tree.InfoOf(item);
        if (info && info->type == CRootInfo::Formula && info->formula && m_tree.GetCheck(item)) {
            ++count;
            if (opened)
                store->AddItem(&helper, *info->formula, true);
        }
    });
    if (count == 0) {
        if (message)
            message(FormulaDialogText(10485, "请选择需要导出的指标！"), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // The file is written before the count is told: a file that cannot be written is said so,
    // and the dialog stays with its checks for another path or another try.
    CXmlHelper* document = opened ? helper.GetDocument(LAYER_USER) : nullptr;
    if (!document || !document->SaveToFile(m_path, 1)) {
        const int error = platform::sys::lastWriteError();
        MXLOG_ERROR(FormulaLogger(), "export: the formula file %s could not be written", m_path.c_str());
        if (message)
            message("公式文件未能写入：" + m_path + "\n原因：" + platform::sys::writeErrorText(error),
                    MB_OK | MB_ICONWARNING);
        return false;
    }
    std::string format = FormulaDialogText(10486, "一共导出%d个公式");
    const size_t at = format.find("%d");
    if (at != std::string::npos)
        format.replace(at, 2, std::to_string(count));
    if (message)
        message(format, MB_OK | MB_ICONINFORMATION);
    return true;
}

bool CInOutPutIndexDlg::Accept()
{
    SetDlgItemText(kIdNotice, (FormulaDialogText(10484, "正在处理") + "......").c_str());
    GetDlgItem(kIdNotice)->ShowWindow(SW_SHOW);
    const bool done = m_mode == Import ? acceptImport() : acceptExport();
    if (!done)
        GetDlgItem(kIdNotice)->ShowWindow(SW_HIDE);
    return done;
}

void CInOutPutIndexDlg::OnOK()
{
    if (Accept())
        EndDialog(IDOK);
}

LRESULT CInOutPutIndexDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The notice is written in red.
    if (message == WM_CTLCOLORSTATIC && HWND(lParam) == ::GetDlgItem(m_hWnd, kIdNotice)) {
        const LRESULT brush = CDialog::WindowProc(message, wParam, lParam);
        ::SetTextColor(HDC(wParam), RGB(255, 0, 0));
        return brush;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CInOutPutIndexDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED && (LOWORD(wParam) == kIdCheckAll || LOWORD(wParam) == kIdUncheckAll)) {
        CheckAll(LOWORD(wParam) == kIdCheckAll);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CInOutPutIndexDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header || header->idFrom != UINT_PTR(kIdTree))
        return CDialog::OnNotify(wParam, lParam, result);
    switch (header->code) {
    case TVN_SELCHANGED:
        showSelected();
        return TRUE;
    case TVN_ITEMCHANGED: {
        const auto* change = reinterpret_cast<const NMTVITEMCHANGE*>(lParam);
        if (!m_filling && ((change->uStateOld ^ change->uStateNew) & TVIS_STATEIMAGEMASK)) {
            m_filling = true;
            checkBelow(change->hItem, m_tree.GetCheck(change->hItem) != FALSE);
            m_filling = false;
        }
        return TRUE;
    }
    case TVN_ENDLABELEDIT: {
        const auto* info = reinterpret_cast<const NMTVDISPINFO*>(lParam);
        RenameItem(info->item.hItem, info->item.pszText);
        if (result)
            *result = FALSE; // the label is set above, never as typed
        return TRUE;
    }
    default:
        return CDialog::OnNotify(wParam, lParam, result);
    }
}

} // namespace formula
