// The quote data one calculator evaluates over: keyed bar series (1 date, 2 time, 3 open,
// 4 high, 5 low, 6 close, 7 volume, 8 amount, 9..11 DDX, DDY, DDZ), the period and the data
// that finance, index and snapshot functions fetch on demand.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "formula/CalcValue.h"

namespace common {
struct CodeProperty;
struct KlineBar;
} // namespace common

namespace formula {

class CCalcDataInfo;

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

// Data the data centre and the indicator service deliver for the current security; the data
// source asks it for what the finance, index, snapshot and chip functions read.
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

class CCalcDataSource {
public:
    CCalcDataSource() = default;
    CCalcDataSource(const CCalcDataSource&) = delete;
    CCalcDataSource& operator=(const CCalcDataSource&) = delete;

    // The security the bars belong to: price scale (0 read as 1), lot size, code kind.
    void SetSecurity(const common::CodeProperty& code);
    // Builds the keyed series from the data centre's bars (prices over the price scale,
    // volumes over the lot size rounded up, the time of day only for intraday periods) and
    // swaps them in.
    void SetBars(const std::vector<common::KlineBar>& bars);
    double GetPriceScale() const { return m_priceScale; }

    // Swaps freshly built bar series in (what SetBars does once it has built them), under the
    // data lock so that no calculation sees half of them.
    void SetSeries(KeyedSeries series);
    // The keyed series, created empty when absent.
    const CCalcValueArray& GetKeyedData(uint16_t key);
    int GetBarCount() const { return m_barCount; }

    short GetPeriod() const { return m_period; }
    void SetPeriod(short period);
    int GetPeriodClass() const { return m_periodClass; }
    int GetRightsMode() const { return m_rightsMode; }
    void SetRightsMode(int mode) { m_rightsMode = mode; }
    // Lot size of the security (volumes are divided by it; capital too).
    int GetLotSize() const { return m_lotSize; }
    void SetLotSize(int lot) { m_lotSize = lot; }
    int GetCodeKind() const { return m_codeKind; }
    void SetCodeKind(int kind) { m_codeKind = kind; }

    void SetMarketData(std::shared_ptr<ICalcMarketData> data) { m_marketData = std::move(data); }
    double GetFinanceValue(int fieldId);
    double GetDynaValue(int number);
    // Finance field 40003 over the lot size; 0 for an index; invalid without data.
    double GetCapital();
    // Fills the series from its done count to the bar count; 1 on success.
    int GetIndexDataByKey(uint16_t key, CCalcDataInfo* series);

    // Fetched again when its length no longer matches the bars.
    const CCalcValueArray& GetServiceSeries(int kind, int key);

    std::mutex& DataLock() { return m_dataLock; }

private:
    std::mutex m_dataLock;
    KeyedSeries m_series;
    int m_barCount = 0;
    short m_period = 16;
    int m_periodClass = 5;
    int m_rightsMode = 0;
    int m_lotSize = 100;
    double m_priceScale = 1000.0;
    int m_codeKind = 0;
    std::shared_ptr<ICalcMarketData> m_marketData;
    std::map<std::pair<int, int>, CCalcValueArray> m_serviceSeries;
};

} // namespace formula
