// The futures push of the auto-push logic: the subscription (40002) and its cancellation, the
// pushed order states and deals merged into the core's lists, the orders located by a query,
// and the answers of the lists it asks for.
#include "business/BusinessAnswers.h"
#include "business/FuturesAutoPushLogic.h"
#include "business/FuturesBusinessLogic.h"
#include "engine/TextRules.h"
#include "engine/TradeLog.h"
#include "engine/Trading.h"
#include "trading/IAccount.h"
#include "trading/IStockAnswers.h"

#include <algorithm>
#include <ctime>

namespace trading {
namespace {

// Receives order and deal pushes and keeps the order, position and deal lists in step with those
// of the trade data core. A push goes from takePush to OnPushList, which updates the order, adds
// the deal, notifies the core and asks for positions and funds again. An order that cannot be
// updated from the push is fetched by LocateEntrust. Requests go out through send, and their
// answers return to OnQvNotify, which merges or replaces lists and destroys the request. The lists
// and the table of pending locates are guarded by m_lock, taken before a list's own Lock;
// m_flightLock guards the requests in flight.
constexpr int kPushType = 40002;
constexpr int kHoldType = 40102;
constexpr int kEntrustType = 40103;
constexpr int kDealType = 40105;
constexpr int kFundType = 40107;
constexpr int kPushPacket = 5; // a push; 0 is the answer of the subscription itself

bool isDealSign(const std::string& sign)
{
    return equalsIgnoreCase(sign, "B");
}

int today()
{
    // Gives the local date as one yyyymmdd number; tm_year counts from 1900 and tm_mon from 0,
    // hence the two offsets. localtime_r fills a local buffer, so threads do not share a result.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

// A query request of the type from the logic's factory, or null.
ICommQuery* madeQuery(CFuturesBusinessLogic* logic, int type)
{
    IBaseParam* made = logic ? logic->CreateReqByType(type) : nullptr;
    auto* query = dynamic_cast<ICommQuery*>(made);
    // An object of another kind is destroyed here, so a null return leaves the caller nothing to
    // free.
    if (!query) {
        if (made)
            made->DestroySelf(1);
        return nullptr;
    }
    // OnQvNotify chooses what to do with the answer by this type.
    query->SetReqType(type);
    return query;
}

} // namespace

// Takes over the request whatever the outcome: a failure destroys it here, a success leaves it to
// OnQvNotify. A caller must therefore not touch the request after this returns, even when it gets
// true.
bool CFuturesAutoPushLogic::send(IBaseParam* request)
{
    auto* query = dynamic_cast<ICommQuery*>(request);
    if (!query || !m_logic) {
        if (request)
            request->DestroySelf(1);
        return false;
    }
    request->SetNotifyObject(this);
    {
        // Entered before SendQuery, because the answer may arrive on another thread before that
        // call returns. Entered afterwards, a request already answered and destroyed would stay in
        // the set.
        std::lock_guard<std::mutex> guard(m_flightLock);
        m_inFlight.insert(request);
    }
    if (m_logic->SendQuery(query))
        return true;
    {
        std::lock_guard<std::mutex> guard(m_flightLock);
        m_inFlight.erase(request);
    }
    MXLOG_INFO(tradeLogger(), "futures request %d not sent: %s", query->GetReqType(),
               request->GetMessageText().c_str());
    // The log line above still reads the request, so the destruction comes last.
    request->DestroySelf(1);
    return false;
}

// A return of 1 means the request went out, not that the counter accepted it; m_subscribed is set
// only when the answer reaches OnQvNotify.
int CFuturesAutoPushLogic::sendSubscription(bool cancel)
{
    if (!m_logic || !m_account)
        return 0;
    ICommQuery* request = madeQuery(m_logic, kPushType);
    if (!request)
        return 0;
    // The connection's own values authenticate the subscription (password included, sent over
    // the counter's TLS channel and masked in every dump).
    request->SetValue("packettype", cancel ? "2" : "0");
    // OnQvNotify reads this flag back from the request to tell the answer of a subscription from
    // that of a cancellation.
    request->SetValue("subscribeflag", cancel ? "1" : "0");
    request->SetValue("fund_account", m_account->GetFundAccount().c_str());
    request->SetValue("fundaccount", m_account->GetFundAccount().c_str());
    request->SetValue("branch_no", m_account->GetBranchNo().c_str());
    request->SetValue("branch", m_account->GetBranchNo().c_str());
    for (const char* key : {"division", "providertype"})
        request->SetValue(key, "0");
    request->SetValue("entrust_safety", "1");
    request->SetValue("businesstype", "1");
    // Joins the trade units with a bar, so U1 and U2 become U1|U2. Codes without a unit are passed
    // over, and when none has one the field is left unset.
    std::string units;
    if (IStockAccountList* codes = m_logic->GetStockAccountList())
        for (int index = 0; index < codes->GetCount(); ++index)
            if (IDataItem* row = codes->GetAt(index); row && !row->GetValue("trade_unit").empty())
                units += (units.empty() ? "" : "|") + row->GetValue("trade_unit");
    if (!units.empty())
        request->SetValue("trade_unit", units.c_str());
    return send(request) ? 1 : 0;
}

void CFuturesAutoPushLogic::RequestQuery(int type)
{
    if (ICommQuery* request = madeQuery(m_logic, type))
        send(request);
}

void CFuturesAutoPushLogic::LocateEntrust(const std::string& entrustNo, const std::string& exchange,
                                          const std::string& status)
{
    // Number and exchange together identify the order, as mergeLocated also compares both.
    const std::string key = entrustNo + "-" + exchange;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto known = m_located.find(key);
        // A query for this order is already under way, so no second one is sent. A status given
        // now is kept for the row that query brings; an empty one does not wipe out a status noted
        // before.
        if (known != m_located.end()) {
            if (!status.empty())
                known->second = status;
            return;
        }
        // Entered before the request goes out, so that further pushes of the same order find it
        // and the answer can be matched. The lock ends with this block: OnQvNotify takes it too,
        // and a std::mutex cannot be locked twice by one thread.
        m_located[key] = "";
    }
    ICommQuery* request = madeQuery(m_logic, kEntrustType);
    if (!request) {
        std::lock_guard<std::mutex> guard(m_lock);
        // Without this the key would stay, and each later attempt to locate the order would take
        // it for a query still pending.
        m_located.erase(key);
        return;
    }
    // The key travels with the request, and OnQvNotify uses it to find the entry again.
    request->SetText3(key.c_str());
    request->SetValue("entrust_no", entrustNo.c_str());
    request->SetValue("locate_entrust_no", entrustNo.c_str());
    request->SetValue("exchange_type", exchange.c_str());
    if (!send(request)) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_located.erase(key);
    }
}

size_t CFuturesAutoPushLogic::pendingLocates()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Counts the orders still waiting for an answer, as OnQvNotify removes an entry when its
    // answer arrives, failed or not.
    return m_located.size();
}

void CFuturesAutoPushLogic::takePush(const uint8_t* bytes, int length)
{
    CTrading parser(0, nullptr, nullptr);
    parser.SetReqType(kPushType);
    if (!parser.ParseData(reinterpret_cast<const char*>(bytes), length)) {
        MXLOG_INFO(tradeLogger(), "futures push of %d bytes does not parse; dropped", length);
        return;
    }
    IDataList* list = parser.GetAnswerList();
    if (!list)
        return;
    // The extra reference keeps the list alive once the parser lets go of it; the Release at the
    // end gives it back.
    list->AddRef();
    parser.ReleaseAnswerList();
    OnPushList(list);
    list->Release();
}

IFuturesEntrustItem* CFuturesAutoPushLogic::OnPushedEntrust(CFuturesAutoPushItem* row)
{
    // A deal push with a total of zero does not update the order here; the null return makes
    // OnPushList fetch the order by query.
    if (isDealSign(row->GetOperationSign()) && row->GetTotalBgAmount() == 0)
        return nullptr; // located by the caller
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_entrusts)
        return nullptr;
    m_entrusts->Lock();
    IFuturesEntrustItem* found = nullptr;
    for (int index = 0; index < m_entrusts->GetCount() && !found; ++index)
        if (IFuturesEntrustItem* order = m_entrusts->GetItem(index); order && order->GetEntrustNo() == row->GetEntrustNo())
            found = order;
    if (found) {
        // The pushed amount is added to what is already filled and capped at the order's size:
        // with 7 of 10 filled, a push of 5 gives 10. Because it adds, the same deal must not get
        // here twice, which is why OnPushList asks knownDeal first.
        int64_t filled = std::min<int64_t>(found->GetBusinessAmount() + row->GetResponseAmount(), found->GetEntrustAmount());
        found->SetBusinessAmount(static_cast<int>(filled));
        if (!row->GetResponsePrice().empty())
            found->SetBusinessPrice(row->GetResponsePrice().c_str());
        // Unlike the filled amount, the cancelled amount replaces the old value, so a repeated
        // push leaves it unchanged.
        found->SetCancelAmount(static_cast<int>(row->GetWithdrawAmount()));
        std::string state = row->GetEntrustState();
        found->SetEntrustStatus(state.empty() ? 0 : std::atoi(state.c_str()));
    }
    m_entrusts->Unlock();
    return found;
}

bool CFuturesAutoPushLogic::knownDeal(CFuturesAutoPushItem* row)
{
    const std::string number = row->GetBargainNo();
    // A deal without a number cannot be compared with the list and counts as new, as does every
    // push that is not a deal.
    if (!isDealSign(row->GetOperationSign()) || number.empty())
        return false;
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_deals)
        return false;
    m_deals->Lock();
    bool known = false;
    for (int index = 0; index < m_deals->GetCount() && !known; ++index)
        if (IFuturesDealItem* listed = m_deals->GetItem(index))
            known = listed->GetFutuBusinessNo() == number;
    m_deals->Unlock();
    return known;
}

IDataItem* CFuturesAutoPushLogic::OnPushedDeal(CFuturesAutoPushItem* row)
{
    if (!isDealSign(row->GetOperationSign()))
        return nullptr;
    bool made = false;
    IFuturesDealItem* deal = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_deals) {
            auto* list = new CFuturesDealList();
            // hold takes a reference of its own, so the one from new is dropped next.
            hold(m_deals, list);
            list->Release(); // the logic's reference stays; the core gets its own below
            made = true;
        }
        m_deals->Lock();
        const std::string number = row->GetBargainNo();
        bool known = false;
        for (int index = 0; index < m_deals->GetCount() && !known; ++index)
            if (IFuturesDealItem* listed = m_deals->GetItem(index))
                known = !number.empty() && listed->GetFutuBusinessNo() == number;
        // A push that neither fills nor withdraws at least one lot makes no row.
        if (!known && (row->GetResponseAmount() >= 1 || row->GetWithdrawAmount() >= 1)) {
            deal = m_deals->NewItem();
            deal->SetFutuBusinessNo(number.c_str());
            deal->SetContractCode(row->GetCode().c_str());
            deal->SetEntrustBs(row->GetBsDirect());
            deal->SetFuturesDirection(row->GetDirection());
            deal->SetBusinessAmount(static_cast<int>(row->GetResponseAmount()));
            deal->SetFutuBusinessPrice(row->GetResponsePrice().c_str());
            deal->SetEntrustNo(row->GetEntrustNo().c_str());
            deal->SetFuturesAccount(row->GetTradeNo().c_str());
            deal->SetBusinessTime(today());
            deal->SetDealType(row->GetEntrustType());
            deal->SetValue("futu_exch_type", row->GetExchange().c_str());
            // For this entrust type the withdrawn amount replaces the pushed one set above: a
            // response of 0 with 3 withdrawn is listed as 3.
            if (row->GetEntrustType() == 2)
                deal->SetBusinessAmount(static_cast<int>(row->GetWithdrawAmount()));
            // Only fields the push fills are copied, so an empty one does not overwrite what the
            // row already has.
            for (const char* key : {"business_fare", "hedge_type", "business_id", "business_time", "business_balance",
                                    "ptinvest_account", "trade_unit", "business_margin"})
                if (!row->GetValue(key).empty())
                    deal->SetValue(key, row->GetValue(key).c_str());
            m_deals->InsertAt(0, deal);
        }
        m_deals->Unlock();
    }
    // A list made here is still unknown to the core. It is handed over after the row is in and
    // outside m_lock, so the core is not called with the lock held.
    if (made && m_core) {
        IFuturesDealList* list = nullptr;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // Read again under the lock because an answer may have replaced the list in between;
            // the core then gets the current one. The reference is taken before unlocking so the
            // list cannot vanish on the way.
            list = m_deals;
            list->AddRef(); // the core's reference
        }
        m_core->SetFuturesDealList(list);
    }
    return deal;
}

void CFuturesAutoPushLogic::OnPushList(IDataList* list)
{
    auto* pushes = dynamic_cast<CFuturesAutoPushList*>(list);
    if (!pushes || pushes->packetType() != kPushPacket)
        return;
    bool handled = m_pushEnabled;
    // Counted before the switch is tested, so pushes that arrive while handling is off are
    // included.
    ++m_pushesReceived;
    if (!handled)
        return;
    bool dealt = false;
    for (int index = 0; index < pushes->GetCount(); ++index) {
        CFuturesAutoPushItem* row = pushes->GetItem(index);
        // Has to come before OnPushedEntrust, which would add the deal's amount to the order
        // again, and before OnPushedDeal, which would make the deal known.
        if (!row || knownDeal(row))
            continue; // a deal pushed again changes nothing a second time
        IFuturesEntrustItem* order = OnPushedEntrust(row);
        if (!order)
            LocateEntrust(row->GetEntrustNo(), row->GetExchange(), "");
        IDataItem* deal = OnPushedDeal(row);
        // The second argument is 1 for a row changed in place and 0 for a new one, as for the deal
        // below.
        if (m_core && order)
            m_core->NotifyChange(order, 1, kDataFuturesEntrust);
        if (m_core && deal)
            m_core->NotifyChange(deal, 0, kDataFuturesDeal);
        dealt = dealt || row->GetResponseAmount() > 0;
    }
    // A deal moves the positions and the funds: both are asked for again.
    if (dealt) {
        RequestQuery(kHoldType);
        RequestQuery(kFundType);
    }
}

int CFuturesAutoPushLogic::OnNotify(int, LPARAM value)
{
    // The value carries the answered request as a pointer. OnQvNotify may destroy it, so it is not
    // used again here.
    OnQvNotify(reinterpret_cast<IBaseParam*>(value));
    return 1;
}

void CFuturesAutoPushLogic::mergeLocated(IDataList* answer, const std::string& status)
{
    IDataItem* fresh = answer->GetAt(0);
    auto* row = dynamic_cast<IFuturesEntrustItem*>(fresh);
    if (!row)
        return;
    // A status noted while the query was under way wins over the one in the answer. It is set
    // before the row enters the list, so readers of the list do not see the older state.
    if (!status.empty())
        row->SetEntrustStatus(std::atoi(status.c_str()));
    int found = -1;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_entrusts)
            return;
        m_entrusts->Lock();
        for (int index = 0; index < m_entrusts->GetCount() && found < 0; ++index)
            if (IFuturesEntrustItem* order = m_entrusts->GetItem(index);
                order && order->GetEntrustNo() == row->GetEntrustNo() && order->GetFutuExchType() == row->GetFutuExchType())
                found = index;
        answer->RemoveAt(0); // the row moves into the list
        if (found < 0)
            m_entrusts->InsertAt(0, fresh);
        else
            m_entrusts->SetAt(found, fresh); // the old row goes
        m_entrusts->Unlock();
    }
    if (m_core)
        m_core->NotifyChange(fresh, found < 0 ? 0 : 1, kDataFuturesEntrust);
}

int CFuturesAutoPushLogic::OnQvNotify(IBaseParam* request)
{
    auto* query = dynamic_cast<ICommQuery*>(request);
    if (!query)
        return 0;
    {
        std::lock_guard<std::mutex> guard(m_flightLock);
        // Removed before anything else, since every path below ends with the request destroyed.
        m_inFlight.erase(request);
    }
    const int type = query->GetReqType();
    std::string status;
    bool located = false;
    if (type == kEntrustType && !request->GetText3().empty()) {
        std::lock_guard<std::mutex> guard(m_lock);
        auto known = m_located.find(request->GetText3());
        if (known != m_located.end()) {
            status = known->second;
            // Removed even when the query failed, so that a later push of the order can ask again.
            m_located.erase(known);
            located = true;
        }
    }
    IDataList* answer = query->GetAnswerList();
    const bool succeeded = answer && request->GetResult() != 0;
    if (type == kPushType) {
        // Only the answer of a subscription changes the state; that of a cancellation is just
        // destroyed.
        if (request->GetValue("subscribeflag") == "0") {
            m_subscribing = false;
            m_subscribed = request->GetResult() != 0;
            if (!m_subscribed)
                MXLOG_INFO(tradeLogger(), "futures push subscription refused: %s", request->GetMessageText().c_str());
            else if (m_stopAsked.exchange(false))
                Stop();
        }
        request->DestroySelf(1);
        return 1;
    }
    bool haveEntrusts;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        haveEntrusts = m_entrusts != nullptr;
    }
    if (succeeded && m_core) {
        // One located order is merged into the list held. Without a list, the answer goes to the
        // branch below and becomes the list itself. A located answer with no row or several
        // changes nothing.
        if (type == kEntrustType && located && haveEntrusts) {
            if (answer->GetCount() == 1)
                mergeLocated(answer, status);
        } else if (type == kEntrustType || type == kHoldType || type == kDealType || type == kFundType) {
            // The logic holds the new list from the moment the core does: the core tells it on
            // the UI thread, and a push merged meanwhile on this thread went into the list the
            // core had just let go (the deal lost from the core's list, and the same deal
            // pushed again taken a second time).
            {
                std::lock_guard<std::mutex> guard(m_lock);
                switch (type) {
                case kEntrustType: hold(m_entrusts, answer); break;
                case kHoldType: hold(m_holdings, answer); break;
                case kDealType: hold(m_deals, answer); break;
                // Funds are not kept by this logic; that list goes to the core alone.
                default: break;
                }
            }
            answer->AddRef(); // the core's reference
            // The core is called after m_lock is released, so a call back into this logic can take
            // the lock.
            switch (type) {
            case kEntrustType: m_core->SetFuturesEntrustList(answer); break;
            case kHoldType: m_core->SetFuturesHoldList(answer); break;
            case kDealType: m_core->SetFuturesDealList(answer); break;
            default: m_core->SetFuturesFundList(answer); break;
            }
        }
    }
    // Destroyed last because answer comes from the request; the lists passed on above survive
    // through their own references.
    request->DestroySelf(1);
    return 1;
}

} // namespace trading
