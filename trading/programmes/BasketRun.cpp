/*
 * Holds one basket run: its settings, its rows and the quote feed that prices them. A quote finds
 * its row by code and market, sets the price and, in an unsaved run of trade type 1, the quantity
 * too. Changed settings and holdings are worked into the rows in the same way, and each step sends
 * the listeners a notice with a copy of the row. Quotes are subscribed only while there are rows
 * and a counted listener. The run's lock is recursive, because locked methods call one another.
 */
#include "programmes/BasketRun.h"

#include "engine/LittleEndian.h"
#include "engine/QuoteAnswers.h"
#include "programmes/QuotePricing.h"
#include "programmes/RowQuotes.h"
#include "programmes/TradeCodes.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace trading {

CBasketTradeEntrustData::CBasketTradeEntrustData(std::string fundAccount, IBasketHoldings* holdings,
                                                 IMxDSEngine* engine)
    : m_fundAccount(std::move(fundAccount)), m_holdings(holdings), m_engine(engine), m_feed(engine, nextOwner())
{
    // Reads the member, since the parameter of the same meaning was moved from above.
    m_run.SetFundAccount(m_fundAccount.c_str());
}

CBasketTradeEntrustData::~CBasketTradeEntrustData()
{
    Unsubscribe();
    m_feed.Close(); // without the lock: a delivery under way takes it before the engine lets go
}

uint32_t CBasketTradeEntrustData::nextOwner()
{
    // The requests' 32-bit owner is a serial of the run: a 64-bit address does not fit.
    static std::atomic<uint32_t> serials{0};
    // Counting up before returning makes the first run's owner 1, and the atomic keeps two runs
    // built at once from sharing a serial.
    return ++serials;
}

void CBasketTradeEntrustData::AttachServices()
{
    m_feed.Attach(this);
}

// The id is kept twice: m_run carries it as part of the record, while m_tradeId marks the notices
// and new rows and tells a preview, below 1, from a saved run. Set it through here so that both
// agree.
void CBasketTradeEntrustData::SetTradeID(int tradeId)
{
    m_tradeId = tradeId;
    m_run.SetTradeID(tradeId);
}

IBasketProcessDetailItem* CBasketTradeEntrustData::FindRowByProcessID(int processId)
{
    for (int index = 0; index < m_rows.GetCount(); ++index)
        if (m_rows.GetAt(index)->GetProcessID() == processId)
            return m_rows.GetAt(index);
    return nullptr;
}

IBasketProcessDetailItem* CBasketTradeEntrustData::FindRowByBasketDetailID(int basketDetailId, int* index)
{
    int found = m_rows.IndexOf(basketDetailId);
    // A missing row gives an index of -1 here, not the list's count as
    // CBasketProcessList::DeleteById does.
    if (index)
        *index = found;
    return found < 0 ? nullptr : m_rows.GetAt(found);
}

// A run direction other than 0 overrides every row; 0 leaves each row its own. With the run at 0
// and a row at 1 the answer is 1.
int CBasketTradeEntrustData::EffectiveDirection(IBasketProcessDetailItem* row)
{
    return m_run.GetEntrustBS() != 0 ? m_run.GetEntrustBS() : row->GetEntrustBS();
}

bool CBasketTradeEntrustData::lookUp(const std::string& code, int marketType, StockUserInfo& info)
{
    // Cleared first, so a failed lookup leaves empty data and not that of an earlier stock.
    // ApplyQuote relies on this, as it goes on pricing without checking the result.
    info.Clear();
    if (code.size() != 6 || !m_engine)
        return false;
    return m_engine->LookupStockInfo(code.c_str(), static_cast<int>(code.size()), marketType, &info, 0);
}

void CBasketTradeEntrustData::Subscribe()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // m_listenerCount is the number last taken by RefreshListenerCount, so that has to run after a
    // listener joins and before this call.
    if (m_rows.GetCount() == 0 || m_listenerCount < 1)
        return;
    std::vector<RowStock> stocks;
    for (int index = 0; index < m_rows.GetCount(); ++index)
        stocks.push_back({m_rows.GetAt(index)->GetStockCode(), m_rows.GetAt(index)->GetExchangeType()});
    m_feed.Subscribe(stocks);
}

void CBasketTradeEntrustData::Unsubscribe()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_feed.Unsubscribe();
}

int CBasketTradeEntrustData::IsAlive(const TickwellStatus* status)
{
    if (!status)
        return 0;
    if (CRowQuoteFeed::AsksRenewal(status)) {
        // Held over both calls so that no other thread can change the rows between dropping the
        // old subscription and making the new one. Each call locks again, which the recursive lock
        // allows.
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        Unsubscribe();
        Subscribe();
    }
    return 1;
}

void CBasketTradeEntrustData::OnReceive(const uint8_t* bytes, int length, intptr_t)
{
    if (bytes && length > 0)
        ApplyAnswer(bytes, static_cast<size_t>(length));
}

int CBasketTradeEntrustData::ApplyAnswer(const uint8_t* bytes, size_t length)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // The pushed flag becomes ApplyQuote's notify argument, so a pushed quote announces its own
    // row with notice 26. A snapshot answer is announced once as a whole with notice 25, after its
    // rows are done.
    const uint16_t type = m_feed.Receive(bytes, length, [&](const RowQuote& quote, bool pushed) {
        ApplyQuote(quote.code, quote.market, quote.block.data(), quote.notTradeable, pushed);
    });
    if (type == 0)
        return 0;
    if (type == kBasketSnapshotRequest)
        NotifyRun(25, nullptr);
    return 1; // answers of other requests are not the run's
}

void CBasketTradeEntrustData::ApplyQuote(const std::string& code, int marketType, const uint8_t* block, int state,
                                         bool notify)
{
    IBasketProcessDetailItem* row = m_rows.Find(code.c_str(), marketType);
    // A quote may arrive for a stock whose row has since gone; it is dropped.
    if (!row || !block)
        return;
    StockUserInfo info;
    lookUp(code, marketType, info);
    const PricedQuote priced =
        PriceFromQuote({m_run.GetPriceType(), m_run.GetPricePYUnit(), m_run.GetPricePY()}, EffectiveDirection(row),
                       block, info, state);
    row->SetStockStatus(priced.stockStatus);
    row->SetEntrustPrice(priced.price);
    row->SetRiseDownRate(priced.riseDownRate.c_str());

    // In trade type 1 the quantity depends on the price, so it follows each quote while the run is
    // a preview. Once the run has an id of 1 or more, quotes change its price but no longer its
    // amounts. The price must be set before this point, because quantityOf reads it from the row.
    if (m_tradeId < 1 && m_run.GetTradeType() == 1) {
        const int64_t quantity = quantityOf(row);
        row->SetWaitEntrustAmount(quantity);
        row->SetNeedEntrustAmount(quantity);
        row->SetTotalNeedEntrustAmount(quantity);
    }
    if (notify)
        NotifyRun(26, row);
}

int64_t CBasketTradeEntrustData::sizedForDirection(int64_t quantity, int direction, const char* code,
                                                   int marketType, int64_t sellable)
{
    // Holdings are asked only for direction 1 with the use-hold setting on; otherwise held is 0.
    // The trade unit comes from the run, so holdings under another unit do not count.
    const int64_t held = direction == 1 && m_run.GetUseHold() == 1 && m_holdings
                             ? m_holdings->HoldAmounts(code, marketType, m_run.GetTradeUnit().c_str(), nullptr)
                             : 0;
    return SizedForDirection(quantity, direction, sellable, held);
}

// Works out a row's amount from the run's settings. EntrustPiece is used in two ways: trade type 1
// hands it to ValueQuantity together with the row's ratio and price, other types multiply it by
// the row's amount per piece. Three pieces of 200 give 600 before sizedForDirection adjusts the
// result.
int64_t CBasketTradeEntrustData::quantityOf(IBasketProcessDetailItem* row)
{
    int64_t quantity = 0;
    if (m_run.GetTradeType() == 1) {
        // A row without a price yet gets 0, which also keeps a zero price out of the value
        // calculation.
        if (row->GetEntrustPrice() <= 0)
            return 0;
        quantity = ValueQuantity(m_run.GetEntrustPiece(), row->GetAbsRatio(), row->GetEntrustPrice(),
                                 row->GetExchangeType());
    } else {
        quantity = row->GetPieceAmount() * m_run.GetEntrustPiece();
    }
    return sizedForDirection(quantity, EffectiveDirection(row), row->GetStockCode().c_str(), row->GetExchangeType(),
                             row->GetEnableSellAmount());
}

// Sets the waiting, needed and total amounts to the same fresh figure. In trade type 1 the row's
// price has to be current first.
void CBasketTradeEntrustData::RecalcRowAmounts(IBasketProcessDetailItem* row)
{
    const int64_t quantity = quantityOf(row);
    row->SetWaitEntrustAmount(quantity);
    row->SetNeedEntrustAmount(quantity);
    row->SetTotalNeedEntrustAmount(quantity);
    NotifyRun(17, row);
}

void CBasketTradeEntrustData::RepriceRow(IBasketProcessDetailItem* row)
{
    const uint8_t* block = m_feed.Find(row->GetStockCode(), row->GetExchangeType());
    // Without a kept quote the row keeps its old price and no notice goes out.
    if (!block)
        return;
    // Passes false so that the row is announced once, by the notice 20 below, and not by notice 26
    // as well.
    ApplyQuote(row->GetStockCode(), row->GetExchangeType(), block, 0, false);
    NotifyRun(20, row);
}

void CBasketTradeEntrustData::SetRunParameter(int type, double value)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Whole-number settings drop their fraction, so 2.9 becomes 2. The price offset takes the
    // original value, and a 0.5 stays 0.5.
    const int whole = static_cast<int>(value);
    switch (type) {
    case kRunPriceType: m_run.SetPriceType(whole); break;
    case kRunPriceOffsetUnit: m_run.SetPricePYUnit(whole); break;
    case kRunPriceOffset: m_run.SetPricePY(value); break;
    case kRunTradeType: m_run.SetTradeType(whole); break;
    case kRunEntrustPiece: m_run.SetEntrustPiece(static_cast<int64_t>(value)); break;
    case kRunDirection: m_run.SetEntrustBS(whole); break;
    case kRunUseHold: m_run.SetUseHold(whole); break;
    // An unknown type returns before the loop, so no row is touched and nobody is notified.
    default: return;
    }
    for (int index = 0; index < m_rows.GetCount(); ++index) {
        IBasketProcessDetailItem* row = m_rows.GetAt(index);
        // These tests depend on the numeric order of the kRun constants, so inserting or
        // renumbering one changes which steps run. Repricing comes before the amounts because a
        // new direction can change the price, and the amount may be worked out from that price.
        if (type <= kRunPriceOffset || type == kRunDirection)
            RepriceRow(row);
        if (type >= kRunTradeType)
            RecalcRowAmounts(row);
        // The setting's own number serves as the notice code here.
        if (type == kRunTradeType || type == kRunDirection)
            NotifyRun(type, row);
    }
}

bool CBasketTradeEntrustData::AddPreviewRow(IBasketDetailItem* detail)
{
    if (!detail || detail->GetBasketID() != m_run.GetBasketID())
        return false;
    // The same rule as EffectiveDirection, applied to the basket's detail because the row does not
    // exist yet.
    const int direction = m_run.GetEntrustBS() != 0 ? m_run.GetEntrustBS() : detail->GetEntrustBS();
    int64_t sellable = 0;
    const int64_t held = m_holdings ? m_holdings->HoldAmounts(detail->GetStockCode().c_str(), detail->GetExchangeType(),
                                                              m_run.GetTradeUnit().c_str(), &sellable)
                                    : 0;
    const int64_t quantity = sizedForDirection(m_run.GetEntrustPiece() * detail->GetEntrustAmount(), direction,
                                               detail->GetStockCode().c_str(), detail->GetExchangeType(), sellable);
    IBasketProcessDetailItem* row = m_rows.NewItem();
    row->SetBasketDetailID(detail->GetBasketDetailID());
    row->SetStockCode(detail->GetStockCode().c_str());
    row->SetStockName(detail->GetStockName().c_str());
    row->SetExchangeType(detail->GetExchangeType());
    row->SetRatio(detail->GetRatio());
    row->SetAbsRatio(detail->GetAbsRatio());
    // The row keeps the detail's own direction, not the one the run imposes, so setting the run's
    // direction back to 0 brings it into force again.
    row->SetEntrustBS(detail->GetEntrustBS());
    row->SetPieceAmount(detail->GetEntrustAmount());
    row->SetTradeID(m_tradeId);
    row->SetNeedEntrustAmount(quantity);
    row->SetWaitEntrustAmount(quantity);
    row->SetTotalNeedEntrustAmount(quantity);
    row->SetUseHold(m_run.GetUseHold());
    row->SetSelectFlag(1);
    row->SetEnableSellAmount(sellable);
    row->SetHoldAmount(held);
    // From here m_rows owns the row; listeners are given a copy.
    m_rows.Add(row);
    NotifyRun(6, row);
    return true;
}

void CBasketTradeEntrustData::AddPreviewRows(IBasketDetailList* details)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    bool added = false;
    // The call stands before the || on purpose: the other way round, the first row added would
    // short-circuit the rest and leave them out. A null list ends the loop at once.
    for (int index = 0; details && index < details->GetCount(); ++index)
        added = AddPreviewRow(details->GetAt(index)) || added;
    if (added) {
        // One renewal after the whole batch is enough, because Subscribe hands over the stocks of
        // all rows.
        Unsubscribe();
        Subscribe();
    }
}

void CBasketTradeEntrustData::ApplyHolding(IDataItem* holding)
{
    if (!holding || holding->GetValue("trade_unit") != m_run.GetTradeUnit())
        return;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const std::string code = holding->GetValue("stock_code"), exchange = holding->GetValue("exchange_type");
    for (int index = 0; index < m_rows.GetCount(); ++index) {
        IBasketProcessDetailItem* row = m_rows.GetAt(index);
        // The holding names its exchange as text, so the row's market number is converted before
        // comparing. The loop goes on after a match and updates each row of that stock.
        if (row->GetStockCode() != code || MarketToExchangeType(row->GetExchangeType()) != exchange)
            continue;
        row->SetHoldAmount(holding->GetInt64("current_amount", 0));
        row->SetEnableSellAmount(holding->GetInt64("enable_amount", 0));
        NotifyRun(21, row);
    }
}

void CBasketTradeEntrustData::ClearRows()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Row pointers obtained earlier from the find methods are invalid after this.
    m_rows.DeleteAll();
    auto* notice = new BasketNotice();
    notice->code = 9;
    notice->id = m_tradeId;
    m_listeners.Notify(notice);
}

// Call it whenever a listener is added or removed. Losing the last one ends the subscription, but
// gaining the first does not start one: that takes a call to Subscribe.
void CBasketTradeEntrustData::RefreshListenerCount()
{
    m_listenerCount = m_listeners.GetCount();
    if (m_listenerCount < 1)
        Unsubscribe();
}

void CBasketTradeEntrustData::NotifyRun(int code, IBasketProcessDetailItem* row)
{
    auto* notice = new BasketNotice();
    notice->code = code;
    notice->id = m_tradeId;
    if (row) {
        // A posted notice is read later, when the row may have changed or been deleted, so it
        // carries its own copy.
        auto copy = std::make_unique<CBasketProcessDetailItem>();
        row->CopyTo(copy.get());
        notice->row = std::move(copy);
    }
    // Notify gives up the reference the new notice was made with, so it must not be touched
    // afterwards. Callbacks run inside this call, often with the run's lock held, and can call
    // back into the run on the same thread.
    m_listeners.Notify(notice);
}

} // namespace trading
