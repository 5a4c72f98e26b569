/*
 * Keeps one security's bars as calculation series, one cell per bar for each key, and lends them
 * by reference to a running calculation. Bars arrive ready made, through a fetch from the quote
 * wrapper, or as finished series; a push converts only the tail when it can, and each change of
 * the bar series records the first bar it touched. Index bars, indicator rows and finance values
 * are loaded on demand and lined up with the bar dates. The bar series change under m_dataLock and
 * the indicator series under m_indicatorLock, while m_seriesLock covers raw bars, index bars,
 * wrappers and request ids and is the inner lock wherever two nest. On the user-interface thread
 * bar and index fetches run in a detached thread and serve a later pass.
 */
#include "CalcDataSource.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <thread>

#include "../calc/CalcEnvironment.h"
#include "../calc/CalcQuoteCache.h"
#include "../calc/IndicatorsDataWrapper.h"
#include "CalcDataInfo.h"
#include "FormulaLog.h"
#include "IQuoteWrapper.h"
#include "Utilities.h"
#include "chartbase/MxCalculate.h"

namespace formula {

namespace {

// Lookups return references, so one with nothing to offer hands out this shared empty array
// instead of a null.
const CCalcValueArray kEmptySeries;

// Volumes and capital are divided by this, so a lot size of zero or below counts as 1.
double lotOf(const common::CodeProperty& security)
{
    return security.lotSize > 0 ? security.lotSize : 1.0;
}

// Prices are divided by this, so a scale of 0 counts as 1 and leaves them as they came.
double unitOf(const common::CodeProperty& security)
{
    return security.priceScale == 0.0 ? 1.0 : security.priceScale;
}

// Bounds the key argument of GetServiceSeries and the loops that resize or clear a kind's arrays.
// The counts must match the values arrays filled in refreshIndicatorSeries.
int seriesCountOf(int kind)
{
    return kind == SERVICE_CAPITAL_FLOW ? 8 : kind == SERVICE_VALUATION ? 4 : 1;
}

} // namespace

// Translates this program's period codes into those of a bar request, for example 48 into 7 and
// 192 into 6. A code without a case of its own, -1 included, is requested as 17.
int RequestPeriod(int period)
{
    switch (period) {
    case 0: return 0;
    case 16: return 11;
    case 48: return 7;
    case 64: return 8;
    case 80: return 9;
    case 96: return 10;
    case 128: return 12;
    case 144: return 13;
    case 176: return 16;
    case 192: return 6;
    case 208: return 14;
    case 224: return 15;
    default: return 17;
    }
}

// Decides whether buildSeries fills the time series or leaves it at 0. The answer is also part of
// Conversion, so a change of it forces a whole conversion at the next SetBars.
bool IsIntradayPeriod(int period)
{
    return period == 0 || period == 48 || period == 64 || period == 80 || period == 96 ||
           period == 176 || period == 192 || period == -1;
}

// Creates the entries for keys 1 to 11 at once and remembers their addresses for GetKeyedData.
// Those entries must never be erased from m_series afterwards; the other methods therefore only
// clear, resize or swap the arrays.
CCalcDataSource::CCalcDataSource(std::shared_ptr<CCalcQuoteCache> cache)
    : m_cache(std::move(cache))
{
    for (uint16_t key = KEY_DATE; key <= KEY_DDZ; ++key)
        m_barSeries[key] = &m_series[key];
}

CCalcDataSource::~CCalcDataSource()
{
    ClearData();
}

// Codes are compared by codeId only, but the whole property record is replaced, so a new lot size
// or price scale for the same code takes effect too. The bar series stay as they are until new
// bars arrive; the Conversion check then notices changed units.
void CCalcDataSource::SetSecurity(const common::CodeProperty& code)
{
    const bool changed = !(code.codeId == m_security.codeId);
    m_security = code;
    if (changed) {
        // Another security's index bars and indicator rows are not this one's.
        {
            std::lock_guard<std::mutex> lock(m_seriesLock);
            m_index.clear();
        }
        std::lock_guard<std::mutex> lock(m_indicatorLock);
        m_serviceSeries.clear();
        m_marketSeries.clear();
        for (bool& stamped : m_stamped)
            stamped = false;
    }
}

void CCalcDataSource::SetPeriod(short period)
{
    if (period != m_period) {
        // Index bars of another period are not this one's.
        std::lock_guard<std::mutex> lock(m_seriesLock);
        m_index.clear();
    }
    m_period = period;
    m_periodClass = PeriodNumberFromCode(period);
}

// Converts bars into the map's arrays, from the last bar already held when the list is as long or
// longer, otherwise from the start. With 100 held and 101 given, cells 99 and 100 are written;
// with 100 held and 80 given, all 80 are. It doesn't compare the earlier bars, so the caller must
// clear the map first if they differ. An empty list changes nothing, not even the size. For
// m_series the caller holds the data lock.
void CCalcDataSource::buildSeries(KeyedSeries& map, const std::vector<common::KlineBar>& bars)
{
    if (bars.empty())
        return;
    const size_t n = bars.size();
    const size_t have = map[KEY_DATE].size();
    // The last converted bar is converted again: it may still be forming.
    const size_t start = n >= have && have > 0 ? have - 1 : 0;
    // Only the security's own series count as a change. The same code also fills index bars and
    // the fresh map of SetBars, and neither may disturb the change record or the bar times.
    if (&map == &m_series)
        noteSeriesChange(start);
    for (uint16_t key = KEY_DATE; key <= KEY_DDZ; ++key)
        map[key].resize(n);
    const bool intraday = IsIntradayPeriod(m_period);
    const double unit = unitOf(m_security);
    const double lot = lotOf(m_security);
    for (size_t i = start; i < n; ++i) {
        const common::KlineBar& bar = bars[i];
        // The time is a packed decimal whose lowest nine digits are the time of day with
        // milliseconds. 20240102093000000 gives the date 20240102 and, for an intraday period, the
        // time 93000.
        map[KEY_DATE][i].SetValue(static_cast<double>(bar.time / 1000000000ULL));
        map[KEY_TIME][i].SetValue(
            intraday ? static_cast<double>(bar.time % 1000000000ULL / 1000ULL) : 0.0);
        map[KEY_OPEN][i].SetValue(bar.open / unit);
        map[KEY_HIGH][i].SetValue(bar.high / unit);
        map[KEY_LOW][i].SetValue(bar.low / unit);
        map[KEY_CLOSE][i].SetValue(bar.close / unit);
        // A part lot counts as a whole one: a volume of 150 with a lot of 100 becomes 2.
        map[KEY_VOLUME][i].SetValue(std::ceil(static_cast<double>(bar.volume) / lot));
        map[KEY_AMOUNT][i].SetValue(bar.amount);
    }
    if (&map == &m_series) {
        // A conversion that starts later leaves the first bar alone, so its time still holds.
        if (start == 0)
            m_firstBarTime = bars.front().time;
        m_lastBarTime = bars.back().time;
    }
}

void CCalcDataSource::clearBarSeries()
{
    // Under the data lock.
    m_seriesFromBars = false;
    for (auto& [key, series] : m_series)
        series.clear();
    m_barCount = 0;
    noteSeriesChange(0);
}

// Records a change in a ring of kKeptChanges entries, each holding its number and the first bar it
// touched. A caller that replaces everything passes 0.
void CCalcDataSource::noteSeriesChange(size_t firstBar)
{
    ++m_changeCount;
    m_changes[m_changeCount % kKeptChanges] = {m_changeCount, firstBar};
}

// Tells a caller that remembers an earlier change count how many leading bars have kept their
// values since. If the changes after its count began at bars 99 and 100, the result is 99. With no
// change since, it is INT_MAX, so callers must cap it at their own bar count.
int CCalcDataSource::BarsUnchangedSince(uint64_t count) const
{
    // Once kKeptChanges or more changes have passed, the ring may have overwritten one that is
    // needed, so no bar can be vouched for. The same goes for a count that was never reached.
    if (count > m_changeCount || m_changeCount - count >= kKeptChanges)
        return 0;
    size_t first = INT_MAX;
    for (uint64_t change = count + 1; change <= m_changeCount; ++change)
        first = std::min(first, m_changes[change % kKeptChanges].second);
    return static_cast<int>(first);
}

// Tries the short way for SetBars and returns false, with nothing altered, when a whole conversion
// is needed. With 500 bars held and 501 given, the first 499 are compared and bars 499 and 500
// converted.
bool CCalcDataSource::convertTail(const std::vector<common::KlineBar>& bars)
{
    // Under the data lock and the series lock. A push hands the same bars with the last one
    // replaced or one appended: then only the tail is converted again, into the same arrays.
    const size_t have = m_bars.size();
    const size_t n = bars.size();
    if (!m_seriesFromBars || have == 0 || (n != have && n != have + 1) ||
        m_series[KEY_DATE].size() != have)
        return false;
    const Conversion used{IsIntradayPeriod(m_period), unitOf(m_security), lotOf(m_security)};
    if (!(used == m_conversion))
        return false;
    // Every bar before the last held one must be unchanged (a rights adjustment rewrites them).
    if (std::memcmp(m_bars.data(), bars.data(), (have - 1) * sizeof(common::KlineBar)) != 0)
        return false;
    return convertPushedTail(bars, n - have);
}

// Replaces the last held bar and adds the appended ones, without comparing the bars before it:
// convertTail has already done so, and in PushBars the caller's count stands for that promise.
// Every check comes before the first write, so false leaves the state untouched.
bool CCalcDataSource::convertPushedTail(const std::vector<common::KlineBar>& bars,
                                        size_t appended)
{
    // Under the data lock and the series lock.
    const size_t have = m_bars.size();
    const size_t n = bars.size();
    // The date series must be exactly as long as m_bars, because buildSeries takes its starting
    // bar from that length.
    if (!m_seriesFromBars || have == 0 || n != have + appended ||
        m_series[KEY_DATE].size() != have)
        return false;
    const Conversion used{IsIntradayPeriod(m_period), unitOf(m_security), lotOf(m_security)};
    if (!(used == m_conversion))
        return false;
    m_bars.resize(n);
    std::copy(bars.begin() + static_cast<std::ptrdiff_t>(have - 1), bars.end(),
              m_bars.begin() + static_cast<std::ptrdiff_t>(have - 1));
    buildSeries(m_series, bars);
    m_barCount = static_cast<int>(m_series[KEY_DATE].size());
    return true;
}

// After the short way fails, the whole conversion fills a separate map without holding the locks,
// and readers of the locked state wait only for the swap. An empty list ends with empty series and
// bar times of 0.
void CCalcDataSource::SetBars(const std::vector<common::KlineBar>& bars)
{
    {
        std::lock_guard<std::mutex> lock(m_dataLock);
        std::lock_guard<std::mutex> barsLock(m_seriesLock);
        if (convertTail(bars))
            return;
    }
    KeyedSeries fresh;
    for (uint16_t key = KEY_DATE; key <= KEY_DDZ; ++key)
        fresh[key];
    buildSeries(fresh, bars);
    std::lock_guard<std::mutex> lock(m_dataLock);
    std::lock_guard<std::mutex> barsLock(m_seriesLock);
    m_bars = bars;
    m_firstBarTime = bars.empty() ? 0 : bars.front().time;
    m_lastBarTime = bars.empty() ? 0 : bars.back().time;
    swapSeries(fresh);
    m_seriesFromBars = true;
    m_conversion = Conversion{IsIntradayPeriod(m_period), unitOf(m_security), lotOf(m_security)};
}

// The caller states how many bars were added since the last call: 0 means that only the last bar
// was replaced. A negative count, or one that does not fit the held length, falls back to SetBars,
// which compares for itself.
void CCalcDataSource::PushBars(const std::vector<common::KlineBar>& bars, int appended)
{
    {
        std::lock_guard<std::mutex> lock(m_dataLock);
        std::lock_guard<std::mutex> barsLock(m_seriesLock);
        if (appended >= 0 && convertPushedTail(bars, static_cast<size_t>(appended)))
            return;
    }
    SetBars(bars);
}

std::vector<common::KlineBar> CCalcDataSource::GetBars()
{
    std::lock_guard<std::mutex> lock(m_seriesLock);
    return m_bars;
}

void CCalcDataSource::SetSeries(KeyedSeries series)
{
    for (uint16_t key = KEY_DATE; key <= KEY_DDZ; ++key)
        series[key];
    std::lock_guard<std::mutex> lock(m_dataLock);
    swapSeries(series);
    // These series did not come from m_bars, so the next SetBars must not extend them by a tail.
    m_seriesFromBars = false;
}

void CCalcDataSource::swapSeries(KeyedSeries& series)
{
    // Under the data lock; series holds keys 1 to 11.
    // Series by series: the arrays handed out by GetKeyedData stay the same objects.
    for (auto& [key, cells] : series)
        m_series[key].swap(cells);
    for (auto& [key, cells] : m_series)
        if (!series.count(key))
            cells.clear();
    m_barCount = static_cast<int>(m_series[KEY_DATE].size());
    noteSeriesChange(0);
}

// Returns a reference without taking a lock, so the bar series must not change while the caller
// reads it. Keys above 11 exist only if SetSeries brought them, and give the empty series
// otherwise.
const CCalcValueArray& CCalcDataSource::GetKeyedData(uint16_t key)
{
    // Keys 1 to 11 always exist: a lookup never changes the map.
    if (key >= KEY_DATE && key <= KEY_DDZ)
        return *m_barSeries[key];
    auto found = m_series.find(key);
    return found != m_series.end() ? found->second : kEmptySeries;
}

std::shared_ptr<IQuoteWrapper> CCalcDataSource::wrapper()
{
    std::lock_guard<std::mutex> lock(m_seriesLock);
    if (!m_wrapper)
        m_wrapper = MakeQuoteWrapper();
    return m_wrapper;
}

// Asks for the span of the held bars, from first to last. GetIndexDataByKey swaps in the index's
// code so that its bars cover the same time.
common::KlineRequest CCalcDataSource::MakeKlineRequest() const
{
    common::KlineRequest request;
    request.code = m_security.codeId;
    request.period = RequestPeriod(m_period);
    request.periodCount = 1;
    request.adjustMode = m_rightsMode;
    request.beginTime = m_firstBarTime;
    request.endTime = m_lastBarTime;
    return request;
}

// Fetches bars under a request id that is kept between calls, and waits for the answer. The id and
// key belong either to the bars or to the index, so the two requests do not end each other.
// renewed reports that this call opened a new id; an empty result covers a missing wrapper, a
// failure and an answer without bars.
std::vector<common::KlineBar> CCalcDataSource::fetchBars(int& requestId, RequestKey& key,
                                                         const common::KlineRequest& request,
                                                         bool& renewed)
{
    renewed = false;
    // wrapper() takes m_seriesLock itself, so it has to be called before the lock below.
    std::shared_ptr<IQuoteWrapper> quotes = wrapper();
    if (!quotes)
        return {};
    int id;
    {
        std::lock_guard<std::mutex> lock(m_seriesLock);
        // Another security, period or adjustment is another request: the old one ends, or the
        // wrapper would answer with the bars it holds for it.
        const RequestKey wanted{request.code, request.period, request.adjustMode};
        if (requestId != -1 && !(key == wanted)) {
            quotes->cancelKlineDataRequest(requestId);
            requestId = -1;
        }
        if (requestId == -1) {
            requestId = quotes->generateRequestID();
            renewed = true;
        }
        key = wanted;
        // The id is copied so that the wait for the answer runs without the lock, which other
        // threads need meanwhile.
        id = requestId;
    }
    common::Result outcome;
    std::vector<common::KlineBar> bars = quotes->requestKlineDataSync(id, request, &outcome);
    if (!outcome.success) {
        // No old data is passed on as new: the values stay empty until an answer comes.
        MXLOG_ERROR(FormulaLogger(), "bars of %s (period %d) did not come: %s",
                    request.code.code.c_str(), request.period, outcome.message.c_str());
        return {};
    }
    return bars;
}

// Returns true only when this call itself fetched and converted bars. On the user-interface thread
// the result is therefore always false, even when a fetch was started. The period of the given
// request is replaced by the source's own.
bool CCalcDataSource::PrepareData(const common::KlineRequest& given)
{
    common::KlineRequest request = given;
    request.callBacker.reset();
    request.period = RequestPeriod(m_period);
    if (OnUiThread()) {
        // The user-interface thread never waits: the bars come for the next pass.
        if (m_barFetchRunning.exchange(true))
            return false;
        std::weak_ptr<CCalcDataSource> weak = weak_from_this();
        // Without a shared owner the thread could not keep the source alive, so none is started.
        // The flag must go down again, or WaitFetches would wait forever.
        if (weak.expired()) {
            m_barFetchRunning = false;
            return false;
        }
        std::thread([weak, request]() {
            // Holding self keeps the source alive through the fetch. If the other owners let go
            // meanwhile, the destructor runs on this thread.
            auto self = weak.lock();
            if (!self)
                return;
            bool renewed = false;
            std::vector<common::KlineBar> bars =
                self->fetchBars(self->m_barRequestId, self->m_barRequestKey, request, renewed);
            if (!bars.empty()) {
                std::lock_guard<std::mutex> lock(self->m_dataLock);
                if (renewed)
                    self->clearBarSeries();
                self->buildSeries(self->m_series, bars);
                // Marks the series as not built by SetBars, so the next SetBars converts
                // everything instead of just a tail.
                self->m_seriesFromBars = false;
                self->m_barCount = static_cast<int>(self->m_series[KEY_DATE].size());
                std::lock_guard<std::mutex> barsLock(self->m_seriesLock);
                self->m_bars = std::move(bars);
            }
            self->fetchEnded(self->m_barFetchRunning);
        }).detach();
        return false;
    }
    bool renewed = false;
    std::vector<common::KlineBar> bars =
        fetchBars(m_barRequestId, m_barRequestKey, request, renewed);
    if (bars.empty())
        return false;
    {
        std::lock_guard<std::mutex> lock(m_dataLock);
        // The answer to a new request is converted whole; a repeated one from its last bar on.
        if (renewed)
            clearBarSeries();
        buildSeries(m_series, bars);
        m_seriesFromBars = false;
        m_barCount = static_cast<int>(m_series[KEY_DATE].size());
    }
    std::lock_guard<std::mutex> lock(m_seriesLock);
    m_bars = std::move(bars);
    return true;
}

// The flag changes under the lock that the waiter holds while testing it. Otherwise the
// notification could fall between the test and the sleep and be lost.
void CCalcDataSource::fetchEnded(std::atomic<bool>& running)
{
    std::lock_guard<std::mutex> lock(m_fetchLock);
    running = false;
    m_fetchDone.notify_all();
}

// Must not be called while holding m_dataLock or m_seriesLock: the fetch threads need them to
// finish.
void CCalcDataSource::WaitFetches()
{
    std::unique_lock<std::mutex> lock(m_fetchLock);
    m_fetchDone.wait(lock, [this] { return !m_barFetchRunning && !m_indexFetchRunning; });
}

// The board type is tested before the market, so the two listed boards get their own index instead
// of the general one of their exchange. Any other market has none and returns false.
bool CCalcDataSource::indexCode(common::CodeID& code) const
{
    if (m_security.boardType == 216003)
        code = common::CodeID(common::KIND_INDEX, common::MARKET_SZ, "399006");
    else if (m_security.boardType == 216011)
        code = common::CodeID(common::KIND_INDEX, common::MARKET_SH, "000688");
    else if (m_security.codeId.market == common::MARKET_SH)
        code = common::CodeID(common::KIND_INDEX, common::MARKET_SH, "000001");
    else if (m_security.codeId.market == common::MARKET_SZ)
        code = common::CodeID(common::KIND_INDEX, common::MARKET_SZ, "399001");
    else
        return false;
    return true;
}

// Fills the series from its start index on and returns 1, or returns 0 when there is nothing to do
// or no index data to use. Cells before the start index keep the results of earlier passes.
int CCalcDataSource::GetIndexDataByKey(uint16_t key, CCalcDataInfo* series)
{
    const int bars = GetBarCount();
    if (!series || bars <= 0)
        return 0;
    if (m_period == 0 || m_period == -1)
        return 0;
    const int start = series->StartIndex();
    if (start >= bars)
        return 0;
    if (m_marketData) {
        CCalcValueArray index = m_marketData->GetIndexSeries(key);
        if (index.empty())
            return 0;
        series->SetSize(bars);
        // These values are matched by position, not by date; bars beyond the end of the index
        // series become invalid.
        for (int i = start; i < bars; ++i)
            series->GetAt(i)->SetValue(i < static_cast<int>(index.size())
                                           ? index[static_cast<size_t>(i)].GetValue()
                                           : kInvalidValue);
        return 1;
    }
    if (!m_cache || key < KEY_OPEN || key > KEY_AMOUNT)
        return 0;
    common::CodeID code;
    if (!indexCode(code))
        return 0;
    common::KlineRequest request = MakeKlineRequest();
    request.code = code;

    KeyedSeries index;
    if (OnUiThread()) {
        // On the user-interface thread nothing waits: the bars of the last fetch serve (none
        // after a failed one), and a fetch starts for the next pass.
        std::lock_guard<std::mutex> lock(m_seriesLock);
        auto dates = m_index.find(KEY_DATE);
        if (dates != m_index.end() && !dates->second.empty())
            index = m_index;
        // The lock is still held here, so the new thread waits at its first use of it until this
        // pass has taken its copy.
        if (!m_indexFetchRunning.exchange(true)) {
            std::weak_ptr<CCalcDataSource> weak = weak_from_this();
            std::thread([weak, request]() {
                auto self = weak.lock();
                if (!self)
                    return;
                bool renewed = false;
                std::vector<common::KlineBar> answer =
                    self->fetchBars(self->m_indexRequestId, self->m_indexRequestKey, request,
                                    renewed);
                {
                    std::lock_guard<std::mutex> lock(self->m_seriesLock);
                    // buildSeries ignores an empty answer, so the old bars have to be cleared
                    // explicitly after a failure.
                    if (answer.empty() || renewed)
                        self->m_index.clear();
                    self->buildSeries(self->m_index, answer);
                }
                self->fetchEnded(self->m_indexFetchRunning);
            }).detach();
        }
    } else {
        bool renewed = false;
        std::vector<common::KlineBar> answer =
            fetchBars(m_indexRequestId, m_indexRequestKey, request, renewed);
        if (answer.empty())
            return 0;
        std::lock_guard<std::mutex> lock(m_seriesLock);
        if (renewed)
            m_index.clear();
        buildSeries(m_index, answer);
        // The copy lets the matching below run without the lock while another fetch may rewrite
        // m_index.
        index = m_index;
    }
    const CCalcValueArray& dates = GetKeyedData(KEY_DATE);
    const CCalcValueArray& times = GetKeyedData(KEY_TIME);
    const CCalcValueArray& indexDates = index[KEY_DATE];
    const CCalcValueArray& indexTimes = index[KEY_TIME];
    const CCalcValueArray& values = index[key];
    if (dates.empty() || times.empty() || indexDates.empty() || indexTimes.empty())
        return 0;
    // The series only grows here, and added cells start out invalid, which is what a bar without
    // an index partner keeps.
    if (series->GetSize() < bars)
        series->SetSize(bars);
    const size_t count = std::min({indexDates.size(), indexTimes.size(), values.size()});
    size_t i = 0;
    // Both lists are walked once, so both must be in ascending time order. With bars dated 2, 3, 5
    // and index dates 1, 3, 4, 5 at equal times, index rows 1 and 4 are skipped, bar 2 is passed
    // over, and bars 3 and 5 get values.
    for (int m = start; m < bars && i < count;) {
        const int64_t barDate = static_cast<int64_t>(dates[static_cast<size_t>(m)].GetValue());
        const int64_t barTime = static_cast<int64_t>(times[static_cast<size_t>(m)].GetValue());
        const int64_t date = static_cast<int64_t>(indexDates[i].GetValue());
        const int64_t time = static_cast<int64_t>(indexTimes[i].GetValue());
        if (date == barDate && time == barTime) {
            series->GetAt(m)->SetValue(values[i].GetValue());
            ++m;
        } else if (date > barDate || (date == barDate && time > barTime)) {
            ++m;
        } else {
            ++i;
        }
    }
    return 1;
}

// Given market data takes precedence over the quote cache. The record is allocated once but loaded
// anew at each call, and a failed load yields the invalid value instead of the earlier contents.
double CCalcDataSource::GetFinanceValue(int fieldId)
{
    if (m_marketData)
        return m_marketData->GetFinanceValue(fieldId);
    if (!m_cache)
        return kInvalidValue;
    if (!m_finance)
        m_finance = std::make_unique<common::FinanceData>();
    if (!m_cache->LoadFinance(m_security, *m_finance))
        return kInvalidValue;
    return CMxCalculate::GetDataByID(fieldId, m_finance.get());
}

double CCalcDataSource::GetDynaValue(int number)
{
    if (m_marketData)
        return m_marketData->GetDynaValue(number);
    return m_cache ? m_cache->GetDynaValue(m_security, number) : kInvalidValue;
}

// Gives the capital in lots: 1,000,000 with a lot of 100 becomes 10,000. An index counts as 0, and
// a missing value is passed on as invalid before the division.
double CCalcDataSource::GetCapital()
{
    if (m_security.codeId.kind == common::KIND_INDEX)
        return 0.0;
    const double capital = GetFinanceValue(40003);
    if (IsInvalid(capital))
        return kInvalidValue;
    return capital / lotOf(m_security);
}

// Giving a wrapper also puts a source without a quote cache online for GetServiceSeries. ClearData
// drops it again.
void CCalcDataSource::SetIndicatorsWrapper(std::shared_ptr<IIndicatorsDataWrapper> wrapper)
{
    std::lock_guard<std::mutex> lock(m_seriesLock);
    m_indicators = std::move(wrapper);
}

std::shared_ptr<IIndicatorsDataWrapper> CCalcDataSource::indicators()
{
    std::lock_guard<std::mutex> lock(m_seriesLock);
    if (!m_indicators)
        m_indicators = std::make_shared<CIndicatorsDataWrapper>();
    return m_indicators;
}

// Brings all arrays of one kind to the current bar count and fetches rows from the last held bar
// on. Key 0 stands for the whole kind: its length tells how far the kind has been loaded, so the
// arrays must be resized and cleared together.
void CCalcDataSource::refreshIndicatorSeries(int kind)
{
    // Runs under m_indicatorLock, inside a calculation (the bar series cannot change).
    const CCalcValueArray& dates = GetKeyedData(KEY_DATE);
    const size_t n = dates.size();
    const int keys = seriesCountOf(kind);
    CCalcValueArray& first = m_serviceSeries[{kind, 0}];
    if (n == 0)
        return;
    if (n < first.size()) {
        // Fewer bars than before (another period or a reload): fetch them all again.
        for (int key = 0; key < keys; ++key)
            m_serviceSeries[{kind, key}].clear();
        m_stamped[kind] = false;
    }
    const auto now = std::chrono::steady_clock::now();
    // With an unchanged bar count the kind is asked for at most once in 60 seconds; a new bar
    // fetches at once. The stamp is set before the request, so a failed one also waits.
    if (n == first.size() && m_stamped[kind] && now - m_stamps[kind] < std::chrono::seconds(60))
        return;
    m_stamps[kind] = now;
    m_stamped[kind] = true;
    // Has to be read before the resize below, because first is the key 0 array that the loop
    // lengthens. The last held bar is fetched again along with the new ones.
    const size_t start = first.empty() ? 0 : first.size() - 1;
    for (int key = 0; key < keys; ++key)
        m_serviceSeries[{kind, key}].resize(n);

    // Rebuilds a packed time with an empty time of day, the form in which the rows' day is
    // compared: 20240102 becomes 20240102000000000.
    auto barTime = [&dates](size_t i) {
        return static_cast<int64_t>(std::llround(dates[i].GetValue())) * 1000000000LL;
    };
    IndicatorDateRange range;
    range.start = barTime(start);
    range.end = barTime(n - 1);
    std::shared_ptr<IIndicatorsDataWrapper> wrapper = indicators();
    // Walks rows and bars forward together, so rows must come in ascending day order. A row
    // without a bar is skipped, and a bar without a row keeps what its cell held.
    auto walk = [&](const auto& rows, auto copy) {
        size_t r = 0;
        for (size_t m = start; m < n && r < rows.size();) {
            const int64_t time = barTime(m);
            if (rows[r].day == time) {
                copy(rows[r], m);
                ++r;
                ++m;
            } else if (rows[r].day < time) {
                ++r;
            } else {
                ++m;
            }
        }
    };
    auto cell = [this, kind](int key, size_t m) -> CCalcValue& {
        return m_serviceSeries[{kind, key}][m];
    };
    common::Result result;
    if (kind == SERVICE_CAPITAL_FLOW) {
        std::vector<CapitalFlowRow> rows;
        result = wrapper->GetCapitalFlow(m_security.codeId, range, rows);
        walk(rows, [&](const CapitalFlowRow& row, size_t m) {
            const double values[8] = {row.largeBuy,  row.largeSell,  row.bigBuy,   row.bigSell,
                                      row.middleBuy, row.middleSell, row.smallBuy, row.smallSell};
            for (int key = 0; key < 8; ++key)
                cell(key, m).SetValue(values[key]);
        });
    } else if (kind == SERVICE_VALUATION) {
        std::vector<ValuationBandRow> rows;
        result = wrapper->GetValuation(m_security.codeId, range, rows);
        walk(rows, [&](const ValuationBandRow& row, size_t m) {
            const double values[4] = {row.unadjustedUpper, row.unadjustedLower, row.upper,
                                      row.lower};
            for (int key = 0; key < 4; ++key)
                cell(key, m).SetValue(values[key]);
        });
    } else {
        std::vector<ProfitRatioRow> rows;
        result = wrapper->GetHighLowRatio(m_security.codeId, range, m_rightsMode, rows);
        walk(rows, [&](const ProfitRatioRow& row, size_t m) { cell(0, m).SetValue(row.ratio); });
    }
    if (!result.success)
        MXLOG_ERROR(FormulaLogger(), "indicator series %d of %s: %s", kind,
                    m_security.codeId.code.c_str(), result.message.c_str());
}

// The returned reference outlives the lock, and a later call for the same kind may resize or
// refill the array behind it.
const CCalcValueArray& CCalcDataSource::GetServiceSeries(int kind, int key)
{
    std::lock_guard<std::mutex> lock(m_indicatorLock);
    if (m_marketData) {
        CCalcValueArray& cached = m_marketSeries[{kind, key}];
        // A length other than the bar count marks the cached copy as out of date.
        if (static_cast<int>(cached.size()) != GetBarCount())
            cached = m_marketData->GetServiceSeries(kind, key);
        return cached;
    }
    // A source outside the formula service (no quote cache, no wrapper given) is offline.
    bool online = m_cache != nullptr;
    {
        std::lock_guard<std::mutex> wrapperLock(m_seriesLock);
        online = online || m_indicators != nullptr;
    }
    if (!online)
        return kEmptySeries;
    // The kind also indexes the stamp arrays, so it must be checked before the refresh.
    if (kind < SERVICE_PROFIT_RATIO || kind > SERVICE_VALUATION || key < 0 ||
        key >= seriesCountOf(kind))
        return kEmptySeries;
    refreshIndicatorSeries(kind);
    return m_serviceSeries[{kind, key}];
}

// Takes the three locks one after another, never nested. The bar arrays are emptied but not
// removed, since GetKeyedData hands out their addresses.
void CCalcDataSource::ClearData()
{
    {
        std::lock_guard<std::mutex> lock(m_dataLock);
        m_seriesFromBars = false;
        for (auto& [key, series] : m_series)
            series.clear();
        m_barCount = 0;
        noteSeriesChange(0);
    }
    {
        std::lock_guard<std::mutex> lock(m_indicatorLock);
        m_serviceSeries.clear();
        m_marketSeries.clear();
        for (bool& stamped : m_stamped)
            stamped = false;
    }
    // Declared outside the lock's block, so this reference to the wrapper is let go only after
    // m_seriesLock is free.
    std::shared_ptr<IQuoteWrapper> quotes;
    {
        std::lock_guard<std::mutex> lock(m_seriesLock);
        m_index.clear();
        quotes = std::move(m_wrapper);
        m_wrapper.reset();
        m_indicators.reset();
        if (quotes) {
            if (m_barRequestId != -1)
                quotes->cancelKlineDataRequest(m_barRequestId);
            if (m_indexRequestId != -1)
                quotes->cancelKlineDataRequest(m_indexRequestId);
        }
        // With -1 the next fetch opens a new request instead of reusing a cancelled id.
        m_barRequestId = -1;
        m_indexRequestId = -1;
    }
    m_finance.reset();
}

} // namespace formula
