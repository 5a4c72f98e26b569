/*
 * Runs the trading panel: order entry with live quotes, the order and holdings lists, and the
 * windows opened for the logged-in account. FollowSecurity subscribes to the security in the code
 * field; quotes arrive on the engine's thread in QuoteSink, are stored in m_quote under
 * m_quoteLock, and a posted kQuoteMessage brings the price field up to date on the UI thread.
 * Orders go from the fields through a confirmation to a request object of the account's stock
 * logic, then Refresh asks the counter for the lists. LogIn closes the account's windows and
 * detaches the list listener before it changes the account.
 */
#include "TradePanel.h"

#include "trading/ITradeProfitMonitor.h"

#include "BasketWindow.h"
#include "CombineWindow.h"
#include "ConditionalWindow.h"
#include "ProfitMonitorWindow.h"

#include "journaler/MxLogger.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/dialogtemplate.h"
#include "trading/IAccount.h"
#include "trading/IAccountMng.h"
#include "trading/ILoadExcel.h"
#include "trading/IOrderdeskObj.h"
#include "trading/IPrependOrder.h"
#include "trading/IStockBiz.h"
#include "trading/ITradeBizEngine.h"
#include "trading/ITradeDataCore.h"
#include "trading/OrderdeskIds.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace brokerlink {
namespace {

// The logger is built on the first call, so nothing depends on the order in which static objects
// of different source files are constructed.
CMxLoggerWrapper& logger()
{
    static CMxLoggerWrapper instance("Brokerlink");
    return instance;
}

// The 32-bit owner field of the panel's quote requests.
constexpr uint32_t kQuoteOwner = 0x54524450; // "TRDP"

// Maps the counter's side code to the text of the direction column; a code other than "1" or "2"
// gives an empty text. WatchSelected compares a list cell with sideText("1") to tell a buy from a
// sale, so the column and that test must keep using this same function.
const char* sideText(const std::string& side)
{
    return side == "1" ? "买入" : side == "2" ? "卖出" : "";
}

// A status code that is not listed here shows as an empty cell, both in the list and in the
// exported table.
const char* statusText(const std::string& status)
{
    return status == "2"   ? "已报"
           : status == "6" ? "已撤"
           : status == "7" ? "部成" // a part filled, as the counter pushes it
           : status == "8" ? "已成"
                           : "";
}

// One line a row of the list, the columns' texts made from the row; the row selected before
// stays selected.
template <class List>
void fillRows(CListCtrl& control, List& rows,
              const std::vector<std::function<std::string(trading::IDataItem&)>>& columns)
{
    // The key of the selected row has to be read before the list is emptied, because deleting the
    // items loses the selection. Column 0 goes in through InsertItem, the rest through
    // SetItemText, so columns must hold at least one entry.
    const std::string picked = CTradeWindow::selectedKey(control.m_hWnd);
    control.DeleteAllItems();
    int line = 0;
    rows.Lock(); // pushes change rows on the engine's thread
    for (int at = 0; at < rows.GetCount(); ++at) {
        trading::IDataItem* item = rows.GetAt(at);
        if (!item)
            continue;
        control.InsertItem(line, columns[0](*item).c_str());
        for (size_t column = 1; column < columns.size(); ++column)
            control.SetItemText(line, static_cast<int>(column), columns[column](*item).c_str());
        ++line;
    }
    // The lock covers reading the rows and making their texts; selection and column widths concern
    // only the control and are set after it is released.
    rows.Unlock();
    CTradeWindow::reselect(control.m_hWnd, picked); // the order numbers and codes are the rows' keys
    CTradeWindow::fitColumns(control.m_hWnd);
}

} // namespace

void registerTradePanelTemplate()
{
    // The lambda runs once, when the static is initialised, so each panel's constructor can call
    // this function and the template is still registered a single time.
    static const bool done = [] {
        using Item = platform::DialogItemTemplate;
        platform::DialogTemplate t = panelTemplate(CTradePanel::IDD);
        const PanelRowIds ids{CTradePanel::kAccount, CTradePanel::kPassword,
                              CTradePanel::kLogin,   CTradePanel::kStatus,
                              CTradePanel::kOrders,  CTradePanel::kHoldings};
        t.items = panelItems(
            ids, "资金账号", "请登录交易账号",
            {Item{CTradePanel::kBasket, "Button", "篮子", 258, 5, 36, 15, kPanelButton, 0},
             Item{CTradePanel::kConditional, "Button", "条件单", 298, 5, 36, 15, kPanelButton, 0},
             Item{CTradePanel::kCombine, "Button", "组合", 338, 5, 36, 15, kPanelButton, 0},
             Item{CTradePanel::kProfitMonitor, "Button", "止盈止损", 378, 5, 44, 15, kPanelButton, 0}},
            {
                Item{-1, "Static", "证券代码", 6, 28, 36, 10, 0, 0},
                Item{CTradePanel::kCode, "Edit", "600000", 44, 26, 50, 13, kPanelEdit, 0},
                Item{-1, "Static", "价格", 100, 28, 20, 10, 0, 0},
                // The price comes from the security's quote (the ask for a buy, the bid for a sale).
                Item{CTradePanel::kPrice, "Edit", "", 122, 26, 44, 13, kPanelEdit, 0},
                Item{-1, "Static", "数量", 172, 28, 20, 10, 0, 0},
                Item{CTradePanel::kAmount, "Edit", "100", 194, 26, 44, 13, kPanelEdit, 0},
                Item{CTradePanel::kBuy, "Button", "买入", 246, 25, 36, 15, kPanelButton, 0},
                Item{CTradePanel::kSell, "Button", "卖出", 286, 25, 36, 15, kPanelButton, 0},
                Item{CTradePanel::kWithdraw, "Button", "撤单", 326, 25, 36, 15, kPanelButton, 0},
                Item{CTradePanel::kRefresh, "Button", "刷新", 366, 25, 36, 15, kPanelButton, 0},
                // On the order row, so the status line after 止盈止损 keeps room for an order's number.
                Item{CTradePanel::kExport, "Button", "导出", 406, 25, 30, 15, kPanelButton, 0},
                Item{CTradePanel::kCapital, "Static", "", 442, 28, 112, 10, 0, 0},
                // Off by default: every order is asked in "委托确认" first.
                Item{CTradePanel::kSkipConfirm, "Button", "下单免确认", 246, 45, 60, 11,
                     WS_TABSTOP | BS_AUTOCHECKBOX, 0},
            },
            "当日委托", "持仓", 300);
        platform::registerDialogTemplate(t);
        return true;
    }();
    (void)done;
}

CTradePanel::CTradePanel() : CTradePanel(nullptr, nullptr) {}

CTradePanel::CTradePanel(trading::IOrderdeskObj* service, trading::IMxDSEngine* engine)
    : CCounterPanel(IDD, kStatus, service), m_engine(engine)
{
    // The template must be registered before the dialog is created from IDD. An engine passed in
    // is kept; the plug-in manager is asked only when there is none. With neither, m_engine stays
    // null and FollowSecurity subscribes to nothing, so the panel offers no quoted prices.
    registerTradePanelTemplate();
    if (IModulePluginMgr* manager = IModulePluginMgr::getInstance(); !m_engine && manager)
        m_engine = static_cast<trading::IMxDSEngine*>(
            manager->GetServiceObject(trading::kDataSourceEngineServiceId, nullptr));
}

CTradePanel::~CTradePanel()
{
    // The quote feed first: once it is closed no quote reaches the panel.
    std::unique_ptr<trading::CRowQuoteFeed> feed;
    {
        // Only the pointer is moved under the lock. The feed itself is closed after the guard has
        // gone, since OnReceive takes the same lock on the engine's thread.
        std::lock_guard<std::mutex> guard(m_quoteLock);
        feed = std::move(m_feed);
    }
    feed.reset();
    // ListListener and the task windows belong to this panel and work with the account, so they
    // are detached and closed here, while the panel's members still exist.
    listen(false);
    closeBasketWindow();
    closeConditionalWindow();
    closeCombineWindow();
    closeProfitMonitorWindow();
}

void CTradePanel::closeProfitMonitorWindow()
{
    m_profitMonitor.close();
}

CProfitMonitorWindow* CTradePanel::OpenProfitMonitorWindow()
{
    trading::IAccount* account = liveAccount();
    if (!account) {
        setStatus("请先登录交易账号");
        return nullptr;
    }
    // Without a service the monitor is null and the window is still opened with it;
    // CProfitMonitorWindow::Refresh has the result -1 for a monitor that is off.
    trading::ITradeProfitMonitor* monitor = m_service ? m_service->GetProfitMonitor() : nullptr;
    CProfitMonitorWindow* window =
        m_profitMonitor.open(this, account, [monitor, account] { return new CProfitMonitorWindow(monitor, account); });
    // The tasks are read again on each call, so a task that WatchSelected added just before, from
    // the same button, is in the list the user sees.
    if (window)
        window->Refresh();
    return window;
}

void CTradePanel::closeCombineWindow()
{
    m_combine.close();
}

CCombineWindow* CTradePanel::OpenCombineWindow()
{
    trading::IAccount* account = liveAccount();
    if (!account) {
        setStatus("请先登录交易账号");
        return nullptr;
    }
    return m_combine.open(this, account, [account] { return new CCombineWindow(account->GetCombineTradeMng(), account); });
}

void CTradePanel::closeConditionalWindow()
{
    m_conditional.close();
}

CConditionalWindow* CTradePanel::OpenConditionalWindow()
{
    trading::IAccount* account = liveAccount();
    if (!account) {
        setStatus("请先登录交易账号");
        return nullptr;
    }
    // The conditional-order logic is looked up inside the factory, for the account captured there.
    // When there is no engine, or its object lacks the IPrependOrderBiz interface, the window gets
    // a null pointer for it.
    CConditionalWindow* window = m_conditional.open(this, account, [this, account] {
        trading::ITradeBizEngine* engine = bizEngine();
        return new CConditionalWindow(
            account, engine ? dynamic_cast<trading::IPrependOrderBiz*>(engine->GetPrependOrderBiz(account)) : nullptr);
    });
    if (window) {
        // The security is handed over on each call, so the window takes the code field as it is
        // now. LastPrice gives an empty text until a quote for that code has come.
        window->TakeSecurity(itemText(kCode), LastPrice());
        window->Refresh();
    }
    return window;
}

void CTradePanel::closeBasketWindow()
{
    m_basket.close();
}

CBasketWindow* CTradePanel::OpenBasketWindow()
{
    trading::IAccount* account = liveAccount();
    if (!account) {
        setStatus("请先登录交易账号");
        return nullptr;
    }
    return m_basket.open(this, account, [account] { return new CBasketWindow(account); });
}

BOOL CTradePanel::OnInitDialog()
{
    // The order of these columns is relied on elsewhere: ShowLists fills them in this order,
    // WithdrawSelected reads the order number from column 0, and WatchSelected reads columns 0 to
    // 4 as number, code, direction, price and amount. Moving a column means changing all of these.
    const BOOL done = initPanel(m_orders, kOrders,
                     {{"合同号", 52},
                      {"代码", 56},
                      {"方向", 40},
                      {"价格", 56},
                      {"数量", 56},
                      {"成交", 48},
                      {"状态", 48}},
                     m_holdings, kHoldings,
                     {{"代码", 56}, {"名称", 70}, {"持仓", 56}, {"可用", 56}, {"成本价", 60}});
    FollowSecurity();
    return done;
}

// Runs outside the UI thread, so it doesn't touch the fields or the feed itself: it posts
// kQuoteMessage with wParam 1, and WindowProc then calls FollowSecurity.
int CTradePanel::QuoteSink::IsAlive(const trading::TickwellStatus* status)
{
    // A new quote connection or code table: the security is asked for again (on the UI thread).
    if (trading::CRowQuoteFeed::AsksRenewal(status))
        m_panel.postFromOtherThread(kQuoteMessage, 1);
    return 1;
}

void CTradePanel::QuoteSink::OnReceive(const uint8_t* bytes, int length, intptr_t)
{
    if (!bytes || length <= 0)
        return;
    bool taken = false;
    {
        std::lock_guard<std::mutex> guard(m_panel.m_quoteLock);
        // FollowSecurity and the destructor take the feed out of m_feed before closing it. A
        // delivery that comes in between finds no feed here and is dropped.
        if (!m_panel.m_feed)
            return;
        m_panel.m_feed->Receive(bytes, static_cast<size_t>(length), [&](const trading::RowQuote& quote, bool) {
            // Code and market must both match the security followed now. A quote left over from
            // the previous security therefore can't overwrite the prices of the new one.
            if (quote.code == m_panel.m_quote.code && quote.market == m_panel.m_quote.market) {
                m_panel.takeQuote(quote.code, quote.market, quote.block.data());
                taken = true;
            }
        });
    }
    // The message is posted after the lock is released, once for a delivery however many matching
    // quotes it held. The UI thread reads the values from m_quote, so the message carries none.
    if (taken)
        m_panel.postFromOtherThread(kQuoteMessage, 0);
}

// Called with m_quoteLock held. The values are little-endian 32-bit integers read byte by byte,
// which needs no alignment: bytes 34 30 00 00 (hex) give 0x3034, that is 12340. The highest read
// ends at byte 67, so the block must have at least 68 bytes.
void CTradePanel::takeQuote(const std::string&, int, const uint8_t* block)
{
    auto word = [block](size_t at) {
        return static_cast<int32_t>(static_cast<uint32_t>(block[at]) | static_cast<uint32_t>(block[at + 1]) << 8 |
                                    static_cast<uint32_t>(block[at + 2]) << 16 |
                                    static_cast<uint32_t>(block[at + 3]) << 24);
    };
    // The last price, the first bid and the first ask of the quote block.
    m_quote.last = word(12);
    m_quote.bid = word(24);
    m_quote.ask = word(64);
}

// Turns a whole-number price into text by the security's unit and decimals: 12340 with unit 100
// and 2 decimals gives "123.40". Zero and negative prices mean no price and give an empty text. It
// reads m_quote without locking, so the caller must hold m_quoteLock.
std::string CTradePanel::priceText(int32_t price) const
{
    if (price <= 0)
        return std::string();
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", static_cast<int>(m_quote.decimals),
                  static_cast<double>(price) / static_cast<double>(m_quote.unit ? m_quote.unit : 1));
    return text;
}

std::string CTradePanel::LastPrice() const
{
    // The field is read before the lock is taken, and its code is compared with the quote's. If
    // the field already holds another code, the result is empty and not the old security's price.
    const std::string code = itemText(kCode);
    std::lock_guard<std::mutex> guard(m_quoteLock);
    return m_quote.code == code ? priceText(m_quote.last) : std::string();
}

std::string CTradePanel::QuotedPrice(bool buy) const
{
    std::lock_guard<std::mutex> guard(m_quoteLock);
    // When the wanted side has no price the last price stands in: for a buy with ask 0 and last
    // 1000, unit 100 and 2 decimals, the result is "10.00". If the last price is 0 too, the text
    // is empty.
    const int32_t side = buy ? m_quote.ask : m_quote.bid;
    return priceText(side > 0 ? side : m_quote.last);
}

void CTradePanel::showQuotedPrice()
{
    offerQuotedPrice(kPrice, QuotedPrice(true)); // a buy is the panel's first direction
}

// Must run on the UI thread, as it reads the code field. It drops the old feed and quote first and
// subscribes afterwards, so each call, also one for an unchanged code, starts from an empty quote.
void CTradePanel::FollowSecurity()
{
    if (!m_hWnd)
        return;
    const std::string code = itemText(kCode);
    std::unique_ptr<trading::CRowQuoteFeed> old;
    {
        std::lock_guard<std::mutex> guard(m_quoteLock);
        old = std::move(m_feed);
        // From here until the new security is set, the quote has an empty code and zero prices, so
        // QuotedPrice and LastPrice can't return the previous security's values.
        m_quote = Quote();
    }
    old.reset(); // closed without the lock: a delivery under way takes it
    followQuotesAgain(kPrice);
    // Each key typed in the code field leads here. Until the field holds exactly six digits, as
    // with "60000", the panel stays without a feed and a quote.
    if (code.size() != 6 || code.find_first_not_of("0123456789") != std::string::npos || !m_engine)
        return;
    const int market = shanghaiCode(code) ? 0x1101 : 0x1201;
    trading::StockUserInfo info;
    const bool known = m_engine->LookupStockInfo(code.c_str(), 6, market, &info, 0);
    std::lock_guard<std::mutex> guard(m_quoteLock);
    // Code and market are set before the subscription, because OnReceive accepts only quotes that
    // match them. A security the engine doesn't know keeps the defaults of Quote: unit 1, 2
    // decimals and no name.
    m_quote.code = code;
    m_quote.market = market;
    if (known) {
        m_quote.unit = info.priceUnit ? info.priceUnit : 1;
        m_quote.decimals = info.decimals;
        // The length is capped at 32 bytes, so a name that fills the whole field without a closing
        // zero is still read within bounds.
        m_quote.name.assign(info.text, strnlen(info.text, 32));
    }
    m_feed = std::make_unique<trading::CRowQuoteFeed>(m_engine, kQuoteOwner);
    m_feed->Attach(&m_quoteSink);
    m_feed->Subscribe({trading::RowStock{code, market}});
}

std::string CTradePanel::OrderLines(bool buy, const std::string& code, const std::string& name,
                                    const std::string& price, const std::string& amount)
{
    return "证券：" + code + (name.empty() ? "" : " " + name) + "\r\n方向：" + sideText(buy ? "1" : "2") +
           "\r\n价格：" + price + "\r\n数量：" + amount;
}

bool CTradePanel::PlaceFromFields(bool buy)
{
    // The fields are read once, and the same texts are shown in the confirmation and passed to
    // Place. A quote that changes the price field while the user is being asked doesn't change the
    // order being confirmed.
    const std::string code = itemText(kCode), amount = itemText(kAmount);
    // The quote's side of the direction: the ask for a buy, the bid for a sale.
    const std::string price = priceToPlace(kPrice, QuotedPrice(buy));
    if (!liveAccount()) {
        setStatus("请先登录交易账号");
        return false;
    }
    std::string name;
    {
        // The name is used only if the quote belongs to the code being ordered. The inner block
        // ends the lock before the confirmation: held on, it would block quote deliveries on the
        // engine's thread.
        std::lock_guard<std::mutex> guard(m_quoteLock);
        if (m_quote.code == code)
            name = m_quote.name;
    }
    if (!confirmOrder(kSkipConfirm, OrderLines(buy, code, name, price, amount)))
        return false;
    return Place(buy, code, price, amount);
}

LRESULT CTradePanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Here the engine's thread hands over to the UI thread: wParam 1 asks for a new subscription,
    // 0 says that m_quote has new prices. The message is finished here and not passed on to the
    // base class.
    if (message == kQuoteMessage) {
        if (wParam == 1)
            FollowSecurity();
        else
            showQuotedPrice();
        return 0;
    }
    return CCounterPanel::WindowProc(message, wParam, lParam);
}

// Null when the trading engine or a live account is missing. Place and WithdrawSelected take null
// as not logged in.
trading::IStockBiz* CTradePanel::stockLogic() const
{
    trading::ITradeBizEngine* engine = bizEngine();
    trading::IAccount* account = liveAccount();
    return engine && account ? engine->GetStockBiz(account) : nullptr;
}

bool CTradePanel::LogIn(const std::string& accountText, const std::string& password)
{
    closeBasketWindow(); // the basket, conditional-order and combination windows work for the
    closeConditionalWindow(); // account that goes
    closeCombineWindow();
    closeProfitMonitorWindow();
    // The listener comes off before the login changes the account, and goes back on after a
    // successful one. A failed login therefore returns with the listener off and the account's
    // windows closed.
    listen(false);
    if (!logInAccount(accountText, password, 0, true))
        return false;
    listen(true);
    // Orders and fills follow the counter's pushes (where the account's settings allow them),
    // so the basket, combination and stop-loss work sees them without a refresh.
    if (trading::IStockBiz* logic = stockLogic())
        logic->StartAutoPush();
    Refresh();
    // The trading side's quotes may come with the login: the security is asked for again.
    if (!priceTyped())
        FollowSecurity();
    return true;
}

bool CTradePanel::Place(bool buy, const std::string& code, const std::string& price,
                        const std::string& amount)
{
    trading::IStockBiz* logic = stockLogic();
    if (!logic) {
        setStatus("请先登录交易账号");
        return false;
    }
    // The request object is made by the stock logic and released with DestroySelf, not with
    // delete. Its message text has to be read before that call.
    auto* request = dynamic_cast<trading::IReqStockEntrust*>(logic->CreateReqByType(20000));
    if (!request)
        return false;
    request->SetExchangeType(shanghaiCode(code) ? "1" : "2");
    request->SetStockCode(code.c_str());
    request->SetEntrustBs(buy ? 1 : 2);
    // strtod and strtoll read the number at the start of the text and ignore what follows; a text
    // without one gives 0. The price "10.50" becomes 10.5 and the amount "100" becomes 100.
    request->SetEntrustPrice(std::strtod(price.c_str(), nullptr));
    request->SetEntrustAmount(std::strtoll(amount.c_str(), nullptr, 10));
    request->SetEntrustProp("0");
    // Only the result 1 counts as placed. The message is shown and the lists are read again in
    // either case, so the list reflects the counter's answer.
    bool placed = logic->Entrust(request) == 1;
    setStatus(request->GetMessageText());
    request->DestroySelf(1);
    Refresh();
    return placed;
}

bool CTradePanel::WithdrawSelected()
{
    trading::IStockBiz* logic = stockLogic();
    int selected = m_orders.m_hWnd ? m_orders.GetNextItem(-1, LVNI_SELECTED) : -1;
    if (!logic || selected < 0) {
        setStatus(logic ? "请选择要撤销的委托" : "请先登录交易账号");
        return false;
    }
    // The number is copied out of the list before Refresh rebuilds it, so the status text names
    // the order that was selected.
    std::string number = m_orders.GetItemText(selected, 0);
    auto* request = dynamic_cast<trading::IReqStockWithDraw*>(logic->CreateReqByType(20001));
    if (!request)
        return false;
    request->SetEntrustNo(number.c_str());
    bool withdrawn = logic->WithDraw(request) == 1;
    setStatus(withdrawn ? "撤单成功，合同号：" + number : request->GetMessageText());
    request->DestroySelf(1);
    Refresh();
    return withdrawn;
}

int CTradePanel::WatchSelected()
{
    trading::IAccount* account = liveAccount();
    trading::ITradeProfitMonitor* monitor = m_service ? m_service->GetProfitMonitor() : nullptr;
    int selected = m_orders.m_hWnd ? m_orders.GetNextItem(-1, LVNI_SELECTED) : -1;
    if (!account || !monitor || selected < 0) {
        setStatus(account ? "请选择要设置止盈止损的委托" : "请先登录交易账号");
        return -1;
    }
    // The watch is built from the texts of the selected line, not from the data row: number, code,
    // direction, price and amount come from columns 0 to 4 as shown.
    trading::ProfitMonitorRequest request;
    request.entrustNo = m_orders.GetItemText(selected, 0);
    request.tradeUnit = accountTradeUnit(account);
    request.code = m_orders.GetItemText(selected, 1);
    const bool bought = m_orders.GetItemText(selected, 2) == std::string(sideText("1"));
    request.direction = bought ? 1 : 2;
    request.exchangeType = shanghaiCode(request.code) ? "1" : "2";
    request.market = request.exchangeType == "1" ? 0x1101 : 0x1201;
    request.orderPrice = std::strtod(m_orders.GetItemText(selected, 3).c_str(), nullptr);
    request.orderAmount = std::strtoll(m_orders.GetItemText(selected, 4).c_str(), nullptr, 10);
    request.entrustProp = "0";
    const int latest = 5, firstBid = 6, firstAsk = 4;
    // Loss and profit get the same settings; only the price choice depends on the direction. A
    // bought order gives both sides {true, 2, 5.0, 5, 6, 0}, a sold one {true, 2, 5.0, 5, 4, 0},
    // since the order that closes a position goes the opposite way.
    for (trading::ProfitMonitorSideRequest* side : {&request.loss, &request.profit})
        *side = {true, 2, 5.0, latest, bought ? firstBid : firstAsk, 0};
    const int number = monitor->AddTask(account, request);
    if (number <= 0) {
        setStatus("止盈止损未开启");
        return -1;
    }
    setStatus("止盈止损" + std::to_string(number) + "：委托" + request.entrustNo + "，各5%");
    return number;
}

int CTradePanel::ExportOrders()
{
    trading::IAccount* account = liveAccount();
    trading::ITradeDataCore* core = account ? account->GetTradeDataCore() : nullptr;
    trading::IStockEntrustList* orders = core ? core->GetStockEntrustList() : nullptr;
    trading::ILoadExcel* files = spreadsheets();
    // The pointers are chained: without an account there is no core, and without a core no order
    // list. A missing list is therefore reported as not logged in, and the table function as
    // unavailable only when the list is there.
    if (!orders || !files) {
        setStatus(orders ? "表格功能不可用" : "请先登录交易账号");
        return -1;
    }
    trading::CExcelColumns columns({{"entrust_no", "合同号", {}},
                                    {"stock_code", "代码", {}},
                                    {"entrust_bs", "方向", [](const std::string& side) { return std::string(sideText(side)); }},
                                    // The price as the list shows it (123.40, not the counter's 123.400).
                                    {"entrust_price", "价格", [](const std::string& price) { return shownPrice(price); }},
                                    {"entrust_amount", "数量", {}},
                                    {"business_amount", "成交", {}},
                                    {"entrust_status", "状态", [](const std::string& status) { return std::string(statusText(status)); }}});
    files->ExportDataList(&columns, orders, "当日委托");
    const int count = orders->GetCount();
    const std::string path = files->GetLastPath();
    setStatus(exportedText("当日委托" + std::to_string(count) + "笔", path));
    return count;
}

void CTradePanel::listen(bool on)
{
    listenToCore(m_listener, on);
}

void CTradePanel::Refresh()
{
    trading::IAccount* account = liveAccount();
    trading::ITradeDataCore* core = account ? account->GetTradeDataCore() : nullptr;
    if (!core || !m_hWnd)
        return;
    // A kind that fails to refresh is logged and the loop goes on, so one failure doesn't keep the
    // other lists from being updated.
    for (unsigned kind : {trading::kDataStockEntrust, trading::kDataStockHold, trading::kDataFund})
        if (!core->Refresh(kind, 1))
            MXLOG_INFO(logger(), "refresh of kind %u failed; the list shown is kept", kind);
    ShowLists();
}

// ListListener calls this whenever a list or a row changes, so it must not ask the counter:
// calling Refresh from here would change the lists and bring the listener back again.
void CTradePanel::ShowLists()
{
    trading::IAccount* account = liveAccount();
    trading::ITradeDataCore* core = account ? account->GetTradeDataCore() : nullptr;
    if (!core || !m_hWnd)
        return;
    using Column = std::function<std::string(trading::IDataItem&)>;
    auto field = [](const char* name) {
        return Column([name](trading::IDataItem& row) { return row.GetValue(name); });
    };
    // Each list is checked on its own, so a missing one leaves its control as it was while the
    // others are still filled.
    if (trading::IStockEntrustList* orders = core->GetStockEntrustList())
        fillRows(m_orders, *orders,
                 {field("entrust_no"), field("stock_code"),
                  [](trading::IDataItem& row) {
                      return std::string(sideText(row.GetValue("entrust_bs")));
                  },
                  [](trading::IDataItem& row) { return shownPrice(row.GetValue("entrust_price")); },
                  field("entrust_amount"), field("business_amount"),
                  [](trading::IDataItem& row) {
                      return std::string(statusText(row.GetValue("entrust_status")));
                  }});
    if (trading::IStockHoldList* holdings = core->GetStockHoldList())
        fillRows(m_holdings, *holdings,
                 {field("stock_code"), field("stock_name"), field("current_amount"),
                  field("enable_amount"), field("cost_price")});
    if (trading::IFundList* funds = core->GetFundList()) {
        funds->Lock();
        // The capital line shows the first fund row only. Without a row the text already shown
        // stays.
        if (trading::IDataItem* row = funds->GetAt(0))
            ::SetDlgItemText(m_hWnd, kCapital,
                             ("可用资金：" + row->GetValue("enable_balance")).c_str());
        funds->Unlock();
    }
}

BOOL CTradePanel::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Edit notifications are handled before the switch, which looks only at the control's number.
    // Changes in other edits, such as the amount, end here with no further action.
    if (HIWORD(wParam) == EN_CHANGE) {
        if (LOWORD(wParam) == kCode)
            FollowSecurity(); // another security: its quote's price
        else if (LOWORD(wParam) == kPrice)
            notePriceChanged(); // the user's own price stays
        return TRUE;
    }
    if (HIWORD(wParam) == EN_SETFOCUS || HIWORD(wParam) == EN_KILLFOCUS)
        return CTradeWindow::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
    case kLogin:
        logInFromFields(kAccount, kPassword);
        return TRUE;
    case kBuy:
    case kSell:
        PlaceFromFields(LOWORD(wParam) == kBuy);
        return TRUE;
    case kWithdraw:
        WithdrawSelected();
        return TRUE;
    case kRefresh:
        Refresh();
        return TRUE;
    case kBasket:
        OpenBasketWindow();
        return TRUE;
    case kConditional:
        OpenConditionalWindow();
        return TRUE;
    case kCombine:
        OpenCombineWindow();
        return TRUE;
    case kProfitMonitor:
        // With an order selected the button watches it; either way the task list shows.
        if (m_orders.m_hWnd && m_orders.GetNextItem(-1, LVNI_SELECTED) >= 0)
            WatchSelected();
        OpenProfitMonitorWindow();
        return TRUE;
    case kExport:
        ExportOrders();
        return TRUE;
    default:
        return CTradeWindow::OnCommand(wParam, lParam);
    }
}

} // namespace brokerlink
