#include "programmes/BasketRun.h"

#include "engine/LittleEndian.h"
#include "engine/QuoteAnswers.h"
#include "programmes/TradeCodes.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace trading {
namespace {

constexpr int kLastPrice = 12;
constexpr int kBid1 = 24;
constexpr int kAsk1 = 64;

int32_t valueAt(const uint8_t* block, int offset)
{
    return static_cast<int32_t>(readLittle32(block + offset));
}

std::string cacheKey(const std::string& code, int marketType)
{
    return code + std::to_string(marketType);
}

// The base price of the run's price type, before the offset.
int64_t basePrice(int priceType, int direction, const uint8_t* block, const StockUserInfo& info)
{
    if (priceType >= 0 && priceType <= 4)
        return valueAt(block, kAsk1 + 8 * (4 - priceType)); // ask 5 .. ask 1
    if (priceType == 5)
        return valueAt(block, kLastPrice);
    if (priceType >= 6 && priceType <= 10)
        return valueAt(block, kBid1 + 8 * (priceType - 6)); // bid 1 .. bid 5
    if (direction != 1 && direction != 2)
        return 0;
    switch (priceType) {
    case 11: return direction == 1 ? info.limitUp : info.limitDown;
    case 12: return valueAt(block, direction == 1 ? kBid1 : kAsk1);
    case 13: return valueAt(block, direction == 1 ? kAsk1 : kBid1);
    default: return 0;
    }
}

} // namespace

CBasketTradeEntrustData::CBasketTradeEntrustData(std::string fundAccount, IBasketHoldings* holdings,
                                                 IMxDSEngine* engine)
    : m_fundAccount(std::move(fundAccount)), m_holdings(holdings), m_engine(engine)
{
    m_run.SetFundAccount(m_fundAccount.c_str());
}

CBasketTradeEntrustData::~CBasketTradeEntrustData()
{
    Unsubscribe();
    if (m_engine && m_sink)
        m_engine->UnregisterSink(m_sink); // returns once no answer can reach the run
}

void CBasketTradeEntrustData::AttachServices()
{
    if (m_engine && !m_sink)
        m_sink = m_engine->RegisterSink(this, 0, "篮子买卖行情订阅");
}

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
    if (index)
        *index = found;
    return found < 0 ? nullptr : m_rows.GetAt(found);
}

int CBasketTradeEntrustData::EffectiveDirection(IBasketProcessDetailItem* row)
{
    return m_run.GetEntrustBS() != 0 ? m_run.GetEntrustBS() : row->GetEntrustBS();
}

bool CBasketTradeEntrustData::lookUp(const std::string& code, int marketType, StockUserInfo& info)
{
    info.Clear();
    if (code.size() != 6 || !m_engine)
        return false;
    return m_engine->LookupStockInfo(code.c_str(), static_cast<int>(code.size()), marketType, &info, 0);
}

void CBasketTradeEntrustData::Subscribe()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const int count = m_rows.GetCount();
    if (count == 0 || m_listenerCount < 1 || m_subscriptions > 0 || !m_engine || !m_sink)
        return;
    std::vector<uint8_t> request(20 + 8 * static_cast<size_t>(count), 0);
    writeLittle16(request.data(), kBasketSnapshotRequest);
    writeLittle32(request.data() + 4, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)));
    writeLittle16(request.data() + 16, static_cast<uint16_t>(count));
    for (int index = 0; index < count; ++index) {
        IBasketProcessDetailItem* row = m_rows.GetAt(index);
        StockUserInfo info;
        if (lookUp(row->GetStockCode(), row->GetExchangeType(), info))
            std::memcpy(request.data() + 20 + 8 * index, &info.code, sizeof info.code);
    }
    const int length = static_cast<int>(request.size());
    if (!m_engine->SendRequestPacket(m_sink, request.data(), length))
        return;
    writeLittle16(request.data(), kBasketPushRequest);
    if (m_engine->SendRequestPacket(m_sink, request.data(), length))
        ++m_subscriptions;
}

void CBasketTradeEntrustData::Unsubscribe()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_subscriptions <= 0 || !m_engine)
        return;
    if (m_engine->CancelQuoteRequests(m_sink)) {
        --m_subscriptions;
        m_quotes.clear();
    }
}

void CBasketTradeEntrustData::OnReceive(const uint8_t* bytes, int length, intptr_t)
{
    if (bytes && length > 0)
        ApplyAnswer(bytes, static_cast<size_t>(length));
}

int CBasketTradeEntrustData::ApplyAnswer(const uint8_t* bytes, size_t length)
{
    if (!bytes || length < 2)
        return 0;
    const uint16_t type = readLittle16(bytes);
    if (type != kBasketSnapshotRequest && type != kBasketPushRequest)
        return 1; // answers of other requests are not the run's
    uint16_t read = 0;
    std::vector<QuoteEntry> entries;
    if (!readQuoteAnswer(bytes, length, read, entries))
        return 0;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (const QuoteEntry& entry : entries) {
        if (!entry.block)
            continue;
        const std::string code = TradeCodeToText(entry.code);
        std::array<uint8_t, 112> block;
        std::memcpy(block.data(), entry.block, block.size());
        m_quotes[cacheKey(code, entry.code.marketType)] = block;
        ApplyQuote(code, entry.code.marketType, block.data(), entry.state, type == kBasketPushRequest);
    }
    if (type == kBasketSnapshotRequest)
        NotifyRun(25, nullptr);
    return 1;
}

void CBasketTradeEntrustData::ApplyQuote(const std::string& code, int marketType, const uint8_t* block, int state,
                                         bool notify)
{
    IBasketProcessDetailItem* row = m_rows.Find(code.c_str(), marketType);
    if (!row || !block)
        return;
    const int direction = EffectiveDirection(row);
    StockUserInfo info;
    lookUp(code, marketType, info);
    const int64_t unit = info.priceUnit > 0 ? info.priceUnit : 1;
    const int64_t last = valueAt(block, kLastPrice);
    int64_t price = basePrice(m_run.GetPriceType(), direction, block, info);

    int status = 0;
    if (state == 1)
        status = 3;
    else if (last > 0) {
        if (info.limitUp > 0 && last >= info.limitUp)
            status = 1;
        if (info.limitDown > 0 && last <= info.limitDown)
            status = 2;
    }
    row->SetStockStatus(status);

    if (price <= 0)
        price = last > 0 ? last : info.previousClose;
    if (m_run.GetPriceType() != 11) {
        const int sign = direction == 1 ? 1 : -1;
        int64_t tick = unit;
        for (int place = 0; place < info.decimals; ++place)
            tick /= 10;
        if (m_run.GetPricePYUnit() == kTickOffsetUnit) {
            price += static_cast<int64_t>(m_run.GetPricePY()) * tick * sign;
        } else {
            price = static_cast<int64_t>((m_run.GetPricePY() / 100.0 * sign + 1.0) * static_cast<double>(price));
            if (info.decimals >= 1 && tick > 1)
                price = price / tick * tick;
        }
    }
    if (info.limitUp > 0 && price > info.limitUp)
        price = info.limitUp;
    if (info.limitDown > 0 && price < info.limitDown)
        price = info.limitDown;
    row->SetEntrustPrice(static_cast<double>(price) / static_cast<double>(unit));

    char rate[32];
    const double change = last > 0 && info.previousClose > 0
                              ? static_cast<double>(last - info.previousClose) / info.previousClose * 100.0
                              : 0.0;
    std::snprintf(rate, sizeof rate, "%.2f%%", change);
    row->SetRiseDownRate(rate);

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
    if (direction == 2) {
        quantity = SellRoundAmount(quantity, sellable);
    } else if (direction == 1) {
        if (m_run.GetUseHold() == 1 && m_holdings)
            quantity -= m_holdings->HoldAmounts(code, marketType, m_run.GetTradeUnit().c_str(), nullptr);
        if (quantity <= 0)
            quantity = 0;
        quantity = quantity / 100 * 100;
    }
    return quantity < 0 ? 0 : quantity;
}

int64_t CBasketTradeEntrustData::quantityOf(IBasketProcessDetailItem* row)
{
    int64_t quantity = 0;
    if (m_run.GetTradeType() == 1) {
        const double price = row->GetEntrustPrice();
        if (price <= 0)
            return 0;
        const int64_t step = (row->GetExchangeType() & 0xF) == 3 ? 10 : 1;
        quantity = static_cast<int64_t>(static_cast<double>(m_run.GetEntrustPiece()) * row->GetAbsRatio() / price /
                                        static_cast<double>(step)) * step;
    } else {
        quantity = row->GetPieceAmount() * m_run.GetEntrustPiece();
    }
    return sizedForDirection(quantity, EffectiveDirection(row), row->GetStockCode().c_str(), row->GetExchangeType(),
                             row->GetEnableSellAmount());
}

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
    auto found = m_quotes.find(cacheKey(row->GetStockCode(), row->GetExchangeType()));
    if (found == m_quotes.end())
        return;
    ApplyQuote(row->GetStockCode(), row->GetExchangeType(), found->second.data(), 0, false);
    NotifyRun(20, row);
}

void CBasketTradeEntrustData::SetRunParameter(int type, double value)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const int whole = static_cast<int>(value);
    switch (type) {
    case kRunPriceType: m_run.SetPriceType(whole); break;
    case kRunPriceOffsetUnit: m_run.SetPricePYUnit(whole); break;
    case kRunPriceOffset: m_run.SetPricePY(value); break;
    case kRunTradeType: m_run.SetTradeType(whole); break;
    case kRunEntrustPiece: m_run.SetEntrustPiece(static_cast<int64_t>(value)); break;
    case kRunDirection: m_run.SetEntrustBS(whole); break;
    case kRunUseHold: m_run.SetUseHold(whole); break;
    default: return;
    }
    for (int index = 0; index < m_rows.GetCount(); ++index) {
        IBasketProcessDetailItem* row = m_rows.GetAt(index);
        if (type <= kRunPriceOffset || type == kRunDirection)
            RepriceRow(row);
        if (type >= kRunTradeType)
            RecalcRowAmounts(row);
        if (type == kRunTradeType || type == kRunDirection)
            NotifyRun(type, row);
    }
}

bool CBasketTradeEntrustData::AddPreviewRow(IBasketDetailItem* detail)
{
    if (!detail || detail->GetBasketID() != m_run.GetBasketID())
        return false;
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
    m_rows.Add(row);
    NotifyRun(6, row);
    return true;
}

void CBasketTradeEntrustData::AddPreviewRows(IBasketDetailList* details)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    bool added = false;
    for (int index = 0; details && index < details->GetCount(); ++index)
        added = AddPreviewRow(details->GetAt(index)) || added;
    if (added) {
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
    m_rows.DeleteAll();
    auto* notice = new BasketNotice();
    notice->code = 9;
    notice->id = m_tradeId;
    m_listeners.Notify(notice);
}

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
        auto copy = std::make_unique<CBasketProcessDetailItem>();
        row->CopyTo(copy.get());
        notice->row = std::move(copy);
    }
    m_listeners.Notify(notice);
}

} // namespace trading
