/*
 * Trades a combination of stocks as one process: a list of rows is priced from quotes, sized, sent
 * in one request, and then followed through its orders and fills. One class holds a process with
 * its rows, quote feed and listeners; the other keeps the processes by trade id, talks to the
 * counter and takes in the account's holdings and order states. A process starts under a negative
 * local id and moves to the counter's batch number when it is sent. Where both locks are needed
 * the keeper's comes before the process's, and a process's lock is released while the counter
 * answers. Account data arriving in that time is queued or marked as due and applied later.
 */
#include "programmes/CombineProcesses.h"
#include "programmes/SentRequest.h"

#include "engine/TradeTexts.h"
#include "programmes/BasketStore.h"
#include "programmes/QuotePricing.h"
#include "programmes/RowQuotes.h"
#include "programmes/TradeCodes.h"
#include "trading/ICombineRequests.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace trading {
namespace {

constexpr int kInfoType = 8;
constexpr int kInfoLevel = 2;
constexpr const char* kCombineWord = " 组合投资";

// The pattern comes from the trade text table, so its placeholders must fit the number and types
// of the values passed. Results longer than 511 bytes are cut off.
std::string formatted(const std::string& pattern, auto... values)
{
    char text[512];
    std::snprintf(text, sizeof text, pattern.c_str(), values...);
    return text;
}

} // namespace

// Adding a listener a second time keeps its first cookie and returns its present place in the
// list. A null listener gives -1.
int CCombineListeners::Add(INotifyCallback* listener, int cookie)
{
    if (!listener)
        return -1;
    std::lock_guard<std::mutex> guard(m_lock);
    for (size_t index = 0; index < m_listeners.size(); ++index)
        if (m_listeners[index].first == listener)
            return static_cast<int>(index);
    m_listeners.emplace_back(listener, cookie);
    return static_cast<int>(m_listeners.size()) - 1;
}

void CCombineListeners::Remove(INotifyCallback* listener)
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::erase_if(m_listeners, [&](const auto& each) { return each.first == listener; });
}

int CCombineListeners::Count()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<int>(m_listeners.size());
}

// The list is copied under the lock and called without it, so a listener may add or remove
// listeners from inside its callback; the mutex is not recursive and would block otherwise. The
// notice lives on this stack frame and must be read before the callback returns.
void CCombineListeners::Notify(int code, intptr_t value)
{
    std::vector<std::pair<INotifyCallback*, int>> listeners;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        listeners = m_listeners;
    }
    CombineNotice notice{code, value};
    for (auto [listener, cookie] : listeners)
        listener->OnNotify(cookie, reinterpret_cast<LPARAM>(&notice));
}

// ---- one process ----

CCombineTradeEntrustData::CCombineTradeEntrustData(uint32_t number, std::string fundAccount, IStockBiz* stock,
                                                   IMxDSEngine* engine)
    : m_number(number), m_fundAccount(std::move(fundAccount)), m_stock(stock), m_engine(engine),
      m_feed(engine, number)
{
    m_record.SetFundAccount(m_fundAccount.c_str());
}

CCombineTradeEntrustData::~CCombineTradeEntrustData()
{
    Unsubscribe();
    m_feed.Close(); // without the lock: a delivery under way takes it before the engine lets go
}

// Kept apart from the constructor so that the feed receives a fully built object; the keeper calls
// it right after making the process.
void CCombineTradeEntrustData::AttachServices()
{
    m_feed.Attach(this);
}

// The rows carry the id as well and must change with it, as when the batch number replaces the
// local id after sending.
void CCombineTradeEntrustData::SetTradeID(int tradeId)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_tradeId = tradeId;
    m_record.SetTradeID(tradeId);
    for (int index = 0; index < m_rows.GetCount(); ++index)
        m_rows.GetAt(index)->SetTradeID(tradeId);
}

// A direction set on the process overrides the rows; 0 there means that each row's own direction
// counts.
int CCombineTradeEntrustData::EffectiveDirection(ICombineProcessDetailItem* row)
{
    return m_record.GetEntrustBS() != 0 ? m_record.GetEntrustBS() : row->GetEntrustBS();
}

bool CCombineTradeEntrustData::lookUp(const std::string& code, int market, StockUserInfo& info)
{
    // Cleared first, so a code that is not six characters long, or a missing engine, leaves empty
    // data rather than that of an earlier stock.
    info.Clear();
    if (code.size() != 6 || !m_engine)
        return false;
    return m_engine->LookupStockInfo(code.c_str(), 6, market, &info, 0);
}

// The caller must hold the process's lock; AddRows and ApplyChange take it. A detail of another
// combination is refused, so the record's combination id has to be set before rows are added.
bool CCombineTradeEntrustData::AddRow(ICombineDetailItem* detail)
{
    if (!detail || detail->GetCombineID() != m_record.GetCombineID())
        return false;
    const std::string code = detail->GetStockCode();
    int64_t sellable = 0;
    const int64_t held = m_stock ? m_stock->GetHoldAmounts(code.c_str(), detail->GetMarket(),
                                                           m_record.GetTradeUnit().c_str(), &sellable)
                                 : 0;
    auto* row = new CCombineProcessDetailItem();
    row->SetCombineDetailID(detail->GetId());
    row->SetTradeID(m_tradeId);
    row->SetStockCode(code.c_str());
    row->SetStockName(detail->GetStockName().c_str());
    row->SetMarket(detail->GetMarket());
    row->SetExchangeType(MarketToExchangeType(detail->GetMarket()).c_str());
    row->SetRatio(detail->GetRatio());
    row->SetAbsRatio(detail->GetAbsRatio());
    row->SetPieceAmount(detail->GetAmount());
    row->SetUseHold(m_record.GetUseHold());
    row->SetSelectFlag(1);
    row->SetEntrustBS(m_record.GetEntrustBS());
    row->SetEnableSellAmount(sellable);
    row->SetHoldAmount(held);
    row->SetProcessID(0);
    m_rows.Add(row);
    // Sizes the row at once with the price it has now; a later quote can change the quantity when
    // the process trades by value.
    RecalcRow(row);
    Notify(6, reinterpret_cast<intptr_t>(row));
    return true;
}

void CCombineTradeEntrustData::AddRows(ICombineDetailList* rows)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    bool added = false;
    // AddRow stands first in the condition on purpose: with the operands the other way round, rows
    // after the first success would be skipped.
    for (int index = 0; rows && index < rows->GetCount(); ++index)
        added = AddRow(rows->GetAt(index)) || added;
    // The subscription is renewed once after the whole batch instead of once for every row.
    if (added) {
        Unsubscribe();
        Subscribe();
    }
}

// Listeners hear of it after the rows are gone, so they get the trade id and no row pointers.
void CCombineTradeEntrustData::ClearRows()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_rows.DeleteAll();
    Notify(9, m_tradeId);
}

// Trade type 2 reads the entrust piece as an amount of value, which the row's share and the price
// turn into shares. Otherwise it is a number of pieces: 200 shares a piece and 3 pieces want 600.
// SizedForDirection then fits that to the direction, the sellable amount and the holding.
int64_t CCombineTradeEntrustData::quantityOf(ICombineProcessDetailItem* row, double price)
{
    const int direction = EffectiveDirection(row);
    const int64_t wanted = m_record.GetTradeType() == 2
                               ? ValueQuantity(m_record.GetEntrustPiece(), row->GetAbsRatio(), price, row->GetMarket())
                               : row->GetPieceAmount() * m_record.GetEntrustPiece();
    // The holding counts only for direction 1 with the use of holdings switched on, and is asked
    // from the stock service afresh; otherwise 0 is passed.
    const int64_t held = direction == 1 && m_record.GetUseHold() == 1 && m_stock
                             ? m_stock->GetHoldAmounts(row->GetStockCode().c_str(), row->GetMarket(),
                                                       m_record.GetTradeUnit().c_str(), nullptr)
                             : 0;
    return SizedForDirection(wanted, direction, row->GetEnableSellAmount(), held);
}

// Sets the waiting, needed and total quantities to the same number, which suits a row with nothing
// sent yet. Notice 17 follows in every case, so callers need not send it themselves.
void CCombineTradeEntrustData::RecalcRow(ICombineProcessDetailItem* row)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const int64_t quantity = quantityOf(row, row->GetEntrustPrice());
    row->SetWaitEntrustAmount(quantity);
    row->SetNeedEntrustAmount(quantity);
    row->SetTotalNeedEntrustAmount(quantity);
    Notify(17, reinterpret_cast<intptr_t>(row));
}

void CCombineTradeEntrustData::ApplyHoldings()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_stock)
        return;
    for (int index = 0; index < m_rows.GetCount(); ++index) {
        ICombineProcessDetailItem* row = m_rows.GetAt(index);
        int64_t sellable = 0;
        const int64_t held = m_stock->GetHoldAmounts(row->GetStockCode().c_str(), row->GetMarket(),
                                                     m_record.GetTradeUnit().c_str(), &sellable);
        // Rows whose holding and sellable amount are unchanged are left alone, which keeps
        // repeated data lists from causing notices.
        if (held == row->GetHoldAmount() && sellable == row->GetEnableSellAmount())
            continue;
        row->SetHoldAmount(held);
        row->SetEnableSellAmount(sellable);
        if (m_tradeId < 0)
            RecalcRow(row); // a quantity using the holding follows it
        else
            Notify(8, reinterpret_cast<intptr_t>(row));
    }
}

// Stores the setting in the record first, then brings the rows into line with it. The comparisons
// in the loop rest on the numeric order of the kinds, so a new kind has to be placed with care. An
// unknown kind changes nothing.
void CCombineTradeEntrustData::SetParameter(int kind, double value)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Cuts the fraction off, 2.9 becoming 2; only the price offset is stored with its decimals.
    const int whole = static_cast<int>(value);
    switch (kind) {
    case kProcessPriceType: m_record.SetPriceType(whole); break;
    case kProcessPriceOffsetUnit: m_record.SetPricePYUnit(whole); break;
    case kProcessPriceOffset: m_record.SetPricePY(value); break;
    case kProcessTradeType: m_record.SetTradeType(whole); break;
    case kProcessEntrustPiece: m_record.SetEntrustPiece(static_cast<int32_t>(value)); break;
    case kProcessDirection: m_record.SetEntrustBS(whole); break;
    case kProcessUseHold: m_record.SetUseHold(whole); break;
    default: return;
    }
    for (int index = 0; index < m_rows.GetCount(); ++index) {
        ICombineProcessDetailItem* row = m_rows.GetAt(index);
        if (kind == kProcessDirection)
            row->SetEntrustBS(whole);
        if (kind == kProcessUseHold)
            row->SetUseHold(whole);
        // A change of direction reprices too, because the direction is one of the inputs of
        // PriceFromQuote. This must come before the recalculation below, as quantities by value
        // depend on the row's new price.
        if (kind <= kProcessPriceOffset || kind == kProcessDirection)
            RepriceRow(row);
        if (kind >= kProcessTradeType)
            RecalcRow(row);
        if (kind == kProcessTradeType || kind == kProcessDirection)
            Notify(kind, reinterpret_cast<intptr_t>(row));
    }
}

// Carries a change of the combination's detail rows into this process: kind 3 adds a row, 4
// removes one, 17 changes the piece amount, 18 and 19 the ratio and the share, and 22 only sizes
// the row again. Details of another combination are ignored.
void CCombineTradeEntrustData::ApplyChange(int kind, ICombineDetailItem* detail)
{
    if (!detail || detail->GetCombineID() != m_record.GetCombineID())
        return;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (kind == 3) {
        if (AddRow(detail)) {
            Unsubscribe();
            Subscribe();
        }
        return;
    }
    // The row is found by the detail's id, which AddRow stored in it.
    const int index = m_rows.IndexOf(detail->GetId());
    ICombineProcessDetailItem* row = index < 0 ? nullptr : m_rows.GetAt(index);
    if (!row)
        return;
    const int tradeType = m_record.GetTradeType();
    switch (kind) {
    case 4:
        // Sent before the deletion, so that listeners can let go of the row while it still exists.
        Notify(7, detail->GetId());
        m_rows.DeleteAt(index);
        return;
    case 17:
        row->SetPieceAmount(detail->GetAmount());
        // The piece amount is stored in any case, but it decides the quantity only when trading by
        // pieces, so there is nothing to recalculate for another type.
        if (tradeType != 1)
            return;
        break;
    case 18:
    case 19:
        if (kind == 18)
            row->SetRatio(detail->GetRatio());
        else
            row->SetAbsRatio(detail->GetAbsRatio());
        // Ratio and share are kept up to date for later use; the quantity depends on the share
        // only under trade type 2.
        if (tradeType != 2)
            return;
        break;
    case 22: break;
    default: return;
    }
    RecalcRow(row);
    // Kind 17 is left out because RecalcRow has just sent that same notice.
    if (kind != 17)
        Notify(kind, reinterpret_cast<intptr_t>(row));
}

// When the engine's status asks for a renewal, the old subscription is dropped and made again from
// the present rows. The answer is 1 in either case.
int CCombineTradeEntrustData::IsAlive(const TickwellStatus* status)
{
    if (CRowQuoteFeed::AsksRenewal(status)) {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        Unsubscribe();
        Subscribe();
    }
    return 1;
}

// A process without rows, or one nobody listens to, takes no quotes. That is why the callers that
// change rows or add listeners unsubscribe and then call this again.
void CCombineTradeEntrustData::Subscribe()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_rows.GetCount() == 0 || m_listeners.Count() < 1)
        return;
    std::vector<RowStock> stocks;
    for (int index = 0; index < m_rows.GetCount(); ++index)
        stocks.push_back({m_rows.GetAt(index)->GetStockCode(), m_rows.GetAt(index)->GetMarket()});
    m_feed.Subscribe(stocks);
}

void CCombineTradeEntrustData::Unsubscribe()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_feed.Unsubscribe();
}

void CCombineTradeEntrustData::OnReceive(const uint8_t* bytes, int length, intptr_t)
{
    if (bytes && length > 0)
        ApplyAnswer(bytes, static_cast<size_t>(length));
}

// Returns 0 when the feed does not recognise the bytes, else 1. Row notice 26 goes out only for
// quotes the feed marks as pushed; after a snapshot a single notice 25 tells listeners to look at
// the rows again.
int CCombineTradeEntrustData::ApplyAnswer(const uint8_t* bytes, size_t length)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const uint16_t type = m_feed.Receive(bytes, length, [&](const RowQuote& quote, bool pushed) {
        ApplyQuote(quote.code, quote.market, quote.block.data(), quote.notTradeable, pushed);
    });
    if (type == 0)
        return 0;
    if (type == kRowsSnapshotRequest)
        Notify(25, 0);
    return 1; // answers of other requests are not the process's
}

// Works out a row's status, price and change rate from a quote block. Quotes for a stock that is
// not among the rows are ignored.
void CCombineTradeEntrustData::ApplyQuote(const std::string& code, int market, const uint8_t* block,
                                          int notTradeable, bool notify)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    ICombineProcessDetailItem* row = m_rows.Find(code.c_str(), market);
    if (!row || !block)
        return;
    StockUserInfo info;
    lookUp(code, market, info);
    const PricedQuote priced =
        PriceFromQuote({m_record.GetPriceType(), m_record.GetPricePYUnit(), m_record.GetPricePY()},
                       EffectiveDirection(row), block, info, notTradeable);
    row->SetStockStatus(priced.stockStatus);
    // A sent process's rows keep the price they were entrusted at; the quote moves their change.
    if (m_tradeId < 1)
        row->SetEntrustPrice(priced.price);
    row->SetRiseDownRate(priced.riseDownRate.c_str());
    // An unsent process trading by value needs new quantities whenever the price moves: the same
    // amount buys fewer shares at a higher price. No notice 17 is sent here; notice 26, or the
    // caller's own, covers the row.
    if (m_tradeId < 1 && m_record.GetTradeType() == 2) {
        const int64_t quantity = quantityOf(row, priced.price);
        row->SetWaitEntrustAmount(quantity);
        row->SetNeedEntrustAmount(quantity);
        row->SetTotalNeedEntrustAmount(quantity);
    }
    if (notify)
        Notify(26, reinterpret_cast<intptr_t>(row));
}

// Applies the last quote block the feed kept, so a changed price setting shows without waiting for
// the next quote. With no block yet the row keeps its price. The lock is taken again inside
// ApplyQuote, which works because it is recursive.
void CCombineTradeEntrustData::RepriceRow(ICombineProcessDetailItem* row)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const uint8_t* block = m_feed.Find(row->GetStockCode(), row->GetMarket());
    if (!block)
        return;
    ApplyQuote(row->GetStockCode(), row->GetMarket(), block, 0, false);
    Notify(20, reinterpret_cast<intptr_t>(row));
}

// The subscription is made anew because the first listener is what allows it; RemoveListener ends
// it when the last one has gone.
int CCombineTradeEntrustData::AddListener(INotifyCallback* listener, int cookie)
{
    const int index = m_listeners.Add(listener, cookie);
    Unsubscribe();
    Subscribe();
    return index;
}

void CCombineTradeEntrustData::RemoveListener(INotifyCallback* listener)
{
    m_listeners.Remove(listener);
    if (m_listeners.Count() < 1)
        Unsubscribe();
}

// ---- the keeper ----

CCombineTradeEntrustMng::CCombineTradeEntrustMng(CombineProcessServices services) : m_services(std::move(services))
{
    // Brings the account's holdings and order states to OnDataList and OnDataChange.
    if (m_services.core)
        m_services.core->AddCallBack(this);
}

CCombineTradeEntrustMng::~CCombineTradeEntrustMng()
{
    // Leaves the trade data first, so that its callbacks are no longer registered when the
    // processes are destroyed.
    if (m_services.core)
        m_services.core->RemoveCallBack(this);
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_processes.clear();
}

// Makes an empty process, joins it to the quote engine and files it under the trade id; an entry
// already there would be replaced. The returned pointer belongs to the map.
CCombineTradeEntrustData* CCombineTradeEntrustMng::make(int tradeId)
{
    auto process = std::make_unique<CCombineTradeEntrustData>(++m_nextNumber, m_services.fundAccount,
                                                              m_services.stock, m_services.engine);
    process->AttachServices();
    process->SetTradeID(tradeId);
    CCombineTradeEntrustData* made = process.get();
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_processes[tradeId] = std::move(process);
    return made;
}

// Takes no lock itself. The pointer stays good when sending moves the process to another id, since
// only its owner in the map changes, and ends with RemoveProcess.
CCombineTradeEntrustData* CCombineTradeEntrustMng::Find(int tradeId)
{
    auto found = m_processes.find(tradeId);
    return found == m_processes.end() ? nullptr : found->second.get();
}

bool CCombineTradeEntrustMng::CreateProcess(ICombineItem* combination, const char* combiNo, const char* tradeUnit,
                                            int* tradeId)
{
    if (!combination || !tradeId)
        return false;
    // A known id is used again and only its record is rewritten below. Otherwise the next number
    // downwards is taken, so local ids stay negative and cannot meet the counter's batch numbers,
    // which are 1 or more.
    CCombineTradeEntrustData* process = Find(*tradeId);
    if (!process) {
        *tradeId = --m_localCounter;
        process = make(*tradeId);
        // The rows read the account's holdings: asked for now, so that a list not asked for yet
        // comes (its rows then take it).
        if (m_services.core)
            m_services.core->Refresh(kDataStockHold, 0);
    }
    std::lock_guard<std::recursive_mutex> guard(process->Lock());
    CCombineProcessItem* record = process->Record();
    record->SetTradeUnit(tradeUnit ? tradeUnit : "");
    // ResetProcessDetail relies on this id: rows of another combination are refused, so this
    // method has to run before it.
    record->SetCombineID(combination->GetId());
    record->SetCombineName(combination->GetModelName().c_str());
    record->SetCombiNo(combiNo ? combiNo : "");
    record->SetModelCode(combination->GetModelCode().c_str());
    return true;
}

// The old rows are cleared even when there is nothing to put in their place; false then means that
// the process exists but is empty.
bool CCombineTradeEntrustMng::ResetProcessDetail(ICombineDetailList* rows, int tradeId)
{
    CCombineTradeEntrustData* process = Find(tradeId);
    if (!process)
        return false;
    process->ClearRows();
    if (!rows || rows->GetCount() == 0)
        return false;
    process->AddRows(rows);
    return true;
}

bool CCombineTradeEntrustMng::RemoveProcess(int tradeId)
{
    // Listeners are told while the process still exists, so they can drop what they hold of it.
    // They are told for an unknown id as well.
    m_listeners.Notify(5, tradeId);
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto found = m_processes.find(tradeId);
    if (found == m_processes.end())
        return false;
    m_processes.erase(found); // unsubscribes and leaves the engine first
    return true;
}

void CCombineTradeEntrustMng::SetProcessName(int tradeId, const char* name)
{
    // Only a process not yet sent can be renamed.
    if (CCombineTradeEntrustData* process = Find(tradeId); process && tradeId <= 0)
        process->Record()->SetCombineName(name ? name : "");
}

void CCombineTradeEntrustMng::SetProcessParam(int tradeId, int kind, double value)
{
    CCombineTradeEntrustData* process = Find(tradeId);
    // Once sent, a process takes the price kinds only, since its quantities and direction are
    // already with the counter.
    if (process && (tradeId < 0 || kind <= kProcessPriceOffset))
        process->SetParameter(kind, value);
}

void CCombineTradeEntrustMng::GetProcessEntrustBS(int tradeId, int* direction)
{
    CCombineTradeEntrustData* process = Find(tradeId);
    // With no direction on the process the rows decide for themselves, and the caller's value is
    // left as it was.
    if (process && direction && process->Record()->GetEntrustBS() != 0)
        *direction = process->Record()->GetEntrustBS();
}

void CCombineTradeEntrustMng::inform(const std::string& text, const std::string& account)
{
    if (m_services.infoCenter)
        m_services.infoCenter->AddInfoFor(kInfoType, kInfoLevel, text.c_str(), account.c_str(), 1);
}

// Sends the rows that still have a waiting quantity as one request, files the process under the
// batch number, records the accepted orders and reports the outcome. Returns the counter's result,
// or 0 when nothing could be sent. The caller's trade id is replaced after a first successful
// sending.
int CCombineTradeEntrustMng::Entrust(const char* tradeUnit, int* tradeId)
{
    if (!tradeId)
        return 0;
    // Before the process's lock, as the order rows take them: the map changes below.
    std::lock_guard<std::recursive_mutex> keeperGuard(m_lock);
    CCombineTradeEntrustData* process = Find(*tradeId);
    if (!process)
        return 0;
    const std::string unit = tradeUnit ? tradeUnit : "";
    std::unique_lock<std::recursive_mutex> guard(process->Lock());
    CCombineProcessDetailList* rows = process->Rows();
    CCombineProcessItem* record = process->Record();
    int count = 0;
    for (int index = 0; index < rows->GetCount(); ++index)
        count += rows->GetAt(index)->GetWaitEntrustAmount() > 0;
    // Checked before a request is made: with no row above 0 the user gets a message and the
    // counter is not asked.
    if (count == 0) {
        inform(tradeTextOf(12038), unit);
        return 0;
    }
    record->SetEntrustCount(count);
    SentRequest sent{m_services.stock ? m_services.stock->CreateReqByType(20606) : nullptr};
    auto* request = dynamic_cast<IReqCombineEntrust*>(sent.request);
    if (!request)
        return 0;
    const int before = *tradeId;
    // 0 asks for a new batch. A process sent before passes its own number, so what is still
    // waiting goes out under the same batch.
    request->SetBatchNo(before < 1 ? 0 : before);
    request->SetCombiNo(record->GetCombiNo().c_str());
    ISecuClobEntrustList* entrusts = request->GetEntrust()->GetSecuList();
    for (int index = 0; index < rows->GetCount(); ++index) {
        ICombineProcessDetailItem* row = rows->GetAt(index);
        if (row->GetWaitEntrustAmount() <= 0)
            continue;
        ISecuClobEntrustItem* entrust = entrusts->NewItem();
        entrust->SetTradeUnit(unit.c_str());
        entrust->SetExchangeType(MarketToExchangeType(row->GetMarket()).c_str());
        entrust->SetStockCode(row->GetStockCode().c_str());
        // The direction that counts goes out, not simply the row's own, which may differ from the
        // one set on the process.
        entrust->SetEntrustBs(process->EffectiveDirection(row));
        entrust->SetEntrustAmount(row->GetWaitEntrustAmount());
        entrust->SetEntrustPrice(row->GetEntrustPrice());
        entrust->SetEntrustType("0");
        entrust->SetPtEntrustProp("0");
        entrust->SetCashgroupProp("0");
        entrust->SetBranchNo(m_services.branchNo.c_str());
        entrust->SetPtEntrustReference("0");
        entrusts->Add(entrust);
    }
    // The list is handed to the request here, so it has to be complete by now.
    request->SetSecuText(entrusts);
    request->SetFutuTextEmpty();
    int batch = 0;
    // The process's lock is not held while the counter answers: the engine's thread hands the
    // process its quotes under the engine's delivery lock, which a request may wait for. (The
    // keeper's lock, held on, keeps the process.)
    guard.unlock();
    const int result = m_services.stock->CombineEntrust(dynamic_cast<ICommQuery*>(request), &batch);

    if (result > 0 && batch >= 1) {
        // First sending: the process takes the batch number and its map entry moves with it. A
        // process under -3 answered with batch 812 is found under 812 from then on, and -3 is
        // gone. The object itself does not move, so the process pointer stays good.
        if (before < 1) {
            process->SetTradeID(batch);
            auto moving = std::move(m_processes[before]);
            m_processes.erase(before);
            m_processes[batch] = std::move(moving);
            *tradeId = batch;
        }
        // Comes after the new id is set, because the query asks by it, and while the process's
        // lock is released, because refresh waits for the counter too.
        refresh(*process);
        if (before < 1)
            m_listeners.Notify(23, reinterpret_cast<intptr_t>(record));
    }
    guard.lock();

    int accepted = 0, failed = 0;
    for (int index = 0; index < entrusts->GetCount(); ++index) {
        ISecuClobEntrustItem* entrust = entrusts->GetEntrustAt(index);
        if (!entrust)
            continue;
        const std::string number = entrust->GetValue("entrust_no");
        // An order counts as accepted when the counter gave it a number above 0; without a number
        // it is reported as failed.
        if (std::atoll(number.c_str()) > 0) {
            ++accepted;
            // Kept with the process because applyOrderState finds a fill's process by these
            // entrust numbers; without the record the order's fills would not reach the rows.
            auto* made = new CCombineEntrustDetailItem();
            made->SetTradeID(process->GetTradeID());
            made->SetTradeUnit(entrust->GetTradeUnit().c_str());
            made->SetEntrustNo(number.c_str());
            made->SetStockCode(entrust->GetStockCode().c_str());
            made->SetExchangeType(entrust->GetExchangeType().c_str());
            made->SetEntrustBS(entrust->GetEntrustBs());
            made->SetEntrustPrice(entrust->GetEntrustPrice());
            made->SetEntrustAmount(entrust->GetEntrustAmount());
            made->SetEntrustStatus(entrust->GetEntrustStatus().c_str());
            made->SetEntrustProp(entrust->GetPtEntrustProp().c_str());
            process->Entrusts()->Add(made);
        } else {
            ++failed;
            // A request the counter refused as a whole carries the counter's text itself.
            std::string why = entrust->GetValue("error_info");
            if (why.empty() && result <= 0)
                why = sent.request->GetMessageText();
            inform(entrust->GetStockCode() + why, entrust->GetTradeUnit());
        }
    }
    const std::string failures = failed > 0 ? formatted(tradeTextOf(12040), failed) : std::string();
    // With five orders sent and one refused the message gets 5, 4 and the text about the 1
    // failure; with none refused that last part is empty.
    inform(formatted(tradeTextOf(12039), accepted + failed, accepted, failures.c_str()), unit);
    // The account's order list takes the new orders (the open ones too), as an order placed
    // alone is located: the trade panel's 当日委托 shows them, and the pushed states of their
    // fills find them there and move the process's rows.
    if (accepted > 0 && m_services.core)
        m_services.core->Refresh(kDataStockEntrust, kRefreshAfterChange);
    ApplyOrderStates(); // fills pushed while the entrust was under way
    return result;
}

// Cancels what is open of a sent process. True only when the counter answered 1; the user is told
// of either outcome.
bool CCombineTradeEntrustMng::Withdraw(int tradeId)
{
    CCombineTradeEntrustData* process = Find(tradeId);
    if (!process || tradeId < 1)
        return false;
    std::unique_lock<std::recursive_mutex> guard(process->Lock());
    CCombineProcessItem* record = process->Record();
    // When the progress equals the number of orders there is nothing left to cancel, and no
    // request is made.
    if (record->GetEntrustCount() == record->GetValueProgress())
        return false;
    SentRequest sent{m_services.stock ? m_services.stock->CreateReqByType(20607) : nullptr};
    auto* request = dynamic_cast<IReqCombineWithDraw*>(sent.request);
    bool done = false;
    if (request) {
        request->SetBatchNo(tradeId);
        guard.unlock(); // not over the counter's answer, as in Entrust
        done = m_services.stock->CombineWithDraw(dynamic_cast<ICommQuery*>(request)) == 1;
        guard.lock();
    }
    if (done) {
        // The account's order list takes the cancels as it took the orders (当日委托 showed them
        // still 已报).
        if (m_services.core)
            m_services.core->Refresh(kDataStockEntrust, kRefreshAfterChange);
        // loadRows queries the counter and takes the lock itself, so it has to be free here.
        guard.unlock();
        if (process->Rows()->GetCount() > 0)
            loadRows(*process);
        guard.lock();
        for (int index = 0; index < process->Rows()->GetCount(); ++index)
            m_listeners.Notify(8, reinterpret_cast<intptr_t>(process->Rows()->GetAt(index)));
    }
    inform(formatted(tradeTextOf(done ? 12120 : 12121), kCombineWord), record->GetTradeUnit());
    return done;
}

// Asks the counter for a sent process's totals and then for its rows. Callers must not hold the
// process's lock, which would stay held during the queries. False when the query fails or brings
// no row, and the record is then unchanged.
bool CCombineTradeEntrustMng::refresh(CCombineTradeEntrustData& process)
{
    CCombineProcessItem* record = process.Record();
    SentRequest sent{m_services.stock ? m_services.stock->CreateReqByType(20617) : nullptr};
    auto* query = dynamic_cast<IReqCombineProcessQuery*>(sent.request);
    if (!query)
        return false;
    query->SetCombiNo(record->GetCombiNo().c_str());
    query->SetBatchNo(process.GetTradeID());
    if (!m_services.stock->CombineProcessQuery(query))
        return false;
    bool found = false;
    std::unique_lock<std::recursive_mutex> guard(process.Lock());
    forEachAnswerRow(sent.request, [&](IDataItem& row) {
        // Only the first row of the answer is used.
        if (found)
            return;
        found = true;
        record->SetTradeDate(row.GetInt("trade_date", 0));
        record->SetTradeTime(row.GetInt("trade_time", 0));
        record->SetEntrustCount(row.GetInt("sum_count", 0));
        record->SetValueProgress(row.GetInt("business_count", 0));
        record->SetBusinessBalance(std::atof(row.GetValue("business_balance").c_str()));
    });
    if (!found)
        return false;
    guard.unlock(); // the rows' query is answered without it; loadRows takes it to apply them
    // A process without rows is not filled here; GetProcessDetailList fetches them when they are
    // first asked for.
    if (process.Rows()->GetCount() > 0)
        loadRows(process);
    guard.lock();
    for (int index = 0; index < process.Rows()->GetCount(); ++index)
        m_listeners.Notify(8, reinterpret_cast<intptr_t>(process.Rows()->GetAt(index)));
    return true;
}

// Merges the counter's rows into the process: a row with the same code and market is updated in
// place, so pointers to it stay good, and an unknown one is added. Call it without the process's
// lock. True when at least one row came.
bool CCombineTradeEntrustMng::loadRows(CCombineTradeEntrustData& process)
{
    SentRequest sent{m_services.stock ? m_services.stock->CreateReqByType(20618) : nullptr};
    auto* query = dynamic_cast<IReqCombineProcessDetailQuery*>(sent.request);
    if (!query)
        return false;
    query->SetCombiNo(process.Record()->GetCombiNo().c_str());
    query->SetBatchNo(process.GetTradeID());
    if (!m_services.stock->CombineProcessDetailQuery(query))
        return false;
    std::lock_guard<std::recursive_mutex> guard(process.Lock());
    CCombineProcessDetailList* rows = process.Rows();
    return forEachAnswerRow(sent.request, [&](IDataItem& answer) {
               const std::string code = answer.GetValue("stock_code_reset");
               StockUserInfo info;
               const bool known = m_services.engine && code.size() == 6 &&
                                  m_services.engine->LookupStockInfo(code.c_str(), 6, 0x1000, &info, 0);
               // A code the engine does not know is filed under market 0.
               const int market = known ? info.code.marketType : 0;
               ICombineProcessDetailItem* row = rows->Find(code.c_str(), market);
               if (!row) {
                   // A new row gets the highest process id so far plus one: beside rows that all
                   // have 0 the first gets 1 and the next 2.
                   int next = 0;
                   for (int index = 0; index < rows->GetCount(); ++index)
                       next = std::max(next, rows->GetAt(index)->GetProcessID());
                   row = new CCombineProcessDetailItem();
                   row->SetProcessID(next + 1);
                   rows->Add(row);
               }
               row->SetTradeUnit(answer.GetValue("trade_unit").c_str());
               row->SetStockCode(code.c_str());
               if (known)
                   row->SetStockName(std::string(info.text, strnlen(info.text, sizeof info.text)).c_str());
               row->SetMarket(market);
               row->SetEntrustBS(answer.GetInt("entrust_bs", 0));
               const int target = answer.GetInt("target_amount", 0);
               row->SetNeedEntrustAmount(target);
               row->SetTotalNeedEntrustAmount(target);
               // Whole division rounds down to full hundreds: 250 shares short leave 200 waiting,
               // and 80 leave 0.
               row->SetWaitEntrustAmount(answer.GetInt("short_amount", 0) / 100 * 100);
               const int traded = answer.GetInt("business_amount", 0);
               row->SetBusinessAmount(traded);
               row->SetBusinessBalance(std::atof(answer.GetValue("business_balance").c_str()));
               // What was entrusted and not yet traded: 1000 entrusted and 400 traded leave 600
               // hanging.
               row->SetHangAmount(answer.GetInt("entrust_amount", 0) - traded);
               row->SetTradeID(process.GetTradeID());
               row->SetExchangeType(answer.GetValue("exchange_type").c_str());
           }) > 0;
}

// With flag 0 the sent processes already kept for this combination number are enough, and the
// counter is asked only when there are none. Another flag asks the counter at once. The list is
// never null, but it is empty when the query fails.
ICombineProcessList* CCombineTradeEntrustMng::GetProcessList(const char* combiNo, int flag)
{
    const std::string wanted = combiNo ? combiNo : "";
    auto* list = new CCombineProcessList();
    if (flag == 0) {
        for (auto& [tradeId, process] : m_processes)
            if (tradeId > 0 && process->Record()->GetCombiNo() == wanted)
                list->Add(process->Record());
        if (list->GetCount() > 0)
            return list; // the processes' own records: the caller empties it before releasing
    }
    SentRequest sent{m_services.stock ? m_services.stock->CreateReqByType(20617) : nullptr};
    auto* query = dynamic_cast<IReqCombineProcessQuery*>(sent.request);
    if (!query)
        return list;
    query->SetCombiNo(wanted.c_str());
    if (!m_services.stock->CombineProcessQuery(query))
        return list;
    forEachAnswerRow(sent.request, [&](IDataItem& row) {
        const int tradeId = row.GetInt("batch_no", 0);
        // Rows without a batch number cannot be filed as sent processes and are left out.
        if (tradeId < 1)
            return;
        auto* loaded = new CCombineProcessItem();
        loaded->SetTradeID(tradeId);
        loaded->SetCombiNo(wanted.c_str());
        loaded->SetFundAccount(m_services.fundAccount.c_str());
        loaded->SetTradeDate(row.GetInt("trade_date", 0));
        loaded->SetTradeTime(row.GetInt("trade_time", 0));
        loaded->SetEntrustCount(row.GetInt("sum_count", 0));
        loaded->SetValueProgress(row.GetInt("business_count", 0));
        loaded->SetBusinessBalance(std::atof(row.GetValue("business_balance").c_str()));
        loaded->SetCombineName(row.GetValue("combi_name").c_str());
        CCombineTradeEntrustData* known = Find(tradeId);
        // A batch known only to the counter gets a process here, still without rows, so that it
        // can be opened and followed like one sent from this program.
        if (!known)
            known = make(tradeId);
        loaded->CopyTo(known->Record());
        list->Add(loaded);
    });
    return list;
}

// Returns the process's own list, not a copy. Rows are fetched from the counter when asked for or
// when there are none; a local process is not queried, because the counter does not know its id.
ICombineProcessDetailList* CCombineTradeEntrustMng::GetProcessDetailList(int tradeId, bool refreshRows)
{
    CCombineTradeEntrustData* process = Find(tradeId);
    if (!process)
        return nullptr;
    if (tradeId > 0 && (refreshRows || process->Rows()->GetCount() == 0))
        loadRows(*process);
    return process->Rows();
}

ICombineProcessItem* CCombineTradeEntrustMng::GetProcessItem(int tradeId)
{
    CCombineTradeEntrustData* process = Find(tradeId);
    return process ? process->Record() : nullptr;
}

int CCombineTradeEntrustMng::CopyProcessDetails(int tradeId, ICombineProcessDetailList* into)
{
    // Waiting order states are applied first, so the copied rows include fills that had been
    // queued.
    ApplyOrderStates();
    CCombineTradeEntrustData* process = Find(tradeId);
    if (!process || !into)
        return 0;
    std::lock_guard<std::recursive_mutex> guard(process->Lock());
    return process->Rows()->CopyTo(into);
}

// Called from the account's data callbacks, so it does not wait for locks: Entrust holds the
// keeper's lock until the counter has answered. What cannot be done now is marked as due, and
// ApplyOrderStates tries again.
void CCombineTradeEntrustMng::ApplyHoldings()
{
    std::unique_lock<std::recursive_mutex> keeper(m_lock, std::try_to_lock);
    if (!keeper.owns_lock()) {
        m_holdingsDue = true;
        return;
    }
    bool busy = false;
    for (auto& [tradeId, process] : m_processes) {
        std::unique_lock<std::recursive_mutex> guard(process->Lock(), std::try_to_lock);
        if (!guard.owns_lock()) {
            busy = true; // a request of the process is under way: at the next call
            continue;
        }
        process->ApplyHoldings();
    }
    m_holdingsDue = busy;
}

void CCombineTradeEntrustMng::OnDataList(IDataList* list, unsigned kind, IAccount*)
{
    // The rows show the holdings as the account's list has them: taken when a process is
    // made, and again whenever the list comes anew or a holding changes (a fill).
    if (list && kind == kDataStockHold) {
        ApplyHoldings();
        return;
    }
    if (!list || kind != kDataStockEntrust)
        return;
    // The list is locked only while its states are copied out. They are applied after the unlock,
    // so no process lock is taken with the list still locked.
    list->Lock();
    for (int index = 0; index < list->GetCount(); ++index)
        if (IDataItem* row = list->GetAt(index))
            takeOrderState(*row);
    list->Unlock();
    ApplyOrderStates();
}

void CCombineTradeEntrustMng::OnDataChange(IDataItem* row, int, unsigned kind, IAccount*)
{
    if (row && kind == kDataStockHold) {
        ApplyHoldings();
        return;
    }
    if (!row || kind != kDataStockEntrust)
        return;
    takeOrderState(*row);
    ApplyOrderStates();
}

// Copies the few values needed, so the account's row may change afterwards. The queue has its own
// lock, held only briefly, which lets the data callbacks add states while a request is under way.
// Rows without an order number above 0 are dropped.
void CCombineTradeEntrustMng::takeOrderState(IDataItem& row)
{
    OrderState state{row.GetValue("entrust_no"), row.GetValue("entrust_status"), row.GetInt64("business_amount", 0),
                     row.GetDouble("business_price", 0)};
    if (std::atoll(state.entrustNo.c_str()) <= 0)
        return;
    std::lock_guard<std::mutex> guard(m_waitingLock);
    constexpr size_t kMostWaiting = 10000; // a whole day's orders of a busy account
    // A full queue gives up its oldest state to make room for the new one.
    if (m_waiting.size() >= kMostWaiting)
        m_waiting.erase(m_waiting.begin());
    m_waiting.push_back(std::move(state));
}

// Works off the queued order states and returns how many are still waiting. If another thread
// holds the keeper's lock, the queue stays untouched for a later call.
size_t CCombineTradeEntrustMng::ApplyOrderStates()
{
    std::unique_lock<std::recursive_mutex> keeper(m_lock, std::try_to_lock);
    std::vector<OrderState> states;
    {
        std::lock_guard<std::mutex> guard(m_waitingLock);
        if (!keeper.owns_lock())
            return m_waiting.size();
        // Takes the whole queue at once, so new states can be added while these are applied.
        states.swap(m_waiting);
    }
    std::vector<OrderState> busy;
    for (const OrderState& state : states)
        for (auto& [tradeId, process] : m_processes) {
            // Processes not yet sent have no orders to match.
            if (tradeId < 1)
                continue;
            std::unique_lock<std::recursive_mutex> guard(process->Lock(), std::try_to_lock);
            if (!guard.owns_lock()) {
                busy.push_back(state); // a request of the process is under way: later
                break;
            }
            // An entrust number belongs to one process, so the search ends at the first match. A
            // state that fits none is dropped; the keeper's lock held by Entrust keeps other
            // threads from getting here before the new orders are recorded.
            if (applyOrderState(*process, state))
                break;
        }
    {
        std::lock_guard<std::mutex> guard(m_waitingLock);
        // States that met a busy process go back in front of those that came in meanwhile, which
        // keeps them in order of arrival.
        m_waiting.insert(m_waiting.begin(), busy.begin(), busy.end());
    }
    if (m_holdingsDue)
        ApplyHoldings();
    std::lock_guard<std::mutex> guard(m_waitingLock);
    return m_waiting.size();
}

// True means that the order is this process's, even if the state brought nothing new; the caller
// then stops searching. The caller holds the process's lock.
bool CCombineTradeEntrustMng::applyOrderState(CCombineTradeEntrustData& process, const OrderState& state)
{
    CCombineEntrustDetailList* entrusts = process.Entrusts();
    ICombineEntrustDetailItem* entrust = nullptr;
    for (int index = 0; index < entrusts->GetCount() && !entrust; ++index) {
        ICombineEntrustDetailItem* each = entrusts->GetAt(index);
        // The account's entrust numbers are the counter's, one for each of its orders; the
        // order rows' trade units are the counter's names, which a process's need not be.
        if (each->GetEntrustNo() == state.entrustNo)
            entrust = each;
    }
    if (!entrust)
        return false;
    // Amounts only grow: a late state of fewer shares changes nothing of them.
    const int64_t traded = std::max(state.businessAmount, entrust->GetBusinessAmount());
    const bool moved = traded != entrust->GetBusinessAmount() || state.status != entrust->GetEntrustStatus();
    if (!moved)
        return true;
    // A state without a price leaves the last known one, which the balance below is worked out
    // from: 300 shares at 12.5 make 3750.
    if (state.businessPrice > 0)
        entrust->SetBusinessPrice(state.businessPrice);
    entrust->SetBusinessAmount(traded);
    entrust->SetBusinessBalance(static_cast<double>(traded) * entrust->GetBusinessPrice());
    if (!state.status.empty())
        entrust->SetEntrustStatus(state.status.c_str());

    // The row of the stock and the process's progress, from all its entrusts.
    ICombineProcessDetailItem* row = nullptr;
    CCombineProcessDetailList* rows = process.Rows();
    for (int index = 0; index < rows->GetCount() && !row; ++index)
        if (rows->GetAt(index)->GetStockCode() == entrust->GetStockCode())
            row = rows->GetAt(index);
    // The totals are summed afresh from all the orders instead of adding the difference, so a
    // state that comes twice is not counted twice.
    int64_t rowTraded = 0, rowHanging = 0;
    double rowBalance = 0, balance = 0;
    int done = 0;
    for (int index = 0; index < entrusts->GetCount(); ++index) {
        ICombineEntrustDetailItem* each = entrusts->GetAt(index);
        balance += each->GetBusinessBalance();
        // Orders with status number 8 make up the progress, which Withdraw compares with the
        // number of orders.
        done += entrustStatusNumber(each->GetEntrustStatus()) == 8;
        if (each->GetStockCode() != entrust->GetStockCode())
            continue;
        rowTraded += each->GetBusinessAmount();
        rowBalance += each->GetBusinessBalance();
        // A finished order has nothing hanging, even if it was filled only in part.
        if (!each->IsFinished())
            rowHanging += std::max<int64_t>(each->GetEntrustAmount() - each->GetBusinessAmount(), 0);
    }
    CCombineProcessItem* record = process.Record();
    record->SetValueProgress(done);
    record->SetBusinessBalance(balance);
    // The process's progress and balance are already stored at this point, so they stay right even
    // when no row for the stock is loaded.
    if (!row)
        return true;
    row->SetBusinessAmount(rowTraded);
    row->SetBusinessBalance(rowBalance);
    row->SetHangAmount(rowHanging);
    // 待委托: what is still short of the row's target, as the rows' query (20618) gives it.
    row->SetWaitEntrustAmount(std::max<int64_t>(row->GetTotalNeedEntrustAmount() - rowTraded, 0) / 100 * 100);
    m_listeners.Notify(8, reinterpret_cast<intptr_t>(row));
    process.Notify(8, reinterpret_cast<intptr_t>(row));
    return true;
}

// Passes a changed combination row to the unsent processes, where ApplyChange picks out those of
// the same combination. Sent ones keep the rows they went out with.
void CCombineTradeEntrustMng::OnRowChange(int kind, ICombineDetailItem* row)
{
    for (auto& [tradeId, process] : m_processes)
        if (tradeId < 0)
            process->ApplyChange(kind, row);
}

void CCombineTradeEntrustMng::EmptyUnsent(int combineId)
{
    for (auto& [tradeId, process] : m_processes)
        if (tradeId < 0 && process->Record()->GetCombineID() == combineId)
            process->ClearRows();
}

// Each unsent process of the combination gets fresh rows built from the given list, sized by its
// own settings. With a null list they simply end up empty.
void CCombineTradeEntrustMng::RebuildUnsent(int combineId, ICombineDetailList* rows)
{
    for (auto& [tradeId, process] : m_processes)
        if (tradeId < 0 && process->Record()->GetCombineID() == combineId) {
            process->ClearRows();
            process->AddRows(rows);
        }
}

// Returns the listener's place in the process's list, or -1 for an unknown process or a null
// listener. The first listener also starts the quotes.
int CCombineTradeEntrustMng::AddProcessListener(INotifyCallback* listener, int cookie, int tradeId)
{
    CCombineTradeEntrustData* process = Find(tradeId);
    return process ? process->AddListener(listener, cookie) : -1;
}

void CCombineTradeEntrustMng::RemoveProcessListener(INotifyCallback* listener, int tradeId)
{
    if (CCombineTradeEntrustData* process = Find(tradeId))
        process->RemoveListener(listener);
}

} // namespace trading
