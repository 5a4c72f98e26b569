#include "AdvancedSelfStockImportDlg.h"

#include "InputSelfBlockDlg.h"
#include "SelfStockInputDlg.h"
#include "WatchListUi.h"
#include "WindowHost.h"
#include "datacenter/ISelfBlockManager.h"
#include "platform/commctrl.h"
#include "platform/dialogtemplate.h"
#include "skin/SkinFramePainters.h"

extern "C" {
__attribute__((weak)) int Veneer_Init(HWND window, BOOL children);
__attribute__((weak)) int Veneer_UnsubclassWindow(HWND window);
}

namespace tools {

namespace {

const platform::DialogTemplate& advancedTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kAdvancedImportTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
        d.cx = 430;
        d.cy = 217;
        d.caption = "自选导入（高级选项）";
        d.faceName = "MS Shell Dlg";
        d.pointSize = 9;
        d.items = {
            {0xFFFF, "Static", "选择软件", 7, 7, 120, 10, SS_LEFT, 0},
            {kAdvancedSourcesFrameId, "Button", "", 7, 18, 120, 150, BS_GROUPBOX, 0},
            {kAdvancedArrowLeftId, "Static", "", 131, 83, 18, 20, SS_LEFT, 0},
            {0xFFFF, "Static", "选择自选板块（可多选）", 153, 7, 120, 10, SS_LEFT, 0},
            {kAdvancedListsId, WC_LISTVIEW, "", 153, 18, 120, 150,
             WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, 0},
            {kAdvancedArrowRightId, "Static", "", 277, 83, 18, 20, SS_LEFT, 0},
            {0xFFFF, "Static", "选择目标自选板块", 299, 7, 124, 10, SS_LEFT, 0},
            {kAdvancedTargetsFrameId, "Button", "", 299, 18, 124, 150, BS_GROUPBOX, 0},
            {kAdvancedAllId, "Button", "全选", 153, 172, 56, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
            {kAdvancedInvertId, "Button", "反选", 217, 172, 56, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
            {kAdvancedNewGroupId, "Button", "新增板块", 299, 172, 40, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
            {kAdvancedDeleteGroupId, "Button", "删除板块", 341, 172, 40, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
            {kAdvancedRenameGroupId, "Button", "板块更名", 383, 172, 40, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
            {kAdvancedAddProgramId, "Button", "添加软件", 7, 172, 56, 14, BS_PUSHBUTTON, 0},
            {kAdvancedAddFileId, "Button", "添加文档", 71, 172, 56, 14, BS_PUSHBUTTON, 0},
            {IDOK, "Button", "导入", 319, 196, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {IDCANCEL, "Button", "退出", 373, 196, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

RECT childRect(HWND dialog, int id)
{
    RECT rect{};
    HWND child = ::GetDlgItem(dialog, id);
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

} // namespace

std::vector<POINT> advancedArrowPoints(const RECT& rect)
{
    const LONG l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    const LONG e = (b - t) / 4;
    const LONG m = l + (r - l) * 2 / 5;
    return {{l, t + e}, {m, t + e}, {m, t}, {r, t + (b - t) / 2}, {m, b - 1}, {m, b - e}, {l, b - e}};
}

CAdvancedSelfStockImportDlg::CAdvancedSelfStockImportDlg(CSelfStockInputDlg& importer, CWnd* parent)
    : m_watchLists(importer.m_watchLists), m_askName(askGroupName), m_box(importer.m_box),
      m_importer(importer)
{
    InitModalIndirect(advancedTemplate(), parent ? parent : &importer);
}

BOOL CAdvancedSelfStockImportDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, 1);
    // The arrows' places and the two buttons of no function stay hidden.
    for (int id : {kAdvancedArrowLeftId, kAdvancedArrowRightId, kAdvancedAddProgramId, kAdvancedAddFileId})
        ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_HIDE);
    m_lists.SubclassDlgItem(kAdvancedListsId, this);
    if (Veneer_UnsubclassWindow != nullptr)
        if (CHeaderCtrl* header = m_lists.GetHeaderCtrl())
            Veneer_UnsubclassWindow(header->m_hWnd);

    // The two button lists take the places of their frames, in the dialog's font.
    CFont* font = GetFont();
    const struct {
        CControlListWnd& list;
        int frame;
        int id;
    } places[] = {{m_sources, kAdvancedSourcesFrameId, kAdvancedSourcesId},
                  {m_targets, kAdvancedTargetsFrameId, kAdvancedTargetsId}};
    for (const auto& place : places) {
        place.list.Create(childRect(m_hWnd, place.frame), this, UINT(place.id),
                          WS_CHILD | WS_VISIBLE | WS_BORDER);
        place.list.SetFont(font, FALSE);
        ::ShowWindow(::GetDlgItem(m_hWnd, place.frame), SW_HIDE);
    }

    m_lists.SetExtendedStyle(m_lists.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    m_lists.InsertColumn(0, "block", LVCFMT_LEFT, 140);
    m_lists.ShowWindow(SW_HIDE);

    for (const auto& record : m_importer.Records()) {
        const std::string text = record->name + "(" + record->user + ")";
        m_sources.AddItem(text.c_str(), static_cast<unsigned long>(reinterpret_cast<uintptr_t>(record.get())));
    }
    fillTargets();
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
    scheduleUpdate();
    return TRUE;
}

void CAdvancedSelfStockImportDlg::fillTargets()
{
    m_names.clear();
    if (m_watchLists)
        m_watchLists->getGroupList(m_names);
    m_targets.DeleteAllItems();
    for (const std::string& name : m_names)
        m_targets.AddItem(name.c_str(), 0);
    if (m_target >= int(m_names.size()))
        m_target = -1;
    // The target stays chosen across a refill (a new group, a new name), and shows so.
    if (m_target >= 0)
        if (CButton* button = m_targets.GetItemControl(m_target))
            button->SetCheck(BST_CHECKED);
}

void CAdvancedSelfStockImportDlg::scheduleUpdate() { ::PostMessage(m_hWnd, kAdvancedUpdateMessage, 1, 0); }

void CAdvancedSelfStockImportDlg::chooseSource(int index)
{
    if (index < 0 || index >= m_sources.GetItemCount())
        return;
    m_chosen = reinterpret_cast<const CSelfStockData*>(static_cast<uintptr_t>(m_sources.GetItemData(index)));
    m_lists.ShowWindow(SW_SHOW);
    m_lists.SendMessage(WM_SETREDRAW, FALSE);
    m_lists.DeleteAllItems();
    if (m_chosen)
        for (const auto& item : m_chosen->items) {
            const int row = m_lists.InsertItem(m_lists.GetItemCount(), item->name.c_str());
            m_lists.SetItemData(row, reinterpret_cast<DWORD_PTR>(item.get()));
            m_lists.SetCheck(row, FALSE);
        }
    m_lists.SendMessage(WM_SETREDRAW, TRUE);
    m_lists.Invalidate();
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
    scheduleUpdate();
}

void CAdvancedSelfStockImportDlg::chooseTarget(int index)
{
    if (index < 0 || index >= int(m_names.size()))
        return;
    m_target = index;
    scheduleUpdate();
}

void CAdvancedSelfStockImportDlg::setAllChecks(bool invert)
{
    for (int row = 0; row < m_lists.GetItemCount(); ++row)
        m_lists.SetCheck(row, invert ? !m_lists.GetCheck(row) : TRUE);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
    scheduleUpdate();
}

void CAdvancedSelfStockImportDlg::updateButtons()
{
    const bool groupChosen = m_target > 0; // the first group keeps its name and stays
    ::EnableWindow(::GetDlgItem(m_hWnd, kAdvancedDeleteGroupId), groupChosen);
    ::EnableWindow(::GetDlgItem(m_hWnd, kAdvancedRenameGroupId), groupChosen);
    bool checked = false;
    for (int row = 0; row < m_lists.GetItemCount() && !checked; ++row)
        checked = m_lists.GetCheck(row) != FALSE;
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), m_target >= 0 && checked);
}

HWND CAdvancedSelfStockImportDlg::boxOwner() const
{
    HWND frame = windowHost().mainFrame ? windowHost().mainFrame() : nullptr;
    return frame ? frame : m_hWnd;
}

void CAdvancedSelfStockImportDlg::OnOK()
{
    if (m_target < 0 || m_target >= int(m_names.size()) || !m_watchLists)
        return;
    std::vector<common::CodeID> codes;
    for (int row = 0; row < m_lists.GetItemCount(); ++row) {
        if (!m_lists.GetCheck(row))
            continue;
        const auto* item = reinterpret_cast<const CSelfStockItem*>(m_lists.GetItemData(row));
        if (item)
            for (const common::CodeProperty& code : item->codes)
                codes.push_back(code.codeId);
    }
    const common::Result result = m_watchLists->addStockToGroup(m_names[size_t(m_target)], codes);
    if (result.success) {
        m_importer.AdvancedImported();
        m_box(boxOwner(), "导入完成！", "自选导入", MB_OK | MB_ICONINFORMATION);
    } else {
        m_box(boxOwner(), result.message, "错误", MB_OK | MB_ICONINFORMATION);
    }
    m_importer.NotifyChanged(); // the dialog stays open
}

void CAdvancedSelfStockImportDlg::newGroup()
{
    std::string name;
    if (!m_watchLists || !m_askName || !m_askName(this, std::string(), name))
        return;
    const bool made = m_watchLists->addGroup(name).success;
    fillTargets(); // what the service holds now, made or not
    if (made)
        m_importer.NotifyChanged();
}

void CAdvancedSelfStockImportDlg::deleteGroup()
{
    if (m_target <= 0 || m_target >= int(m_names.size()) || !m_watchLists)
        return;
    const std::string name = m_names[size_t(m_target)];
    const std::string question = "\"" + name + "\" " + languageText(4411, "确认要删除?");
    if (m_box(boxOwner(), question, languageText(4410, "注意"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const bool deleted = m_watchLists->delGroup(name).success;
    m_target = -1;
    fillTargets();
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
    scheduleUpdate();
    if (deleted)
        m_importer.NotifyChanged();
}

void CAdvancedSelfStockImportDlg::renameGroup()
{
    if (m_target <= 0 || m_target >= int(m_names.size()) || !m_watchLists)
        return;
    const std::string old = m_names[size_t(m_target)];
    std::string name;
    if (!m_askName || !m_askName(this, old, name))
        return;
    const bool renamed = m_watchLists->renameGroup(old, name).success;
    fillTargets();
    if (renamed)
        m_importer.NotifyChanged();
}

void CAdvancedSelfStockImportDlg::drawArrows(HDC dc)
{
    HPEN pen = ::CreatePen(PS_SOLID, 1, kAdvancedArrowColour);
    HBRUSH brush = ::CreateSolidBrush(kAdvancedArrowColour);
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    HGDIOBJ oldBrush = ::SelectObject(dc, brush);
    for (int id : {kAdvancedArrowLeftId, kAdvancedArrowRightId}) {
        const std::vector<POINT> points = advancedArrowPoints(childRect(m_hWnd, id));
        ::Polygon(dc, points.data(), int(points.size()));
    }
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
    ::DeleteObject(pen);
    ::DeleteObject(brush);
}

void CAdvancedSelfStockImportDlg::OnPaint()
{
    // Without the skin the dialog paints its own ground; with it the skin's picture comes below.
    CPaintDC dc(this);
    drawArrows(dc.m_hDC);
}

BOOL CAdvancedSelfStockImportDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kAdvancedAllId:
            setAllChecks(false);
            return TRUE;
        case kAdvancedInvertId:
            setAllChecks(true);
            return TRUE;
        case kAdvancedNewGroupId:
            newGroup();
            return TRUE;
        case kAdvancedDeleteGroupId:
            deleteGroup();
            return TRUE;
        case kAdvancedRenameGroupId:
            renameGroup();
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CAdvancedSelfStockImportDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header)
        return CDialog::OnNotify(wParam, lParam, result);
    if (header->code == 1 && (header->hwndFrom == m_sources.m_hWnd || header->hwndFrom == m_targets.m_hWnd)) {
        const int index = reinterpret_cast<const ControlListNotify*>(lParam)->item;
        if (header->hwndFrom == m_sources.m_hWnd)
            chooseSource(index);
        else
            chooseTarget(index);
        return TRUE;
    }
    if (header->idFrom == UINT_PTR(kAdvancedListsId)) {
        // A click, or a check changed from the keyboard: the import button waits for the update.
        const bool checkChanged = header->code == LVN_ITEMCHANGED &&
                                  (reinterpret_cast<const NMLISTVIEW*>(lParam)->uChanged & LVIF_STATE);
        if (header->code == NM_CLICK || checkChanged) {
            ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
            scheduleUpdate();
            return TRUE;
        }
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

LRESULT CAdvancedSelfStockImportDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kAdvancedUpdateMessage && wParam == 1) {
        updateButtons();
        return 0;
    }
    if (message == FrameClientPaintedMessage) {
        // The skin's frame painter hands over its composed client picture before showing it.
        drawArrows(reinterpret_cast<HDC>(wParam));
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void runAdvancedSelfStockImport(CSelfStockInputDlg& importer)
{
    CAdvancedSelfStockImportDlg dialog(importer);
    dialog.DoModal();
}

} // namespace tools
