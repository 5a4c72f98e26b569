#include "InterfaceSetDlg.h"

#include "config/SaveSections.h"
#include "platform/afxdlgs.h"
#include "platform/dialogtemplate.h"
#include "service/FormulaCore.h"
#include "store/FormulaEditCfg.h"

namespace formula {

namespace {

enum : int {
    kIdLineNumbers = 1050,
    kIdFunctionTips = 1051,
    kIdItems = 1052,
    kIdFore = 1053,
    kIdBack = 1054,
    kIdDefaults = 1055,
    kBackgroundItem = 9, // the editor's background: no text colour
};

const platform::DialogTemplate& SettingsTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = 141;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        d.cx = 283;
        d.cy = 131;
        d.caption = "界面设置";
        const DWORD tab = WS_TABSTOP;
        d.items = {
            {kIdLineNumbers, "Button", "显示行号", 16, 16, 80, 10, BS_AUTOCHECKBOX | tab, 0},
            {kIdFunctionTips, "Button", "显示函数提示", 120, 16, 90, 10, BS_AUTOCHECKBOX | tab, 0},
            {0xFFFF, "Static", "颜色组:", 16, 52, 30, 8, 0, 0},
            {kIdItems, "ComboBox", "", 48, 50, 90, 120, CBS_DROPDOWNLIST | WS_VSCROLL | tab, 0},
            {kIdFore, "Button", "", 152, 56, 48, 13, BS_OWNERDRAW | tab, 0},
            {kIdBack, "Button", "", 216, 56, 48, 13, BS_OWNERDRAW | tab, 0},
            {kIdDefaults, "Button", "恢复缺省值", 16, 82, 60, 14, BS_PUSHBUTTON | tab, 0},
            {1, "Button", "确定", 164, 110, 50, 14, BS_DEFPUSHBUTTON | tab, 0},
            {2, "Button", "取消", 222, 110, 50, 14, BS_PUSHBUTTON | tab, 0},
            // Group boxes last: they lie under the controls they frame and take no clicks from them.
            {0xFFFF, "Button", "编辑习惯", 7, 4, 269, 28, BS_GROUPBOX, 0},
            {0xFFFF, "Button", "语法颜色", 7, 36, 269, 68, BS_GROUPBOX, 0},
            {0xFFFF, "Button", "文本颜色", 146, 44, 60, 30, BS_GROUPBOX, 0},
            {0xFFFF, "Button", "背景颜色", 210, 44, 60, 30, BS_GROUPBOX, 0},
        };
        return d;
    }();
    return t;
}

} // namespace

void CColourButton::SetColour(COLORREF colour)
{
    m_colour = colour;
    if (m_hWnd)
        Invalidate();
}

void CColourButton::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    HDC dc = drawItem->hDC;
    RECT r = drawItem->rcItem;
    const bool enabled = !(drawItem->itemState & ODS_DISABLED);
    FillRect(dc, &r, HBRUSH(GetStockObject(enabled ? BLACK_BRUSH : GRAY_BRUSH)));
    InflateRect(&r, -2, -2);
    HBRUSH brush = CreateSolidBrush(enabled ? m_colour : RGB(212, 208, 200));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

CInterfaceSetDlg::CInterfaceSetDlg(CFormulaCore* core, CWnd* parent)
    : m_config(core ? core->GetEditConfig() : nullptr), m_parent(parent)
{
    pickColour = [this](COLORREF& colour) {
        CColorDialog dialog(colour, CC_FULLOPEN, this);
        if (dialog.DoModal() != IDOK)
            return false;
        colour = dialog.GetColor();
        return true;
    };
}

INT_PTR CInterfaceSetDlg::Run()
{
    if (!InitModalIndirect(SettingsTemplate(), m_parent))
        return -1;
    return DoModal();
}

BOOL CInterfaceSetDlg::CreateModeless() { return CreateIndirect(SettingsTemplate(), m_parent); }

BOOL CInterfaceSetDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_fore.SubclassDlgItem(kIdFore, this);
    m_back.SubclassDlgItem(kIdBack, this);
    if (!m_config)
        return TRUE;
    CheckDlgButton(kIdLineNumbers, m_config->GetDisplayLineNum() ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kIdFunctionTips, m_config->GetDisplayFunTip() ? BST_CHECKED : BST_UNCHECKED);
    auto* items = static_cast<CComboBox*>(GetDlgItem(kIdItems));
    for (int i = 0; i < m_config->GetColorCount(); ++i) {
        CFormulaColorItem* item = m_config->GetColorAt(i);
        item->editedFore = item->fore;
        item->editedBack = item->back;
        const int at = items->AddString(item->name.c_str());
        items->SetItemData(at, DWORD_PTR(i));
    }
    SelectItem(0);
    return TRUE;
}

void CInterfaceSetDlg::SelectItem(int index)
{
    if (auto* items = static_cast<CComboBox*>(GetDlgItem(kIdItems)); items && items->GetCount() > 0)
        items->SetCurSel(index);
    showSelected();
}

void CInterfaceSetDlg::showSelected()
{
    auto* items = static_cast<CComboBox*>(GetDlgItem(kIdItems));
    const int at = items ? items->GetCurSel() : CB_ERR;
    CFormulaColorItem* item = m_config && at != CB_ERR ? m_config->GetColorAt(int(items->GetItemData(at))) : nullptr;
    if (!item)
        return;
    m_fore.SetColour(item->editedFore);
    m_back.SetColour(item->editedBack);
    m_fore.EnableWindow(item->id != kBackgroundItem);
}

void CInterfaceSetDlg::ChooseColour(int button)
{
    auto* items = static_cast<CComboBox*>(GetDlgItem(kIdItems));
    const int at = items ? items->GetCurSel() : CB_ERR;
    CFormulaColorItem* item = m_config && at != CB_ERR ? m_config->GetColorAt(int(items->GetItemData(at))) : nullptr;
    if (!item || (button == kIdFore && item->id == kBackgroundItem))
        return;
    COLORREF colour = button == kIdFore ? item->editedFore : item->editedBack;
    if (!pickColour || !pickColour(colour))
        return;
    (button == kIdFore ? item->editedFore : item->editedBack) = colour;
    showSelected();
}

void CInterfaceSetDlg::RestoreDefaults()
{
    if (!m_config)
        return;
    CheckDlgButton(kIdLineNumbers, m_config->GetDefaultDisplayLineNum() ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kIdFunctionTips, m_config->GetDefaultDisplayFunTip() ? BST_CHECKED : BST_UNCHECKED);
    for (int i = 0; i < m_config->GetColorCount(); ++i) {
        CFormulaColorItem* item = m_config->GetColorAt(i);
        m_config->GetDefaultColor(item->id, item->editedFore, item->editedBack);
    }
    showSelected();
}

void CInterfaceSetDlg::OnOK()
{
    if (m_config) {
        const int lines = IsDlgButtonChecked(kIdLineNumbers) == BST_CHECKED ? 1 : 0;
        const int tips = IsDlgButtonChecked(kIdFunctionTips) == BST_CHECKED ? 1 : 0;
        if (lines != (m_config->GetDisplayLineNum() ? 1 : 0))
            m_config->SetDisplayLineNum(lines);
        if (tips != (m_config->GetDisplayFunTip() ? 1 : 0))
            m_config->SetDisplayFunTip(tips);
        for (int i = 0; i < m_config->GetColorCount(); ++i) {
            CFormulaColorItem* item = m_config->GetColorAt(i);
            if (item->editedFore != item->fore || item->editedBack != item->back)
                m_config->SetColor(item->id, item->editedFore, item->editedBack);
        }
        // On disk when "确定" returns; a file that cannot be written keeps the dialog open.
        struct Options final : ICfgBase {
            explicit Options(CFormulaEditCfg& config) : config(config) {}
            int Save() override
            {
                config.Save();
                return config.Pending() ? 0 : 1;
            }
            CFormulaEditCfg& config;
        } options(*m_config);
        if (!cfgsave::saveSectionsOrTell(m_hWnd, {{&options, "公式编辑器的界面设置"}}))
            return;
    }
    EndDialog(IDOK);
}

BOOL CInterfaceSetDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kIdItems && code == CBN_SELCHANGE) {
        showSelected();
        return TRUE;
    }
    if ((id == kIdFore || id == kIdBack) && code == BN_CLICKED) {
        ChooseColour(id);
        return TRUE;
    }
    if (id == kIdDefaults && code == BN_CLICKED) {
        RestoreDefaults();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

} // namespace formula
