/*
 * Turns one stock account's orders, withdrawals and queries into numbered requests, and answers
 * amount questions from lists already held by the account's trade data core. Requests pass through
 * run or DoRequestThen; withdrawals and combination orders then go through fundsMoved, which asks
 * for fresh funds. Some query answers are kept as member lists, each holding one reference until
 * it is replaced or the logic is destroyed. With auto push on, orders use other type numbers, and
 * a clone of each successful synchronous order is posted back to OnEntrustAnswer for the push
 * logic that StartAutoPush creates.
 */
#include "business/StockBusinessLogic.h"

#include <thread>

#include "business/StockAutoPushLogic.h"

#include "engine/OrderdeskObj.h"
#include "engine/ServiceLookup.h"
#include "engine/TextRules.h"
#include "engine/TradeLog.h"
#include "engine/TradeTexts.h"
#include "programmes/TradeCodes.h"
#include "platform/winmessages.h"
#include "platform/winuser.h"
#include "trading/IAccount.h"
#include "trading/IAccountAnswers.h"
#include "trading/IBusinessAnswers.h"
#include "trading/ICombineRequests.h"
#include "trading/ITradeConfigObj.h"
#include "trading/ITradeDataCore.h"
#include "trading/OrderdeskIds.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace trading {
namespace {

constexpr int kEntrustType = 20000;
constexpr int kWithdrawType = 20001;
constexpr int kAutoPushEntrustType = 20601;
constexpr int kAutoPushWithdrawType = 20602;
constexpr int kStockAccountType = 20104;
constexpr UINT kEntrustAnswerMessage = 1027;

// The pattern found under the number must take exactly one text argument, because it is used
// directly as the format. Results longer than 511 bytes are cut.
std::string formatted(int number, const std::string& argument)
{
    std::string pattern = tradeTextOf(number);
    char text[512];
    std::snprintf(text, sizeof text, pattern.c_str(), argument.c_str());
    return text;
}

// Rows of the list whose asset-property class is not wanted go, from the last to the first.
void keepAssetClasses(IStockAccountList* list, bool (*wanted)(int))
{
    if (!list)
        return;
    // Removing from the end leaves the indexes of unvisited rows unchanged. With classes 2, 0, 2
    // and only 0 wanted, rows 2 and 0 go and row 1 stays. Null rows are kept.
    for (int index = list->GetCount() - 1; index >= 0; --index) {
        IStockAccountItem* row = list->GetItem(index);
        if (row && !wanted(row->GetAssetPropKind()))
            list->RemoveAt(index);
    }
}

// A null right side counts as empty text, so a null trade unit matches rows whose trade unit is
// empty.
bool sameText(const std::string& left, const char* right)
{
    return equalsIgnoreCase(left, right ? right : "");
}

} // namespace

std::string exchangeTypeOfMarket(int marketCode)
{
    // The trading exchange type of a quote market code, as every order names it: the low four
    // bits are the kind of security, not the exchange (Shenzhen A shares, 0x1201, are "2").
    return MarketToExchangeType(marketCode);
}

CStockBusinessLogic::CStockBusinessLogic()
{
    if (void* service = lookUpService(kTradeConfigServiceId))
        m_tradeConfig = static_cast<ITradeConfigObj*>(service);
    else
        m_tradeConfig = static_cast<ITradeConfigObj*>(lookUpService(kTradeConfigStandInServiceId));
}

CStockBusinessLogic::~CStockBusinessLogic()
{
    // The push logic was constructed with a pointer to this object, so it goes first, while the
    // lists are still held.
    delete m_pushLogic;
    for (IDataList* list : {static_cast<IDataList*>(m_fundInfoList), static_cast<IDataList*>(m_priceStepList),
                            static_cast<IDataList*>(m_assetAccountList),
                            static_cast<IDataList*>(m_combineInfoList)})
        if (list)
            list->Release();
}

// The null test lets callers pass on a request unchecked; they get 0, which fundsMoved treats as
// nothing changed.
int CStockBusinessLogic::run(IBaseParam* request, int type, int queryFlag)
{
    return request ? DoRequest(request, type, queryFlag, nullptr) : 0;
}

// The success texts and the kept lists below are read from the request after it is sent: only
// from a synchronous one (DoRequestThen), an asynchronous request being its receiver's by then.

int CStockBusinessLogic::entrustWithText(IBaseParam* request, int type)
{
    return DoRequestThen(request, type, 0, [&] {
        // An answer without an entrust number gets no success text, so the message already on the
        // request stays.
        if (!request->GetEntrustNo().empty())
            request->SetMessageText(formatted(10015, request->GetEntrustNo()).c_str());
    });
}

// The generic form of entrustWithText: SchemeEntrust60000, for example, passes "scheme_no" and
// text 12004, and the number found under that key goes into that text.
int CStockBusinessLogic::numbered(IBaseParam* request, int type, const char* key, int text)
{
    return DoRequestThen(request, type, 0, [&] {
        if (!request->GetValue(key).empty())
            request->SetMessageText(formatted(text, request->GetValue(key)).c_str());
    });
}

int CStockBusinessLogic::returnAmount(ICommQuery* request, int type)
{
    return DoRequestThen(request, type, 1, [&] {
        request->SetMessageText(formatted(10015, request->GetValue("enable_return_amount")).c_str());
    });
}

// The accounts must be queried before the list is read, and filtered before the trade data core
// gets it. The filter works on the very list GetStockAccountList returns, so the rows of other
// classes are gone for later readers of that list as well.
int CStockBusinessLogic::StartOneShotTimer()
{
    if (IBaseParam* made = CreateReqByType(kStockAccountType)) {
        if (auto* query = dynamic_cast<ICommQuery*>(made)) {
            query->SetParam(0);
            CBusinessLogic::QueryStockAccount(query);
        }
        // The request was created here and is destroyed here, whether or not it could be used as a
        // query.
        made->DestroySelf(1);
    }
    IStockAccountList* accounts = GetStockAccountList();
    keepAssetClasses(accounts, [](int kind) { return kind == 0 || kind == 1; });
    if (IAccount* bound = account())
        if (ITradeDataCore* core = bound->GetTradeDataCore())
            core->SetStockAccountList(accounts);
    return CBusinessLogic::StartOneShotTimer();
}

int CStockBusinessLogic::StartAutoPush()
{
    if (!autoPush() || !account())
        return 0;
    if (!m_pushLogic) {
        m_pushLogic = new CStockAutoPushLogic(account(), this, dataSourceEngine());
        // A flag set through SetAutoPush or SetAutoPushEnabled before the push logic existed is
        // applied now, before Start.
        if (m_pushProcessing)
            m_pushLogic->SetPushProcessing(true);
    }
    return m_pushLogic->Start();
}

// The push logic is stopped but kept, so a later StartAutoPush starts the same object again. The
// answer is 1 even if none was ever made.
int CStockBusinessLogic::StopAutoPush()
{
    if (!autoPush())
        return 0;
    if (m_pushLogic)
        m_pushLogic->Stop();
    return 1;
}

bool CStockBusinessLogic::OnEntrustAnswer(int kind, IBaseParam* request)
{
    auto* order = dynamic_cast<IReqStockEntrust*>(request);
    // Kind 1 is the kind Entrust posts. Other kinds, other request types and answers arriving
    // before StartAutoPush made the push logic go to the base.
    if (kind != 1 || !order || !m_pushLogic)
        return CBusinessLogic::OnEntrustAnswer(kind, request);
    m_pushLogic->OnEntrustAnswer(order);
    return false; // the clone is the caller's to destroy
}

int CStockBusinessLogic::Entrust(IReqStockEntrust* request)
{
    if (!request)
        return 0;
    int result = 0;
    // An asynchronous request is its receiver's once sent: it is not looked at afterwards.
    const bool synchronous = request->IsSynchronous();
    if (autoPush()) {
        result = run(request, kAutoPushEntrustType, 0);
        if (result && synchronous && COrderdeskObj::instance()) {
            // The original stays with the caller, so the posted answer needs an object of its own.
            IReqStockEntrust* clone = request->Clone();
            if (clone) {
                clone->SetValue("biz_handle", std::to_string(bizHandle()).c_str());
                // A successful post hands the clone over to the receiving side. If posting fails
                // nobody else has it, so it is destroyed here.
                if (!COrderdeskObj::instance()->postEntrustAnswer(1, clone))
                    clone->DestroySelf(1);
            }
        }
    } else {
        result = run(request, kEntrustType, 0);
    }
    if (result && synchronous && !request->GetEntrustNo().empty())
        request->SetMessageText(formatted(10015, request->GetEntrustNo()).c_str());
    return result;
}

int CStockBusinessLogic::WithDraw(IReqStockWithDraw* request)
{
    return fundsMoved(run(request, autoPush() ? kAutoPushWithdrawType : kWithdrawType, 0));
}

// The result passes through unchanged, which lets callers wrap the sending call directly. With no
// account or no trade data core the refresh is skipped and the result still stands.
int CStockBusinessLogic::fundsMoved(int result)
{
    if (result)
        if (ITradeDataCore* core = account() ? account()->GetTradeDataCore() : nullptr)
            core->Refresh(kDataFund, kRefreshAfterChange);
    return result;
}

int CStockBusinessLogic::WithDrawAndEntrust(IWithdrawAndEntrust* item)
{
    // Both lambdas refer to item by reference, so it must live until withdrawThenPlace returns.
    // They answer -1 when the request handed to them has the wrong type, which keeps that case
    // apart from the 0 of a failed send.
    auto withdraw = [&](IBaseParam* made) {
        auto* withdrawal = dynamic_cast<IReqStockWithDraw*>(made);
        if (!withdrawal)
            return -1;
        withdrawal->SetEntrustNo(item->GetEntrustNo().c_str());
        return WithDraw(withdrawal);
    };
    auto place = [&](IBaseParam* made) {
        auto* order = dynamic_cast<IReqStockEntrust*>(made);
        if (!order)
            return -1;
        order->SetExchangeType(item->GetExchangeType().c_str());
        order->SetStockAccount(item->GetStockAccount().c_str());
        order->SetStockCode(item->GetStockCode().c_str());
        order->SetEntrustBs(item->GetEntrustBs());
        // The price arrives as text; text that doesn't start with a number becomes 0.
        order->SetEntrustPrice(std::strtod(item->GetEntrustPrice().c_str(), nullptr));
        order->SetEntrustAmount(static_cast<int64_t>(item->GetEntrustAmount()));
        order->SetEntrustProp(item->GetEntrustProp().c_str());
        return Entrust(order);
    };
    // WithDraw and Entrust still choose the number actually sent, so with auto push on the two
    // steps go out as 20602 and 20601.
    return withdrawThenPlace(item, kWithdrawType, kEntrustType, withdraw, place);
}

int CStockBusinessLogic::SetCostPrice(IReqSetStockCostPrice* request)
{
    return DoRequestThen(request, 20002, 0, [&] { request->SetMessageText(tradeTextOf(10017).c_str()); });
}

int CStockBusinessLogic::StockZJHK(IReqStockZJHK* request)
{
    return DoRequestThen(request, 20401, 0,
                         [&] { request->SetMessageText(formatted(10016, request->GetSerialNo()).c_str()); });
}

int CStockBusinessLogic::EntrustOwnType(IBaseParam* request)
{
    auto* own = dynamic_cast<IReqParam*>(request);
    if (!own)
        return 0;
    // The request brings its own type number, so it must also implement IReqParam; otherwise
    // nothing is sent and the answer is 0.
    return entrustWithText(request, own->GetReqType());
}

int CStockBusinessLogic::Direct60068(IBaseParam* request)
{
    if (!request)
        return 0;
    // Set before sending, and it replaces whatever the caller had put there.
    request->SetValue("direct_type", "0");
    return DoRequestThen(request, 60068, 0,
                         [&] { request->SetMessageText(formatted(12009, request->GetValue("direct_no")).c_str()); });
}

int CStockBusinessLogic::QueryStockFundInfo(ICommQuery* query)
{
    if (!query)
        return 0;
    // Once a list is kept, synchronous queries are answered from it without being sent. The extra
    // reference goes with the query's answer, so the cache keeps its own. Asynchronous queries are
    // still sent.
    if (m_fundInfoList && query->IsSynchronous()) {
        m_fundInfoList->AddRef();
        query->SetAnswerList(m_fundInfoList);
        return 1;
    }
    return DoRequestThen(query, 30304, 1, [&] {
        if (auto* list = dynamic_cast<IStockFundInfoList*>(query->GetAnswerList())) {
            // The new list is referenced before the old one is released, so the order holds even
            // if both are the same object.
            list->AddRef();
            if (m_fundInfoList)
                m_fundInfoList->Release();
            m_fundInfoList = list;
        }
    });
}

int CStockBusinessLogic::QueryHKPriceStep(ICommQuery* query)
{
    if (!query)
        return 0;
    // Parameter 0 accepts the kept list, for asynchronous queries too. Any other value drops it
    // and asks again, so a failed query afterwards leaves no list kept.
    if (m_priceStepList && query->GetParam() == 0) {
        m_priceStepList->AddRef();
        query->SetAnswerList(m_priceStepList);
        return 1;
    }
    if (m_priceStepList) {
        m_priceStepList->Release();
        m_priceStepList = nullptr;
    }
    const bool synchronous = query->IsSynchronous();
    int result = run(query, 70000, 1);
    if (!result)
        return 0;
    if (!synchronous)
        return result; // the answer is the receiver's; nothing to keep yet
    auto* list = dynamic_cast<IHKPriceStepList*>(query->GetAnswerList());
    // An answer of another list type counts as failure, although the request itself succeeded.
    if (!list)
        return 0;
    list->AddRef();
    m_priceStepList = list;
    return result;
}

int CStockBusinessLogic::QueryAssetStockAccount(ICommQuery* query)
{
    if (!query)
        return 0;
    if (m_assetAccountList && query->IsSynchronous()) {
        m_assetAccountList->AddRef();
        query->SetAnswerList(m_assetAccountList);
        return 1;
    }
    return DoRequestThen(query, kStockAccountType, 1, [&] {
        if (auto* list = dynamic_cast<IStockAccountList*>(query->GetAnswerList())) {
            // Uses the same request type as StartOneShotTimer but keeps class 2 instead of 0 and
            // 1. The filter runs on the query's own answer list, so the caller sees the reduced
            // list as well.
            keepAssetClasses(list, [](int kind) { return kind == 2; });
            list->AddRef();
            if (m_assetAccountList)
                m_assetAccountList->Release();
            m_assetAccountList = list;
            if (IAccount* bound = account())
                if (ITradeDataCore* core = bound->GetTradeDataCore())
                    core->SetStockAccountList(list);
        }
    });
}

int CStockBusinessLogic::QueryCombineInfo(ICommQuery* query)
{
    if (!query)
        return 0;
    // Nothing is answered from the kept list here: each call sends the request, and a successful
    // synchronous one replaces the list.
    return DoRequestThen(query, 20616, 1, [&] {
        if (auto* list = dynamic_cast<ICombineInfoList*>(query->GetAnswerList())) {
            list->AddRef();
            if (m_combineInfoList)
                m_combineInfoList->Release();
            m_combineInfoList = list;
        }
    });
}

int CStockBusinessLogic::CombineEntrust(ICommQuery* request, int* batchNo)
{
    auto* combine = dynamic_cast<IReqCombineEntrust*>(request);
    if (!combine)
        return 0;
    ISecuClobEntrustList* entrusts = combine->GetEntrust()->GetSecuList();
    if (entrusts->GetCount() == 0)
        return 0;
    // As in BatchEntrust1731, 2 means that nothing was sent; here no rows are split first.
    if (combine->GetSeperate() && combine->GetChangeNotify())
        return 2;
    const bool synchronous = request->IsSynchronous();
    int result = fundsMoved(run(request, 20606, 1));
    IDataList* rows = synchronous ? request->GetAnswerList() : nullptr; // else the receiver's
    if (rows)
        for (int index = 0; index < rows->GetCount(); ++index) {
            IDataItem* row = rows->GetAt(index);
            if (!row)
                continue;
            // Each answer row overwrites the number, so the caller ends up with that of the last
            // non-null row, or 0 if it has none. Without answer rows the variable is left alone.
            if (batchNo)
                *batchNo = row->GetInt("batch_no", 0);
            // Answer rows belong to entrusts by position; an index without an entrust is skipped.
            if (ISecuClobEntrustItem* entrust = entrusts->GetEntrustAt(index)) {
                entrust->SetEntrustNo(row->GetValue("entrust_no").c_str());
                entrust->SetErrorInfo(row->GetValue("error_info").c_str());
            }
        }
    return result;
}

int CStockBusinessLogic::SetAutoPushEnabled(uint8_t flag)
{
    // The flag is stored for a push logic made later and also passed to one that already exists.
    m_pushProcessing = flag;
    if (m_pushLogic)
        m_pushLogic->SetPushProcessing(flag != 0);
    return 1;
}

bool CStockBusinessLogic::fundEnableBalance(const char* tradeUnit, double& balance)
{
    IAccount* bound = account();
    ITradeDataCore* core = bound ? bound->GetTradeDataCore() : nullptr;
    IFundList* funds = core ? core->GetFundList() : nullptr;
    if (!funds)
        return false;
    // Under the list's lock, tried as the holdings' is (holdingAmounts): the engine's thread
    // replaces a refreshed list's rows under it.
    while (!funds->TryLock())
        std::this_thread::yield();
    bool found = false;
    // The loop ends through found instead of returning, so the unlock below is always reached.
    // Only the first row of money type 0 with this trade unit counts, and balance stays untouched
    // without one.
    for (int index = 0; index < funds->GetCount() && !found; ++index) {
        IFundItem* row = funds->GetItem(index);
        if (row && row->GetMoneyType() == 0 && sameText(row->GetValue("trade_unit"), tradeUnit)) {
            balance = row->GetEnableBalance();
            found = true;
        }
    }
    funds->Unlock();
    return found;
}

int64_t CStockBusinessLogic::CalcMaxBuyAmount(int, int marketCode, double price, const char* tradeUnit)
{
    // Keeps the division below away from zero and negative prices.
    if (price <= 0.00001)
        return 0;
    IAccount* bound = account();
    ITradeDataCore* core = bound ? bound->GetTradeDataCore() : nullptr;
    if (!core || !core->GetFundList())
        return 0;
    double money = 0;
    // A trade unit uses its own fund balance, and money stays 0 if it has no matching row. Without
    // one, the balances of all marked accounts are added up.
    if (tradeUnit && *tradeUnit) {
        fundEnableBalance(tradeUnit, money);
    } else if (IStockAccountList* accounts = GetStockAccountList()) {
        for (int index = 0; index < accounts->GetCount(); ++index)
            if (IStockAccountItem* row = accounts->GetItem(index); row && row->GetMark())
                money += row->GetEnableBalance();
    }
    int64_t lot = (marketCode & 0xF) == 3 ? 10 : 100;
    // The cast cuts down to whole lots, with 0.3% of the money left out. 10000 at a price of 12.5
    // gives 797.6 shares: 700 with lots of 100, 790 when the low four bits are 3 and the lot is
    // 10.
    return static_cast<int64_t>(money * 0.997 / price / static_cast<double>(lot)) * lot;
}

bool CStockBusinessLogic::holdingAmounts(const char* stockCode, int marketCode, const char* tradeUnit,
                                         int64_t& current, int64_t& enable)
{
    IAccount* bound = account();
    ITradeDataCore* core = bound ? bound->GetTradeDataCore() : nullptr;
    IStockHoldList* holdings = core ? core->GetStockHoldList() : nullptr;
    if (!holdings)
        return false;
    std::string exchange = exchangeTypeOfMarket(marketCode);
    // The rows are read under the list's lock: the engine's thread replaces a refreshed list's
    // rows under it. The lock is tried until it is free, not waited for: the basket and
    // combination keepers ask here under their own locks, which come after a list's lock (the
    // trade data core tells them a list with it held); the only other holder, the engine's
    // thread, takes none of theirs while it holds the list's and lets it go soon.
    while (!holdings->TryLock())
        std::this_thread::yield();
    bool found = false;
    for (int index = 0; index < holdings->GetCount() && !found; ++index) {
        IStockHoldItem* row = holdings->GetItem(index);
        // Code, exchange type and trade unit must all match, ignoring case. The first such row
        // wins, and the two amounts stay as they were if there is none.
        if (row && sameText(row->GetStockCode(), stockCode) &&
            sameText(row->GetExchangeType(), exchange.c_str()) &&
            sameText(row->GetValue("trade_unit"), tradeUnit)) {
            current = row->GetCurrentAmount();
            enable = row->GetEnableAmount();
            found = true;
        }
    }
    holdings->Unlock();
    return found;
}

int64_t CStockBusinessLogic::GetEnableAmount(const char* stockCode, int marketCode, const char* tradeUnit)
{
    // Without a trade unit the stock code and market are ignored: the answer is the sum of the
    // sellable amounts of the marked accounts.
    if (!tradeUnit || !*tradeUnit) {
        int64_t sum = 0;
        if (IStockAccountList* accounts = GetStockAccountList())
            for (int index = 0; index < accounts->GetCount(); ++index)
                if (IStockAccountItem* row = accounts->GetItem(index); row && row->GetMark())
                    sum += row->GetEnableSellAmount();
        return sum;
    }
    int64_t current = 0, enable = 0;
    return holdingAmounts(stockCode, marketCode, tradeUnit, current, enable) ? enable : 0;
}

int64_t CStockBusinessLogic::GetCurrentAmount(const char* stockCode, int marketCode, const char* tradeUnit)
{
    int64_t current = 0, enable = 0;
    // There is no summing over accounts here, so an empty trade unit only finds holdings whose own
    // trade unit is empty. A result of 0 can mean no holding or an amount of 0.
    return holdingAmounts(stockCode, marketCode, tradeUnit, current, enable) ? current : 0;
}

int64_t CStockBusinessLogic::GetHoldAmounts(const char* stockCode, int marketCode, const char* tradeUnit,
                                            int64_t* enableAmount)
{
    int64_t current = 0, enable = 0;
    if (!holdingAmounts(stockCode, marketCode, tradeUnit, current, enable))
        return 0;
    // The enabled amount is optional and written only when the holding was found, so callers
    // should set it beforehand.
    if (enableAmount)
        *enableAmount = enable;
    return current;
}

double CStockBusinessLogic::GetEnableBalance(const char* tradeUnit)
{
    // An empty trade unit answers 0 at once; otherwise it would match a fund row whose trade unit
    // is empty.
    if (!tradeUnit || !*tradeUnit)
        return 0.0;
    double balance = 0.0;
    return fundEnableBalance(tradeUnit, balance) ? balance : 0.0;
}

} // namespace trading
