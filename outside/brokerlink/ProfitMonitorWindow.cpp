/*
 * Shows an account's stop-loss and take-profit tasks in a list and lets the user start, pause or
 * remove one, or start and pause them all. The monitor owns the tasks; the window keeps no copy
 * and rebuilds the list from the monitor's records after each operation and notice. Notices reach
 * it through a poster registered as listener, which turns them into a window message, so the list
 * is touched from the message handler and not from the notifying call. Without an account there is
 * no monitor either, and the operations then do nothing but show the login hint.
 */
#include "ProfitMonitorWindow.h"

#include "platform/dialogtemplate.h"
#include "trading/IAccount.h"
#include "trading/ITradeProfitMonitor.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace brokerlink {
namespace {

constexpr UINT kNoticeMessage = 33768; // the business dialog's own message
// Sits above the low 12 bits that hold the base state, so 0x1003 is state 3, paused.
constexpr int kPausedBit = 0x1000;

// A price as the order lists show one: to the thousandth a fund's price or an average fill needs,
// else two decimals (1.046, 9.50).
std::string priceText(double price)
{
    // Zero and negative prices come out blank too.
    if (price < 0.00001)
        return "";
    return shownPrice(price);
}

// A limit in the divisor's units as a price; blank before the fill set it.
std::string limitText(int price, int divisor)
{
    // The divisor check also keeps the division below from dividing by zero. A limit of 9500 with
    // divisor 1000 goes on as 9.5.
    if (price == 0 || divisor <= 0)
        return "";
    return priceText(static_cast<double>(price) / divisor);
}

} // namespace

void registerProfitMonitorWindowTemplate()
{
    // The static's initializer runs once per process, so every constructor may call this function.
    static const bool done = [] {
        using Item = platform::DialogItemTemplate;
        platform::DialogTemplate t = tradeWindowTemplate(CProfitMonitorWindow::IDD, "止盈止损");
        const DWORD list = kWindowList, button = kWindowButton;
        using W = CProfitMonitorWindow;
        t.items = {
            Item{W::kStartAll, "Button", "全部启动", 6, 6, 44, 15, button, 0},
            Item{W::kStopAll, "Button", "全部暂停", 54, 6, 44, 15, button, 0},
            Item{W::kStart, "Button", "启动", 110, 6, 36, 15, button, 0},
            Item{W::kStop, "Button", "暂停", 150, 6, 36, 15, button, 0},
            Item{W::kRemove, "Button", "删除", 190, 6, 36, 15, button, 0},
            Item{W::kRefresh, "Button", "刷新", 238, 6, 36, 15, button, 0},
            Item{W::kTasks, WC_LISTVIEW, "", 6, 26, 458, 194, list, 0},
            Item{W::kStatus, "Static", "", 6, 226, 458, 10, 0, 0},
        };
        platform::registerDialogTemplate(t);
        return true;
    }();
    (void)done;
}

// Without an account the monitor is dropped as well, so a non-null m_monitor implies an account in
// the methods below.
CProfitMonitorWindow::CProfitMonitorWindow(trading::ITradeProfitMonitor* monitor, trading::IAccount* account)
    : CTradeWindow(IDD, kStatus, 0), m_monitor(account ? monitor : nullptr), m_account(account)
{
    registerProfitMonitorWindowTemplate();
}

CProfitMonitorWindow::~CProfitMonitorWindow()
{
    // After RemoveListener no notice is under way: the monitor tells listeners under its lock.
    if (m_monitor && m_listenerId >= 0)
        m_monitor->RemoveListener(m_listenerId);
}

std::string CProfitMonitorWindow::StateText(int state)
{
    // Indexed by base state; entry 0 is never used, since states outside 1 to 4 read "未知". A
    // finished task never shows as paused: 0x1003 gives "监控中（暂停）", 0x1004 just "已结束".
    static const char* const kTexts[] = {"", "初始化", "等待成交", "监控中", "已结束"};
    const int base = state & 0xFFF;
    std::string text = base >= 1 && base <= 4 ? kTexts[base] : "未知";
    if ((state & kPausedBit) != 0 && base != 4)
        text += "（暂停）";
    return text;
}

// Posting returns at once, so the monitor, which calls this under its lock, never waits for the
// list to be rebuilt. Notices of other accounts are dropped.
void CProfitMonitorWindow::Poster::post(trading::IAccount* from)
{
    if (window && from == account)
        ::PostMessage(window, kNoticeMessage, 0, 0);
}

BOOL CProfitMonitorWindow::OnInitDialog()
{
    CMxBizDialog::OnInitDialog();
    m_tasks.Attach(::GetDlgItem(m_hWnd, kTasks));
    const std::pair<const char*, int> columns[] = {{"编号", 40},   {"代码", 52},   {"名称", 60},   {"方向", 40},
                                                   {"委托号", 52}, {"成交价", 52}, {"止损价", 52}, {"止盈价", 52},
                                                   {"状态", 100},  {"结果", 180}};
    int column = 0;
    for (auto [name, width] : columns)
        m_tasks.InsertColumn(column++, name, LVCFMT_LEFT, width);
    if (!m_monitor) {
        setStatus("请先登录交易账号");
        return TRUE;
    }
    // The poster is filled in before it is registered, as a notice may come straight away; the
    // first Refresh follows registration so that no change in between is missed.
    m_poster.window = m_hWnd;
    m_poster.account = m_account;
    m_listenerId = m_monitor->AddListener(&m_poster);
    Refresh();
    return TRUE;
}

void CProfitMonitorWindow::OnCancel()
{
    // The window is only hidden: its listener stays registered and notices keep the list current.
    ShowWindow(SW_HIDE);
}

// Returns the number of tasks listed, or -1 without a window, a monitor or records.
int CProfitMonitorWindow::Refresh()
{
    if (!m_hWnd)
        return -1;
    // Has to be read before the rows are deleted, because the selection lives only in the list
    // control.
    const int selected = SelectedTask(); // kept selected when it is still listed
    m_tasks.DeleteAllItems();
    std::vector<trading::ProfitMonitorRecord> records;
    if (!m_monitor || m_monitor->GetRecords(m_account, -1, records) != 0) {
        setStatus(m_monitor ? "没有止盈止损任务：选择当日委托后按“止盈止损”添加" : "请先登录交易账号");
        return -1;
    }
    int line = 0, paused = 0;
    for (const trading::ProfitMonitorRecord& record : records) {
        m_tasks.InsertItem(line, std::to_string(record.number).c_str());
        // In the order of the columns OnInitDialog inserts, starting from the second; the first
        // holds the task number.
        const std::string texts[] = {record.code,
                                     record.stockName,
                                     record.direction == 1 ? "买入" : record.direction == 2 ? "卖出" : "",
                                     record.entrustNo,
                                     priceText(record.averagePrice),
                                     limitText(record.lossPrice, record.divisor),
                                     limitText(record.profitPrice, record.divisor),
                                     StateText(record.state),
                                     record.resultText};
        int column = 1;
        for (const std::string& text : texts)
            m_tasks.SetItemText(line, column++, text.c_str());
        if (record.number == selected)
            m_tasks.SetItemState(line, LVIS_SELECTED, LVIS_SELECTED);
        // Same rule as StateText: a finished task does not count as paused.
        paused += (record.state & kPausedBit) != 0 && (record.state & 0xFFF) != 4 ? 1 : 0;
        ++line;
    }
    fitColumns(m_tasks.m_hWnd); // the result and state texts whole
    setStatus("共" + std::to_string(line) + "个任务" + (paused ? "，" + std::to_string(paused) + "个暂停" : std::string()));
    return line;
}

// The number is read back from the row's first column, so that column must stay the plain task
// number.
int CProfitMonitorWindow::SelectedTask() const
{
    const int selected = m_tasks.m_hWnd ? m_tasks.GetNextItem(-1, LVNI_SELECTED) : -1;
    return selected < 0 ? -1 : std::atoi(m_tasks.GetItemText(selected, 0).c_str());
}

template <class Operation> bool CProfitMonitorWindow::onSelected(const char* done, Operation operation)
{
    const int number = SelectedTask();
    if (!m_monitor || number <= 0) {
        setStatus(m_monitor ? "请选择任务" : "请先登录交易账号");
        return false;
    }
    // The monitor's calls return 0 on success. Refresh writes its own summary to the status line,
    // so the success text has to come after it; on failure the summary stays.
    const bool ok = operation(number) == 0;
    Refresh();
    if (ok)
        setStatus("任务" + std::to_string(number) + done);
    return ok;
}

bool CProfitMonitorWindow::StartSelected()
{
    // The lambda needs no null check, as onSelected calls it only with a monitor and a positive
    // task number.
    return onSelected("已启动", [this](int number) { return m_monitor->Startup(m_account, number); });
}

bool CProfitMonitorWindow::StopSelected()
{
    return onSelected("已暂停", [this](int number) { return m_monitor->Stop(m_account, number); });
}

bool CProfitMonitorWindow::RemoveSelected()
{
    return onSelected("已删除", [this](int number) { return m_monitor->RemoveTask(m_account, number); });
}

bool CProfitMonitorWindow::StartAll()
{
    // Without a monitor the call is skipped and Refresh puts up the login hint.
    const bool ok = m_monitor && m_monitor->StartupAll(m_account) == 0;
    Refresh();
    return ok;
}

bool CProfitMonitorWindow::StopAll()
{
    const bool ok = m_monitor && m_monitor->StopAll(m_account) == 0;
    Refresh();
    return ok;
}

int CProfitMonitorWindow::On33768(WPARAM, LPARAM)
{
    // Counts the notices handled, whether or not the list changed.
    ++m_noticesRead;
    Refresh();
    return 1;
}

BOOL CProfitMonitorWindow::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case kStartAll: StartAll(); return TRUE;
    case kStopAll: StopAll(); return TRUE;
    case kStart: StartSelected(); return TRUE;
    case kStop: StopSelected(); return TRUE;
    case kRemove: RemoveSelected(); return TRUE;
    case kRefresh: Refresh(); return TRUE;
    default: return CTradeWindow::OnCommand(wParam, lParam);
    }
}

} // namespace brokerlink
