/*
 * Runs one combination's basket order from a dialog: it creates a process in the combination
 * manager, fills in its settings, previews the rows, then sends, withdraws or refreshes it.
 * m_tradeId is the state everything hangs on: 0 means no process, a negative number one still
 * being prepared, a positive number the batch number after sending. The setting buttons first run
 * applyFields, then write their own setting, then redraw through showSettings and ShowRows. The
 * manager reports changes through m_poster, which posts a message to the window, and On33768 reads
 * the rows again. The window holds no copy of the order data, so each redraw asks the manager.
 */
#include "CombineTradeWindow.h"

#include "platform/dialogtemplate.h"
#include "trading/ICombineTrade.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace brokerlink {
namespace {

// The handler On33768 carries this number in its name, so the two must change together.
constexpr UINT kNoticeMessage = 33768; // the business dialog's own message

// Keys for the manager's SetProcessParam. As used here, kDirection takes 1 to buy and 2 to sell,
// kTradeType 1 for units and 2 for a money value, kPriceType 5 for the last price and 13 for the
// opposite price, and kHold 0 or 1.
enum Setting { kPriceType = 10, kOffsetUnit = 11, kOffsetValue = 12, kTradeType = 13, kPiecesValue = 14,
               kDirection = 15, kHold = 16 };

// The format must take exactly one double. Text beyond 31 characters is cut off by snprintf.
std::string money(double value, const char* format = "%.2f")
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

void registerCombineTradeWindowTemplate()
{
    // The static initialiser runs the lambda once, so the template is registered by the first
    // window and later constructors pass straight through.
    static const bool done = [] {
        using Item = platform::DialogItemTemplate;
        platform::DialogTemplate t = tradeWindowTemplate(CCombineTradeWindow::IDD, "组合交易");
        const DWORD list = kWindowList, edit = kWindowEdit, button = kWindowButton;
        using W = CCombineTradeWindow;
        t.items = {
            Item{-1, "Static", "组合", 6, 8, 20, 10, 0, 0},
            Item{W::kCombination, "Static", "", 28, 8, 90, 10, 0, 0},
            Item{-1, "Static", "份数/金额", 122, 8, 40, 10, 0, 0},
            Item{W::kPieces, "Edit", "1", 164, 6, 56, 13, edit, 0},
            Item{-1, "Static", "价格偏移%", 226, 8, 40, 10, 0, 0},
            Item{W::kOffset, "Edit", "0", 268, 6, 30, 13, edit, 0},
            Item{W::kBuy, "Button", "买入", 6, 24, 30, 15, button, 0},
            Item{W::kSell, "Button", "卖出", 40, 24, 30, 15, button, 0},
            Item{W::kByUnits, "Button", "按份数", 78, 24, 36, 15, button, 0},
            Item{W::kByValue, "Button", "按金额", 118, 24, 36, 15, button, 0},
            Item{W::kLastPrice, "Button", "最新价", 162, 24, 36, 15, button, 0},
            Item{W::kOppositePrice, "Button", "对方价", 202, 24, 36, 15, button, 0},
            Item{W::kUseHold, "Button", "扣除持仓", 246, 24, 44, 15, button, 0},
            Item{W::kEntrust, "Button", "委托", 330, 24, 40, 15, button, 0},
            Item{W::kWithdraw, "Button", "撤单", 374, 24, 40, 15, button, 0},
            Item{W::kRefresh, "Button", "刷新", 418, 24, 40, 15, button, 0},
            Item{W::kRows, WC_LISTVIEW, "", 6, 44, 458, 176, list, 0},
            Item{W::kStatus, "Static", "", 6, 226, 458, 10, 0, 0},
        };
        platform::registerDialogTemplate(t);
        return true;
    }();
    (void)done;
}

CCombineTradeWindow::CCombineTradeWindow(trading::ICombineTradeMng* manager, int combineId, std::string tradeUnit)
    : CTradeWindow(IDD, kStatus, 0), m_manager(manager), m_combineId(combineId), m_tradeUnit(std::move(tradeUnit))
{
    registerCombineTradeWindowTemplate();
}

CCombineTradeWindow::~CCombineTradeWindow()
{
    // An id of 0 means no process was ever created, so there is nothing to take back. Both
    // prepared and sent processes are removed here.
    if (m_manager && m_tradeId != 0) {
        m_manager->RemoveProcessListener(&m_poster, 0, m_tradeId);
        m_manager->RemoveProcess(m_tradeId); // the process ends with its window
    }
}

// PostMessage returns before the window handles the message, so only the notice's code travels,
// not the pointer to it. Without a window or a notice nothing is posted.
int CCombineTradeWindow::Poster::OnNotify(int, LPARAM value)
{
    const auto* notice = reinterpret_cast<const trading::CombineNotice*>(value);
    if (window && notice)
        ::PostMessage(window, kNoticeMessage, static_cast<WPARAM>(notice->code), 0);
    return 0;
}

BOOL CCombineTradeWindow::OnInitDialog()
{
    CMxBizDialog::OnInitDialog();
    m_rows.Attach(::GetDlgItem(m_hWnd, kRows));
    // The column order is fixed by the indexes ShowRows writes to, 0 for the code up to 8 for the
    // rise or fall. Moving a column here means moving its index there.
    const std::pair<const char*, int> columns[] = {{"代码", 52}, {"名称", 64}, {"方向", 36}, {"委托价", 52},
                                                   {"待委托", 56}, {"成交", 52}, {"挂单", 52}, {"持仓", 52},
                                                   {"涨跌", 52}};
    int column = 0;
    for (auto [name, width] : columns)
        m_rows.InsertColumn(column++, name, LVCFMT_LEFT, width);
    trading::ICombineList* combinations = m_manager ? m_manager->GetCombineList() : nullptr;
    trading::ICombineItem* combination = combinations ? combinations->FindById(m_combineId) : nullptr;
    // The dialog still opens without a combination, showing only the hint; no process is created.
    if (!combination) {
        setStatus("请先在组合窗口中选择组合");
        return TRUE;
    }
    ::SetWindowText(::GetDlgItem(m_hWnd, kCombination),
                    (combination->GetModelName() + "（" + combination->GetModelCode() + "）").c_str());
    if (!m_manager->CreateProcess("", m_combineId, m_tradeUnit.c_str(), &m_tradeId)) {
        setStatus("无法建立组合交易");
        return TRUE;
    }
    // Starting values: by units, last price, buy, one unit. They match the "1" the template puts
    // in the pieces field, so the first preview agrees with what the window shows.
    m_manager->SetProcessParam(m_tradeId, kTradeType, 1);
    m_manager->SetProcessParam(m_tradeId, kPriceType, 5);
    m_manager->SetProcessParam(m_tradeId, kDirection, 1);
    m_manager->SetProcessParam(m_tradeId, kPiecesValue, 1);
    // The poster needs its target before it is registered, since it drops notices while its window
    // is null.
    m_poster.window = m_hWnd;
    m_manager->AddProcessListener(&m_poster, 1, m_tradeId);
    // showSettings also writes the status line, so it runs only when there are stocks; otherwise
    // it would cover the message.
    if (!m_manager->ResetProcessDetail(m_combineId, m_tradeId))
        setStatus("组合中没有成分股");
    else
        showSettings();
    ShowRows();
    return TRUE;
}

// Closing only hides the window. The process and its listener stay until the destructor, so a sent
// batch goes on updating the rows.
void CCombineTradeWindow::OnCancel()
{
    ShowWindow(SW_HIDE);
}

// Returns false only when a typed value is refused. With no process or a sent one it returns true
// without reading the fields, so callers carry on to their redraw.
bool CCombineTradeWindow::applyFields()
{
    if (!m_manager || m_tradeId >= 0)
        return true;
    // A typed value that is no number is not taken (it read as 0 and went out so): the window
    // says so and keeps what it had.
    auto number = [this](UINT id, double& value) {
        const std::string text = itemText(id);
        char* end = nullptr;
        value = std::strtod(text.c_str(), &end);
        while (end && (*end == ' ' || *end == '\t'))
            ++end;
        // strtod stops at the first character it can't use, so the whole text must be consumed:
        // "12.5 " gives 12.5, while "12a" is refused at the "a" and an empty field by the first
        // test. isfinite turns away "inf", "nan" and overflows such as "1e999".
        return !text.empty() && end && *end == '\0' && std::isfinite(value);
    };
    double pieces = 0, offset = 0;
    if (!number(kPieces, pieces) || pieces <= 0) {
        setStatus("份数/金额须为大于0的数字：" + itemText(kPieces));
        return false;
    }
    if (!number(kOffset, offset)) {
        setStatus("价格偏移%须为数字：" + itemText(kOffset));
        return false;
    }
    // Both fields are checked before either is written, so a bad offset leaves the process's
    // pieces unchanged too.
    m_manager->SetProcessParam(m_tradeId, kPiecesValue, pieces);
    m_manager->SetProcessParam(m_tradeId, kOffsetUnit, 0); // percent
    m_manager->SetProcessParam(m_tradeId, kOffsetValue, offset);
    return true;
}

// Describes the settings as the process record holds them, not as the fields read. An offset of
// 0.5 is added as "+0.50%" and an offset of 0 is left out.
void CCombineTradeWindow::showSettings()
{
    trading::ICombineProcessItem* record = m_manager ? m_manager->GetProcessItem(m_tradeId) : nullptr;
    if (!record)
        return;
    std::string text = record->GetEntrustBS() == 2 ? "卖出" : "买入";
    text += record->GetTradeType() == 2 ? "，金额" + std::to_string(record->GetEntrustPiece()) + "元"
                                         : "，" + std::to_string(record->GetEntrustPiece()) + "份";
    text += record->GetPriceType() == 13 ? "，对方价" : "，最新价";
    if (record->GetPricePY() != 0)
        text += money(record->GetPricePY(), "%+.2f%%");
    if (record->GetUseHold() == 1)
        text += "，扣除持仓";
    setStatus(text);
}

void CCombineTradeWindow::SetDirection(int direction)
{
    if (!applyFields())
        return;
    if (m_manager && m_tradeId < 0)
        m_manager->SetProcessParam(m_tradeId, kDirection, direction);
    showSettings();
    ShowRows();
}

void CCombineTradeWindow::SetTradeType(int tradeType)
{
    if (!applyFields())
        return;
    if (m_manager && m_tradeId < 0)
        m_manager->SetProcessParam(m_tradeId, kTradeType, tradeType);
    showSettings();
    ShowRows();
    // A money value is shared out by the weights: a quantities combination has none.
    trading::ICombineList* combinations = m_manager ? m_manager->GetCombineList() : nullptr;
    trading::ICombineItem* combination = combinations ? combinations->FindById(m_combineId) : nullptr;
    // Comes after showSettings, whose text would otherwise replace this warning. The trade type
    // stays set all the same.
    if (tradeType == 2 && combination && combination->GetPowerType() != 2)
        setStatus("按金额交易按成分股权重分配金额，数量组合没有权重，请按份数交易");
}

void CCombineTradeWindow::SetPriceType(int priceType)
{
    if (!applyFields())
        return;
    if (m_manager && m_tradeId != 0)
        m_manager->SetProcessParam(m_tradeId, kPriceType, priceType);
    showSettings();
    ShowRows();
}

void CCombineTradeWindow::ToggleUseHold()
{
    if (!applyFields())
        return;
    trading::ICombineProcessItem* record = m_manager ? m_manager->GetProcessItem(m_tradeId) : nullptr;
    // The flag is flipped from the record's own value, 1 becoming 0 and anything else 1, so the
    // window keeps no second copy that could drift.
    if (record && m_tradeId < 0)
        m_manager->SetProcessParam(m_tradeId, kHold, record->GetUseHold() == 1 ? 0 : 1);
    showSettings();
    ShowRows();
}

// Rebuilds the whole list and returns the number of rows, or 0 when there is no manager, list
// control or process.
int CCombineTradeWindow::ShowRows()
{
    if (!m_manager || !m_rows.m_hWnd || m_tradeId == 0)
        return 0;
    // The list belongs to this call and goes back through Release, not delete; the smart pointer
    // does that on leaving the function.
    std::unique_ptr<trading::ICombineProcessDetailList, void (*)(trading::ICombineProcessDetailList*)> rows(
        m_manager->NewCombineProcessDetailList(), [](trading::ICombineProcessDetailList* list) { list->Release(); });
    m_manager->CopyProcessDetails(m_tradeId, rows.get()); // the quotes change the process's own
    m_rows.DeleteAllItems();
    for (int index = 0; index < rows->GetCount(); ++index) {
        trading::ICombineProcessDetailItem* row = rows->GetAt(index);
        m_rows.InsertItem(index, row->GetStockCode().c_str());
        m_rows.SetItemText(index, 1, row->GetStockName().c_str());
        m_rows.SetItemText(index, 2, row->GetEntrustBS() == 2 ? "卖出" : row->GetEntrustBS() == 1 ? "买入" : "");
        m_rows.SetItemText(index, 3, money(row->GetEntrustPrice()).c_str());
        m_rows.SetItemText(index, 4, std::to_string(row->GetWaitEntrustAmount()).c_str());
        m_rows.SetItemText(index, 5, std::to_string(row->GetBusinessAmount()).c_str());
        m_rows.SetItemText(index, 6, std::to_string(row->GetHangAmount()).c_str());
        m_rows.SetItemText(index, 7, std::to_string(row->GetHoldAmount()).c_str());
        m_rows.SetItemText(index, 8, row->GetRiseDownRate().c_str());
    }
    fitColumns(m_rows.m_hWnd);
    return rows->GetCount();
}

// Applies the fields first, so a value typed without pressing a setting button afterwards is still
// the one sent. A process that already has a batch number is refused, which stops a second click
// from sending it again.
int CCombineTradeWindow::Entrust()
{
    if (!m_manager || m_tradeId == 0)
        return 0;
    if (!applyFields())
        return 0; // nothing is sent on a value the window cannot use
    if (m_tradeId > 0) {
        setStatus("该组合交易已委托，可撤单或刷新");
        return 0;
    }
    const int local = m_tradeId;
    const int result = m_manager->Entrust(m_tradeUnit.c_str(), &m_tradeId);
    (void)local; // a sent process keeps its listeners under the counter's batch number
    // Entrust may have changed m_tradeId through the pointer, so the record is looked up only now,
    // under the new id. Success needs a positive result, a positive id and a record.
    trading::ICombineProcessItem* record = m_manager->GetProcessItem(m_tradeId);
    if (result > 0 && m_tradeId > 0 && record)
        setStatus("组合委托已发送，批号" + std::to_string(m_tradeId) + "，柜台受理" +
                  std::to_string(record->GetEntrustCount()) + "笔（失败的见信息栏）");
    else
        setStatus("组合委托未发送（见信息栏）");
    ShowRows();
    return result;
}

// The manager is asked only for a sent process. A refusal by the manager and having nothing sent
// give the same status text.
bool CCombineTradeWindow::Withdraw()
{
    const bool sent = m_manager && m_tradeId > 0 && m_manager->Withdraw(m_tradeId);
    setStatus(sent ? "组合撤单已发送" : "没有可撤的组合委托");
    ShowRows();
    return sent;
}

// A process not yet sent is only redrawn. For a sent one the processes are loaded first, then the
// details, so the progress and the rows are read after both.
void CCombineTradeWindow::Refresh()
{
    if (!m_manager || m_tradeId <= 0) {
        ShowRows();
        return;
    }
    if (trading::ICombineProcessItem* record = m_manager->GetProcessItem(m_tradeId)) {
        // The counter's processes of the combination number update the one kept here.
        trading::ICombineProcessList* loaded = m_manager->GetProcessList(record->GetCombiNo().c_str(), 1);
        // The call is made for its effect on the kept process; the returned list isn't read and is
        // released at once.
        loaded->Release();
        m_manager->GetProcessDetailList(m_tradeId, true);
        showProgress();
    }
    ShowRows();
}

// Leaves the status line as it was unless there is a sent process with a record.
void CCombineTradeWindow::showProgress()
{
    trading::ICombineProcessItem* record = m_manager && m_tradeId > 0 ? m_manager->GetProcessItem(m_tradeId) : nullptr;
    if (record)
        setStatus("已成交" + std::to_string(record->GetValueProgress()) + "笔，共" +
                  std::to_string(record->GetEntrustCount()) + "笔，成交金额" + money(record->GetBusinessBalance()));
}

int CCombineTradeWindow::On33768(WPARAM wParam, LPARAM)
{
    // A process notice carries its code only: the rows are read again (which applies the
    // order states waiting); code 8, a row of a sent process moved by its orders, also shows
    // the progress.
    ShowRows();
    if (wParam == 8)
        showProgress();
    return 1;
}

// Only the control's id is looked at. The edit fields have no case here, so typing alone changes
// no setting until an action runs applyFields.
BOOL CCombineTradeWindow::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case kBuy: SetDirection(1); return TRUE;
    case kSell: SetDirection(2); return TRUE;
    case kByUnits: SetTradeType(1); return TRUE;
    case kByValue: SetTradeType(2); return TRUE;
    case kLastPrice: SetPriceType(5); return TRUE;
    case kOppositePrice: SetPriceType(13); return TRUE;
    case kUseHold: ToggleUseHold(); return TRUE;
    case kEntrust: Entrust(); return TRUE;
    case kWithdraw: Withdraw(); return TRUE;
    case kRefresh: Refresh(); return TRUE;
    default: return CTradeWindow::OnCommand(wParam, lParam);
    }
}

} // namespace brokerlink
