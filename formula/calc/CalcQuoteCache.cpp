/*
 * Gives the calculators numbered quote fields and finance blocks of a security. GetDynaValue takes
 * the lock, lets RefreshSnapshot fetch one quote row through a shared wrapper, and has
 * SnapshotField turn the row into the requested number, with DBL_MAX meaning no value. The request
 * ids are kept per code between calls, so that later reads reuse them and CancelAll can end the
 * subscriptions. Finance data takes a separate path that uses neither the lock nor the wrapper.
 */
#include "CalcQuoteCache.h"

#include <cfloat>

#include "../language/FormulaLog.h"
#include "CalcEnvironment.h"
#include "common/TimeHelper.h"

namespace formula {

double SnapshotField(const CalcSnapshot& snapshot, int number, double priceScale, int lotSize)
{
    if (!snapshot.valid)
        return DBL_MAX;
    const common::TableQuote& q = snapshot.quote;
    const double unit = priceScale == 0.0 ? 1.0 : priceScale;
    auto price = [unit](double value) { return value / unit; };
    // Volumes are held in shares and read in lots, the quotient cut toward zero.
    const uint64_t lot = lotSize > 0 ? uint64_t(lotSize) : 1;
    // Integer division does the cutting: 1250 shares with a lot of 100 read as 12.
    auto volume = [lot](uint64_t shares) { return static_cast<double>(shares / lot); };
    // Fields 41 to 60 are four groups of five order book levels. The offset from the group's first
    // number is the array index, so 43 reads bidVolumes[2], and 41 gives the same value as field
    // 18.
    if (number >= 41 && number <= 45)
        return volume(q.bidVolumes[number - 41]);
    if (number >= 46 && number <= 50)
        return volume(q.offerVolumes[number - 46]);
    if (number >= 51 && number <= 55)
        return price(q.bidPrices[number - 51]);
    if (number >= 56 && number <= 60)
        return price(q.offerPrices[number - 56]);
    switch (number) {
    case 0: return snapshot.openMinute;
    case 3: return price(q.previousClose);
    case 4: return price(q.open);
    case 5: return price(q.high);
    case 6: return price(q.low);
    case 7: return price(q.latest);
    case 8: return volume(q.volume);
    case 9: return volume(q.currentVolume);
    case 10: return q.amount;
    case 11: return price(q.averagePrice);
    case 12: return price(q.change);
    case 13: return q.amplitude;
    case 14: return q.changeRatio;
    case 15: return q.orderRatio;
    case 16: return q.orderDifference;
    case 17: return q.volumeRatio;
    // The first level of the order book.
    case 18: return volume(q.bidVolumes[0]);
    case 19: return volume(q.offerVolumes[0]);
    case 20: return price(q.bidPrices[0]);
    case 21: return price(q.offerPrices[0]);
    case 22: return volume(q.innerVolume);
    case 23: return volume(q.outerVolume);
    case 37: return q.turnoverRatio;
    case 39: return q.peRatio;
    // 40, the direction of the last trade, is not in the quote record: no value.
    default: return DBL_MAX;
    }
}

CCalcQuoteCache::CCalcQuoteCache(FinanceSource finance)
    : m_finance(std::move(finance))
{
    // Without a source of its own the cache asks the code-property store at each load; a missing
    // store comes back as a failed result.
    if (!m_finance)
        m_finance = [](const common::CodeID& code, common::PtrFinanceData& data) {
            ICodePropertyMng* store = ICodePropertyMng::instance();
            return store ? store->getStockFinanceData(code, data)
                         : common::Result::fail("no code-property store");
        };
}

CCalcQuoteCache::~CCalcQuoteCache()
{
    CancelAll();
}

bool CCalcQuoteCache::LoadFinance(const common::CodeProperty& security, common::FinanceData& block)
{
    common::PtrFinanceData data;
    const common::Result result = m_finance(security.codeId, data);
    // Success without data counts as failure too, and block then keeps what the caller had in it.
    if (!result.success || !data)
        return false;
    block = *data;
    return true;
}

double CCalcQuoteCache::GetDynaValue(const common::CodeProperty& security, int number)
{
    // Held through the synchronous subscription as well, so values are fetched one at a time and
    // CancelAll waits for a running fetch.
    std::lock_guard<std::mutex> lock(m_lock);
    CalcSnapshot snapshot;
    RefreshSnapshot(security.codeId, snapshot);
    return SnapshotField(snapshot, number, security.priceScale, security.lotSize);
}

void CCalcQuoteCache::RefreshSnapshot(const common::CodeID& code, CalcSnapshot& record)
{
    // Runs under m_lock (GetDynaValue). The wrapper is made with the first snapshot.
    if (!m_wrapper)
        m_wrapper = MakeQuoteWrapper();
    if (!m_wrapper)
        return;
    auto found = m_ids.find(code);
    // -1 stands for no request id. A code whose subscription is still held reuses its id, so
    // repeated reads do not pile up new ones.
    std::pair<int, int> ids = found != m_ids.end()
                                  ? found->second
                                  : std::make_pair(-1, -1);
    if (ids.first < 0)
        ids.first = m_wrapper->generateRequestID();
    if (ids.second < 0)
        ids.second = m_wrapper->generateRequestID();

    common::RTableQuoteSubscribe subscribe;
    subscribe.codes.push_back(code);
    subscribe.pageSize = 1;
    common::Result outcome;
    std::vector<common::TableQuote> rows =
        m_wrapper->subscribeRTableQuoteBatchSync(ids.first, subscribe, &outcome);
    // A row that holds only its code (a subscription's first answer before any quote) is no
    // snapshot: its zeros are not prices.
    const bool quoted = rows.size() == 1 && (rows.front().quoteTime != 0 ||
                                             rows.front().latest != 0 ||
                                             rows.front().previousClose != 0);
    if (quoted) {
        record.valid = true;
        record.quote = rows.front();
        // The remainder drops the digits above the lowest nine and, being below 1000000000, fits
        // in 32 bits.
        record.openMinute = TimeHelper::getOpenMinute(
            static_cast<uint32_t>(record.quote.quoteTime % 1000000000ULL));
    } else if (!outcome.success) {
        // The subscription failed or timed out: it ends, the next value asks afresh. (One that
        // answered without a quote yet stays: its pushes fill the record it holds.)
        MXLOG_ERROR(FormulaLogger(), "snapshot of %s: %s", code.code.c_str(),
                    outcome.message.c_str());
        m_wrapper->unsubscribeRTableQuoteBatch(ids.first);
        ids.first = -1;
    }
    const QuoteTableEntry entry = m_wrapper->getCodeTableQuote(code);
    // An entry with both values zero counts as no after-hours quote. Its id goes back to -1, so
    // CancelAll skips it and the next read generates another.
    if (entry.afterHoursFirst != 0 || entry.afterHoursSecond != 0) {
        record.hasAfterHours = true;
        record.afterHours = entry;
    } else {
        ids.second = -1;
    }
    // Stored after both outcomes are known, so an id cleared above is not used again.
    m_ids[code] = ids;
}

void CCalcQuoteCache::CancelAll()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_wrapper)
        for (const auto& [code, ids] : m_ids) {
            if (ids.first >= 0)
                m_wrapper->unsubscribeRTableQuoteBatch(ids.first);
            if (ids.second >= 0)
                m_wrapper->unsubscribeAfterHoursQuote(ids.second);
        }
    // Emptying the map leaves a second call, such as the destructor's, nothing to cancel. The
    // wrapper stays, and a later read subscribes through it under new ids.
    m_ids.clear();
}

} // namespace formula
