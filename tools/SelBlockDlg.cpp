#include "SelBlockDlg.h"

#include "datacenter/ICodePropertyMng.h"
#include "platform/commctrl.h"
#include "platform/dialogtemplate.h"
#include "skin/VeneerApi.h"
#include "watchlist/WatchListUi.h"

extern "C" __attribute__((weak)) int Veneer_Init(HWND window, BOOL children);

namespace tools {

namespace {

constexpr int kSelBlockGroupId = 3023;

const platform::DialogTemplate& selBlockTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kSelBlockTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
        d.cx = 180;
        d.cy = 220;
        d.caption = "选择板块";
        d.faceName = "MS Shell Dlg";
        d.pointSize = 9;
        d.items = {
            {kSelBlockGroupId, "Button", "选择板块", 7, 5, 166, 186, BS_GROUPBOX, 0},
            {kSelBlockTreeId, WC_TREEVIEW, "", 14, 18, 152, 166, WS_BORDER | WS_TABSTOP, 0},
            {IDOK, "Button", "确定", 66, 198, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {IDCANCEL, "Button", "取消", 123, 198, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

} // namespace

CSelBlockDlg::CSelBlockDlg(CWnd* parent)
{
    InitModalIndirect(selBlockTemplate(), parent);
    m_refuse = [](HWND dialog, const std::string& text, const std::string& caption) {
        ::MessageBox(dialog, text.c_str(), caption.c_str(), MB_OK);
    };
}

CSelBlockDlg::~CSelBlockDlg() = default;

const std::vector<std::string>& CSelBlockDlg::KindNames()
{
    static const std::vector<std::string> names = {"行业板块", "概念板块", "地域板块"};
    return names;
}

std::vector<std::string> CSelBlockDlg::StoreSectors(const std::string& kind)
{
    std::vector<std::string> names;
    ICodePropertyMng* store = ICodePropertyMng::instance();
    std::vector<common::CodeID> codes;
    if (!store || !store->findCodeIDs(kind, codes))
        return names;
    for (const common::CodeID& code : codes) {
        common::PtrCodeProperty property;
        if (store->getCodeProperty(code, property) && property)
            names.push_back(property->shortName);
    }
    return names;
}

BOOL CSelBlockDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, 1);
    m_tree.SubclassDlgItem(kSelBlockTreeId, this);
    loadPickerImages(m_images);
    m_refusalText = languageText(4648, "板块选择，请选择一个子节点！");
    m_refusalCaption = languageText(4646, "提示");
    m_tree.ModifyStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
    if (m_images.GetSafeHandle())
        m_tree.SetImageList(&m_images, TVSIL_NORMAL);

    for (const std::string& kind : KindNames()) {
        HTREEITEM root = m_tree.InsertItem(kind.c_str(), 0, 0);
        for (const std::string& sector : m_sectors ? m_sectors(kind) : std::vector<std::string>())
            m_tree.InsertItem(sector.c_str(), 0, 0, root);
    }
    if (HTREEITEM first = m_tree.GetFirstVisibleItem())
        m_tree.Expand(first, TVE_EXPAND);
    m_tree.SelectItem(m_tree.GetRootItem());
    m_tree.SetFocus();
    return FALSE; // the focus is set
}

void CSelBlockDlg::OnOK()
{
    HTREEITEM selected = m_tree.GetSelectedItem();
    if (!selected)
        return;
    if (m_tree.ItemHasChildren(selected) || !m_tree.GetParentItem(selected)) {
        if (m_refuse)
            m_refuse(m_hWnd, m_refusalText, m_refusalCaption);
        return;
    }
    m_chosenName = m_tree.GetItemText(selected);
    CDialog::OnOK();
}

bool runSelBlockDialog(CWnd* owner, std::string& name)
{
    CSelBlockDlg dialog(owner);
    if (dialog.DoModal() == IDOK) {
        name = dialog.m_chosenName;
        return true;
    }
    name.clear();
    return false;
}

} // namespace tools
