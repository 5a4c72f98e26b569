#include "DlgDataBrowser.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/LinkageParam.h"
#include "klinestore/KlineStore.h"
#include "platform/commctrl.h"
#include "platform/dialogtemplate.h"
#include "watchlist/WatchListUi.h"

extern "C" __attribute__((weak)) int Veneer_Init(HWND window, BOOL children);

namespace tools {

namespace {

constexpr int kLinkageMessage = 10001;
constexpr UINT kLinkageRecord = WM_USER + 1001; // 2025: a record from the main window
constexpr UINT kWizardChoice = WM_USER + 1002;  // 2026: a security chosen in the keyboard wizard
constexpr COLORREF kOddRowBack = RGB(240, 240, 255);

const platform::DialogTemplate& browserTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kDataBrowserTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT;
        d.cx = 380;
        d.cy = 319;
        d.caption = "数据浏览器";
        d.faceName = "MS Shell Dlg";
        d.pointSize = 9;
        d.items = {
            {kBrowserLabelId, "Static", "日期时间", 7, 9, 40, 10, SS_LEFT, 0},
            {kBrowserKindId, "ComboBox", "", 50, 7, 80, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0},
            {kBrowserCodeId, "Static", "股票代码", 140, 9, 50, 10, SS_LEFT, 0},
            {kBrowserNameId, "Static", "股票名称", 195, 9, 60, 10, SS_LEFT, 0},
            {kBrowserListId, WC_LISTVIEW, "", 7, 24, 366, 266,
             LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP | WS_HSCROLL | WS_VSCROLL, 0},
            {IDOK, "Button", "选择代码", 266, 298, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {IDCANCEL, "Button", "关闭", 323, 298, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

const struct {
    const char* text;
    int kind;
} kKinds[] = {{"一分钟数据", kBrowserOneMinute},
              {"五分钟数据", kBrowserFiveMinutes},
              {"日线数据", kBrowserDaily},
              {"除权数据", kBrowserExRights},
              {"财务数据", kBrowserFinance}};

std::string number(double value, const char* format = "%.2f")
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A stored time yyyyMMddHHmmssSSS: the day for daily bars, the day and minute otherwise.
std::string timeText(uint64_t time, bool withMinute)
{
    const uint64_t day = time / 1000000000ULL;
    const unsigned minute = unsigned(time / 100000 % 10000);
    char text[32];
    if (withMinute)
        std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u", unsigned(day / 10000), unsigned(day / 100 % 100),
                      unsigned(day % 100), minute / 100, minute % 100);
    else
        std::snprintf(text, sizeof text, "%04u-%02u-%02u", unsigned(day / 10000), unsigned(day / 100 % 100),
                      unsigned(day % 100));
    return text;
}

std::string dayText(int32_t day)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", day / 10000, day / 100 % 100, day % 100);
    return text;
}

// The finance columns after the two date texts, as the record's values; the data centre holds
// no figure for a column left null, which stays empty.
using FinanceField = double common::FinanceData::*;
const FinanceField kFinanceFields[37] = {
    &common::FinanceData::total_shares,           // 总股本
    &common::FinanceData::country_shares,         // 国家股
    &common::FinanceData::sponsor_shares,         // 发起人法人股
    &common::FinanceData::legal_person_shares,    // 法人股
    &common::FinanceData::float_shares_B,         // B股
    &common::FinanceData::float_shares_H,         // H股
    &common::FinanceData::float_shares_A,         // 流通A股
    &common::FinanceData::staff_shares,           // 职工股
    nullptr,                                      // A2转配股
    &common::FinanceData::total_assets,           // 总资产
    &common::FinanceData::total_current_assets,   // 流动资产
    &common::FinanceData::fixed_asset,            // 固定资产
    &common::FinanceData::intangible_assets,      // 无形资产
    nullptr,                                      // 长期投资
    &common::FinanceData::total_current_liab,     // 流动负债
    &common::FinanceData::total_noncurrent_liab,  // 长期负债
    &common::FinanceData::capital_reserve,        // 资本公积金
    nullptr,                                      // 每股公积金
    &common::FinanceData::total_quity_atsopc,     // 股东权益
    &common::FinanceData::total_revenue,          // 主营收入
    nullptr,                                      // 主营利润
    nullptr,                                      // 其他利润
    &common::FinanceData::op,                     // 营业利润
    &common::FinanceData::invest_income,          // 投资收益
    nullptr,                                      // 补贴收入
    &common::FinanceData::non_operating_income_payout, // 营业外收支
    nullptr,                                      // 上年损益调整
    &common::FinanceData::profit_total_amt,       // 利润总额
    &common::FinanceData::profit_after_tax,       // 税后利润
    &common::FinanceData::net_profit,             // 净利润
    nullptr,                                      // 未分配利润
    nullptr,                                      // 每股未分配
    &common::FinanceData::f001n,                  // 每股收益
    &common::FinanceData::np_per_share,           // 每股净资产
    nullptr,                                      // 调整每股净资
    &common::FinanceData::shareholder_equity_ratio, // 股东权益比
    &common::FinanceData::roe,                    // 净资收益率
};

} // namespace

const std::vector<BrowserColumn>& browserColumns(int kind)
{
    static const std::vector<BrowserColumn> kline = {
        {"序", LVCFMT_LEFT, 50},      {"日期/时间", LVCFMT_LEFT, 100}, {"开盘价", LVCFMT_RIGHT, 70},
        {"最高价", LVCFMT_RIGHT, 70}, {"最低价", LVCFMT_RIGHT, 70},    {"收盘价", LVCFMT_RIGHT, 70},
        {"成交量", LVCFMT_RIGHT, 80}, {"成交额", LVCFMT_RIGHT, 80}};
    static const std::vector<BrowserColumn> exRights = {
        {"序", LVCFMT_LEFT, 50},    {"除权日期", LVCFMT_LEFT, 90}, {"送股", LVCFMT_RIGHT, 80},
        {"配股", LVCFMT_RIGHT, 80}, {"配股价", LVCFMT_RIGHT, 80},  {"红利", LVCFMT_RIGHT, 80}};
    static const std::vector<BrowserColumn> finance = [] {
        const char* captions[] = {"报告期",     "发布日期",   "总股本",     "国家股",     "发起人法人股",
                                  "法人股",     "B股",        "H股",        "流通A股",    "职工股",
                                  "A2转配股",   "总资产",     "流动资产",   "固定资产",   "无形资产",
                                  "长期投资",   "流动负债",   "长期负债",   "资本公积金", "每股公积金",
                                  "股东权益",   "主营收入",   "主营利润",   "其他利润",   "营业利润",
                                  "投资收益",   "补贴收入",   "营业外收支", "上年损益调整", "利润总额",
                                  "税后利润 ",  "净利润",     "未分配利润", "每股未分配", "每股收益",
                                  "每股净资产", "调整每股净资", "股东权益比", "净资收益率"};
        std::vector<BrowserColumn> columns;
        for (const char* caption : captions)
            columns.push_back({caption, columns.empty() ? LVCFMT_LEFT : LVCFMT_RIGHT, 90});
        return columns;
    }();
    if (kind == kBrowserExRights)
        return exRights;
    if (kind == kBrowserFinance)
        return finance;
    return kline;
}

std::vector<std::vector<std::string>> browserRows(const BrowserServices& services,
                                                  const common::CodeProperty& security, int kind)
{
    const common::CodeID& code = security.codeId;
    const double scale = security.priceScale > 0 ? security.priceScale : 1000.0;
    char priceFormat[8];
    std::snprintf(priceFormat, sizeof priceFormat, "%%.%df", std::clamp(security.priceDecimals, 0, 6));
    const auto price = [&](double stored) { return number(stored / scale, priceFormat); };
    std::vector<std::vector<std::string>> rows;
    const auto serial = [&rows] { return std::to_string(rows.size() + 1); };
    if (kind == kBrowserExRights) {
        if (services.exRights)
            for (const common::ExcludeRightInfo& info : services.exRights(code))
                rows.push_back({serial(), dayText(info.exDate), number(info.bonusPerShare, "%.4f"),
                                number(info.allotPerShare, "%.4f"), number(info.allotPrice, "%.3f"),
                                number(info.dividendPerShare, "%.4f")});
    } else if (kind == kBrowserFinance) {
        common::PtrFinanceData data = services.finance ? services.finance(code) : nullptr;
        if (data) {
            // A financial report is one row; "序" is not one of its columns.
            std::vector<std::string> row = {data->report_period, data->date};
            for (FinanceField field : kFinanceFields)
                row.push_back(field ? number((*data).*field) : std::string());
            rows.push_back(std::move(row));
        }
    } else if (services.klines) {
        for (const common::KlineBar& bar : services.klines(code, kind))
            rows.push_back({serial(), timeText(bar.time, kind != kBrowserDaily), price(bar.open), price(bar.high),
                            price(bar.low), price(bar.close), std::to_string(bar.volume),
                            number(bar.amount, "%.0f")});
    }
    return rows;
}

BrowserServices BrowserServices::dataCentre(const std::string& storeFolder)
{
    BrowserServices services;
    services.property = [](const common::CodeID& code) {
        common::PtrCodeProperty record;
        ICodePropertyMng* codes = ICodePropertyMng::instance();
        if (!codes || !codes->getCodeProperty(code, record).success)
            return common::PtrCodeProperty();
        return record;
    };
    services.klines = [storeFolder](const common::CodeID& code, int period) {
        const std::string path = klinestore::storePath(storeFolder, code, period);
        if (path.empty())
            return std::vector<common::KlineBar>();
        // A damaged file shows as empty; the next download rebuilds it.
        return klinestore::readFile(path).bars;
    };
    services.exRights = [](const common::CodeID& code) {
        std::vector<common::ExcludeRightInfo> infos;
        if (ICodePropertyMng* codes = ICodePropertyMng::instance())
            if (!codes->getExitRightInfo(code, infos).success)
                infos.clear();
        return infos;
    };
    services.finance = [](const common::CodeID& code) {
        common::PtrFinanceData data;
        ICodePropertyMng* codes = ICodePropertyMng::instance();
        if (!codes || !codes->getStockFinanceData(code, data).success)
            return common::PtrFinanceData();
        return data;
    };
    return services;
}

CDlgDataBrowser::CDlgDataBrowser(BrowserServices services) : m_services(std::move(services)) {}

CDlgDataBrowser::~CDlgDataBrowser()
{
    if (m_hWnd)
        DestroyWindow();
}

bool CDlgDataBrowser::CreateUnder(CWnd* parent)
{
    return m_hWnd != nullptr || CreateIndirect(browserTemplate(), parent);
}

BOOL CDlgDataBrowser::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, 1);
    char title[256] = {};
    ::GetWindowText(m_hWnd, title, sizeof title);
    m_title = title;
    ::ShowWindow(::GetDlgItem(m_hWnd, kBrowserCodeId), SW_HIDE);
    ::ShowWindow(::GetDlgItem(m_hWnd, kBrowserNameId), SW_HIDE);
    m_list.SubclassDlgItem(kBrowserListId, this);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    insertColumns();
    m_kinds.SubclassDlgItem(kBrowserKindId, this);
    for (const auto& kind : kKinds)
        m_kinds.SetItemData(m_kinds.AddString(kind.text), DWORD_PTR(kind.kind));
    m_kinds.SetCurSel(2);
    if (m_services.listen)
        m_listening = m_services.listen(kLinkageMessage, this);
    return TRUE;
}

// Pixels the text takes in the list's font, with the cell's margins on both sides.
int CDlgDataBrowser::cellWidth(const char* text) const
{
    HWND list = m_list.m_hWnd;
    HDC dc = ::GetDC(list);
    if (!dc)
        return 0;
    HGDIOBJ old = ::SelectObject(dc, HGDIOBJ(::SendMessage(list, WM_GETFONT, 0, 0)));
    SIZE size{};
    ::GetTextExtentPoint32(dc, text, int(std::strlen(text)), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(list, dc);
    return int(size.cx) + 2 * kCellMargin;
}

void CDlgDataBrowser::insertColumns()
{
    const std::vector<BrowserColumn>& columns = browserColumns(m_kind);
    for (size_t i = 0; i < columns.size(); ++i) {
        int width = columns[i].width;
        // Minute rows show the time after the day: the column takes the whole of it.
        if (i == 1 && (m_kind == kBrowserOneMinute || m_kind == kBrowserFiveMinutes))
            width = std::max(width, cellWidth("0000-00-00 00:00"));
        m_list.InsertColumn(int(i), columns[i].caption, columns[i].format, width);
    }
}

void CDlgDataBrowser::fillRows()
{
    if (m_current.codeId.code.empty())
        return;
    const auto rows = browserRows(m_services, m_current, m_kind);
    for (const auto& cells : rows) {
        const int row = m_list.InsertItem(m_list.GetItemCount(), cells[0].c_str());
        for (size_t column = 1; column < cells.size(); ++column)
            m_list.SetItemText(row, int(column), cells[column].c_str());
    }
}

void CDlgDataBrowser::ShowSecurity(const common::CodeProperty& record, int kind)
{
    if (record.codeId.code.empty() || !m_list.m_hWnd)
        return;
    const bool newSecurity = !(record.codeId == m_current.codeId);
    if (newSecurity) {
        ::SetDlgItemText(m_hWnd, kBrowserCodeId, record.codeId.code.c_str());
        ::SetDlgItemText(m_hWnd, kBrowserNameId, record.shortName.c_str());
        const std::string title = m_title + " - " + record.shortName;
        ::SetWindowText(m_hWnd, title.c_str());
        m_current = record;
    }
    if (!newSecurity && kind == m_kind)
        return;
    m_list.DeleteAllItems();
    if (kind != m_kind) {
        while (m_list.DeleteColumn(0)) {
        }
        m_kind = kind;
        insertColumns();
    }
    fillRows();
}

void CDlgDataBrowser::OnOK()
{
    // "选择代码": the first chosen security, in the current kind.
    if (!m_services.pick)
        return;
    const std::vector<common::CodeProperty> chosen = m_services.pick(this);
    if (!chosen.empty())
        ShowSecurity(chosen.front(), m_kind);
}

void CDlgDataBrowser::OnCancel() { ShowWindow(SW_HIDE); }

BOOL CDlgDataBrowser::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kBrowserKindId && HIWORD(wParam) == CBN_SELCHANGE) {
        const int position = m_kinds.GetCurSel();
        const int kind = position >= 0 ? int(m_kinds.GetItemData(position)) : -1;
        if (kind >= 0 && kind != m_kind)
            ShowSecurity(m_current, kind);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CDlgDataBrowser::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(kBrowserListId) && header->code == UINT(NM_CUSTOMDRAW)) {
        auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
        if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
            *result = CDRF_NOTIFYITEMDRAW;
        } else {
            if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && (draw->nmcd.dwItemSpec & 1))
                draw->clrTextBk = kOddRowBack;
            *result = CDRF_DODEFAULT;
        }
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

BOOL CDlgDataBrowser::PreTranslateMessage(MSG* message)
{
    // Typing goes to the keyboard wizard first, which sends its choice back as message 2026.
    if ((message->message == WM_KEYDOWN || message->message == WM_CHAR || message->message == WM_SYSKEYDOWN) &&
        keyboardWizardTakes(m_keyboard, m_hWnd, message, 1))
        return TRUE;
    return CDialog::PreTranslateMessage(message);
}

LRESULT CDlgDataBrowser::linkage(CLinkageParam* record)
{
    if (!record)
        return 0;
    if (record->GetMsgType() == kLinkageMessage && m_waiting) {
        m_waiting = 0;
        common::CodeID code;
        if (record->GetCodeID(code) && m_services.property)
            if (common::PtrCodeProperty found = m_services.property(code)) {
                m_linked = *found;
                ShowSecurity(m_linked, m_kind);
            }
    }
    if (record->GetRelease())
        record->Release();
    return 0;
}

LRESULT CDlgDataBrowser::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kLinkageRecord:
        return linkage(reinterpret_cast<CLinkageParam*>(wParam));
    case kWizardChoice:
        if (wParam == 4096 && lParam) {
            ShowSecurity(*reinterpret_cast<const common::CodeProperty*>(lParam), m_kind);
            return 1;
        }
        return 0;
    case WM_SHOWWINDOW:
        if (wParam) {
            // Rebuilt for the linked security even when it is the one shown last.
            m_current = common::CodeProperty();
            ShowSecurity(m_linked, m_kind);
        }
        break;
    case WM_DESTROY:
        if (m_listening && m_services.stopListening)
            m_services.stopListening(kLinkageMessage, this);
        m_listening = false;
        break;
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

} // namespace tools
