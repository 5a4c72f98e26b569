#include "FormulaEditorDlg.h"

#include <algorithm>

#include "CheckPasswordDlg.h"
#include "FormulaImages.h"
#include "FormulaPickers.h"
#include "calc/WindowHelpers.h"
#include "language/FormulaLog.h"
#include "language/FormulaParser.h"
#include "platform/dialogtemplate.h"
#include "platform/sys/FileSystem.h"
#include "service/FormulaCore.h"
#include "store/FormulaPassword.h"

namespace formula {

namespace {

enum : int {
    kIdName = 1007,
    kIdDescription = 1008,
    kIdProtect = 1011,
    kIdPassword = 1012,
    kIdTypeLabel = 1005,
    kIdTypeList = 1009,
    kIdDrawLabel = 1006,
    kIdDrawList = 1010,
    kIdGrid = 1025,
    kIdEditor = 1024,
    kIdPane = 1049,
    kIdTabs = 1003,
    kIdTest = 1004,
    kIdInsertFunction = 1026,
    kIdImportText = 1027,
};

const platform::DialogTemplate& EditorTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = 129;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | DS_CENTER;
        d.cx = 497;
        d.cy = 317;
        d.caption = "公式编辑器";
        d.pointSize = 8;
        d.faceName = "MS Shell Dlg";
        const DWORD tab = WS_TABSTOP;
        d.items = {
            {0xFFFF, "Static", "公式名称", 14, 17, 34, 8, 0, 0},
            {kIdName, "Edit", "", 50, 15, 84, 12, WS_BORDER | ES_AUTOHSCROLL | tab, 0},
            {kIdProtect, "Button", "密码保护", 142, 16, 44, 10, BS_AUTOCHECKBOX | tab, 0},
            {kIdPassword, "Edit", "", 188, 15, 62, 12,
             WS_BORDER | ES_PASSWORD | ES_AUTOHSCROLL | WS_DISABLED | tab, 0},
            {0xFFFF, "Static", "公式描述", 14, 34, 34, 8, 0, 0},
            {kIdDescription, "Edit", "", 50, 32, 200, 12, WS_BORDER | ES_AUTOHSCROLL | tab, 0},
            {kIdTypeLabel, "Static", "公式类型", 14, 51, 34, 8, 0, 0},
            {kIdTypeList, "ComboBox", "", 50, 49, 84, 120, CBS_DROPDOWNLIST | WS_VSCROLL | tab, 0},
            {kIdDrawLabel, "Static", "画线方法", 142, 51, 40, 8, 0, 0},
            {kIdDrawList, "ComboBox", "", 188, 49, 62, 80, CBS_DROPDOWNLIST | WS_VSCROLL | tab, 0},
            {kIdTest, "Button", "公式测试", 14, 86, 50, 14, BS_PUSHBUTTON | tab, 0},
            {kIdInsertFunction, "Button", "插入函数", 70, 86, 50, 14, BS_PUSHBUTTON | tab, 0},
            {kIdImportText, "Button", "引入公式", 126, 86, 50, 14, BS_PUSHBUTTON | tab, 0},
            {1, "Button", "确定", 148, 86, 50, 14, BS_DEFPUSHBUTTON | tab, 0},
            {2, "Button", "取消", 204, 86, 50, 14, BS_PUSHBUTTON | tab, 0},
            {kIdGrid, "SysListView32", "", 269, 13, 215, 90,
             WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | tab, 0},
            {kIdEditor, kFormulaEditorClass, "", 7, 111, 483, 120,
             WS_BORDER | WS_VSCROLL | WS_HSCROLL | tab, 0},
            {kIdPane, "RichEdit20A", "", 7, 234, 483, 64,
             WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | tab, 0},
            {kIdTabs, "SysTabControl32", "", 7, 300, 483, 14, TCS_BOTTOM | tab, 0},
            // Group boxes last: they lie under the controls they frame and take no clicks from them.
            {0xFFFF, "Button", "公式信息", 7, 3, 250, 76, BS_GROUPBOX, 0},
            {0xFFFF, "Button", "参数设置", 263, 3, 227, 104, BS_GROUPBOX, 0},
            {1001, "Button", "", 7, 104, 250, 4, BS_GROUPBOX, 0},
        };
        return d;
    }();
    return t;
}

std::string KindCaption(int kind)
{
    switch (kind) {
    case 1:
        return FormulaDialogText(10305, "指标");
    case 2:
        return FormulaDialogText(10453, "条件选股");
    case 4:
        return FormulaDialogText(10454, "交易系统");
    case 8:
        return FormulaDialogText(10455, "K线指标");
    default:
        return std::string();
    }
}

bool CtrlAndShiftDown() { return GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_SHIFT) < 0; }

} // namespace

CFormulaEditerDlg::CFormulaEditerDlg(CFormulaCore* core, CWnd* parent) : m_core(core), m_parent(parent)
{
    pickFunction = [this](HWND dialog) {
        CInsertFunDlg picker(m_core, CWnd::FromHandle(dialog));
        return picker.Run() == IDOK ? picker.GetFunctionName() : std::string();
    };
    pickFormulaText = [this](HWND dialog, std::string& content) {
        CInsertIndexDlg picker(m_core, CWnd::FromHandle(dialog));
        if (picker.Run() != IDOK)
            return false;
        content = picker.GetContent();
        const std::string question = FormulaDialogText(10444, "将覆盖现有数据,是否继续？");
        return MainWndMessageBox(dialog, question.c_str(), FormulaDialogText(10064, "提示", "system").c_str(),
                                 MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
    confirmPassword = [](HWND dialog, const std::string& typed) {
        CCheckPasswordDlg prompt(nullptr, CWnd::FromHandle(dialog));
        prompt.SetPassword(typed);
        return prompt.Run() == IDOK;
    };
}

CFormulaEditerDlg::~CFormulaEditerDlg() = default;

void CFormulaEditerDlg::SetKindAndType(int kind, uint16_t formulaType)
{
    m_kind = kind;
    m_formulaType = formulaType;
}

void CFormulaEditerDlg::SetFormula(CIndexFormula* formula)
{
    m_formula = formula;
    if (formula) {
        m_kind = formula->m_kind;
        m_formulaType = formula->m_formulaType;
    }
}

INT_PTR CFormulaEditerDlg::Run()
{
    // Without the editor component the dialog cannot be made: nothing is shown.
    if (!RegisterFormulaEditorClass() || !InitModalIndirect(EditorTemplate(), m_parent))
        return -1;
    return DoModal();
}

BOOL CFormulaEditerDlg::CreateModeless()
{
    return RegisterFormulaEditorClass() && CreateIndirect(EditorTemplate(), m_parent);
}

BOOL CFormulaEditerDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SendDlgItemMessage(kIdName, EM_LIMITTEXT, 40, 0);
    SendDlgItemMessage(kIdPassword, EM_LIMITTEXT, 16, 0);
    m_pane.SubclassDlgItem(kIdPane, this);
    m_pane.SetPaneCharFormat();
    m_grid.SubclassDlgItem(kIdGrid, this);
    MakeFormulaImages(m_images);
    m_grid.InitGrid(&m_images);
    m_editor.SubclassDlgItem(kIdEditor, this);
    m_editor.SetFormulaService(m_core);
    m_editor.InitEditor();
    m_tabs.SubclassDlgItem(kIdTabs, this);
    m_tabs.InsertItem(0, FormulaDialogText(10445, "测试结果").c_str());
    m_tabs.InsertItem(1, FormulaDialogText(10446, "参数提示").c_str());
    m_tabs.InsertItem(2, FormulaDialogText(10447, "公式用法").c_str());
    if (CWnd* import = GetDlgItem(kIdImportText))
        import->ShowWindow(SW_HIDE);
    if (CWnd* frame = GetDlgItem(1001))
        frame->ShowWindow(SW_HIDE);
    fillLists();
    const std::string kind = KindCaption(m_kind);
    if (!kind.empty())
        SetWindowText((kind + GetWindowText()).c_str());
    if (m_formula)
        loadFormula();
    SelectPaneTab(0);
    layout();
    return TRUE;
}

void CFormulaEditerDlg::fillLists()
{
    for (int id : {kIdTypeLabel, kIdTypeList, kIdDrawLabel, kIdDrawList})
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(SW_HIDE);
    const CIndexTypeData* catalogue = m_core ? m_core->GetTypeCatalogue(m_kind) : nullptr;
    if (!catalogue)
        return;
    auto* types = static_cast<CComboBox*>(GetDlgItem(kIdTypeList));
    for (const CFormulaTypeData& type : catalogue->formulaTypes) {
        const int at = types->AddString(type.name.c_str());
        types->SetItemData(at, DWORD_PTR(type.number));
        if (type.number == m_formulaType)
            types->SetCurSel(at);
    }
    if (!catalogue->formulaTypes.empty()) {
        GetDlgItem(kIdTypeLabel)->ShowWindow(SW_SHOW);
        types->ShowWindow(SW_SHOW);
    }
    // The draw method starts on the formula's own (a new formula: the first of the list).
    auto* methods = static_cast<CComboBox*>(GetDlgItem(kIdDrawList));
    int own = -1;
    for (const CFormulaTypeData& method : catalogue->drawMethods) {
        const int at = methods->AddString(method.name.c_str());
        methods->SetItemData(at, DWORD_PTR(method.number));
        if (own < 0 && m_formula && (m_formula->m_flags & method.number) != 0)
            own = at;
    }
    if (!catalogue->drawMethods.empty()) {
        methods->SetCurSel(own >= 0 ? own : 0);
        GetDlgItem(kIdDrawLabel)->ShowWindow(SW_SHOW);
        methods->ShowWindow(SW_SHOW);
    }
}

void CFormulaEditerDlg::loadFormula()
{
    std::lock_guard<std::recursive_mutex> lock(m_formula->Lock());
    if (m_formula->IsSystem()) {
        for (int id : {int(kIdName), int(IDOK), int(kIdImportText)})
            if (CWnd* control = GetDlgItem(id))
                control->EnableWindow(FALSE);
    }
    SetDlgItemText(kIdName, m_formula->m_name.c_str());
    const bool protectedFormula = m_formula->HasPassword();
    CheckDlgButton(kIdProtect, protectedFormula ? BST_CHECKED : BST_UNCHECKED);
    GetDlgItem(kIdPassword)->EnableWindow(protectedFormula);
    // The stored password is a hash: the edit stays empty, and an untouched edit keeps it.
    SetDlgItemText(kIdPassword, "");
    SetDlgItemText(kIdDescription, m_formula->m_description.c_str());
    m_editor.SetText(m_formula->m_source.c_str());
    m_paneTexts[1] = m_formula->m_paramTip;
    m_paneTexts[2] = m_formula->m_usage;
    for (int i = 0; i < m_formula->m_params.GetCount() && i < CParamGrid::kRows; ++i)
        m_grid.SetRow(i, *m_formula->m_params.GetAt(i));
}

bool CFormulaEditerDlg::readParameters()
{
    m_grid.EndEdit(false);
    m_newParams = std::make_unique<CFormulaParameterList>();
    if (ReadParameterRows(m_grid.Rows(), *m_newParams))
        return true;
    ShowMessage(FormulaDialogText(10456, "空"), FormulaEditorText(kTextBadParameters), 0, 0);
    return false;
}

bool CFormulaEditerDlg::CheckName()
{
    std::string name;
    GetDlgItemText(kIdName, name);
    const int refusal =
        CheckFormulaName(name, m_core ? m_core->GetFormulaSet() : nullptr, m_kind, m_formula);
    if (refusal == 0)
        return true;
    ShowMessage(FormulaDialogText(10456, "空"), FormulaEditorText(refusal), 0, 0);
    return false;
}

bool CFormulaEditerDlg::CompileFormula()
{
    if (!readParameters())
        return false;
    if (!m_parser)
        m_parser = std::make_unique<CFormulaParser>(m_core ? &m_core->Functions() : nullptr);
    std::string source, name;
    m_editor.GetText(source);
    GetDlgItemText(kIdName, name);
    m_parser->SetKind(m_kind);
    m_parser->SetParams(m_newParams.get());
    m_parser->SetSource(source);
    m_parser->SetReferenceCheck(name, m_core ? m_core->GetStorage() : nullptr);
    if (m_parser->Compile()) {
        m_editor.MarkError(-1, -1);
        return true;
    }
    const CFormulaError* error = m_parser->GetFirstError();
    int start = 0, end = 0;
    if (error)
        error->GetRange(start, end);
    start = std::clamp(start, 0, int(source.size()));
    end = std::clamp(end, start, int(source.size()));
    m_editor.MarkError(start, end);
    ShowMessage(source.substr(size_t(start), size_t(end - start)), error ? error->GetText() : "", start,
                end - start);
    return false;
}

void CFormulaEditerDlg::TestFormula()
{
    if (CompileFormula())
        ShowMessage("", "", 0, 0);
}

void CFormulaEditerDlg::ShowMessage(const std::string& statement, const std::string& description,
                                    int start, int length)
{
    m_paneTexts[0] = FormatPaneMessage(statement, description, start, length);
    SelectPaneTab(0);
}

void CFormulaEditerDlg::SelectPaneTab(int tab)
{
    if (tab < 0 || tab > 2)
        return;
    m_tab = tab;
    if (m_tabs.m_hWnd && m_tabs.GetCurSel() != tab)
        m_tabs.SetCurSel(tab);
    if (!m_pane.m_hWnd)
        return;
    m_settingPane = true;
    m_pane.SetWindowText(m_paneTexts[size_t(tab)].c_str());
    m_pane.SetSel(-1, -1);
    m_settingPane = false;
}

bool CFormulaEditerDlg::confirm()
{
    if (IsDlgButtonChecked(kIdProtect) != BST_CHECKED)
        return true;
    std::string typed;
    GetDlgItemText(kIdPassword, typed);
    if (typed.empty())
        return true;
    if (m_formula && m_formula->HasPassword() && FormulaPasswordMatches(m_formula->m_password, typed))
        return true;
    return confirmPassword && confirmPassword(m_hWnd, typed);
}

void CFormulaEditerDlg::saveToFormula()
{
    if (!m_parser || !m_newParams)
        return;
    if (!m_formula)
        m_formula = new CIndexFormula();
    EditedFormula edited;
    edited.kind = m_kind;
    GetDlgItemText(kIdName, edited.name);
    GetDlgItemText(kIdDescription, edited.description);
    edited.protect = IsDlgButtonChecked(kIdProtect) == BST_CHECKED;
    if (edited.protect)
        GetDlgItemText(kIdPassword, edited.password);
    auto* types = static_cast<CComboBox*>(GetDlgItem(kIdTypeList));
    const int type = types ? types->GetCurSel() : CB_ERR;
    edited.formulaType = type == CB_ERR ? kNoFormulaType : uint16_t(types->GetItemData(type));
    auto* methods = static_cast<CComboBox*>(GetDlgItem(kIdDrawList));
    const int method = methods ? methods->GetCurSel() : CB_ERR;
    edited.drawMethod = method == CB_ERR ? 0 : int(methods->GetItemData(method));
    edited.paramTip = m_paneTexts[1];
    edited.usage = m_paneTexts[2];
    m_editor.GetText(edited.content);
    m_changeFlags |= SaveEditedFormula(*m_formula, edited, *m_newParams, m_parser->DetachResult());
    m_newParams.reset();
}

bool CFormulaEditerDlg::userFileWritable()
{
    CIndexFormulaStore* store = m_core ? m_core->GetFormulaStore() : nullptr;
    if (!store || store->WriteNow())
        return true;
    const int error = platform::sys::lastWriteError();
    std::string name;
    GetDlgItemText(kIdName, name);
    const std::string text = "公式“" + name + "”未能保存。\n原因：" + platform::sys::writeErrorText(error) +
                             "\n\n编辑器中的公式仍然保留。请腾出磁盘空间或检查文件夹后再按“确定”。";
    MainWndMessageBox(m_hWnd, text.c_str(), FormulaDialogText(10064, "提示", "system").c_str(), MB_OK | MB_ICONWARNING);
    return false;
}

void CFormulaEditerDlg::OnOK()
{
    if (!CheckName() || !CompileFormula() || !confirm())
        return;
    // The user's formula file is written first: one that cannot be written keeps the editor open
    // with what the user typed (the record untouched), and the next OK tries again.
    if (!userFileWritable())
        return;
    saveToFormula();
    EndDialog(IDOK);
}

void CFormulaEditerDlg::insertFunction()
{
    const std::string name = pickFunction ? pickFunction(m_hWnd) : std::string();
    if (name.empty())
        return;
    m_editor.ReplaceSel(name.c_str());
    m_editor.SetFocus();
}

BOOL CFormulaEditerDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kIdTest && code == BN_CLICKED) {
        TestFormula();
        return TRUE;
    }
    if (id == kIdInsertFunction && code == BN_CLICKED) {
        insertFunction();
        return TRUE;
    }
    if (id == kIdImportText && code == BN_CLICKED) {
        std::string content;
        if (pickFormulaText && pickFormulaText(m_hWnd, content))
            m_editor.SetText(content.c_str());
        return TRUE;
    }
    if (id == kIdProtect && code == BN_CLICKED) {
        GetDlgItem(kIdPassword)->EnableWindow(IsDlgButtonChecked(kIdProtect) == BST_CHECKED);
        return TRUE;
    }
    if (id == kIdPane && code == EN_CHANGE && !m_settingPane) {
        // The parameter tip and the usage are edited in the pane.
        m_paneTexts[size_t(m_tab)] = m_pane.GetWindowText();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CFormulaEditerDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(kIdTabs) && header->code == UINT(TCN_SELCHANGE)) {
        SelectPaneTab(m_tabs.GetCurSel());
        return TRUE;
    }
    if (header && header->idFrom == UINT_PTR(kIdEditor)) {
        const auto* note = reinterpret_cast<const MxRichEditNotify*>(lParam);
        switch (header->code) {
        case MXN_CHARADDED:
            m_editor.OnCharAdded(note->ch);
            return TRUE;
        case MXN_DWELLSTART:
            m_editor.ShowFunctionTip(note->position, true);
            return TRUE;
        case MXN_DWELLEND:
            m_editor.ShowFunctionTip(0, false);
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

void CFormulaEditerDlg::showTipBeforeCaret()
{
    int position = std::max(0, m_editor.GetCurrentPos() - 1);
    std::string text;
    m_editor.GetTextRange(text, position, m_editor.WordEndPosition(position));
    if (!text.empty() && text[0] == '(')
        position = std::max(0, position - 1);
    m_editor.ShowFunctionTip(position, true);
}

BOOL CFormulaEditerDlg::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_KEYDOWN && message->wParam == VK_SPACE && CtrlAndShiftDown() &&
        m_editor.m_hWnd && (message->hwnd == m_editor.m_hWnd || ::IsChild(m_editor.m_hWnd, message->hwnd))) {
        showTipBeforeCaret();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(message);
}

void CFormulaEditerDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    layout();
}

void CFormulaEditerDlg::layout()
{
    if (!m_grid.m_hWnd || !m_tabs.m_hWnd || !m_pane.m_hWnd || !m_editor.m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    CRect tabs, editor;
    m_tabs.GetWindowRect(&tabs);
    ScreenToClient(&tabs);
    m_editor.GetWindowRect(&editor);
    ScreenToClient(&editor);
    const int tabHeight = tabs.Height();
    const CRect placedTabs(client.left + 2, client.bottom - tabHeight, client.right - 2, client.bottom);
    m_tabs.MoveWindow(&placedTabs);
    const CRect pane(client.left, placedTabs.top - 100, client.right, placedTabs.top + 2);
    m_pane.MoveWindow(&pane);
    const CRect placedEditor(client.left, editor.top, client.right, std::max(editor.top, pane.top - 3));
    m_editor.MoveWindow(&placedEditor);
    m_pane.Invalidate();
}

} // namespace formula
