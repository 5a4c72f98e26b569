// The quote data one calculator evaluates over: keyed bar series (1 date, 2 time, 3 open,
// 4 high, 5 low, 6 close, 7 volume, 8 amount, 9..11 DDX, DDY, DDZ), the period and the data
// that finance, index, snapshot and indicator-service functions fetch on demand.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "common/CodeProperty.h"
#include "datacenter/ICodePropertyMng.h"
#include "datacenter/QuoteRecords.h"
#include "formula/CalcValue.h"

class IQuoteWrapper;

namespace formula {

class CCalcDataInfo;
class CCalcQuoteCache;
class IIndicatorsDataWrapper;

// Keys of the bar series.
enum BarSeriesKey : uint16_t {
    KEY_DATE = 1,
    KEY_TIME = 2,
    KEY_OPEN = 3,
    KEY_HIGH = 4,
    KEY_LOW = 5,
    KEY_CLOSE = 6,
    KEY_VOLUME = 7,
    KEY_AMOUNT = 8,
    KEY_DDX = 9,
    KEY_DDY = 10,
    KEY_DDZ = 11,
    // Of the reference index only: advancing and declining issues per bar.
    KEY_INDEX_ADVANCING = 100,
    KEY_INDEX_DECLINING = 101,
};

// Per-bar series of the indicator service.
enum ServiceSeriesKind : int {
    SERVICE_PROFIT_RATIO = 0, // one series (key 0)
    SERVICE_CAPITAL_FLOW = 1, // keys 0..7: 2 x order size + side
    SERVICE_VALUATION = 2,    // keys 0..3: upper and lower line per adjustment mode
};

using KeyedSeries = std::map<uint16_t, CCalcValueArray>;

// Data a test (or another host) gives in place of the data centre: when set, the data source
// asks it for what the finance, index, snapshot and chip functions read.
class ICalcMarketData {
public:
    virtual ~ICalcMarketData() = default;
    // Finance field by id (40001..50040); the invalid value without data.
    virtual double GetFinanceValue(int fieldId) = 0;
    // Snapshot field by number; the invalid value without data.
    virtual double GetDynaValue(int number) = 0;
    // Bars of the security's reference index for key 3..8 aligned to the own bars, or the
    // advancing (key 100) and declining (key 101) issue counts; empty without data.
    virtual CCalcValueArray GetIndexSeries(uint16_t key) = 0;
    // A series of the indicator service matched to the own bars; empty without data.
    virtual CCalcValueArray GetServiceSeries(int kind, int key) = 0;
};

// Period code -> request period of the data centre's K-line requests.
int RequestPeriod(int period);
// Intraday periods carry the time of day in key 2.
bool IsIntradayPeriod(int period);

class CCalcDataSource : public std::enable_shared_from_this<CCalcDataSource> {
public:
    // The service's quote cache (may be null: no finance and snapshot values).
    explicit CCalcDataSource(std::shared_ptr<CCalcQuoteCache> cache = {});
    ~CCalcDataSource();
    CCalcDataSource(const CCalcDataSource&) = delete;
    CCalcDataSource& operator=(const CCalcDataSource&) = delete;

    // The security the bars belong to: price unit (0 read as 1), lot size (0 read as 1), code
    // kind, market and board for the reference index.
    void SetSecurity(const common::CodeProperty& code);
    const common::CodeProperty& GetSecurity() const { return m_security; }
    // Builds the keyed series from the data centre's bars (prices over the price unit, volumes
    // over the lot size rounded up, the time of day only for intraday periods) and swaps them in.
    void SetBars(const std::vector<common::KlineBar>& bars);
    // The bars after a push to the store SetBars last took them from: its last bar replaced
    // (appended 0) or `appended` bars added after it, every bar before the last unchanged, the
    // security and period the same. Only the tail is converted, nothing is compared; bars that
    // do not fit that (another count, another conversion) are built whole as by SetBars.
    void PushBars(const std::vector<common::KlineBar>& bars, int appended);
    std::vector<common::KlineBar> GetBars();
    double GetPriceScale() const { return m_security.priceScale; }

    // Fetches bars of this source's period for the request's security. On a task thread it
    // waits (the quote wrapper bounds the wait at 10 s); on the user-interface thread it starts
    // the fetch and answers false, the bars arriving for the next pass.
    bool PrepareData(const common::KlineRequest& request);
    // A K-line request for this security at this source's period over its bars' times.
    common::KlineRequest MakeKlineRequest() const;

    // Swaps freshly built bar series in (what SetBars does once it has built them), under the
    // data lock so that no calculation sees half of them.
    void SetSeries(KeyedSeries series);
    // The keyed series; an empty one for a key without series.
    const CCalcValueArray& GetKeyedData(uint16_t key);
    int GetBarCount() const { return m_barCount.load(); }
    int HasData() const { return GetBarCount(); }

    short GetPeriod() const { return m_period; }
    void SetPeriod(short period);
    int GetPeriodClass() const { return m_periodClass; }
    int GetRightsMode() const { return m_rightsMode; }
    void SetRightsMode(int mode) { m_rightsMode = mode; }
    int GetLotSize() const { return m_security.lotSize; }
    void SetLotSize(int lot) { m_security.lotSize = lot; }
    int GetCodeKind() const { return m_security.codeId.kind; }
    void SetCodeKind(int kind) { m_security.codeId.kind = kind; }

    void SetMarketData(std::shared_ptr<ICalcMarketData> data) { m_marketData = std::move(data); }
    // The indicator wrapper of this source (made on first use when none is given).
    void SetIndicatorsWrapper(std::shared_ptr<IIndicatorsDataWrapper> wrapper);
    double GetFinanceValue(int fieldId);
    double GetDynaValue(int number);
    // Finance field 40003 over the lot size; 0 for an index; invalid without data.
    double GetCapital();
    // Fills the series from its done count to the bar count with the reference index's bars
    // aligned by date and time; 1 on success.
    int GetIndexDataByKey(uint16_t key, CCalcDataInfo* series);

    // A series of the indicator service matched to the bars (refreshed at most once a minute
    // while the bar count stays the same).
    const CCalcValueArray& GetServiceSeries(int kind, int key);

    // Waits until the fetches started on the user-interface thread have ended.
    void WaitFetches();

    // Drops fetched data, cancels open requests and the wrappers; security, period and bars stay.
    void ClearData();

    std::mutex& DataLock() { return m_dataLock; }
    // Under the data lock: a count of the changes to the bar series, and how many leading bars
    // every change since the given count left as they were (all of them: INT_MAX; 0 when the
    // changes are no longer known).
    uint64_t ChangeCount() const { return m_changeCount; }
    int BarsUnchangedSince(uint64_t count) const;

private:
    void buildSeries(KeyedSeries& map, const std::vector<common::KlineBar>& bars);
    // Converts only the replaced or appended last bar when the rest are unchanged; false when
    // the series must be built whole.
    bool convertTail(const std::vector<common::KlineBar>& bars);
    // The tail from the last held bar on, when the bars are the held ones but for it and the
    // `appended` after it; false when the series must be built whole.
    bool convertPushedTail(const std::vector<common::KlineBar>& bars, size_t appended);
    void swapSeries(KeyedSeries& series);
    // What the bar series were converted with.
    struct Conversion {
        bool intraday = false;
        double unit = 1.0;
        double lot = 1.0;
        bool operator==(const Conversion& other) const
        {
            return intraday == other.intraday && unit == other.unit && lot == other.lot;
        }
    };
    // What a request id stands for: the wrapper answers a known id with the bars it holds.
    struct RequestKey {
        common::CodeID code;
        int period = -1;
        int adjust = 0;
        bool operator==(const RequestKey& other) const
        {
            return code == other.code && period == other.period && adjust == other.adjust;
        }
    };
    std::vector<common::KlineBar> fetchBars(int& requestId, RequestKey& key,
                                            const common::KlineRequest& request,
                                            bool& renewed);
    void clearBarSeries();
    std::shared_ptr<IQuoteWrapper> wrapper();
    std::shared_ptr<IIndicatorsDataWrapper> indicators();
    bool indexCode(common::CodeID& code) const;
    void refreshIndicatorSeries(int kind);

    std::shared_ptr<CCalcQuoteCache> m_cache;
    common::CodeProperty m_security;
    short m_period = 16;
    int m_periodClass = 5;
    int m_rightsMode = 0;

    // Guards the bars, the fetched index bars, the wrappers and the request ids.
    std::mutex m_seriesLock;
    std::vector<common::KlineBar> m_bars;
    KeyedSeries m_index;
    std::atomic<uint64_t> m_firstBarTime{0};
    std::atomic<uint64_t> m_lastBarTime{0};
    std::shared_ptr<IQuoteWrapper> m_wrapper;
    std::shared_ptr<IIndicatorsDataWrapper> m_indicators;
    int m_barRequestId = -1;
    int m_indexRequestId = -1;
    RequestKey m_barRequestKey, m_indexRequestKey;
    std::atomic<bool> m_barFetchRunning{false};
    std::atomic<bool> m_indexFetchRunning{false};
    std::mutex m_fetchLock;
    std::condition_variable m_fetchDone;
    void fetchEnded(std::atomic<bool>& running);

    // Held by every calculation and by item reset and deletion; guards the bar series.
    std::mutex m_dataLock;
    KeyedSeries m_series;
    // The bar series of keys 1 to 11, which always exist (map nodes stay where they are).
    CCalcValueArray* m_barSeries[KEY_DDZ + 1] = {};
    // The last changes to the bar series (under the data lock): the count after each and the
    // first bar it rewrote, in a ring.
    void noteSeriesChange(size_t firstBar);
    static constexpr size_t kKeptChanges = 16;
    uint64_t m_changeCount = 0;
    std::pair<uint64_t, size_t> m_changes[kKeptChanges] = {};
    std::atomic<int> m_barCount{0};
    // The series were built by SetBars from m_bars with m_conversion (a push may convert the tail).
    bool m_seriesFromBars = false;
    Conversion m_conversion;

    // Indicator-service series and their refresh stamps, per source.
    std::mutex m_indicatorLock;
    std::map<std::pair<int, int>, CCalcValueArray> m_serviceSeries;
    std::map<std::pair<int, int>, CCalcValueArray> m_marketSeries;
    std::chrono::steady_clock::time_point m_stamps[3];
    bool m_stamped[3] = {false, false, false};

    std::unique_ptr<common::FinanceData> m_finance;
    std::shared_ptr<ICalcMarketData> m_marketData;
};

} // namespace formula
