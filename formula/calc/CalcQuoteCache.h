// CCalcQuoteCache: the one cache of finance records and real-time snapshots that every
// calculator of the formula service reads (FINANCE, CAPITAL, DYNAINFO and the order book).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "IQuoteWrapper.h"
#include "common/CodeProperty.h"
#include "datacenter/ICodePropertyMng.h"

namespace formula {

// A security's snapshot as the cache last fetched it.
struct CalcSnapshot {
    bool valid = false;
    common::TableQuote quote;
    bool hasAfterHours = false;
    QuoteTableEntry afterHours;
    int32_t openMinute = 0; // minutes of trading since the open at the snapshot's time
};

// Snapshot fields by the number the formula functions use (DYNAINFO, BIDVOL..ASKPRICE, BUYVOL,
// SELLVOL, FROMOPEN); prices over the price scale, volumes in lots of lotSize shares. DBL_MAX
// for a number without a field.
double SnapshotField(const CalcSnapshot& snapshot, int number, double priceScale, int lotSize);

class CCalcQuoteCache {
public:
    using FinanceSource =
        std::function<common::Result(const common::CodeID&, common::PtrFinanceData&)>;

    // Finance records from the code-property store unless a source is given; snapshots through
    // a quote wrapper of the calculators' factory.
    explicit CCalcQuoteCache(FinanceSource finance = {});
    ~CCalcQuoteCache();
    CCalcQuoteCache(const CCalcQuoteCache&) = delete;
    CCalcQuoteCache& operator=(const CCalcQuoteCache&) = delete;

    // The security's finance record into block; false without one.
    bool LoadFinance(const common::CodeProperty& security, common::FinanceData& block);
    // A snapshot field of the security, fetched now; DBL_MAX without an answer.
    double GetDynaValue(const common::CodeProperty& security, int number);
    // Fetches the snapshot of record's security into record (under the cache's lock).
    void RefreshSnapshot(const common::CodeID& code, CalcSnapshot& record);
    // Ends every security's requests.
    void CancelAll();

private:
    std::mutex m_lock;
    std::map<common::CodeID, std::pair<int, int>> m_ids;
    std::shared_ptr<IQuoteWrapper> m_wrapper;
    FinanceSource m_finance;
};

} // namespace formula
