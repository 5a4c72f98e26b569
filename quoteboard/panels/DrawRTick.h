// CDrawRTick: the latest deals (ticks) of one security beside a chart, one deal a row, the
// newest at the bottom: time, price, volume and, for Shenzhen securities, the trade count.
// When the rows are full the table scrolls up by one; deals of one minute show only their
// second after the first full time.
//
// Threads: the history batch and the live deals come through the panel's own quote wrapper on
// the data centre's threads and are written under the panel mutex; Draw paints under it. The
// request is made and ended on the UI thread outside the mutex (the wrapper waits for a call
// in flight); its id is atomic and set before the request leaves.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "IQuoteWrapper.h"
#include "QuoteDataRelay.h"
#include "chartbase/DrawTableBase.h"
#include "chartbase/StockType.h"
#include "common/CodeProperty.h"
#include "datacenter/QuoteCallBacker.h"

class ILexipack;
class IMxColor;
class IMxQuoteSys;

class CDrawRTick : public CDrawTableBase, public common::QuoteDataCallBacker {
public:
    CDrawRTick(ILexipack* language, IMxColor* colours, IMxQuoteSys* system);
    ~CDrawRTick() override;

    BOOL Create(IDrawBaseParam* param) override;
    BOOL UpdateParam(IDrawBaseParam* param) override;
    BOOL SetRect(RECT rect) override;
    // Under the panel mutex: the deals arriving on the data centre's threads invalidate the region.
    void SetRegionNode(IRegionNode* node) override;
    void SetStyle(DWORD style) override;
    BOOL MouseDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL Draw(HDC dc) override;
    BOOL GetRequestData(void* unused, common::CodeID* security, int flag) override;
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;

    void onHistoryDealTick(int requestId, const common::Result& result,
                           const std::vector<common::DealTick>& deals) override;
    void onRealTimeDealTick(int requestId, const common::Result& result,
                            const std::vector<common::DealTick>& deals) override;

    // State readers (hosts, tests and benchmarks).
    int RequestId() const { return m_request.load(); }
    int RowsUsed() const { return m_nRowsUsed; }
    int ShowCount() const { return m_nShowCount; }
    uint32_t Date() const { return m_nDate; }
    const StockType& Sessions() const { return m_sessions; }
    std::recursive_mutex& PanelMutex() { return m_lock; }

private:
    void Subscribe();
    void Unsubscribe();
    void BuildRows();
    void ReceiveDeals(int requestId, const common::Result& result, const std::vector<common::DealTick>& deals);
    void WriteDeal(const common::DealTick& deal);
    std::string TimeText(int row);
    void SetTimeText(int row, const std::string& text);
    // Colours the shown prices again when the record's previous close is no longer the one they
    // were coloured against; answers whether it did.
    bool RecolourPrices();
    void ForgetPrices();

    common::CodeID m_last;
    ILexipack* m_pLanguage = nullptr;
    IMxColor* m_pColours = nullptr;
    int m_nPriceFont = 0;
    int m_nShowCount = 0;
    common::PtrCodeProperty m_property;
    std::vector<double> m_rowPrices; // the price each row shows; not a number for none
    double m_dRowsClose = 0;         // the previous close the rows are coloured against
    int m_nIsBlock = 0;
    uint32_t m_nDate = 0;
    int m_nTime = 0;
    int64_t m_nLastMinute = -100;
    int64_t m_nLastSecond = -1;
    int16_t m_nRowsUsed = 0;
    std::string m_firstFullTime;
    std::atomic<int> m_request{-1};
    std::recursive_mutex m_lock;
    std::shared_ptr<IQuoteWrapper> m_wrapper;
    std::shared_ptr<quoteboard::QuoteDataRelay> m_relay;
    StockType m_sessions;
};
