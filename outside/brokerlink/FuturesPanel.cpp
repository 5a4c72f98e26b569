/*
 * Trades futures from a panel whose price field follows the contract's quote and whose lists
 * follow the account's data. Quotes take this path: QuoteSink gets packets on the engine's thread,
 * stores the prices in m_quote under m_quoteLock and posts kQuoteMessage, and WindowProc() offers
 * them to the price field. Orders and positions come from Refresh() or from PositionListener; the
 * panel holds a reference to the list it shows, and a table of row addresses ties each line to its
 * row. The order actions fetch the futures business through futuresLogic(), set the status line
 * and query the lists again.
 */
#include "FuturesPanel.h"

#include "business/FuturesAutoPushLogic.h"
#include "engine/QuoteAnswers.h"
#include "journaler/MxLogger.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/dialogtemplate.h"
#include "trading/IAccount.h"
#include "trading/IAccountMng.h"
#include "trading/IBusinessAnswers.h"
#include "trading/IFuturesBiz.h"
#include "trading/IOrderdeskObj.h"
#include "trading/ITradeBizEngine.h"
#include "trading/OrderdeskIds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace brokerlink {
namespace {

CMxLoggerWrapper& logger()
{
    static CMxLoggerWrapper instance("Brokerlink");
    return instance;
}

// The futures markets of the engine's code lookup.
constexpr int kFuturesMarketMask = 0x4000;
// Words of the real-time futures record: the latest price, the prices a buy (closing a short)
// and a sale (closing a long) take at once.
constexpr int kLastWord = 3, kBuyWord = 15, kSellWord = 16;

std::string statusText(int status)
{
    return status == 2   ? "已报"
           : status == 6 ? "已撤"
           : status == 7 ? "部成"
           : status == 8 ? "已成"
           : status == 9 ? "废单"
                         : std::to_string(status);
}

// The answer list of a query, or null when it failed (the caller releases the list).
trading::IDataList* queried(trading::IFuturesBiz* logic, int type)
{
    auto* query = dynamic_cast<trading::ICommQuery*>(logic->CreateReqByType(type));
    if (!query)
        return nullptr;
    // Types other than 40102 go to QueryEntrust(), so a further kind of query needs a branch here.
    int answered = type == 40102 ? logic->QueryHold(query) : logic->QueryEntrust(query);
    trading::IDataList* list = answered ? query->GetAnswerList() : nullptr;
    // This reference lets the list outlive the query destroyed below.
    if (list)
        list->AddRef();
    else
        MXLOG_INFO(logger(), "futures query %d failed: %s; the list shown is kept", type,
                   query->GetMessageText().c_str());
    query->DestroySelf(1);
    return list;
}

// A price an order can take: a number above 0, nothing after it.
bool validPrice(const std::string& text)
{
    // strtod() leaves end at the first character it did not use: 3850.2 is used up and passes,
    // 3850x stops at the x and fails. isfinite() is needed because strtod() also reads "inf" and
    // "nan".
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && std::isfinite(value) && value > 0;
}

} // namespace

void registerFuturesPanelTemplate()
{
    static const bool done = [] {
        using Item = platform::DialogItemTemplate;
        platform::DialogTemplate t = panelTemplate(CFuturesPanel::IDD);
        const PanelRowIds ids{CFuturesPanel::kAccount, CFuturesPanel::kPassword,
                              CFuturesPanel::kLogin,   CFuturesPanel::kStatus,
                              CFuturesPanel::kOrders,  CFuturesPanel::kPositions};
        // The two check boxes switch themselves (BS_AUTOCHECKBOX) and have no case in OnCommand();
        // Place() reads 先平后开 and CloseSelected() reads 不平今 when they run.
        t.items = panelItems(
            ids, "期货账号", "请登录期货账号", {},
            {
                Item{-1, "Static", "合约代码", 6, 28, 36, 10, 0, 0},
                Item{CFuturesPanel::kCode, "Edit", "IF2601", 44, 26, 44, 13, kPanelEdit, 0},
                Item{-1, "Static", "价格", 92, 28, 20, 10, 0, 0},
                // The price comes from the contract's quote.
                Item{CFuturesPanel::kPrice, "Edit", "", 112, 26, 44, 13, kPanelEdit, 0},
                Item{-1, "Static", "手数", 160, 28, 20, 10, 0, 0},
                Item{CFuturesPanel::kAmount, "Edit", "1", 180, 26, 30, 13, kPanelEdit, 0},
                Item{CFuturesPanel::kBuyOpen, "Button", "买开", 216, 25, 32, 15, kPanelButton, 0},
                Item{CFuturesPanel::kSellOpen, "Button", "卖开", 250, 25, 32, 15, kPanelButton, 0},
                Item{CFuturesPanel::kBuyClose, "Button", "买平", 284, 25, 32, 15, kPanelButton, 0},
                Item{CFuturesPanel::kSellClose, "Button", "卖平", 318, 25, 32, 15, kPanelButton, 0},
                Item{CFuturesPanel::kWithdraw, "Button", "撤单", 352, 25, 32, 15, kPanelButton, 0},
                Item{CFuturesPanel::kRefresh, "Button", "刷新", 386, 25, 32, 15, kPanelButton, 0},
                Item{CFuturesPanel::kAutoClose, "Button", "先平后开", 424, 26, 50, 13,
                     WS_TABSTOP | BS_AUTOCHECKBOX, 0},
                Item{CFuturesPanel::kWithdrawAll, "Button", "全撤", 290, 43, 32, 14, kPanelButton, 0},
                Item{CFuturesPanel::kClosePosition, "Button", "平仓", 386, 43, 32, 14, kPanelButton, 0},
                Item{CFuturesPanel::kReversePosition, "Button", "反手", 420, 43, 32, 14, kPanelButton,
                     0},
                Item{CFuturesPanel::kClearAll, "Button", "清仓", 454, 43, 32, 14, kPanelButton, 0},
                Item{CFuturesPanel::kKeepToday, "Button", "不平今", 492, 44, 40, 12,
                     WS_TABSTOP | BS_AUTOCHECKBOX, 0},
            },
            "当日委托", "持仓", 320);
        platform::registerDialogTemplate(t);
        return true;
    }();
    (void)done;
}

CFuturesPanel::CFuturesPanel(trading::IOrderdeskObj* service, trading::IMxDSEngine* engine)
    : CCounterPanel(IDD, kStatus, service), m_engine(engine)
{
    registerFuturesPanelTemplate();
    // An engine handed in is kept. With none found either, the panel still trades at prices the
    // user types, as subscribeQuote() then does nothing.
    if (IModulePluginMgr* manager = IModulePluginMgr::getInstance(); !m_engine && manager)
        m_engine = static_cast<trading::IMxDSEngine*>(
            manager->GetServiceObject(trading::kDataSourceEngineServiceId, nullptr));
}

CFuturesPanel::~CFuturesPanel()
{
    // The quotes first: once the sink is gone no quote reaches the panel.
    if (m_engine && m_sink) {
        m_engine->CancelQuoteRequests(m_sink);
        m_engine->UnregisterSink(m_sink);
    }
    // The core was given the address of m_listener, a member, and must let go of it before the
    // panel is gone.
    listen(false);
    for (trading::IDataList* list : {m_shownOrders, m_shownPositions})
        if (list)
            list->Release();
}

void CFuturesPanel::listen(bool on)
{
    listenToCore(m_listener, on);
}

void CFuturesPanel::PositionListener::OnDataList(trading::IDataList* list, unsigned kind, trading::IAccount*)
{
    if (!list || !m_panel.m_hWnd)
        return;
    if (kind == trading::kDataFuturesHold)
        m_panel.ShowPositions(list);
    else if (kind == trading::kDataFuturesEntrust)
        m_panel.ShowOrders(list);
}

void CFuturesPanel::PositionListener::OnDataChange(trading::IDataItem* row, int, unsigned kind,
                                                   trading::IAccount* account)
{
    if (!row || !m_panel.m_hWnd)
        return;
    // The row is looked for by address among the lines shown. A hit repaints that line alone,
    // which keeps the selection and the scroll position; a miss leads to the whole list at the
    // end.
    bool shown = false;
    for (size_t line = 0; line < m_panel.m_positionLines.size(); ++line)
        if (m_panel.m_positionLines[line] == row) {
            auto* position = dynamic_cast<trading::IFuturesHoldItem*>(row);
            shown = true;
            // The shown list holds the row; its lock keeps a quote push from changing it meanwhile.
            trading::IDataList* list = m_panel.m_shownPositions;
            list->Lock();
            // A position closed to nothing goes from the list.
            if (!position || position->GetRealAmount() == 0) {
                // ShowPositions() locks the list itself and rebuilds m_positionLines, the table
                // this loop walks, so the lock is given up first and the method returns at once.
                list->Unlock();
                m_panel.ShowPositions(list);
                return;
            }
            m_panel.showPosition(static_cast<int>(line), position);
            list->Unlock();
        }
    for (size_t line = 0; line < m_panel.m_orderLines.size(); ++line)
        if (m_panel.m_orderLines[line] == row) {
            // Under the shown list's lock: the push's located orders replace its rows on the
            // engine's thread.
            trading::IDataList* list = m_panel.m_shownOrders;
            list->Lock();
            if (auto* order = dynamic_cast<trading::IFuturesEntrustItem*>(row))
                m_panel.showOrder(static_cast<int>(line), order);
            list->Unlock();
            shown = true;
        }
    if (shown || !account)
        return;
    // A row the panel does not show yet: the core's list that holds it is shown whole.
    trading::ITradeDataCore* core = account->GetTradeDataCore();
    if (!core)
        return;
    // A position skipped as empty has no line either, so it comes back to the list this way once
    // its amount is no longer 0.
    if (kind == trading::kDataFuturesHold)
        m_panel.ShowPositions(core->GetFuturesHoldList());
    else if (kind == trading::kDataFuturesEntrust)
        m_panel.ShowOrders(core->GetFuturesEntrustList());
}

void CFuturesPanel::ShowOrders(trading::IDataList* list)
{
    if (!list || !m_hWnd)
        return;
    list->AddRef();
    if (m_shownOrders)
        m_shownOrders->Release();
    // The list is kept for as long as it is shown, because m_orderLines holds plain addresses of
    // its rows.
    m_shownOrders = list;
    const std::string picked = selectedKey(m_orders.m_hWnd); // the order number
    m_orders.DeleteAllItems();
    m_orderLines.clear();
    auto* orders = dynamic_cast<trading::IFuturesEntrustList*>(list);
    // The futures push puts the orders it located in place of their rows on the engine's
    // thread: the rows are read under the list's lock.
    list->Lock();
    for (int at = 0; orders && at < orders->GetCount(); ++at) {
        trading::IFuturesEntrustItem* row = orders->GetItem(at);
        if (!row)
            continue;
        const int line = static_cast<int>(m_orderLines.size());
        m_orders.InsertItem(line, row->GetEntrustNo().c_str());
        showOrder(line, row);
        m_orderLines.push_back(static_cast<trading::IDataItem*>(row));
    }
    list->Unlock();
    reselect(m_orders.m_hWnd, picked);
    fitColumns(m_orders.m_hWnd);
}

void CFuturesPanel::ShowPositions(trading::IDataList* list)
{
    if (!list || !m_hWnd)
        return;
    list->AddRef(); // first: the list may be the one shown
    if (m_shownPositions)
        m_shownPositions->Release();
    m_shownPositions = list;
    // A contract may be held long and short: its code and 多空 are the row's key.
    const std::string picked = selectedKey(m_positions.m_hWnd, 2);
    m_positions.DeleteAllItems();
    m_positionLines.clear();
    auto* positions = dynamic_cast<trading::IFuturesHoldList*>(list);
    list->Lock(); // quote pushes change the rows' prices and profits on the engine's thread
    for (int at = 0; positions && at < positions->GetCount(); ++at) {
        trading::IFuturesHoldItem* row = positions->GetItem(at);
        // A position closed to nothing is no longer held.
        if (!row || row->GetRealAmount() == 0)
            continue;
        const int line = static_cast<int>(m_positionLines.size());
        m_positions.InsertItem(line, row->GetContractCode().c_str());
        showPosition(line, row);
        m_positionLines.push_back(static_cast<trading::IDataItem*>(row));
    }
    list->Unlock();
    reselect(m_positions.m_hWnd, picked, 2);
    fitColumns(m_positions.m_hWnd);
}

BOOL CFuturesPanel::OnInitDialog()
{
    // The columns' order is fixed by the indexes that showOrder() and showPosition() write to.
    const BOOL done = initPanel(m_orders, kOrders,
                     {{"委托号", 48},
                      {"合约", 56},
                      {"买卖", 36},
                      {"开平", 36},
                      {"价格", 76},
                      {"手数", 36},
                      {"成交", 36},
                      {"状态", 40}},
                     m_positions, kPositions,
                     {{"合约", 52},
                      {"多空", 40},
                      {"持仓", 36},
                      {"今仓", 36},
                      {"均价", 62},
                      {"最新价", 62},
                      {"浮动盈亏", 66}});
    // Comes after initPanel(), which opens the way for posted messages; the contract code the
    // template puts in the field is then asked for.
    FollowContract();
    return done;
}

int CFuturesPanel::QuoteSink::IsAlive(const trading::TickwellStatus* status)
{
    // A new quote connection or code table: the contract is asked for again (on the UI thread).
    if (status &&
        (status->state == trading::TickwellStatus::QuoteConnected ||
         status->state == trading::TickwellStatus::SecuritiesTaken))
        m_panel.postFromOtherThread(kQuoteMessage, 1);
    return 1;
}

void CFuturesPanel::QuoteSink::OnReceive(const uint8_t* bytes, int length, intptr_t)
{
    uint16_t type = 0;
    std::vector<trading::QuoteEntry> entries;
    if (!bytes || length <= 0 || !trading::readQuoteAnswer(bytes, static_cast<size_t>(length), type, entries))
        return;
    bool taken = false;
    {
        // Held only while the numbers are copied; the UI thread reads them under the same lock in
        // QuotedPrice().
        std::lock_guard<std::mutex> guard(m_panel.m_quoteLock);
        Quote& quote = m_panel.m_quote;
        for (const trading::QuoteEntry& entry : entries) {
            // Answers for an earlier contract may still arrive after its requests were cancelled,
            // so each entry is matched against the code wanted now. A record shorter than kWords
            // words of four bytes is passed over before SetQuote() reads it. Of several matching
            // entries the last one stays.
            if (!entry.futures || entry.recordLength < 4 * trading::FutuQuoteData::kWords || !quote.subscribed ||
                entry.code.marketType != quote.wanted.marketType ||
                std::memcmp(entry.code.code, quote.wanted.code, sizeof quote.wanted.code) != 0)
                continue;
            trading::FutuQuoteData data;
            data.SetQuote(entry.record);
            quote.last = data.words[kLastWord];
            quote.buy = data.words[kBuyWord];
            quote.sell = data.words[kSellWord];
            taken = true;
        }
    }
    // Posted after the lock is released, and once for a packet however many entries matched.
    if (taken)
        m_panel.postFromOtherThread(kQuoteMessage, 0);
}

std::string CFuturesPanel::QuotedPrice(int side) const
{
    std::lock_guard<std::mutex> guard(m_quoteLock);
    // Side 1 takes the buy price, another side the sell price. An offer of 0 or less counts as
    // absent and the latest price steps in; if that is missing too, the empty text tells callers
    // there is no quote.
    const int32_t offered = side == 1 ? m_quote.buy : m_quote.sell;
    const int32_t price = offered > 0 ? offered : m_quote.last;
    if (price <= 0)
        return std::string();
    char text[32];
    // The stored price is a whole number: 38502 with a unit of 10 and 1 decimal reads 3850.2. A
    // unit of 0 is taken as 1, which avoids a division by zero.
    std::snprintf(text, sizeof text, "%.*f", static_cast<int>(m_quote.decimals),
                  static_cast<double>(price) / static_cast<double>(m_quote.unit ? m_quote.unit : 1));
    return text;
}

void CFuturesPanel::showQuotedPrice()
{
    offerQuotedPrice(kPrice, QuotedPrice(1)); // a buy is the panel's first direction
}

void CFuturesPanel::FollowContract()
{
    if (!m_hWnd)
        return;
    {
        std::lock_guard<std::mutex> guard(m_quoteLock);
        // A fresh Quote drops the former contract's prices together with its wanted code, so they
        // are not offered for the new one.
        m_quote = Quote();
        m_quote.code = itemText(kCode);
    }
    if (m_engine && m_sink)
        m_engine->CancelQuoteRequests(m_sink);
    // Emptied before the new request, so the old price does not stand beside the new code while
    // the answer is awaited.
    followQuotesAgain(kPrice);
    subscribeQuote();
}

void CFuturesPanel::subscribeQuote()
{
    // May run again for the same contract, after a login, a reconnect or a new code table: the
    // requests sent before are cancelled below, so they do not pile up.
    if (!m_engine || !m_hWnd)
        return;
    std::string code;
    {
        // The code is copied and the lock given up before the engine is called, since OnReceive()
        // needs the same lock on the engine's thread.
        std::lock_guard<std::mutex> guard(m_quoteLock);
        code = m_quote.code;
    }
    // The sink first: the engine's reports of a new quote connection or table of securities
    // reach registered sinks only, and they are what asks again for a code not known yet.
    if (!m_sink)
        m_sink = m_engine->RegisterSink(&m_quoteSink, 0, "CFuturesPanel");
    trading::TickwellCode found;
    // A code the engine does not know (yet) is asked for once its table of securities came.
    if (code.empty() || code.size() > sizeof found.code ||
        !m_engine->LookupCode(code.c_str(), static_cast<int>(code.size()), kFuturesMarketMask, &found))
        return;
    trading::StockUserInfo info;
    // A contract without this information is still subscribed; its unit and decimals then stay as
    // they are in m_quote.
    const bool known =
        m_engine->LookupStockInfo(found.code, static_cast<int>(code.size()), found.marketType, &info, 0);
    {
        std::lock_guard<std::mutex> guard(m_quoteLock);
        // The lookups ran without the lock. If the code has changed since, found belongs to
        // another contract and is dropped.
        if (m_quote.code != code)
            return;
        m_quote.wanted = found;
        // Set before the requests go out, otherwise OnReceive() would discard an answer that comes
        // quickly.
        m_quote.subscribed = true;
        if (known) {
            m_quote.unit = info.priceUnit ? info.priceUnit : 1;
            m_quote.decimals = info.decimals;
        }
    }
    m_engine->CancelQuoteRequests(m_sink);
    // The snapshot brings the present price, the push the later changes; both requests name the
    // contract found above.
    for (uint16_t type : {trading::kQuoteSnapshotType, trading::kQuotePushType}) {
        std::vector<uint8_t> packet = trading::CFuturesAutoPushLogic::QuoteRequest(type, {found});
        m_engine->SendRequestPacket(m_sink, packet.data(), static_cast<int>(packet.size()));
    }
}

LRESULT CFuturesPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kQuoteMessage) {
        // 1 asks for the contract again; 0 shows the price stored at this moment, so of several
        // messages waiting in the queue each shows the newest quote.
        if (wParam == 1)
            subscribeQuote();
        else
            showQuotedPrice();
        return 0;
    }
    return CCounterPanel::WindowProc(message, wParam, lParam);
}

// side is 1 for a buy and 2 for a sale, direction 1 to open and 2 to close.
bool CFuturesPanel::PlaceFromFields(int side, int direction)
{
    // The quote's price of the side: what a buy, or a sale, takes at once.
    const std::string price = priceToPlace(kPrice, QuotedPrice(side));
    // The quotes put the buy price in the field. If that is 3850.4 and a sale is quoted at 3850.2,
    // priceToPlace() has by now changed an untyped field to 3850.2, so the field and the order
    // agree.
    return Place(side, direction, itemText(kCode), price, itemText(kAmount));
}

trading::IFuturesBiz* CFuturesPanel::futuresLogic() const
{
    // Null until a futures account is logged in, since liveAccount() also checks the cell type;
    // the actions ask again each time because the account may have been replaced.
    trading::ITradeBizEngine* engine = bizEngine();
    trading::IAccount* account = liveAccount();
    return engine && account ? dynamic_cast<trading::IFuturesBiz*>(engine->GetFuturesBiz(account))
                             : nullptr;
}

bool CFuturesPanel::LogIn(const std::string& accountText, const std::string& password)
{
    // The login may remove the account held and its core with it, so the listener leaves first.
    // After a failed login it stays off.
    listen(false);
    if (!logInAccount(accountText, password, kFuturesCell, false))
        return false;
    // The positions follow the quotes once the logic keeps the lists current.
    if (trading::IFuturesBiz* logic = futuresLogic())
        logic->StartAutoPush();
    listen(true);
    Refresh();
    // The quotes may come with the login: the contract is asked for again.
    subscribeQuote();
    return true;
}

bool CFuturesPanel::Place(int side, int direction, const std::string& code,
                          const std::string& price, const std::string& amount)
{
    trading::IFuturesBiz* logic = futuresLogic();
    if (!logic) {
        setStatus("请先登录期货账号");
        return false;
    }
    // Every order of the panel is a limit order: without a price (none came from the quote and
    // none was typed) nothing goes to the counter.
    if (!validPrice(price)) {
        setStatus(kNoPriceText);
        return false;
    }
    // Only opening orders take this way; an order from 买平 or 卖平 goes to Entrust() whether or not
    // the box is checked.
    if (direction == 1 && ::IsDlgButtonChecked(m_hWnd, kAutoClose) == BST_CHECKED) {
        // Close mode 2: the opposite position up to the amount, then the rest opened; the
        // logic asks first and shows the outcome.
        int placed =
            logic->OrderWithAutoClose(code.c_str(), side, std::strtod(price.c_str(), nullptr), 0, 0,
                                      2, std::strtoll(amount.c_str(), nullptr, 10));
        setStatus(placed ? "委托已提交" : "委托未完成");
        Refresh();
        return placed == 1;
    }
    if (!confirmOrder(0, "合约：" + code + "\r\n方向：" + (side == 1 ? "买入" : "卖出") +
                             (direction == 1 ? "开仓" : "平仓") + "\r\n价格：" + price + "\r\n手数：" + amount))
        return false;
    std::string message;
    int placed = logic->Entrust(code.c_str(), side, direction, std::strtod(price.c_str(), nullptr),
                                std::strtoll(amount.c_str(), nullptr, 10), 0, message, nullptr,
                                nullptr, nullptr, 0, 0);
    setStatus(placed ? message
                     : "委托失败：" + (message.empty() ? std::string("柜台未应答") : message));
    Refresh();
    return placed == 1;
}

bool CFuturesPanel::WithdrawSelected()
{
    trading::IFuturesBiz* logic = futuresLogic();
    // -1 stands both for no selection and for no window; orderOnLine() turns it into null, so one
    // test of row is enough.
    int selected = m_orders.m_hWnd ? m_orders.GetNextItem(-1, LVNI_SELECTED) : -1;
    trading::IFuturesEntrustItem* row = orderOnLine(selected);
    if (!logic || !row) {
        setStatus(logic ? "请选择要撤销的委托" : "请先登录期货账号");
        return false;
    }
    std::string message;
    bool withdrawn = logic->WithdrawEntrust(row, message) == 1;
    setStatus(withdrawn ? message : "撤单失败：" + message);
    Refresh();
    return withdrawn;
}

void CFuturesPanel::Refresh()
{
    trading::IFuturesBiz* logic = futuresLogic();
    if (!logic || !m_hWnd)
        return;
    // Each query stands alone: a null answer leaves that list as shown and the loop goes on.
    for (int type : {40103, 40102})
        if (trading::IDataList* list = queried(logic, type)) {
            if (type == 40103)
                ShowOrders(list);
            else
                ShowPositions(list);
            list->Release(); // the panel keeps its own reference
        }
}

void CFuturesPanel::showOrder(int at, trading::IFuturesEntrustItem* row)
{
    // Column 0, the order number, is inserted by ShowOrders(), so repainting a line from
    // OnDataChange() leaves the selection key alone. Both callers hold the list's lock, which this
    // method does not take.
    m_orders.SetItemText(at, 1, row->GetContractCode().c_str());
    m_orders.SetItemText(at, 2, row->GetEntrustBs() == 1 ? "买" : "卖");
    m_orders.SetItemText(at, 3, row->GetFuturesDirection() == 1 ? "开仓" : "平仓");
    m_orders.SetItemText(at, 4, shownPrice(row->GetValue("futu_entrust_price")).c_str());
    m_orders.SetItemText(at, 5, std::to_string(row->GetEntrustAmount()).c_str());
    m_orders.SetItemText(at, 6, std::to_string(row->GetBusinessAmount()).c_str());
    m_orders.SetItemText(at, 7, statusText(row->GetEntrustStatus()).c_str());
}

void CFuturesPanel::showPosition(int at, trading::IFuturesHoldItem* row)
{
    auto number = [](double value) {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f", value);
        return std::string(text);
    };
    m_positions.SetItemText(at, 1, row->GetEntrustBs() == 1 ? "多" : "空");
    m_positions.SetItemText(at, 2, std::to_string(row->GetRealAmount()).c_str());
    m_positions.SetItemText(at, 3, std::to_string(row->GetTodayOpenAmount()).c_str());
    m_positions.SetItemText(at, 4, row->GetValue("futu_average_price").c_str());
    // With a last price of 0 the price and the profit stay blank instead of reading 0.00. The
    // temporary string from number() lives to the end of the statement, so its c_str() is valid
    // during the call.
    m_positions.SetItemText(at, 5, row->GetFutuLastPrice() != 0 ? number(row->GetFutuLastPrice()).c_str() : "");
    m_positions.SetItemText(at, 6, row->GetFutuLastPrice() != 0 ? number(row->GetHoldProfit()).c_str() : "");
}

trading::IFuturesEntrustItem* CFuturesPanel::orderOnLine(int line) const
{
    auto* orders = dynamic_cast<trading::IFuturesEntrustList*>(m_shownOrders);
    if (!orders || line < 0 || line >= static_cast<int>(m_orderLines.size()))
        return nullptr;
    // The stored address is only compared, not followed: a push may have replaced the row since it
    // was shown, and then no row matches and the result is null.
    for (int at = 0; at < orders->GetCount(); ++at)
        if (trading::IFuturesEntrustItem* row = orders->GetItem(at);
            row && static_cast<trading::IDataItem*>(row) == m_orderLines[static_cast<size_t>(line)])
            return row;
    return nullptr;
}

trading::IFuturesHoldItem* CFuturesPanel::positionOnLine(int line) const
{
    auto* positions = dynamic_cast<trading::IFuturesHoldList*>(m_shownPositions);
    if (!positions || line < 0 || line >= static_cast<int>(m_positionLines.size()))
        return nullptr;
    for (int at = 0; at < positions->GetCount(); ++at)
        if (trading::IFuturesHoldItem* row = positions->GetItem(at);
            row && static_cast<trading::IDataItem*>(row) == m_positionLines[static_cast<size_t>(line)])
            return row;
    return nullptr;
}

std::unique_ptr<trading::IFuturesHoldItem> CFuturesPanel::selectedPosition()
{
    auto* positions = dynamic_cast<trading::IFuturesHoldList*>(m_shownPositions);
    if (!positions)
        return nullptr;
    // Copied under the list's lock: the quotes change the rows on the engine's thread while
    // the logic reads the one it closes.
    std::unique_ptr<trading::IFuturesHoldItem> copy;
    m_shownPositions->Lock();
    // Looking up and copying happen under one lock, so the row cannot be changed between the two.
    // With nothing selected copy stays null.
    if (trading::IFuturesHoldItem* row =
            positionOnLine(m_positions.m_hWnd ? m_positions.GetNextItem(-1, LVNI_SELECTED) : -1)) {
        copy.reset(positions->NewItem());
        row->CopyTo(copy.get());
    }
    m_shownPositions->Unlock();
    return copy;
}

bool CFuturesPanel::WithdrawAll()
{
    trading::IFuturesBiz* logic = futuresLogic();
    if (!logic) {
        setStatus("请先登录期货账号");
        return false;
    }
    std::string message;
    bool sent = logic->WithdrawAll(message) == 1;
    // The logic's text is shown for either outcome; an empty one is read as nothing to withdraw.
    setStatus(message.empty() ? std::string("无可撤单！") : message);
    Refresh();
    return sent;
}

bool CFuturesPanel::CloseSelected()
{
    trading::IFuturesBiz* logic = futuresLogic();
    // Null here means no login or no selection; logic tells the two apart for the status line.
    std::unique_ptr<trading::IFuturesHoldItem> row = logic ? selectedPosition() : nullptr;
    if (!row) {
        setStatus(logic ? "请选择要平仓的持仓" : "请先登录期货账号");
        return false;
    }
    bool keepToday = ::IsDlgButtonChecked(m_hWnd, kKeepToday) == BST_CHECKED;
    // The logic asks first and shows the outcome; 0 without a quote of the contract too.
    bool closed = logic->ClosePosition(row.get(), keepToday ? 1 : 0) == 1;
    setStatus(closed ? "平仓委托已提交" : "平仓未完成");
    Refresh();
    return closed;
}

bool CFuturesPanel::ReverseSelected()
{
    trading::IFuturesBiz* logic = futuresLogic();
    // Works on a copy as CloseSelected() does, so a quote push or a renewed list cannot change the
    // row during the call.
    std::unique_ptr<trading::IFuturesHoldItem> row = logic ? selectedPosition() : nullptr;
    if (!row) {
        setStatus(logic ? "请选择要反手的持仓" : "请先登录期货账号");
        return false;
    }
    bool reversed = logic->ReversePosition(row.get()) == 1;
    setStatus(reversed ? "反手委托已提交" : "反手未完成");
    Refresh();
    return reversed;
}

bool CFuturesPanel::ClearAll()
{
    trading::IFuturesBiz* logic = futuresLogic();
    if (!logic) {
        setStatus("请先登录期货账号");
        return false;
    }
    bool cleared = logic->ClearAllPositions() == 1;
    setStatus(cleared ? "清仓委托已提交" : "清仓未完成");
    Refresh();
    return cleared;
}

BOOL CFuturesPanel::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Tested before the ids, as an EN_CHANGE carries the field's id in the low word. Changes made
    // by the panel itself arrive here too; notePriceChanged() ignores those made by writePrice().
    if (HIWORD(wParam) == EN_CHANGE) {
        if (LOWORD(wParam) == kCode)
            FollowContract(); // another contract: its quote's price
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
    case kBuyOpen:
    case kSellOpen:
    case kBuyClose:
    case kSellClose: {
        UINT id = LOWORD(wParam);
        // For example 买平 gives side 1 and direction 2, 卖开 gives side 2 and direction 1.
        PlaceFromFields(id == kBuyOpen || id == kBuyClose ? 1 : 2, id == kBuyOpen || id == kSellOpen ? 1 : 2);
        return TRUE;
    }
    case kWithdraw:
        WithdrawSelected();
        return TRUE;
    case kRefresh:
        Refresh();
        return TRUE;
    case kWithdrawAll:
        WithdrawAll();
        return TRUE;
    case kClosePosition:
        CloseSelected();
        return TRUE;
    case kReversePosition:
        ReverseSelected();
        return TRUE;
    case kClearAll:
        ClearAll();
        return TRUE;
    default:
        return CTradeWindow::OnCommand(wParam, lParam);
    }
}

} // namespace brokerlink
