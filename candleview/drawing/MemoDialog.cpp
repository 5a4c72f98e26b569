#include "MemoDialog.h"

#include "config/IMemoDataCfg.h"
#include "lang/ILexipack.h"
#include "platform/commctrl.h"
#include "platform/winctrl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

// The skin engine may be absent from the process: then the dialog keeps the platform's look.
extern "C" {
__attribute__((weak)) int Veneer_Init(HWND window, BOOL children);
}

namespace drawing {

namespace {

// The editor shows and takes the memo's time in the market's time, as the chart beside it.
SYSTEMTIME marketSystemTime(int64_t time)
{
    SYSTEMTIME out{};
    std::tm parts{};
    if (!MarketParts(time, parts))
        return out;
    out.wYear = WORD(parts.tm_year + 1900);
    out.wMonth = WORD(parts.tm_mon + 1);
    out.wDay = WORD(parts.tm_mday);
    out.wHour = WORD(parts.tm_hour);
    out.wMinute = WORD(parts.tm_min);
    out.wSecond = WORD(parts.tm_sec);
    return out;
}

int64_t timeOfParts(const SYSTEMTIME& date, const SYSTEMTIME& clock)
{
    std::tm parts{};
    parts.tm_year = date.wYear - 1900;
    parts.tm_mon = date.wMonth - 1;
    parts.tm_mday = date.wDay;
    parts.tm_hour = clock.wHour;
    parts.tm_min = clock.wMinute;
    parts.tm_sec = clock.wSecond;
    return MarketSeconds(parts);
}

constexpr int kIconSize = 23;

} // namespace

CDialogMemo::CDialogMemo(CWnd* parent, IMxMemoData* section, ILexipack* language, HIMAGELIST icons)
    : CDialog(kTemplateId, parent), m_section(section), m_language(language), m_icons(icons),
      m_defaultTime(int64_t(std::time(nullptr)))
{
    ask = [](HWND owner, const std::string& text, const std::string& caption, UINT type) {
        return ::MessageBox(owner, text.c_str(), caption.c_str(), type);
    };
}

const platform::DialogTemplate& CDialogMemo::Template()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_CENTER | DS_MODALFRAME;
        d.caption = "备忘录";
        d.cx = 260;
        d.cy = 214;
        d.pointSize = 9;
        d.faceName = "MS Shell Dlg";
        const DWORD tab = WS_TABSTOP;
        d.items = {
            {-1, "Static", "日期", 8, 10, 24, 10, SS_LEFT, 0},
            {kDateId, DATETIMEPICK_CLASS, "", 34, 8, 90, 14, DTS_LONGDATEFORMAT | tab, 0},
            {-1, "Static", "时间", 132, 10, 24, 10, SS_LEFT, 0},
            {kTimeId, DATETIMEPICK_CLASS, "", 156, 8, 50, 14, DTS_TIMEFORMAT | tab, 0},
            {kNowId, "Button", "当前时间", 210, 8, 44, 14, tab, 0},
            {kCodeId, "Button", "代码", 8, 28, 40, 14, tab, 0},
            {kNameId, "Static", "", 52, 31, 80, 10, SS_LEFT, 0},
            {-1, "Static", "价格", 132, 31, 24, 10, SS_LEFT, 0},
            {kPriceId, "Edit", "", 156, 28, 50, 14, ES_AUTOHSCROLL | WS_BORDER | tab, 0},
            {-1, "Static", "图标", 8, 50, 24, 10, SS_LEFT, 0},
            {kIconId, "ComboBox", "", 34, 47, 50, 120,
             CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL | tab, 0},
            {kMainId, "Button", "主备忘", 132, 49, 60, 12, BS_AUTOCHECKBOX | tab, 0},
            {-1, "Button", "常用列表", 7, 68, 246, 32, BS_GROUPBOX, 0},
            {kPhraseId, "ComboBox", "", 14, 80, 150, 120, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | tab, 0},
            {kAddPhraseId, "Button", "添加", 170, 79, 38, 14, tab, 0},
            {kDeletePhraseId, "Button", "删除", 212, 79, 38, 14, tab, 0},
            {kTextId, "Edit", "", 7, 106, 246, 80,
             ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | tab, 0},
            {IDOK, "Button", "确定", 148, 194, 50, 14, BS_DEFPUSHBUTTON | tab, 0},
            {IDCANCEL, "Button", "取消", 203, 194, 50, 14, tab, 0},
        };
        return d;
    }();
    return t;
}

BOOL CDialogMemo::CreateModeless()
{
    return CreateIndirect(Template(), m_pParentWnd);
}

INT_PTR CDialogMemo::Run()
{
    if (!InitModalIndirect(Template(), m_pParentWnd))
        return -1;
    return DoModal();
}

void CDialogMemo::SetRecord(const MEMO_RECORD& record)
{
    m_record = record;
    m_editing = true;
}

void CDialogMemo::SetSecurity(const common::CodeID& code, const std::string& name, int priceScale)
{
    m_record.code = code;
    m_record.name = name;
    m_record.priceScale = priceScale;
}

std::string CDialogMemo::text(UINT id, const char* fallback) const
{
    const std::string found = m_language ? m_language->GetText(id) : std::string();
    return found.empty() ? fallback : found;
}

void CDialogMemo::showTime(int64_t time)
{
    const SYSTEMTIME shown = marketSystemTime(time);
    ::SendMessage(::GetDlgItem(m_hWnd, kDateId), DTM_SETSYSTEMTIME, GDT_VALID, LPARAM(&shown));
    ::SendMessage(::GetDlgItem(m_hWnd, kTimeId), DTM_SETSYSTEMTIME, GDT_VALID, LPARAM(&shown));
}

int64_t CDialogMemo::pickedTime()
{
    SYSTEMTIME date{}, clock{};
    if (::SendMessage(::GetDlgItem(m_hWnd, kDateId), DTM_GETSYSTEMTIME, 0, LPARAM(&date)) != GDT_VALID ||
        ::SendMessage(::GetDlgItem(m_hWnd, kTimeId), DTM_GETSYSTEMTIME, 0, LPARAM(&clock)) != GDT_VALID)
        return m_record.time;
    return timeOfParts(date, clock);
}

BOOL CDialogMemo::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, TRUE);
    HWND icons = ::GetDlgItem(m_hWnd, kIconId);
    const int count = m_icons ? ImageList_GetImageCount(m_icons) : 1;
    for (int i = 0; i < std::max(count, 1); ++i)
        ::SendMessage(icons, CB_ADDSTRING, 0, LPARAM(std::to_string(i).c_str()));
    ::SendMessage(icons, CB_SETCURSEL, 0, 0);
    if (m_section)
        m_section->GetCommentList(&m_phrases);
    for (const std::string& phrase : m_phrases)
        ::SendMessage(::GetDlgItem(m_hWnd, kPhraseId), CB_ADDSTRING, 0, LPARAM(phrase.c_str()));
    if (!m_editing) {
        m_record.icon = 0;
        m_record.time = m_defaultTime;
        m_record.price = 0;
        m_record.profit = referencePrice;
        m_record.text.clear();
        m_record.isMain = 0;
    }
    showTime(m_record.time);
    SetDlgItemText(kNameId, m_record.name.c_str());
    char price[64];
    std::snprintf(price, sizeof price, "%.2f", m_record.price);
    SetDlgItemText(kPriceId, price);
    ::SendMessage(icons, CB_SETCURSEL, WPARAM(std::clamp(m_record.icon, 0, std::max(count, 1) - 1)), 0);
    ::SendMessage(::GetDlgItem(m_hWnd, kMainId), BM_SETCHECK, m_record.isMain ? BST_CHECKED : BST_UNCHECKED, 0);
    SetDlgItemText(kTextId, m_record.text.c_str());
    ::EnableWindow(::GetDlgItem(m_hWnd, kCodeId), m_locked ? FALSE : TRUE);
    return TRUE;
}

void CDialogMemo::readFields()
{
    m_record.time = pickedTime();
    std::string price;
    GetDlgItemText(kPriceId, price);
    double value = std::atof(price.c_str());
    if (value == 0)
        value = referencePrice;
    m_record.price = value;
    m_record.profit = referencePrice - value;
    const int icon = int(::SendMessage(::GetDlgItem(m_hWnd, kIconId), CB_GETCURSEL, 0, 0));
    m_record.icon = std::max(icon, 0);
    m_record.isMain = ::SendMessage(::GetDlgItem(m_hWnd, kMainId), BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
    GetDlgItemText(kTextId, m_record.text);
}

void CDialogMemo::addPhrase()
{
    readFields();
    const std::string& phrase = m_record.text;
    if (phrase.empty())
        return;
    char line[512];
    const std::string caption = text(4515, "常用列表");
    if (std::find(m_phrases.begin(), m_phrases.end(), phrase) != m_phrases.end()) {
        std::snprintf(line, sizeof line, text(4514, "列表中已经存在'%s',不能重复加入").c_str(), phrase.c_str());
        ask(m_hWnd, line, caption, MB_OK | MB_ICONWARNING);
        return;
    }
    std::snprintf(line, sizeof line, text(4516, "是否将'%s'加入到常用列表中?").c_str(), phrase.c_str());
    if (ask(m_hWnd, line, caption, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_phrases.push_back(phrase);
    ::SendMessage(::GetDlgItem(m_hWnd, kPhraseId), CB_ADDSTRING, 0, LPARAM(phrase.c_str()));
    if (m_section)
        m_section->UpdateComment(phrase, 1);
}

void CDialogMemo::deletePhrase()
{
    HWND list = ::GetDlgItem(m_hWnd, kPhraseId);
    const int selected = int(::SendMessage(list, CB_GETCURSEL, 0, 0));
    if (selected < 0)
        return;
    char phrase[512] = {};
    ::SendMessage(list, CB_GETLBTEXT, WPARAM(selected), LPARAM(phrase));
    char line[700];
    std::snprintf(line, sizeof line, text(4517, "是否将'%s'从常用列表中删除?").c_str(), phrase);
    if (ask(m_hWnd, line, text(4515, "常用列表"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    ::SendMessage(list, CB_DELETESTRING, WPARAM(selected), 0);
    const auto at = std::find(m_phrases.begin(), m_phrases.end(), std::string(phrase));
    if (at != m_phrases.end())
        m_phrases.erase(at);
    if (m_section)
        m_section->UpdateComment(phrase, 0);
}

BOOL CDialogMemo::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case kNowId:
        if (code == BN_CLICKED) {
            m_record.time = int64_t(std::time(nullptr));
            showTime(m_record.time);
            return TRUE;
        }
        break;
    case kCodeId:
        if (code == BN_CLICKED) {
            common::CodeID picked;
            std::string name;
            int scale = 0;
            if (!m_locked && pickSecurity && pickSecurity(m_hWnd, picked, name, scale)) {
                SetSecurity(picked, name, scale);
                SetDlgItemText(kNameId, name.c_str());
            }
            return TRUE;
        }
        break;
    case kAddPhraseId:
        if (code == BN_CLICKED) {
            addPhrase();
            return TRUE;
        }
        break;
    case kDeletePhraseId:
        if (code == BN_CLICKED) {
            deletePhrase();
            return TRUE;
        }
        break;
    case kPhraseId:
        if (code == CBN_SELCHANGE) {
            // The chosen phrase replaces the text.
            HWND list = ::GetDlgItem(m_hWnd, kPhraseId);
            const int selected = int(::SendMessage(list, CB_GETCURSEL, 0, 0));
            char phrase[512] = {};
            if (selected >= 0 && ::SendMessage(list, CB_GETLBTEXT, WPARAM(selected), LPARAM(phrase)) >= 0) {
                SetDlgItemText(kTextId, phrase);
                m_record.text = phrase;
            }
            return TRUE;
        }
        break;
    default:
        break;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CDialogMemo::OnOK()
{
    readFields();
    if (m_record.text.empty()) {
        ask(m_hWnd, text(4518, "备忘文字不能为空"), text(4508, "备忘录"), MB_OK | MB_ICONWARNING);
        return;
    }
    EndDialog(IDOK);
}

void CDialogMemo::OnMeasureItem(int id, LPMEASUREITEMSTRUCT item)
{
    if (id == kIconId && item)
        item->itemHeight = kIconSize + 2;
}

void CDialogMemo::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    if (id != kIconId || !item || int(item->itemID) < 0)
        return;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    HBRUSH back = CreateSolidBrush(selected ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_WINDOW));
    FillRect(item->hDC, &item->rcItem, back);
    DeleteObject(back);
    if (m_icons)
        ImageList_Draw(m_icons, int(item->itemID), item->hDC, item->rcItem.left + 2, item->rcItem.top + 1,
                       ILD_TRANSPARENT);
}

} // namespace drawing
