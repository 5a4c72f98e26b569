#include "SelfStockInputDlg.h"

#include "ForeignSources.h"
#include "SundryServices.h"
#include "WatchListNotice.h"
#include "datacenter/ISelfBlockManager.h"
#include "platform/commctrl.h"
#include "platform/dialogtemplate.h"

#include <cstring>

extern "C" {
__attribute__((weak)) int Veneer_Init(HWND window, BOOL children);
__attribute__((weak)) int Veneer_UnsubclassWindow(HWND window);
}

namespace tools {

namespace {

constexpr int kDetailColumn = 3;

const platform::DialogTemplate& inputTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kSelfStockInputTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
        d.cx = 340;
        d.cy = 200;
        d.caption = "自选导入";
        d.faceName = "MS Shell Dlg";
        d.pointSize = 9;
        d.items = {
            {kInputListId, WC_LISTVIEW, "", 7, 7, 326, 160, WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 0},
            {kInputLoadingId, "Static", "加载中…………", 7, 170, 60, 10, SS_LEFT, 0},
            {kInputProgressId, PROGRESS_CLASS, "", 70, 170, 140, 10, WS_BORDER, 0},
            {kInputAdvancedId, "Button", "高级选项", 7, 183, 40, 10, BS_OWNERDRAW | WS_TABSTOP, 0},
            {IDOK, "Button", "导入", 226, 179, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {IDCANCEL, "Button", "退出", 283, 179, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

const platform::DialogTemplate& detailTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kSelfStockDetailTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
        d.cx = 150;
        d.cy = 200;
        d.caption = "自选详情";
        d.faceName = "MS Shell Dlg";
        d.pointSize = 9;
        d.items = {
            {kDetailNameId, "Static", "名称", 7, 7, 136, 10, SS_LEFT, 0},
            {kDetailCountId, "Static", "个股数", 7, 20, 136, 10, SS_LEFT, 0},
            {kDetailListId, WC_LISTVIEW, "", 7, 34, 136, 159, WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, 0},
        };
        return d;
    }();
    return t;
}

} // namespace

// ---- the detail window ----

CSelfStockDetailDlg::CSelfStockDetailDlg() = default;

bool CSelfStockDetailDlg::CreateOver(CWnd* parent)
{
    return m_hWnd != nullptr || CreateIndirect(detailTemplate(), parent);
}

BOOL CSelfStockDetailDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, 1);
    m_list.SubclassDlgItem(kDetailListId, this);
    if (Veneer_UnsubclassWindow != nullptr)
        if (CHeaderCtrl* header = m_list.GetHeaderCtrl())
            Veneer_UnsubclassWindow(header->m_hWnd);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(0, stringText(10392, "quote", "代码").c_str(), LVCFMT_LEFT, 80);
    m_list.InsertColumn(1, stringText(10342, "quote", "名称").c_str(), LVCFMT_LEFT, 130);
    return TRUE;
}

void CSelfStockDetailDlg::Show(const CSelfStockData* record)
{
    if (!record || record == m_record)
        return;
    m_record = record;
    ::SetDlgItemText(m_hWnd, kDetailNameId, record->name.c_str());
    // The string table's system 10108 is another text here; the count keeps its own word.
    const std::string count = "个数: " + std::to_string(record->total);
    ::SetDlgItemText(m_hWnd, kDetailCountId, count.c_str());
    m_list.SendMessage(WM_SETREDRAW, FALSE);
    m_list.DeleteAllItems();
    for (const auto& item : record->items)
        for (const common::CodeProperty& code : item->codes) {
            if (code.codeId.code.empty())
                continue;
            const int row = m_list.InsertItem(m_list.GetItemCount(), code.codeId.code.c_str());
            m_list.SetItemText(row, 1, code.shortName.c_str());
        }
    m_list.SendMessage(WM_SETREDRAW, TRUE);
    m_list.Invalidate();
}

void CSelfStockDetailDlg::OnCancel() { ShowWindow(SW_HIDE); }

// ---- the import dialog ----

CSelfStockInputDlg::CSelfStockInputDlg(CWnd* parent)
    : m_watchLists(ISelfBlockManager::instance())
{
    InitModalIndirect(inputTemplate(), parent);
    m_box = [](HWND owner, const std::string& text, const std::string& caption, UINT type) {
        return ::MessageBox(owner, text.c_str(), caption.c_str(), type);
    };
}

CSelfStockInputDlg::~CSelfStockInputDlg()
{
    if (m_worker.joinable())
        m_worker.join();
    if (m_detail && ::IsWindow(m_detail->m_hWnd))
        m_detail->DestroyWindow();
}

BOOL CSelfStockInputDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, 1);
    m_list.SubclassDlgItem(kInputListId, this);
    m_advancedLink.SubclassDlgItem(kInputAdvancedId, this);
    sizeLinkToText();
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    // The string table holds other texts under these numbers; the columns keep their own.
    m_list.InsertColumn(0, "软件", LVCFMT_LEFT, 220);
    m_list.InsertColumn(1, "用户名", LVCFMT_CENTER, 120);
    m_list.InsertColumn(2, "个数", LVCFMT_CENTER, 80);
    m_list.InsertColumn(3, "详情", LVCFMT_CENTER, 80);
    updateImport();
    ::EnableWindow(::GetDlgItem(m_hWnd, IDCANCEL), FALSE);
    // The worker posts to the dialog's thread: the progress bar's range and position, then 1025.
    HWND dialog = m_hWnd;
    HWND progress = ::GetDlgItem(m_hWnd, kInputProgressId);
    Finder find = m_find ? m_find : installedWatchListFinder();
    m_worker = std::thread([this, dialog, progress, find] {
        Found found;
        if (find)
            found = find([progress](int position, int range) {
                ::PostMessage(progress, PBM_SETRANGE32, 0, range);
                ::PostMessage(progress, PBM_SETPOS, WPARAM(position), 0);
            });
        m_found = std::move(found); // read by the dialog only after 1025
        ::PostMessage(dialog, kInputLoadedMessage, 0, 0);
    });
    return TRUE;
}

void CSelfStockInputDlg::loaded()
{
    if (m_worker.joinable())
        m_worker.join();
    m_loaded = true;
    ::EnableWindow(::GetDlgItem(m_hWnd, IDCANCEL), TRUE);
    ::ShowWindow(::GetDlgItem(m_hWnd, kInputProgressId), SW_HIDE);
    ::ShowWindow(::GetDlgItem(m_hWnd, kInputLoadingId), SW_HIDE);
    const std::string view = "查看";
    for (const auto& record : m_found) {
        const int row = m_list.InsertItem(m_list.GetItemCount(), record->name.c_str());
        m_list.SetItemText(row, 1, record->user.c_str());
        m_list.SetItemText(row, 2, std::to_string(record->total).c_str());
        m_list.SetItemText(row, 3, view.c_str());
    }
    updateImport();
}

void CSelfStockInputDlg::sizeLinkToText()
{
    HWND link = m_advancedLink.m_hWnd;
    char text[64] = {};
    ::GetWindowText(link, text, int(sizeof text));
    HDC dc = ::GetDC(link);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessage(link, WM_GETFONT, 0, 0)));
    SIZE extent{};
    ::GetTextExtentPoint32(dc, text, int(std::strlen(text)), &extent);
    ::SelectObject(dc, old);
    ::ReleaseDC(link, dc);
    RECT rect{};
    ::GetWindowRect(link, &rect);
    ::SetWindowPos(link, nullptr, 0, 0, extent.cx + 4, rect.bottom - rect.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSelfStockInputDlg::NotifyChanged() { notifyWatchListsChanged(); }

void CSelfStockInputDlg::openAdvanced()
{
    if (!m_loaded || !m_advanced)
        return; // the worker still reads
    m_advanced(*this);
}

void CSelfStockInputDlg::updateImport()
{
    bool any = false;
    for (int row = 0; row < m_list.GetItemCount() && !any; ++row)
        any = m_list.GetCheck(row) != FALSE;
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), any);
}

void CSelfStockInputDlg::placeDetail()
{
    if (!m_detail || !::IsWindow(m_detail->m_hWnd))
        return;
    RECT dialog{}, detail{};
    ::GetWindowRect(m_hWnd, &dialog);
    ::GetWindowRect(m_detail->m_hWnd, &detail);
    ::SetWindowPos(m_detail->m_hWnd, nullptr, dialog.right, dialog.top, detail.right - detail.left,
                   detail.bottom - detail.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSelfStockInputDlg::ShowDetail(int row)
{
    if (!m_loaded || row < 0 || size_t(row) >= m_found.size())
        return;
    if (!m_detail)
        m_detail = std::make_unique<CSelfStockDetailDlg>();
    if (!m_detail->CreateOver(this))
        return;
    m_detail->Show(m_found[size_t(row)].get());
    placeDetail();
    m_detail->ShowWindow(SW_SHOWNOACTIVATE);
}

void CSelfStockInputDlg::OnOK()
{
    if (!m_loaded || !m_watchLists)
        return;
    std::vector<std::string> groups;
    if (!m_watchLists->getGroupList(groups).success || groups.empty())
        return;
    std::vector<common::CodeID> codes;
    int installations = 0;
    for (int row = 0; row < m_list.GetItemCount() && size_t(row) < m_found.size(); ++row) {
        if (!m_list.GetCheck(row))
            continue;
        ++installations;
        for (const auto& item : m_found[size_t(row)]->items)
            for (const common::CodeProperty& code : item->codes)
                codes.push_back(code.codeId);
    }
    const common::Result result = m_watchLists->addStockToGroup(groups.front(), codes);
    if (result.success) {
        m_imported += installations;
        m_box(m_hWnd, "导入完成！", "自选导入", MB_OK);
    } else {
        m_box(m_hWnd, result.message, "错误", MB_OK | MB_ICONINFORMATION);
    }
    NotifyChanged(); // the dialog stays open
}

void CSelfStockInputDlg::OnCancel()
{
    if (!m_loaded)
        return; // the worker still reads
    CDialog::OnCancel();
}

BOOL CSelfStockInputDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kInputAdvancedId && HIWORD(wParam) == BN_CLICKED) {
        openAdvanced();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CSelfStockInputDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(kInputListId)) {
        if (header->code == LVN_ITEMCHANGED) {
            updateImport();
            return TRUE;
        }
        if (header->code == NM_CLICK) {
            LVHITTESTINFO hit{};
            ::GetCursorPos(&hit.pt);
            ::ScreenToClient(m_list.m_hWnd, &hit.pt);
            if (m_list.SubItemHitTest(&hit) >= 0 && hit.iSubItem == kDetailColumn)
                ShowDetail(hit.iItem);
            return TRUE;
        }
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

LRESULT CSelfStockInputDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kInputLoadedMessage) {
        loaded();
        return 0;
    }
    if (message == WM_DESTROY && m_detail && ::IsWindow(m_detail->m_hWnd))
        m_detail->DestroyWindow(); // before the window system takes it with the dialog
    const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
    if (message == WM_MOVE)
        placeDetail();
    return result;
}

CSelfStockInputDlg::Finder installedWatchListFinder()
{
    // The settings and texts are read here, on the dialog's thread; the worker only reads files.
    const std::vector<ImportSource> sources = configuredImportSources();
    ForeignTexts texts;
    texts.filePrefix = stringText(10128, "quote", "自选");
    texts.keyGroup = stringText(10127, "quote", "自选股");
    texts.keyName = stringText(10342, "quote", "名称");
    const std::vector<std::string> prefixes = winePrefixes();
    const PropertyLookup lookup = storeLookup();
    return [sources, texts, prefixes, lookup](const std::function<void(int, int)>& progress) {
        std::vector<std::unique_ptr<CSelfStockData>> installations;
        for (const std::string& prefix : prefixes)
            for (const std::string& menu : wineStartMenus(prefix))
                scanImportShortcuts(menu, sources, prefix, installations);
        CSelfStockInputDlg::Found found;
        const int count = int(installations.size());
        progress(0, count);
        for (int at = 0; at < count; ++at) {
            readForeignWatchList(*installations[size_t(at)], found, lookup, texts);
            installations[size_t(at)].reset();
            progress(at + 1, count);
        }
        return found;
    };
}

} // namespace tools
