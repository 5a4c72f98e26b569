/*
 * Places conditional orders with the service and lists them, each call made through a request
 * object of the business. An action first goes through bind, which registers the account once and
 * remembers success in m_bound. It then creates a request by its type number, fills it, sends it,
 * reads the answer's text and destroys the request, in that order. Place and SetSelectedState end
 * by calling Refresh, which reads the orders anew, so the list follows the service and not the
 * window's own idea of a change.
 */
#include "ConditionalWindow.h"

#include "platform/dialogtemplate.h"
#include "trading/IAccount.h"
#include "trading/IPrependOrder.h"

#include <cstdio>
#include <cstdlib>

namespace brokerlink {
namespace {

// Names the states reported by the service; 2, 6 and 4 are also the values SetSelectedState sends
// for resume, pause and end. A state not listed shows as unknown.
const char* stateText(int state)
{
    switch (state) {
    case 2: return "运行中";
    case 6: return "已暂停";
    case 3: return "已完成";
    case 4: return "已终止";
    default: return "未知";
    }
}

} // namespace

void registerConditionalWindowTemplate()
{
    // Runs once however many windows are constructed, as the initialiser of a local static.
    static const bool done = [] {
        using Item = platform::DialogItemTemplate;
        platform::DialogTemplate t = tradeWindowTemplate(CConditionalWindow::IDD, "条件单");
        const DWORD list = kWindowList, edit = kWindowEdit, button = kWindowButton;
        using W = CConditionalWindow;
        t.items = {
            Item{-1, "Static", "证券代码", 6, 8, 36, 10, 0, 0},
            Item{W::kCode, "Edit", "600000", 44, 6, 44, 13, edit, 0},
            Item{-1, "Static", "触发价/比例%", 94, 8, 52, 10, 0, 0},
            // The trigger price: the security's last price when the trading panel opens it.
            Item{W::kPrice, "Edit", "", 148, 6, 40, 13, edit, 0},
            Item{-1, "Static", "数量", 194, 8, 20, 10, 0, 0},
            Item{W::kAmount, "Edit", "100", 216, 6, 36, 13, edit, 0},
            Item{W::kStopLoss, "Button", "止损卖出", 6, 24, 44, 15, button, 0},
            Item{W::kStopProfit, "Button", "止盈卖出", 54, 24, 44, 15, button, 0},
            Item{W::kFallBackSell, "Button", "回落卖出", 102, 24, 44, 15, button, 0},
            Item{W::kReboundBuy, "Button", "反弹买入", 150, 24, 44, 15, button, 0},
            Item{W::kHungBuy, "Button", "挂单买入", 198, 24, 44, 15, button, 0},
            Item{W::kRefresh, "Button", "刷新", 270, 24, 36, 15, button, 0},
            Item{W::kPause, "Button", "暂停", 310, 24, 36, 15, button, 0},
            Item{W::kResume, "Button", "恢复", 350, 24, 36, 15, button, 0},
            Item{W::kEnd, "Button", "终止", 390, 24, 36, 15, button, 0},
            Item{W::kOrders, WC_LISTVIEW, "", 6, 44, 458, 176, list, 0},
            Item{W::kStatus, "Static", "", 6, 226, 458, 10, 0, 0},
        };
        platform::registerDialogTemplate(t);
        return true;
    }();
    (void)done;
}

// Without an account the business is dropped as well, so a test of m_biz alone is enough before
// either is used.
CConditionalWindow::CConditionalWindow(trading::IAccount* account, trading::IPrependOrderBiz* biz)
    : CTradeWindow(IDD, kStatus, 0), m_account(account), m_biz(account ? biz : nullptr)
{
    registerConditionalWindowTemplate();
}

void CConditionalWindow::TakeSecurity(const std::string& code, const std::string& price)
{
    // Before the dialog exists there are no fields to fill, and the security is not remembered for
    // later.
    if (!m_hWnd)
        return;
    if (!code.empty())
        ::SetDlgItemText(m_hWnd, kCode, code.c_str());
    if (!price.empty())
        ::SetDlgItemText(m_hWnd, kPrice, price.c_str());
}

BOOL CConditionalWindow::OnInitDialog()
{
    CMxBizDialog::OnInitDialog();
    m_orders.Attach(::GetDlgItem(m_hWnd, kOrders));
    const std::pair<const char*, int> columns[] = {{"编号", 40},   {"代码", 56},   {"策略", 64},
                                                   {"状态", 52},   {"数量", 48},   {"委托价", 56},
                                                   {"委托号", 52}, {"说明", 120}};
    int column = 0;
    for (auto [name, width] : columns)
        m_orders.InsertColumn(column++, name, LVCFMT_LEFT, width);
    if (!m_biz) {
        setStatus("请先登录交易账号");
        return TRUE;
    }
    // Orders are listed on opening only if the account could be bound; otherwise the message left
    // by bind stays in the status line.
    if (bind())
        Refresh();
    return TRUE;
}

void CConditionalWindow::OnCancel()
{
    ShowWindow(SW_HIDE);
}

// The id under which the service knows the account: fund account 1001 gives "mx1001". Binding and
// placing must send the same one, so both take it from here.
std::string CConditionalWindow::openId() const
{
    return "mx" + m_account->GetFundAccount();
}

bool CConditionalWindow::bind()
{
    // Only success is remembered. After a failure m_bound is still false, so the next action tries
    // the binding again.
    if (m_bound || !m_biz)
        return m_bound;
    // dynamic_cast gives null both for no request and for one of another type, so one test covers
    // the two.
    auto* request = dynamic_cast<trading::IReqPrependOrderSaveAccountInfo*>(m_biz->CreateReqByType(818042));
    if (!request)
        return false;
    request->SetMxOpenid(openId().c_str());
    request->SetFundAccount(m_account->GetFundAccount().c_str());
    request->SetAccountContent(m_account->GetFundAccount().c_str());
    request->SetTerminalOs("Linux");
    m_bound = m_biz->SaveAccountInfo(request) == 1;
    setStatus(m_bound ? "条件单服务已连接" : "条件单服务不可用：" + request->GetMessageText());
    request->DestroySelf(1);
    return m_bound;
}

// Sends one order of the given kind. price is a trigger price for stop-loss, stop-profit and hung
// buy, but a rate in percent for the fall-back sale and the rebound buy: "3" then means 3%, not a
// price of 3.
bool CConditionalWindow::Place(Kind kind, const std::string& code, const std::string& price, const std::string& amount)
{
    if (!bind())
        return false;
    // Indexed by Kind, so the order must follow that enum: ReboundBuy is 3 and takes 818049,
    // HungBuy is 4 and takes 818048. A kind added in the middle shifts the rest.
    static const int kTypes[] = {818033, 818034, 818046, 818049, 818048};
    auto* request = dynamic_cast<trading::IReqPrependOrderEntrust*>(m_biz->CreateReqByType(kTypes[kind]));
    if (!request)
        return false;
    request->SetMxOpenid(openId().c_str());
    request->SetFundAccount(m_account->GetFundAccount().c_str());
    request->SetExchangeType(shanghaiCode(code) ? "1" : "2");
    request->SetStockCode(code.c_str());
    // The two buying kinds send 5, the three selling kinds 4.
    request->SetEntrustWay(kind == ReboundBuy || kind == HungBuy ? 5 : 4);
    request->SetEntrustAmount(amount.c_str());
    int result = 0;
    // Each case casts the common request to the interface of its kind, which alone has the setter
    // for the price or rate; the type number chosen above must therefore belong to the same kind.
    switch (kind) {
    case StopLoss: {
        auto* order = dynamic_cast<trading::IReqPrependOrderStopLoss*>(request);
        order->SetEntrustPrice(price.c_str());
        result = m_biz->StopLoss(order);
        break;
    }
    case StopProfit: {
        auto* order = dynamic_cast<trading::IReqPrependOrderStopProfit*>(request);
        order->SetEntrustPrice(price.c_str());
        result = m_biz->StopProfit(order);
        break;
    }
    case HungBuy: {
        auto* order = dynamic_cast<trading::IReqPrependOrderHungBuy*>(request);
        order->SetEntrustPrice(price.c_str());
        result = m_biz->HungBuy(order);
        break;
    }
    case FallBackSell: {
        auto* order = dynamic_cast<trading::IReqPrependOrderRiseDownSell*>(request);
        order->SetDeclineRate(price.c_str());
        result = m_biz->RiseDownSell(order);
        break;
    }
    case ReboundBuy: {
        auto* order = dynamic_cast<trading::IReqPrependOrderReboundBuy*>(request);
        order->SetReboundRate(price.c_str());
        result = m_biz->ReboundBuy(order);
        break;
    }
    }
    // The message is taken from the request, so it must be read before DestroySelf. Refresh comes
    // afterwards and replaces it only if a query fails.
    setStatus(result == 1 ? request->GetMessageText() : "条件单失败：" + request->GetMessageText());
    request->DestroySelf(1);
    Refresh();
    return result == 1;
}

bool CConditionalWindow::SetSelectedState(int state)
{
    const int line = m_orders.m_hWnd ? m_orders.GetNextItem(-1, LVNI_SELECTED) : -1;
    if (!bind() || line < 0) {
        setStatus("请选择条件单");
        return false;
    }
    auto* request = dynamic_cast<trading::IReqPrependOrderControlYmd*>(m_biz->CreateReqByType(818035));
    if (!request)
        return false;
    // The order's id is read back from column 0 of the selected line, where Refresh puts it.
    request->SetYmdId(m_orders.GetItemText(line, 0).c_str());
    request->SetYmdStatus(state);
    const bool done = m_biz->ControlYmd(request) == 1;
    setStatus(done ? request->GetMessageText() : "操作失败：" + request->GetMessageText());
    request->DestroySelf(1);
    Refresh();
    return done;
}

// Clears the list and fills it from two queries, returning the number of lines. The selection is
// lost, so a further pause or resume needs a new choice.
int CConditionalWindow::Refresh()
{
    if (!bind() || !m_orders.m_hWnd)
        return 0;
    m_orders.DeleteAllItems();
    int line = 0;
    for (int done : {0, 1}) {
        auto* query = dynamic_cast<trading::IReqPrependOrderQueryDetail*>(m_biz->CreateReqByType(818036));
        if (!query)
            continue;
        query->SetFundAccount(m_account->GetFundAccount().c_str());
        query->SetStatusFilter(done);
        auto* rows = m_biz->Send(query) == 1 ? dynamic_cast<trading::IPrependOrderDetailList*>(query->GetAnswerList())
                                             : nullptr;
        if (!rows)
            setStatus("条件单查询失败：" + query->GetMessageText());
        for (int index = 0; rows && index < rows->GetCount(); ++index) {
            trading::IPrependOrderDetailItem* row = rows->GetItem(index);
            // A missing row is skipped without advancing line, so no gap arises in the list.
            if (!row)
                continue;
            const std::string price = shownPrice(row->GetPrice());
            m_orders.InsertItem(line, row->GetYmdId().c_str());
            m_orders.SetItemText(line, 1, row->GetStockCode().c_str());
            m_orders.SetItemText(line, 2, row->GetValue("strategy_name").c_str());
            m_orders.SetItemText(line, 3, stateText(row->GetYmdStatus()));
            m_orders.SetItemText(line, 4, std::to_string(row->GetEntrustAmount()).c_str());
            // The price is shown only for orders in state 3, done; for the others the column stays
            // empty.
            m_orders.SetItemText(line, 5, row->GetYmdStatus() == 3 ? price.c_str() : "");
            m_orders.SetItemText(line, 6, row->GetValue("entrust_no").c_str());
            m_orders.SetItemText(line, 7, row->GetRemark().c_str());
            ++line;
        }
        // The answer list was obtained from the query, so the query is destroyed only after its
        // rows have been copied into the control.
        query->DestroySelf(1);
    }
    fitColumns(m_orders.m_hWnd);
    return line;
}

BOOL CConditionalWindow::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The three fields are read when a button is pressed, and the third column of meaning, price
    // or rate, depends on which button it was.
    const auto place = [this](Kind kind) { Place(kind, itemText(kCode), itemText(kPrice), itemText(kAmount)); };
    switch (LOWORD(wParam)) {
    case kStopLoss: place(StopLoss); return TRUE;
    case kStopProfit: place(StopProfit); return TRUE;
    case kFallBackSell: place(FallBackSell); return TRUE;
    case kReboundBuy: place(ReboundBuy); return TRUE;
    case kHungBuy: place(HungBuy); return TRUE;
    case kRefresh: setStatus("共" + std::to_string(Refresh()) + "条条件单"); return TRUE;
    case kPause: SetSelectedState(6); return TRUE;
    case kResume: SetSelectedState(2); return TRUE;
    case kEnd: SetSelectedState(4); return TRUE;
    default: return CTradeWindow::OnCommand(wParam, lParam);
    }
}

} // namespace brokerlink
