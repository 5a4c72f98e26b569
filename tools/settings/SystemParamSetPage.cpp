#include "SystemParamSetPage.h"

#include <cstdio>
#include <cstdlib>

#include "SundryServices.h"
#include "config/IKLineTabCfg.h"
#include "config/IMiscellanyCfg.h"
#include "config/IMxInterfaceMng.h"
#include "platform/commctrl.h"

extern "C" __attribute__((weak)) int Veneer_SubclassWindow(HWND window, const char* skinName);

namespace tools {

namespace {

const platform::DialogTemplate& systemParamTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kSystemParamPageId;
        d.style = WS_CHILD | DS_CONTROL;
        d.cx = 340;
        d.cy = 236;
        d.caption = "参数设置";
        d.pointSize = 9;
        d.faceName = "宋体";
        const DWORD check = BS_AUTOCHECKBOX | WS_TABSTOP;
        d.items = {
            {-1, "Static", "激活热键：", 16, 23, 42, 10, SS_LEFT, 0},
            {kHideHotKeyId, HOTKEY_CLASS, "", 60, 20, 100, 13, WS_BORDER | WS_TABSTOP, 0},
            {kHideTipId, "Button", "隐藏时候显示提示", 170, 22, 100, 10, check, 0},
            {kHotKeyConflictId, "Static", "冲突", 276, 23, 30, 10, SS_LEFT, 0},
            {-1, "Static", "多图组合：", 16, 76, 42, 10, SS_LEFT, 0},
            {kMultiChartBaseId, "ComboBox", "", 60, 74, 60, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0},
            {kExitPromptId, "Button", "关闭系统时显示提示", 16, 116, 200, 10, check, 0},
            {kFastTradingId, "Button", "报价界面支持闪电交易", 16, 131, 200, 10, check, 0},
            {kInfoTreeId, "Button", "登录时有资讯权限即显示资讯树", 16, 146, 200, 10, check, 0},
            {kLeadingLineId, "Button", "大盘分时图显示领先", 16, 161, 200, 10, check, 0},
            {kSilentUploadId, "Button", "程序出错时默认上传错误信息", 16, 176, 200, 10, check, 0},
            {10130, "Button", "收市后退出系统提示下载日线数据", 16, 191, 200, 10, check, 0},
            {10075, "Static", "周期：", 16, 213, 24, 10, SS_LEFT, 0},
            {kMultiDayValueId, "Edit", "", 42, 211, 40, 13, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0},
            {kMultiDayUnitId, "Static", "日", 86, 213, 20, 10, SS_LEFT, 0},
            {kMultiMinuteId, "Button", "多分钟线", 112, 212, 60, 10, check, 0},
            // Group boxes last: a press inside one reaches the control over it.
            {-1, "Button", "快速隐藏", 7, 6, 326, 36, BS_GROUPBOX, 0},
            {-1, "Button", "多图(行 * 列)", 7, 60, 326, 34, BS_GROUPBOX, 0},
            {-1, "Button", "其他", 7, 102, 326, 102, BS_GROUPBOX, 0},
            {10076, "Button", "多日线", 7, 202, 326, 28, BS_GROUPBOX, 0},
        };
        return d;
    }();
    return t;
}

int checked(HWND page, int id) { return ::IsDlgButtonChecked(page, id) == BST_CHECKED ? 1 : 0; }

} // namespace

int syscodeOfHotKeyModifiers(int modifiers)
{
    return ((modifiers & HOTKEYF_ALT) ? 1 : 0) | ((modifiers & HOTKEYF_CONTROL) ? 2 : 0) |
           ((modifiers & HOTKEYF_SHIFT) ? 4 : 0);
}

int hotKeyModifiersOfSyscode(int syscode)
{
    return ((syscode & 1) ? HOTKEYF_ALT : 0) | ((syscode & 2) ? HOTKEYF_CONTROL : 0) | ((syscode & 4) ? HOTKEYF_SHIFT : 0);
}

int positionOfMultiBase(int base) { return base == 3 ? 1 : base == 4 ? 2 : 0; }

int multiBaseOfPosition(int position) { return position == 1 ? 3 : position == 2 ? 4 : 2; }

CSystemParamSetPage::CSystemParamSetPage() : CPropertyPageBase(systemParamTemplate()) {}

CSystemParamSetPage::~CSystemParamSetPage() = default;

void CSystemParamSetPage::ShowMultiDayType()
{
    const bool minutes = m_type.current == 2;
    if (m_type.current != 1 && !minutes)
        return;
    ::SetDlgItemText(m_hWnd, kMultiDayUnitId,
                     minutes ? stringText(10030, "system", "分").c_str() : stringText(10023, "system", "日").c_str());
    m_rangeMaximum = minutes ? m_minuteMaximum : m_dayMaximum;
    char text[16];
    std::snprintf(text, sizeof text, "%d", minutes ? m_minuteValue : m_dayValue);
    ::SetDlgItemText(m_hWnd, kMultiDayValueId, text);
}

BOOL CSystemParamSetPage::OnInitDialog()
{
    CPropertyPageBase::OnInitDialog();
    if (Veneer_SubclassWindow != nullptr)
        Veneer_SubclassWindow(::GetDlgItem(m_hWnd, kHotKeyConflictId), "redstatic");
    m_hotKey.SubclassDlgItem(kHideHotKeyId, this);
    // Shown by the template's owner only: the crash upload, the download prompt and the
    // multi-day line.
    for (int id : {kHotKeyConflictId, kSilentUploadId, 10130, 10075, kMultiDayValueId, kMultiDayUnitId, kMultiMinuteId, 10076})
        ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_HIDE);
    HWND grid = ::GetDlgItem(m_hWnd, kMultiChartBaseId);
    for (const char* text : {"2 * 2", "3 * 3", "4 * 4"})
        ::SendMessage(grid, CB_ADDSTRING, 0, LPARAM(text));

    if (IMxInterfaceMng* config = configuration()) {
        m_system = config->GetQuoteSys();
        m_kline = config->GetKLineTab();
        m_misc = config->GetMiscellany();
    }
    if (m_system) {
        m_system->Save();
        std::vector<KeyValue*> keys;
        m_system->GetGlobalHotKeys(keys);
        for (KeyValue* key : keys)
            if (key && key->id == 2) {
                m_storedKey = key;
                break;
            }
        m_exitPrompt.stored = m_system->IsExitNotify();
        m_fastTrading.stored = m_system->IsSellBuyQuickly();
        m_infoTree.stored = m_system->IsDisplayRightInfoTree();
        m_silentUpload.stored = m_system->IsSilentUploadDump();
        if (m_system->IsSupportTrade() == 0)
            ::ShowWindow(::GetDlgItem(m_hWnd, kFastTradingId), SW_HIDE);
    }
    if (m_kline) {
        m_base.stored = m_kline->GetMultiBase();
        const uint16_t days = 1, minutes = 2;
        int unused = 0;
        m_kline->GetMultiDayParam(&days, &m_dayValue, &m_dayMaximum);
        m_kline->GetMultiDayParam(&minutes, &m_minuteValue, &unused);
        m_kline->GetMultiDayLine(&m_type.stored, &m_multiValue.stored);
    }
    if (m_misc)
        m_leadingLine.stored = m_misc->GetDisplayLead();
    if (m_storedKey) {
        m_keyCopy = *m_storedKey;
        m_haveCopy = true;
    }
    for (Pair* pair : {&m_exitPrompt, &m_fastTrading, &m_leadingLine, &m_infoTree, &m_silentUpload, &m_base, &m_type, &m_multiValue})
        pair->current = pair->stored;
    ::CheckDlgButton(m_hWnd, kMultiMinuteId, m_type.current == 2 ? BST_CHECKED : BST_UNCHECKED);
    ShowMultiDayType();
    if (m_haveCopy) {
        ::CheckDlgButton(m_hWnd, kHideTipId, m_keyCopy.wParam == 1 ? BST_CHECKED : BST_UNCHECKED);
        ::ShowWindow(::GetDlgItem(m_hWnd, kHotKeyConflictId), m_keyCopy.lParam == 1 ? SW_SHOW : SW_HIDE);
        m_hotKey.SetHotKey(WORD(m_keyCopy.code), WORD(hotKeyModifiersOfSyscode(m_keyCopy.syscode)));
    } else {
        m_hotKey.EnableWindow(FALSE);
    }
    ::SendMessage(grid, CB_SETCURSEL, WPARAM(positionOfMultiBase(m_base.current)), 0);
    const struct {
        int id;
        const Pair& value;
    } boxes[] = {{kExitPromptId, m_exitPrompt}, {kFastTradingId, m_fastTrading}, {kInfoTreeId, m_infoTree},
                 {kLeadingLineId, m_leadingLine}, {kSilentUploadId, m_silentUpload}};
    for (const auto& box : boxes)
        ::CheckDlgButton(m_hWnd, box.id, box.value.current ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

BOOL CSystemParamSetPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kMultiMinuteId && HIWORD(wParam) == BN_CLICKED) {
        CPropertyPageBase::OnCommand(wParam, lParam);
        m_type.current = checked(m_hWnd, kMultiMinuteId) ? 2 : 1;
        ShowMultiDayType();
        return TRUE;
    }
    return CPropertyPageBase::OnCommand(wParam, lParam);
}

void CSystemParamSetPage::OnOK()
{
    if (!m_hWnd)
        return CPropertyPageBase::OnOK();
    m_exitPrompt.current = checked(m_hWnd, kExitPromptId);
    m_fastTrading.current = checked(m_hWnd, kFastTradingId);
    m_infoTree.current = checked(m_hWnd, kInfoTreeId);
    m_leadingLine.current = checked(m_hWnd, kLeadingLineId);
    m_silentUpload.current = checked(m_hWnd, kSilentUploadId);

    if (m_storedKey && m_haveCopy) {
        m_keyCopy.wParam = checked(m_hWnd, kHideTipId);
        WORD key = 0, modifiers = 0;
        m_hotKey.GetHotKey(key, modifiers);
        m_keyCopy.code = key;
        m_keyCopy.syscode = syscodeOfHotKeyModifiers(modifiers);
        m_keyCopy.lParam = 0;
        if (m_keyCopy.code != m_storedKey->code || m_keyCopy.syscode != m_storedKey->syscode ||
            m_keyCopy.wParam != m_storedKey->wParam) {
            m_storedKey->code = m_keyCopy.code;
            m_storedKey->syscode = m_keyCopy.syscode;
            m_storedKey->wParam = m_keyCopy.wParam;
            m_storedKey->lParam = m_keyCopy.lParam;
            m_changed = 1;
            if (m_system)
                m_system->SetGlobalHotKey(m_storedKey);
        }
    }
    const auto changedPair = [](const Pair& p) { return p.current != p.stored; };
    if (changedPair(m_exitPrompt)) {
        m_changed = 1;
        if (m_system)
            m_system->SetExitNotify(m_exitPrompt.current);
    }
    if (changedPair(m_fastTrading)) {
        m_changed = 1;
        if (m_system)
            m_system->SetSellBuyQuickly(m_fastTrading.current);
    }
    if (changedPair(m_leadingLine)) {
        m_changed = 1;
        if (m_misc)
            m_misc->SetDisplayLead(m_leadingLine.current);
    }
    // Read at the next login only: no window needs the notice.
    if (changedPair(m_infoTree) && m_system)
        m_system->SetDisplayRightInfoTree(m_infoTree.current);
    if (changedPair(m_silentUpload) && m_system)
        m_system->SetSilentUploadDump(m_silentUpload.current);

    m_base.current = multiBaseOfPosition(int(::SendMessage(::GetDlgItem(m_hWnd, kMultiChartBaseId), CB_GETCURSEL, 0, 0)));
    if (changedPair(m_base)) {
        m_changed = 1;
        if (m_kline)
            m_kline->SetMultiBase(m_base.current);
    }
    char text[32] = {};
    ::GetDlgItemText(m_hWnd, kMultiDayValueId, text, sizeof text);
    m_multiValue.current = int(std::strtol(text, nullptr, 10));
    if (m_multiValue.current > m_rangeMaximum)
        m_multiValue.current = m_rangeMaximum;
    if (changedPair(m_type) || changedPair(m_multiValue)) {
        m_changed = 1;
        if (m_kline) {
            m_kline->SetMultiDayLine(&m_type.current, &m_multiValue.current);
            m_kline->SetMultiSetFirst(0);
        }
    }
    CPropertyPageBase::OnOK();
}

BOOL CSystemParamSetPage::OnApply()
{
    OnOK();
    // Written now, not only when the client ends: a client that is killed or dies later keeps
    // what the user confirmed.
    return SaveSectionsOrTell({{m_system, "系统参数（快速隐藏、关闭提示、闪电交易、资讯树）"},
                               {m_misc, "大盘分时图显示领先"},
                               {m_kline, "多图组合与多日线"}})
               ? TRUE
               : FALSE;
}

} // namespace tools
