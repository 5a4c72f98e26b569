/*
 * Keeps the trade data core's orders, deals and holdings current from server pushes and quotes.
 * Start subscribes; incoming bytes enter at OnReceive, where quotes reprice holdings and trading
 * messages go through takePush into OnQvNotify, which also receives the answers to this object's
 * own requests. Order pushes wait in m_mapAutoPush until the timer's tick merges them into the
 * order list, while deals are entered at once. Timer and answers may run on different threads, so
 * m_lock guards the maps and list pointers, and queries a tick asks for are sent after it is
 * released.
 */
#include "business/StockAutoPushLogic.h"

#include "business/StockAnswers.h"
#include "business/StockBusinessLogic.h"
#include "engine/OrderdeskObj.h"
#include "engine/QuoteAnswers.h"
#include "engine/TextRules.h"
#include "engine/Trading.h"
#include "engine/TradeLog.h"
#include "engine/TradeTexts.h"
#include "platform/mmsystem.h"
#include "trading/IAccount.h"
#include "trading/IInfoCenter.h"
#include "trading/IStockRequests.h"
#include "trading/ITradeConfigObj.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace trading {
namespace {

constexpr int kPushType = 20600;
constexpr int kHoldQueryType = 20103;
constexpr int kEntrustQueryType = 20105;
constexpr int kStockAccountType = 20104;
// Subscription answers and pushes share kPushType; this packet type marks the pushes.
constexpr int kPushPacket = 5;
// One tick is also the unit in which a push's waiting time is counted, so a change here stretches
// or shortens the wait set by kMaxWaitTicks.
constexpr unsigned kTickMs = 1000;

std::string trimmed(std::string text)
{
    size_t first = text.find_first_not_of(" \t\r\n");
    // A blank text has no first character to start from; calling substr with npos would throw.
    if (first == std::string::npos)
        return std::string();
    size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Accepts digits alone, up to 12 of them, so "-5", "100.00" and an empty text are refused. The
// value is meaningful just when the result is true.
bool positiveInteger(const std::string& text, long& value)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 12)
        return false;
    value = std::atol(text.c_str());
    return value > 0;
}

// Reads leading digits the way atol does: "2" is true, while "0", an empty text and "abc" are
// false.
bool nonZeroInteger(const std::string& text)
{
    return !text.empty() && std::atol(text.c_str()) != 0;
}

// Empty values keep their place: A, nothing and C give "A||C". Lists joined from different fields
// of the same accounts therefore stay aligned by position. No account list gives an empty text.
std::string joined(IStockAccountList* accounts, const char* key)
{
    std::string out;
    for (int index = 0; accounts && index < accounts->GetCount(); ++index)
        if (IDataItem* row = accounts->GetAt(index))
            out += (index ? "|" : "") + row->GetValue(key);
    return out;
}

} // namespace

// Account, logic and engine may each be null, and the parts that need them are then skipped. The
// deal list is taken from the core right here; the order and holding lists arrive later through
// OnDataList.
CStockAutoPushLogic::CStockAutoPushLogic(IAccount* account, CStockBusinessLogic* logic, IMxDSEngine* engine)
    : m_account(account), m_logic(logic), m_engine(engine)
{
    m_core = account ? account->GetTradeDataCore() : nullptr;
    if (m_core)
        m_deals = m_core->GetStockDealList();
    if (m_engine)
        m_sink = m_engine->RegisterSink(this, 0, "CStockAutoPushLogic");
    if (ITradeConfigObj* config = account ? account->GetTradeConfig() : nullptr) {
        // Both text tables are released in the destructor.
        m_auditTexts = config->GetValueTexts("audit_status");
        m_productAuditTexts = config->GetValueTexts("prod_audit_status");
        // Switches the handling of order and deal pushes; instruction notices and audit flags are
        // handled without it.
        m_pushProcessing = config->GetPushProcessingFlag() != 0;
    }
    if (m_logic)
        if (auto* query = dynamic_cast<ICommQuery*>(m_logic->CreateReqByType(kStockAccountType))) {
            query->SetParam(0);
            if (m_logic->QueryStockAccount(query))
                if (auto* list = dynamic_cast<IStockAccountList*>(query->GetAnswerList())) {
                    // The reference keeps the accounts alive after the query, which is destroyed
                    // below, is gone.
                    list->AddRef();
                    m_stockAccounts = list;
                }
            query->DestroySelf(1);
        }
}

// Stops what can still call in, which is the timer, the sink, the core and the connections, before
// freeing what those calls use. Changing this order would let a callback meet deleted items or
// released lists.
CStockAutoPushLogic::~CStockAutoPushLogic()
{
    // The exchange leaves 0 behind, so the timer is killed once.
    if (UINT timer = m_timer.exchange(0))
        timeKillEvent(timer); // returns after a running tick ends
    if (m_sink && m_engine)
        m_engine->UnregisterSink(m_sink); // its push registrations go with it
    if (m_core)
        m_core->RemoveCallBack(this);
    bool inFlight;
    {
        // The lock is held just to look at the set, so the account is called without it.
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        inFlight = !m_inFlight.empty();
    }
    if (inFlight && m_account)
        m_account->RemoveTradingNotifyCallback(this); // their connections destroy the requests
    // The map owns its items; pushes that were still waiting are dropped here.
    for (auto& [number, item] : m_mapAutoPush)
        delete item;
    if (m_auditTexts)
        m_auditTexts->Release();
    if (m_productAuditTexts)
        m_productAuditTexts->Release();
    if (m_stockAccounts)
        m_stockAccounts->Release();
}

// Ranks a status so that a late or repeated push cannot move an order back. An order at '7' has
// rank 3, so a push with '2' (rank 2) is ignored, while '8' (rank 100) goes through. Final
// statuses share one rank and thus do not replace each other. Empty, longer or unknown texts give
// -1, below the known ones.
int CStockAutoPushLogic::statusLevel(const std::string& status)
{
    if (status.size() != 1)
        return -1;
    switch (status[0]) {
    case '0': return 0;
    case '1': return 1;
    case '2': return 2;
    case '3':
    case '4': return 99;
    case '7': return 3;
    case '5':
    case '6':
    case '8':
    case '9': return 100;
    default: return -1;
    }
}

// Sends a subscription (flag 0) or its cancellation (flag 2). The result 1 means sent, not
// accepted; acceptance is known when OnQvNotify gets the answer.
int CStockAutoPushLogic::sendSubscription(int flag)
{
    if (!m_logic || !m_account)
        return 0;
    auto* request = dynamic_cast<ICommQuery*>(m_logic->CreateReqByType(kPushType));
    if (!request)
        return 0;
    // The three lists come from the same rows in the same order, so entry n of each belongs to the
    // same account.
    request->SetValue("stockaccount", joined(m_stockAccounts, "stock_account").c_str());
    request->SetValue("exchangetype", joined(m_stockAccounts, "exchange_type").c_str());
    request->SetValue("tradeunit", joined(m_stockAccounts, "trade_unit").c_str());
    request->SetValue("packettype", "0");
    request->SetValue("subscribeflag", std::to_string(flag).c_str());
    request->SetValue("fundaccount", m_account->GetFundAccount().c_str());
    if (flag == 0) {
        request->SetValue("branch_no", m_account->GetBranchNo().c_str());
        request->SetValue("branch", m_account->GetBranchNo().c_str());
        for (const char* key : {"division", "providertype", "businesstype"})
            request->SetValue(key, "0");
        request->SetValue("entrust_safety", "1");
    }
    request->SetReqType(kPushType);
    request->SetNotifyObject(this);
    {
        // Entered before sending, because the answer may arrive on another thread before SendQuery
        // returns; entered later, the set would keep a pointer to a destroyed request.
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_inFlight.insert(request);
    }
    if (m_logic->SendQuery(request))
        return 1;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_inFlight.erase(request);
    }
    MXLOG_INFO(tradeLogger(), "stock push subscription (flag %d) not sent: %s", flag,
               request->GetMessageText().c_str());
    // The message text is read above, while the request still exists; after this call it is gone.
    request->DestroySelf(1);
    return 0;
}

// Returns 1 when the subscription was sent. The callback on the core and the first data requests
// are set up even when it was not.
int CStockAutoPushLogic::Start()
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        // Keys left from an earlier run would make locateEntrust take those orders for already
        // asked.
        m_pendingLocates.clear();
    }
    m_stopAsked = false;
    // Set before sending, since the answer clears it and may come at once. Stop relies on it to
    // recognise a subscription still under way.
    m_subscribing = true;
    // The counter's pushes come on the account's connection, to this logic's sink.
    if (m_engine && m_sink && m_account)
        m_engine->RegisterPushSink(m_sink, m_account->GetConnectHandle());
    int sent = sendSubscription(0);
    if (!sent)
        m_subscribing = false;
    if (m_core)
        m_core->AddCallBack(this);
    askInitialData();
    return sent;
}

// With "20103, 20105|abc" the core refreshes holdings and orders, and "abc" is logged and skipped.
void CStockAutoPushLogic::askInitialData()
{
    // The lists the account's settings name ("StockPushInitDatas": request types separated by
    // commas or bars) are asked for at the start: those the trade data core keeps are
    // refreshed, any other type is asked of the counter, its answer coming to this logic.
    IAccountConfig* settings = m_account ? m_account->GetAccountConfig() : nullptr;
    const char* wanted = settings ? settings->GetValue("StockPushInitDatas") : nullptr;
    std::string types = wanted ? wanted : "";
    std::replace(types.begin(), types.end(), '|', ',');
    size_t from = 0;
    // The bound includes the text's length so that the last entry is seen; from then moves one
    // past the end and the loop stops. An empty setting gives one empty entry, which is skipped
    // silently.
    while (from <= types.size()) {
        size_t to = types.find(',', from);
        std::string entry = trimmed(types.substr(from, to == std::string::npos ? std::string::npos : to - from));
        from = to == std::string::npos ? types.size() + 1 : to + 1;
        char* end = nullptr;
        long type = std::strtol(entry.c_str(), &end, 10);
        // The whole entry must be a number: "20105x" leaves a rest behind and is refused.
        if (entry.empty() || !end || *end != '\0' || type <= 0) {
            if (!entry.empty())
                MXLOG_INFO(tradeLogger(), "StockPushInitDatas: \"%s\" is no request type", entry.c_str());
            continue;
        }
        // A kind of 0 marks a type that the core is not asked to refresh.
        unsigned kind = type == 20100 ? kDataFund
                        : type == 20103 ? kDataStockHold
                        : type == 20105 ? kDataStockEntrust
                        : type == 20107 ? kDataStockDeal
                        : type == 60060 ? kDataDirectOrder
                                        : 0;
        if (kind) {
            if (m_core)
                m_core->Refresh(kind, 0);
            continue;
        }
        auto* query = m_logic ? dynamic_cast<ICommQuery*>(m_logic->CreateReqByType(static_cast<int>(type))) : nullptr;
        if (!query)
            continue;
        sendQuery(query);
    }
    // An account with the optional data kind keeps its instruction orders current as well.
    if (m_account && m_account->GetRoleType() && m_core)
        m_core->Refresh(kDataDirectOrder, 0);
}

// Sends a cancellation just for an accepted subscription; the exchange makes a second call do
// nothing. If the answer is still awaited, the wish is noted and 0 is returned, and OnQvNotify
// calls Stop again once the subscription is accepted.
int CStockAutoPushLogic::Stop()
{
    if (!m_subscribed.exchange(false)) {
        // Asked before the subscription's answer: the answer cancels it.
        if (m_subscribing)
            m_stopAsked = true;
        return 0;
    }
    return sendSubscription(2);
}

// The notification carries the request as a plain number; OnQvNotify takes it over and destroys
// it.
int CStockAutoPushLogic::OnNotify(int, LPARAM value)
{
    OnQvNotify(reinterpret_cast<IBaseParam*>(value));
    return 1;
}

// The lists are borrowed from the core: no reference is added here and none is released in the
// destructor. A null list, or one of another class, leaves a null pointer, which the users of
// these members test for.
void CStockAutoPushLogic::OnDataList(IDataList* list, unsigned kind, IAccount*)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (kind & kDataStockEntrust)
        m_entrusts = dynamic_cast<IStockEntrustList*>(list);
    else if (kind & kDataStockDeal)
        m_deals = dynamic_cast<IStockDealList*>(list);
    else if (kind & kDataStockHold)
        m_holdings = dynamic_cast<IStockHoldList*>(list);
}

// Common end point for subscription answers, pushes and query answers. From the successful cast
// on, the request belongs to this method and is destroyed on each path, so callers must not use it
// afterwards.
int CStockAutoPushLogic::OnQvNotify(IBaseParam* request)
{
    auto* query = dynamic_cast<ICommQuery*>(request);
    if (!query)
        return 0;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        // A request built by takePush was not entered, and erasing it changes nothing.
        m_inFlight.erase(request);
    }
    int type = query->GetReqType();
    if (type == kEntrustQueryType) {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        // Text3 holds the key set by locateEntrust. It is lifted even when the query failed, so
        // that the order can be asked for again.
        m_pendingLocates.erase(request->GetText3());
    }
    IDataList* answer = query->GetAnswerList();
    auto* pushes = dynamic_cast<CStockAutoPushList*>(answer);
    if (type == kPushType && !(pushes && pushes->packetType() == kPushPacket)) {
        // The answer of a subscription (flag 0) or of its cancellation (flag 2).
        bool accepted = request->GetResult() != 0;
        // Just the answer to a subscription changes the state; the answer to a cancellation is
        // simply destroyed, as Stop has already cleared the flag.
        if (request->GetValue("subscribeflag") == "0") {
            m_subscribing = false;
            // Must be set before Stop is called below, which does nothing unless the subscription
            // counts as active.
            m_subscribed = accepted;
            if (accepted && m_stopAsked.exchange(false))
                Stop();
            if (!accepted)
                MXLOG_INFO(tradeLogger(), "stock push subscription refused: %s",
                           request->GetMessageText().c_str());
        }
        request->DestroySelf(1);
        return 1;
    }
    if (type == kPushType) {
        for (int index = 0; index < pushes->GetCount(); ++index) {
            IDataItem* row = pushes->GetAt(index);
            if (!row)
                continue;
            // The message type belongs to the list, so the rows of one push go to the same
            // handler.
            switch (pushes->messageType()) {
            case 1000: addAutoPush(row); break;
            case 1001:
                addDeal(row);
                if (m_core) {
                    // A deal moves both the holding and the money, and the push carries neither of
                    // the new totals, so both are asked for again.
                    m_core->Refresh(kDataStockHold, 0);
                    m_core->Refresh(kDataFund, 0);
                }
                break;
            case 2000: directOrderNotice(row); break;
            case 2001: auditFlag(row); break;
            default: break; // other message types are no business of this logic
            }
        }
        request->DestroySelf(1);
        return 1;
    }
    if (!answer || request->GetResult() == 0) {
        request->DestroySelf(1);
        return 0;
    }
    applyOneRow(request, type);
    request->DestroySelf(1);
    return 1;
}

// Puts a freshly queried order or holding into the live list. Just an answer of exactly one row is
// used; an empty one or one with several rows changes nothing. OnQvNotify has already checked that
// the request is a query with an answer.
void CStockAutoPushLogic::applyOneRow(IBaseParam* request, int type)
{
    IDataList* answer = dynamic_cast<ICommQuery*>(request)->GetAnswerList();
    if (answer->GetCount() != 1 || (type != kHoldQueryType && type != kEntrustQueryType))
        return;
    IDataItem* fresh = answer->GetAt(0);
    if (!fresh)
        return;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    IDataList* list = type == kHoldQueryType ? static_cast<IDataList*>(m_holdings) : m_entrusts;
    unsigned kind = type == kHoldQueryType ? kDataStockHold : kDataStockEntrust;
    if (!list)
        return;
    int found = -1;
    // The search and the change happen under one list lock, so the position found stays valid
    // until the row is set.
    list->Lock();
    for (int index = 0; index < list->GetCount() && found < 0; ++index) {
        IDataItem* row = list->GetAt(index);
        if (!row || row->GetValue("exchange_type") != fresh->GetValue("exchange_type"))
            continue;
        if (type == kHoldQueryType) {
            // A fresh holding without a trade unit matches on stock and exchange type alone.
            std::string unit = fresh->GetValue("trade_unit");
            if (row->GetValue("stock_code") == fresh->GetValue("stock_code") &&
                (unit.empty() || row->GetValue("trade_unit") == unit))
                found = index;
        } else if (row->GetEntrustNo() == fresh->GetEntrustNo()) {
            found = index;
        }
    }
    // Taken out first, because the answer list goes away with the request right after this method.
    answer->RemoveAt(0); // the row moves into the list
    // An unknown row goes to the top of the list; a known one keeps its position.
    if (found < 0)
        list->InsertAt(0, fresh);
    else
        list->SetAt(found, fresh);
    list->Unlock();
    // The second argument tells listeners what happened: 0 for a new row, 1 for a changed one.
    if (m_core)
        m_core->NotifyChange(fresh, found < 0 ? 0 : 1, kind);
}

// Called with each order push, so the timer starts with the first one and then runs until the
// destructor.
void CStockAutoPushLogic::startTimer()
{
    if (m_timer.load())
        return;
    // The timer holds a bare pointer to this object, which is why the destructor must kill it
    // before anything else.
    UINT made = timeSetEvent(kTickMs, 100, &CStockAutoPushLogic::timerTick,
                             reinterpret_cast<DWORD_PTR>(this), TIME_PERIODIC);
    UINT none = 0;
    // Two threads may both have seen no timer; the one whose exchange fails kills its own, so a
    // single one stays.
    if (made && !m_timer.compare_exchange_strong(none, made))
        timeKillEvent(made); // another thread started one meanwhile
}

void CALLBACK CStockAutoPushLogic::timerTick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    reinterpret_cast<CStockAutoPushLogic*>(user)->OnTimeEvent();
}

// Keeps one waiting item for an order number. A later push replaces it just when its status ranks
// higher: '2' followed by '8' leaves '8', and a '7' arriving after that is dropped.
void CStockAutoPushLogic::addAutoPush(IDataItem* row)
{
    if (!m_pushProcessing || row->GetValue("entrust_type") == "2")
        return;
    std::string number = row->GetEntrustNo();
    std::string status = row->GetValue("entrust_status");
    TRADE_LOG_AS(10000, "CStockAutoPushLogic::AddAutoPush", "EntrustNo:%s, status:%s", number.c_str(),
                 status.c_str());
    if (number.empty())
        return;
    startTimer();
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto found = m_mapAutoPush.find(number);
    if (found == m_mapAutoPush.end()) {
        auto* item = new CStockAutoPushItem();
        // The row belongs to the push's list and is destroyed with the request, so the waiting
        // item needs its own copy.
        row->CopyTo(item);
        m_mapAutoPush[number] = item;
    } else if (statusLevel(status) > statusLevel(found->second->GetValue("entrust_status"))) {
        row->CopyTo(found->second);
    }
}

// The tick collects the orders to ask for, and they are sent here, after it has released its
// locks, so that sending does not hold up other threads.
void CStockAutoPushLogic::OnTimeEvent()
{
    std::vector<Locate> locates;
    tick(locates);
    for (const Locate& locate : locates)
        locateEntrust(locate.entrustNo, locate.exchangeType, locate.account, "");
}

// Tries to merge each waiting push once. The order list stays locked for the whole pass, because
// the index holds plain pointers to its rows.
void CStockAutoPushLogic::tick(std::vector<Locate>& locates)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_mapAutoPush.empty())
        return;
    // The orders by exchange type and entrust number, looked up once per pending push.
    OrderIndex orders;
    if (m_entrusts) {
        m_entrusts->Lock();
        // The separator keeps the key parts apart: without it, exchange "1" with number "23" would
        // equal "12" with "3".
        for (int index = 0; index < m_entrusts->GetCount(); ++index)
            if (IStockEntrustItem* row = m_entrusts->GetItem(index))
                orders.emplace(row->GetExchangeType() + '\x01' + row->GetEntrustNo(), row);
    }
    for (auto entry = m_mapAutoPush.begin(); entry != m_mapAutoPush.end();) {
        CStockAutoPushItem* item = entry->second;
        bool finished = processEntrustData(item, orders, locates);
        if (!finished) {
            // The count of failed tries is stored on the item itself. A push whose order does not
            // turn up is given up on the try after kMaxWaitTicks.
            int ticks = item->GetInt("Timers", 0) + 1;
            item->SetInt("Timers", ticks);
            finished = ticks > kMaxWaitTicks;
        }
        if (finished) {
            delete item;
            // Erase returns the next entry; the old iterator must not be advanced after it.
            entry = m_mapAutoPush.erase(entry);
        } else {
            ++entry;
        }
    }
    if (m_entrusts)
        m_entrusts->Unlock();
}

// Returns true when the push is done with, be it merged, outdated or replaced by a query, and
// false to try again on the next tick. The caller holds m_lock and the lock of the order list.
bool CStockAutoPushLogic::processEntrustData(CStockAutoPushItem* pending, const OrderIndex& orders,
                                             std::vector<Locate>& locates)
{
    if (pending->IsEntrustTypeTwo())
        return false;
    std::string number = pending->GetEntrustNo();
    std::string exchange = pending->GetValue("exchange_type");
    auto found = orders.find(exchange + '\x01' + number);
    if (found == orders.end()) {
        // An order the lists do not hold yet (placed elsewhere): asked for once, then merged
        // by the locate answer; the push is tried again on the next tick.
        if (pending->GetValue("Located").empty()) {
            pending->SetValue("Located", "1");
            locates.push_back({number, exchange, pending->GetValue("trade_unit")});
        }
        return false;
    }
    IStockEntrustItem* order = found->second;
    std::string status = pending->GetValue("entrust_status");
    // A push without a status counts as "2", so it can still lift an order that stands at '0' or
    // '1'.
    if (status.empty())
        status = "2";
    TRADE_LOG_AS(10000, "CStockAutoPushLogic::ProcessEntrustData", "性能 EntrustNo:%s, status:%s",
                 number.c_str(), status.c_str());
    bool changed = false;
    if (statusLevel(order->GetEntrustStatus()) >= statusLevel(status)) {
        // already as far or further
    } else if (status.size() == 1 && std::string("12369").find(status[0]) != std::string::npos) {
        // For these codes the status is enough, and the filled amount and price stay as they are.
        order->SetEntrustStatus(status.c_str());
        changed = true;
    } else if (status.size() == 1 && std::string("4578").find(status[0]) != std::string::npos) {
        long amount = 0;
        // These codes need a filled amount to go with them. Status, amount and price are written
        // together, so the order does not show a new status beside an old amount.
        if (positiveInteger(pending->GetValue("business_amount"), amount)) {
            order->SetEntrustStatus(status.c_str());
            order->SetBusinessAmount(static_cast<int>(amount));
            std::string price = pending->GetValue("business_price");
            // A push without a price leaves the price already known.
            if (!price.empty())
                order->SetBusinessPrice(price.c_str());
            changed = true;
            TRADE_LOG_AS(10000, "CStockAutoPushLogic::ProcessEntrustData",
                         "NotifyChange EntrustNo:%s, status:%s, num:%d, price:%s", number.c_str(),
                         status.c_str(), static_cast<int>(amount), price.c_str());
        } else {
            TRADE_LOG_AS(20000, "CStockAutoPushLogic::ProcessEntrustData", "%s", "性能 发起异步委托查询");
            // With no usable amount the order is left alone and its full row is queried;
            // applyOneRow then swaps it in, so the push need not wait any longer.
            locates.push_back({number, exchange, order->GetTradeUnit()});
            return true;
        }
    }
    if (changed && m_core)
        m_core->NotifyChange(order, 1, kDataStockEntrust);
    return true;
}

// Asks the server for one order. While a question for the same number, exchange type and account
// is open, no second one is sent; a status given meanwhile is just noted on the open entry.
// OnQvNotify closes the entry when the answer comes.
void CStockAutoPushLogic::locateEntrust(const std::string& entrustNo, const std::string& exchangeType,
                                        const std::string& account, const std::string& status)
{
    std::string key = entrustNo + "-" + exchangeType + "-" + account;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        auto pending = m_pendingLocates.find(key);
        if (pending != m_pendingLocates.end()) {
            if (!status.empty())
                pending->second = status;
            return;
        }
        // Entered before the request goes out, so that a call from another thread finds it.
        m_pendingLocates[key] = "";
    }
    auto* request = m_logic ? dynamic_cast<IReqQueryStockEntrust*>(m_logic->CreateReqByType(kEntrustQueryType))
                            : nullptr;
    if (!request)
        return;
    // The key travels with the request, and OnQvNotify reads it back to close the entry.
    request->SetText3(key.c_str());
    request->SetReqType(kEntrustQueryType);
    request->SetEntrustNo(entrustNo.c_str());
    request->SetValue("locate_entrust_no", entrustNo.c_str());
    request->SetValue("trade_unit", account.c_str());
    request->SetExchangeType(exchangeType.c_str());
    if (sendQuery(request))
        return;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Nothing was sent, so no answer will close the entry; left in place, it would block later
    // questions for this order. The request itself has been destroyed by sendQuery.
    m_pendingLocates.erase(key);
}

// Follows up the answer to an order placed here: the money is refreshed and the order's row is
// asked for, without waiting for a push. For entrust_bs "2" the holding is queried too. A null
// order is ignored.
void CStockAutoPushLogic::OnEntrustAnswer(IReqStockEntrust* order)
{
    if (!order)
        return;
    if (m_core)
        m_core->Refresh(kDataFund, 0);
    std::string account = order->GetValue("stock_account");
    // Orders without a stock account are identified by their trade unit instead.
    if (account.empty())
        account = order->GetValue("trade_unit");
    std::string exchange = order->GetValue("exchange_type");
    locateEntrust(order->GetEntrustNo(), exchange, account, "");
    if (order->GetValue("entrust_bs") != "2" || !m_logic)
        return;
    auto* holding = dynamic_cast<ICommQuery*>(m_logic->CreateReqByType(kHoldQueryType));
    if (!holding)
        return;
    holding->SetReqType(kHoldQueryType);
    holding->SetValue("stock_code", order->GetValue("stock_code").c_str());
    holding->SetValue("exchange_type", exchange.c_str());
    holding->SetValue("stock_account", account.c_str());
    holding->SetValue("trade_unit", account.c_str());
    sendQuery(holding);
}

// Takes the query over in both cases: on true it lives until its answer, on false it is already
// destroyed, so the caller must not touch it again. It needs m_logic, which the callers have used
// to create the query.
bool CStockAutoPushLogic::sendQuery(ICommQuery* query)
{
    // The answer comes to this logic, which destroys the request then; one not sent goes now.
    query->SetNotifyObject(this);
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_inFlight.insert(query);
    }
    if (m_logic->SendQuery(query))
        return true;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_inFlight.erase(query);
    }
    query->DestroySelf(1);
    return false;
}

// Adds a pushed deal to the top of the deal list unless it is already there. Deal number, exchange
// type and stock code together identify it, so a push that comes twice does not show the deal
// twice.
void CStockAutoPushLogic::addDeal(IDataItem* row)
{
    if (!m_pushProcessing)
        return;
    // Rows with a non-zero real_status or real_type are not entered; an empty field counts as
    // zero.
    if (nonZeroInteger(row->GetValue("real_status")) || nonZeroInteger(row->GetValue("real_type")))
        return;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_deals)
        return;
    m_deals->Lock();
    for (int index = 0; index < m_deals->GetCount(); ++index) {
        IDataItem* deal = m_deals->GetAt(index);
        if (deal && deal->GetValue("business_no") == row->GetValue("business_no") &&
            deal->GetValue("exchange_type") == row->GetValue("exchange_type") &&
            deal->GetValue("stock_code") == row->GetValue("stock_code")) {
            m_deals->Unlock();
            return; // known already
        }
    }
    IDataItem* made = m_deals->CreateItem();
    row->CopyTo(made);
    std::string code = row->GetValue("stock_code");
    TickwellCode found;
    TickwellSecurity security;
    // When the engine knows the code, its name replaces the one in the push; otherwise the pushed
    // text stays. The name field may be full without an end mark, so its length is bounded.
    if (m_engine && m_engine->LookupCode(code.c_str(), static_cast<int>(code.size()), 0x1000, &found) &&
        m_engine->GetSecurity(found, &security))
        made->SetValue("stock_name", std::string(security.name, strnlen(security.name, sizeof security.name)).c_str());
    m_deals->InsertAt(0, made);
    m_deals->Unlock();
    // Sent after the list is unlocked, so a listener on another thread can read the list.
    if (m_core)
        m_core->NotifyChange(made, 0, kDataStockDeal);
}

// Turns a pushed instruction status into a message for the info centre. A product audit status
// comes first; without one the direct status is used, then the audit status, and with none of them
// there is no message.
void CStockAutoPushLogic::directOrderNotice(IDataItem* row)
{
    std::string direct = row->GetValue("direct_no");
    std::string product = trimmed(row->GetValue("prod_audit_status"));
    std::string message;
    // Falls back to the raw status when the table is missing or has no text for it, so the message
    // still says something.
    auto textOf = [](ITradeValueTexts* table, const std::string& value) {
        const char* text = table ? table->GetText(value.c_str()) : "";
        return std::string(text && *text ? text : value.c_str());
    };
    char line[512];
    if (!product.empty()) {
        // The text number yields a format that must take two strings, first the instruction number
        // and then the status. A message longer than the buffer is cut.
        std::snprintf(line, sizeof line, tradeTextOf(13002).c_str(), direct.c_str(),
                      textOf(m_productAuditTexts, product).c_str());
        message = line;
    } else {
        std::string status = trimmed(row->GetValue("direct_status"));
        if (status.empty())
            status = trimmed(row->GetValue("audit_status"));
        if (status.empty())
            return;
        if (m_core) {
            m_core->Refresh(kDataDirectOrder, 0);
            // An instruction the list already shows in that audit status is no news.
            if (IStockEntrustList* directs = m_core->GetDirectOrderList()) {
                bool listed = false;
                directs->Lock();
                for (int index = 0; index < directs->GetCount() && !listed; ++index)
                    if (IDataItem* known = directs->GetAt(index))
                        listed = equalsIgnoreCase(known->GetValue("direct_no"), direct.c_str()) &&
                                 equalsIgnoreCase(known->GetValue("audit_status"), status.c_str());
                directs->Unlock();
                if (listed)
                    return;
            }
        }
        std::snprintf(line, sizeof line, tradeTextOf(13001).c_str(), direct.c_str(),
                      textOf(m_auditTexts, status).c_str());
        message = line;
    }
    MXLOG_INFO(tradeLogger(), "direct order notice (%s): %s", row->GetValue("trade_unit").c_str(),
               message.c_str());
    if (COrderdeskObj* service = COrderdeskObj::instance())
        if (IInfoCenter* centre = service->GetInfoCenter())
            centre->AddInfoFor(2, 2, message.c_str(), row->GetValue("trade_unit").c_str(), 1);
}

// Copies the audit flag to the accounts with the same product account. The loop does not stop at
// the first match, as several accounts can belong to one product.
void CStockAutoPushLogic::auditFlag(IDataItem* row)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (int index = 0; m_stockAccounts && index < m_stockAccounts->GetCount(); ++index)
        if (IDataItem* account = m_stockAccounts->GetAt(index))
            if (account->GetValue("prod_account") == row->GetValue("prod_account"))
                account->SetValue("audit_flag", row->GetValue("audit_flag").c_str());
}

// The result is at least 1, so OnReceive can divide by it. It is looked up once for a code and
// then taken from the cache. A raw price of 123400 with divisor 10000 is 12.34.
uint16_t CStockAutoPushLogic::priceDivisor(const TickwellCode& code)
{
    std::string text(code.code, strnlen(code.code, sizeof code.code));
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto cached = m_divisors.find(text);
    if (cached != m_divisors.end())
        return cached->second;
    TickwellSecurity security;
    uint16_t divisor = 1;
    if (m_engine && m_engine->GetSecurity(code, &security) && security.priceDivisor)
        divisor = security.priceDivisor;
    m_divisors[text] = divisor;
    return divisor;
}

// Wraps a pushed message in a request, so that it takes the same path through OnQvNotify as an
// answer. Data that does not parse is logged and dropped.
void CStockAutoPushLogic::takePush(const uint8_t* bytes, int length)
{
    CTrading parser(0, nullptr, nullptr);
    parser.SetReqType(kPushType);
    if (!parser.ParseData(reinterpret_cast<const char*>(bytes), length)) {
        MXLOG_INFO(tradeLogger(), "stock push of %d bytes does not parse; dropped", length);
        return;
    }
    IDataList* list = parser.GetAnswerList();
    if (!list)
        return;
    // The list must outlive the parser, so a reference is added before the parser lets go of its
    // own.
    list->AddRef();
    parser.ReleaseAnswerList();
    auto* request = new CReqQueryStockAutoPush();
    request->SetReqType(kPushType);
    request->SetAnswerList(list);
    OnQvNotify(request);
}

// Entry point for what the engine delivers to the sink. Of the quote answers just snapshots are
// used, and futures entries are passed over, since the holdings here are stocks.
void CStockAutoPushLogic::OnReceive(const uint8_t* bytes, int length, intptr_t)
{
    // A trading message (the composer's "QJ") is a push of the counter; else a quote answer.
    if (bytes && length >= 2 && bytes[0] == 'Q' && bytes[1] == 'J') {
        takePush(bytes, length);
        return;
    }
    uint16_t type = 0;
    std::vector<QuoteEntry> entries;
    if (length <= 0 || !readQuoteAnswer(bytes, static_cast<size_t>(length), type, entries) ||
        type != kQuoteSnapshotType)
        return;
    for (const QuoteEntry& entry : entries) {
        if (entry.futures)
            continue;
        std::string code(entry.code.code, strnlen(entry.code.code, sizeof entry.code.code));
        double last = static_cast<double>(entry.lastPrice) / priceDivisor(entry.code);
        IStockHoldItem* changed = nullptr;
        {
            std::lock_guard<std::recursive_mutex> guard(m_lock);
            // Without a holding list there is nothing to price, so the remaining entries are
            // skipped too.
            if (!m_holdings)
                return;
            m_holdings->Lock();
            for (int index = 0; index < m_holdings->GetCount() && !changed; ++index) {
                IStockHoldItem* row = m_holdings->GetItem(index);
                if (row && row->GetStockCode() == code) {
                    row->SetLastPrice(last);
                    // The gain follows from the new price: 10.5 against a cost of 10 with 200
                    // shares gives 100.
                    row->SetIncomeBalance((last - row->GetCostPrice()) * row->GetCurrentAmount());
                    changed = row;
                }
            }
            m_holdings->Unlock();
        }
        // The listeners are told after m_lock is released, so they do not run inside it.
        if (changed && m_core)
            m_core->NotifyChange(changed, 1, kDataStockHold);
    }
}

// Counts the order pushes still waiting for a tick to settle them.
size_t CStockAutoPushLogic::pendingPushes()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_mapAutoPush.size();
}

// Counts the orders asked for whose answer has not closed the entry yet.
size_t CStockAutoPushLogic::pendingLocates()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_pendingLocates.size();
}

} // namespace trading
