#include "QuoteColumnSetting.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "BlockDialogs.h"
#include "QuoteboardModule.h"
#include "config/IReportColCfg.h"
#include "config/SaveSections.h"
#include "lang/ILexipack.h"
#include "platform/commctrl.h"

namespace {

bool fixedId(int id) { return id == 1 || id == 2 || id == 3 || id == 4 || id == 29 || id == 33; }

std::string languageText(UINT id, const char* fallback)
{
    ILexipack* language = quoteboard::Handles().language;
    std::string text = language != nullptr ? language->GetText(id) : std::string();
    return text.empty() ? std::string(fallback) : text;
}

std::string comboText(HWND combo, int index)
{
    if (index < 0)
        return {};
    const int length = int(::SendMessage(combo, CB_GETLBTEXTLEN, WPARAM(index), 0));
    if (length <= 0)
        return {};
    std::string text(size_t(length) + 1, '\0');
    ::SendMessage(combo, CB_GETLBTEXT, WPARAM(index), LPARAM(text.data()));
    text.resize(strnlen(text.c_str(), text.size()));
    return text;
}

std::string providerCaption(int id)
{
    IMxReportColProp* provider = quoteboard::Handles().columns;
    TableColProperty* record = provider != nullptr ? provider->GetColumnProperty(id) : nullptr;
    return record != nullptr ? std::string(record->name, strnlen(record->name, sizeof record->name)) : std::string();
}

int providerWidth(int id)
{
    IMxReportColProp* provider = quoteboard::Handles().columns;
    TableColProperty* record = provider != nullptr ? provider->GetColumnProperty(id) : nullptr;
    return record != nullptr ? record->width : 0;
}

} // namespace

platform::DialogTemplate CQuoteColumnSetting::Template()
{
    platform::DialogTemplate t;
    t.id = IDD;
    t.cx = 372;
    t.cy = 225;
    t.pointSize = 8;
    t.faceName = "MS Shell Dlg";
    t.caption = "显示列设置";
    t.style |= DS_CENTER;
    const DWORD button = WS_TABSTOP | BS_PUSHBUTTON;
    t.items = {
        {IDOK, WC_BUTTON, "确定", 315, 26, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
        {IDCANCEL, WC_BUTTON, "取消", 315, 44, 50, 14, button, 0},
        {-1, WC_BUTTON, "所有可用列列表", 7, 7, 115, 211, BS_GROUPBOX, 0},
        {-1, WC_BUTTON, "当前列列表", 201, 7, 111, 211, BS_GROUPBOX, 0},
        {int(kGroups), WC_COMBOBOX, "", 13, 20, 104, 57, WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 0},
        {int(kColumns), WC_LISTBOX, "", 13, 38, 104, 140, WS_TABSTOP | WS_BORDER | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL, 0},
        {int(kAdd), WC_BUTTON, "添加(&A)-->", 125, 50, 74, 14, button, 0},
        {int(kAddAll), WC_BUTTON, "全部添加(&B)==>>", 125, 72, 74, 14, button, 0},
        {int(kRemove), WC_BUTTON, "<--删除(&D)", 125, 133, 74, 14, button, 0},
        {int(kRemoveAll), WC_BUTTON, "<<==全部删除(&R)", 125, 154, 74, 14, button, 0},
        {int(kPage), WC_LISTVIEW, "", 205, 19, 102, 140,
         WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 0},
        {int(kPages), WC_COMBOBOX, "", 206, 165, 102, 53, WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 0},
        {int(kSave), WC_BUTTON, "保存(&S)", 207, 182, 47, 14, button, 0},
        {int(kNew), WC_BUTTON, "新建(&N)", 207, 201, 47, 14, button, 0},
        {int(kDeletePage), WC_BUTTON, "删除(&E)", 263, 182, 46, 14, button, 0},
        {int(kUp), WC_BUTTON, "上移(&U)", 315, 95, 50, 14, button, 0},
        {int(kDown), WC_BUTTON, "下移(&D)", 315, 110, 50, 14, button, 0},
    };
    return t;
}

CQuoteColumnSetting::CQuoteColumnSetting(const std::string& pageKey, const std::string& pageName, HWND)
    : m_strPageName(pageName), m_strPageKey(pageKey.empty() ? std::string("default") : pageKey)
{
    InitModalIndirect(Template(), nullptr);
}

BOOL CQuoteColumnSetting::OnInitDialog()
{
    CDialog::OnInitDialog();
    IMxReportColProp* provider = quoteboard::Handles().columns;
    m_fixedPages.clear();
    if (provider != nullptr)
        provider->GetDefaultTableGroups(m_strPageKey.c_str(), &m_fixedPages);
    std::vector<std::string> groups;
    if (provider != nullptr)
        provider->GetColumnGroups(&groups);
    for (const auto& group : groups)
        ::SendMessage(Item(kGroups), CB_ADDSTRING, 0, LPARAM(group.c_str()));
    ::SendMessage(Item(kGroups), CB_SETCURSEL, 0, 0);
    GroupChanged();
    std::vector<std::string> pages;
    if (provider != nullptr)
        provider->GetTableGroups(m_strPageKey.c_str(), &pages);
    int chosen = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        ::SendMessage(Item(kPages), CB_ADDSTRING, 0, LPARAM(pages[i].c_str()));
        if (!m_strPageName.empty() && pages[i] == m_strPageName)
            chosen = int(i);
    }
    ::SendMessage(Item(kPages), CB_SETCURSEL, WPARAM(chosen), 0);
    RECT client{0, 0, 0, 0};
    ::GetClientRect(Item(kPage), &client);
    LVCOLUMN column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = LVCFMT_LEFT;
    column.cx = std::max(0, int(client.right) - 20);
    const std::string title = quoteboard::QuoteText(10337, "quote", "列名");
    column.pszText = const_cast<char*>(title.c_str());
    ::SendMessage(Item(kPage), LVM_INSERTCOLUMN, 0, LPARAM(&column));
    ::SendMessage(Item(kPage), LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
    PageChanged();
    quoteboard::SkinDialog(m_hWnd);
    quoteboard::NotifyDialogShown(m_hWnd, IDD);
    return TRUE;
}

void CQuoteColumnSetting::GroupChanged()
{
    const int selection = int(::SendMessage(Item(kGroups), CB_GETCURSEL, 0, 0));
    if (selection == m_nGroupIndex)
        return;
    ::SendMessage(Item(kColumns), LB_RESETCONTENT, 0, 0);
    IMxReportColProp* provider = quoteboard::Handles().columns;
    const std::string group = comboText(Item(kGroups), selection);
    std::vector<TableColProperty*>* columns = provider != nullptr ? provider->GetGroupColumns(group) : nullptr;
    if (columns != nullptr)
        for (TableColProperty* column : *columns) {
            const int at = int(::SendMessage(Item(kColumns), LB_ADDSTRING, 0, LPARAM(column->name)));
            ::SendMessage(Item(kColumns), LB_SETITEMDATA, WPARAM(at), LPARAM(column->id));
        }
    m_nGroupIndex = selection;
}

void CQuoteColumnSetting::InsertEntry(int at, const std::string& caption, int id, int width)
{
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
    item.iItem = at;
    item.pszText = const_cast<char*>(caption.c_str());
    item.lParam = id;
    item.iImage = width; // the entry's width rides in its image field
    ::SendMessage(Item(kPage), LVM_INSERTITEM, 0, LPARAM(&item));
}

std::vector<std::pair<int, int>> CQuoteColumnSetting::Entries()
{
    std::vector<std::pair<int, int>> out;
    const int count = int(::SendMessage(Item(kPage), LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        LVITEM item{};
        item.mask = LVIF_PARAM | LVIF_IMAGE;
        item.iItem = i;
        ::SendMessage(Item(kPage), LVM_GETITEM, 0, LPARAM(&item));
        out.push_back({int(item.lParam), item.iImage});
    }
    return out;
}

void CQuoteColumnSetting::PageChanged()
{
    const int selection = int(::SendMessage(Item(kPages), CB_GETCURSEL, 0, 0));
    if (selection == m_nPageIndex)
        return;
    if (m_bModified && m_nPageIndex >= 0) {
        const std::string previous = m_strPageName;
        if (::MessageBox(m_hWnd, languageText(4638, "当前列已经做出修改，是否需要保存？").c_str(),
                         languageText(4412, "提示").c_str(), MB_OKCANCEL) == IDOK)
            Store(previous);
        else
            m_bModified = 0;
    }
    ::SendMessage(Item(kPage), LVM_DELETEALLITEMS, 0, 0);
    m_strPageName = comboText(Item(kPages), selection);
    IMxReportColProp* provider = quoteboard::Handles().columns;
    std::vector<unsigned>* pairs = nullptr;
    if (provider != nullptr && provider->GetDispColumns(m_strPageKey, m_strPageName, &pairs) > 0 && pairs != nullptr) {
        const std::vector<unsigned> copy = *pairs;
        for (size_t i = 0; i + 1 < copy.size(); i += 2)
            InsertEntry(int(i / 2), providerCaption(int(copy[i])), int(copy[i]), int(copy[i + 1]));
    }
    m_nPageIndex = selection;
    const bool fixed = std::find(m_fixedPages.begin(), m_fixedPages.end(), m_strPageName) != m_fixedPages.end();
    ::EnableWindow(Item(kDeletePage), fixed ? FALSE : TRUE);
    m_bModified = 0;
}

int CQuoteColumnSetting::AddColumn(std::string caption, int id)
{
    if (id < 0)
        return -1;
    if (caption.empty())
        caption = providerCaption(id);
    const auto entries = Entries();
    HWND list = Item(kPage);
    for (size_t i = 0; i < entries.size(); ++i) {
        char text[64] = {};
        LVITEM item{};
        item.iSubItem = 0;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        ::SendMessage(list, LVM_GETITEMTEXT, WPARAM(i), LPARAM(&item));
        if (strcasecmp(text, caption.c_str()) == 0) {
            LVITEM state{};
            state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            state.state = LVIS_SELECTED | LVIS_FOCUSED;
            ::SendMessage(list, LVM_SETITEMSTATE, WPARAM(i), LPARAM(&state));
            return int(i);
        }
    }
    int at = int(entries.size());
    auto firstOf = [&](std::initializer_list<int> ids) {
        for (size_t i = 0; i < entries.size() && fixedId(entries[i].first); ++i)
            for (int wanted : ids)
                if (entries[i].first == wanted)
                    return int(i);
        size_t i = 0;
        while (i < entries.size() && fixedId(entries[i].first))
            ++i;
        return int(i);
    };
    if (id == 1 || id == 33)
        at = 0;
    else if (id == 3)
        at = firstOf({29, 2, 4});
    else if (id == 4)
        at = firstOf({29, 2});
    else if (id == 29)
        at = firstOf({2});
    else if (id == 2)
        at = firstOf({});
    InsertEntry(at, caption, id, providerWidth(id));
    return at;
}

bool CQuoteColumnSetting::Store(const std::string& name)
{
    if (!m_bModified)
        return true;
    m_bSaved = 1;
    std::vector<std::pair<int, int>> entries = Entries();
    for (auto& entry : entries)
        if (entry.second <= 0)
            entry.second = providerWidth(entry.first);
    std::vector<std::pair<int, int>> ordered;
    for (int id : {1, 3, 33, 4, 29, 2})
        for (const auto& entry : entries)
            if (entry.first == id)
                ordered.push_back(entry);
    for (const auto& entry : entries)
        if (!fixedId(entry.first))
            ordered.push_back(entry);
    if (ordered.empty()) {
        ::MessageBox(m_hWnd, languageText(4384, "字段分组不允许为空").c_str(), languageText(4410, "注意").c_str(), MB_OK);
        return false;
    }
    std::vector<unsigned> pairs;
    for (const auto& [id, width] : ordered) {
        pairs.push_back(unsigned(id));
        pairs.push_back(unsigned(width));
    }
    if (IMxReportColProp* provider = quoteboard::Handles().columns)
        provider->SetDispColumns(m_strPageKey, name, &pairs);
    m_bModified = 0;
    return true;
}

void CQuoteColumnSetting::RemoveAt(int index)
{
    ::SendMessage(Item(kPage), LVM_DELETEITEM, WPARAM(index), 0);
}

void CQuoteColumnSetting::Move(int step)
{
    HWND list = Item(kPage);
    const int index = int(::SendMessage(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
    auto entries = Entries();
    const int target = index + step;
    if (index < 0 || target < 0 || target >= int(entries.size()))
        return;
    const bool movedFixed = fixedId(entries[size_t(index)].first);
    const bool otherFixed = fixedId(entries[size_t(target)].first);
    if ((step < 0 && !movedFixed && otherFixed) || (step > 0 && movedFixed && !otherFixed)) {
        ::SendMessage(list, LVM_ENSUREVISIBLE, 0, FALSE);
        return;
    }
    const std::string caption = providerCaption(entries[size_t(index)].first);
    char text[64] = {};
    LVITEM read{};
    read.pszText = text;
    read.cchTextMax = sizeof text;
    ::SendMessage(list, LVM_GETITEMTEXT, WPARAM(index), LPARAM(&read));
    const auto entry = entries[size_t(index)];
    RemoveAt(index);
    InsertEntry(target, text, entry.first, entry.second);
    LVITEM state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessage(list, LVM_SETITEMSTATE, WPARAM(target), LPARAM(&state));
    m_bModified = 1;
}

BOOL CQuoteColumnSetting::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header != nullptr && header->idFrom == kPage && header->code == NM_DBLCLK) {
        OnCommand(kRemove, 0);
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

BOOL CQuoteColumnSetting::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    HWND list = Item(kPage);
    switch (id) {
    case kGroups:
        if (code == CBN_SELCHANGE)
            GroupChanged();
        return TRUE;
    case kPages:
        if (code == CBN_SELCHANGE)
            PageChanged();
        return TRUE;
    case kColumns:
        if (code == LBN_DBLCLK)
            OnCommand(kAdd, 0);
        return TRUE;
    case kAdd: {
        const int selection = int(::SendMessage(Item(kColumns), LB_GETCURSEL, 0, 0));
        if (selection < 0)
            return TRUE;
        const int column = int(::SendMessage(Item(kColumns), LB_GETITEMDATA, WPARAM(selection), 0));
        const int at = AddColumn(std::string(), column);
        m_bModified = 1;
        ::SendMessage(list, LVM_ENSUREVISIBLE, WPARAM(at), FALSE);
        return TRUE;
    }
    case kAddAll: {
        const int count = int(::SendMessage(Item(kColumns), LB_GETCOUNT, 0, 0));
        int at = -1;
        for (int i = 0; i < count; ++i)
            at = AddColumn(std::string(), int(::SendMessage(Item(kColumns), LB_GETITEMDATA, WPARAM(i), 0)));
        if (at >= 0)
            ::SendMessage(list, LVM_ENSUREVISIBLE, WPARAM(int(Entries().size()) - 1), FALSE);
        m_bModified = 1;
        return TRUE;
    }
    case kRemove: {
        const int index = int(::SendMessage(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
        const auto entries = Entries();
        if (index < 0 || index >= int(entries.size()))
            return TRUE;
        const int column = entries[size_t(index)].first;
        if (column == 1 || column == 3 || column == 4)
            return TRUE;
        RemoveAt(index);
        LVITEM state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessage(list, LVM_SETITEMSTATE, WPARAM(index), LPARAM(&state));
        m_bModified = 1;
        return TRUE;
    }
    case kRemoveAll: {
        const auto entries = Entries();
        for (int i = int(entries.size()) - 1; i >= 0; --i) {
            const int column = entries[size_t(i)].first;
            if (column == 1 || column == 3 || column == 4)
                continue;
            RemoveAt(i);
            m_bModified = 1;
        }
        return TRUE;
    }
    case kUp:
        Move(-1);
        return TRUE;
    case kDown:
        Move(1);
        return TRUE;
    case kSave:
        Store(comboText(Item(kPages), int(::SendMessage(Item(kPages), CB_GETCURSEL, 0, 0))));
        return TRUE;
    case kNew: {
        CQuoteNewTabGroupDlg name;
        if (name.DoModal() != IDOK || name.m_strName.empty())
            return TRUE;
        if (::SendMessage(Item(kPages), CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name.m_strName.c_str())) >= 0 &&
            comboText(Item(kPages), int(::SendMessage(Item(kPages), CB_FINDSTRINGEXACT, WPARAM(-1),
                                                      LPARAM(name.m_strName.c_str())))) == name.m_strName) {
            ::MessageBox(m_hWnd, languageText(4409, "与现有分组重名，请指定其他名称").c_str(),
                         languageText(4410, "注意").c_str(), MB_OK);
            return TRUE;
        }
        const int at = int(::SendMessage(Item(kPages), CB_ADDSTRING, 0, LPARAM(name.m_strName.c_str())));
        ::SendMessage(Item(kPages), CB_SETCURSEL, WPARAM(at), 0);
        PageChanged();
        for (int column : {1, 3, 4})
            AddColumn(std::string(), column);
        m_bModified = 1;
        return TRUE;
    }
    case kDeletePage: {
        if (::MessageBox(m_hWnd, languageText(4639, "是否确认需要删除，一旦删除就无法恢复！").c_str(),
                         languageText(4412, "提示").c_str(), MB_OKCANCEL) != IDOK)
            return TRUE;
        const int index = int(::SendMessage(Item(kPages), CB_GETCURSEL, 0, 0));
        const std::string name = comboText(Item(kPages), index);
        ::SendMessage(Item(kPages), CB_DELETESTRING, WPARAM(index), 0);
        if (IMxReportColProp* provider = quoteboard::Handles().columns)
            provider->DeleteDispGroup(m_strPageKey.c_str(), name);
        m_bSaved = 1;
        const int count = int(::SendMessage(Item(kPages), CB_GETCOUNT, 0, 0));
        ::SendMessage(Item(kPages), CB_SETCURSEL, WPARAM(std::min(index, count - 1)), 0);
        m_nPageIndex = -1;
        m_bModified = 0;
        PageChanged();
        return TRUE;
    }
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

void CQuoteColumnSetting::OnOK()
{
    if (m_bModified &&
        ::MessageBox(m_hWnd, languageText(4414, "当前已经做出修改,并没有保存,请问是否要退出(同时保存)?").c_str(),
                     languageText(4412, "提示").c_str(), MB_OKCANCEL) != IDOK)
        return;
    if (!Store(m_strPageName))
        return;
    // On disk when "确定" returns; a file that cannot be written keeps the dialog open.
    if (IMxReportColProp* provider = quoteboard::Handles().columns)
        if (!cfgsave::saveSectionsOrTell(m_hWnd, {{provider, "栏目设置“" + m_strPageName + "”"}}))
            return;
    EndDialog(IDOK);
}

namespace quoteboard {

bool RunColumnSetting(const std::string& key, const std::string& page, HWND parent, std::string& chosen)
{
    CQuoteColumnSetting dialog(key, page, parent);
    dialog.DoModal();
    chosen = dialog.m_strPageName;
    return dialog.m_bSaved != 0;
}

} // namespace quoteboard
