// CDrawRQSZZTick: the tick list of the trend-turning quote kind, driven by layout notices
// (1025 and 1027 name the security, 1007 stops). It asks the data centre directly: the day's
// deals and the live ones are merged by time range into one list, whose last rows are shown;
// choosing a row tells the layer the volume sums below and at it (notice 1001).
//
// A new request ends the earlier live subscriptions and deals of any other request are
// dropped, so two securities' deals never merge.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "QuoteDataRelay.h"
#include "chartbase/DrawTableBase.h"
#include "chartbase/StockType.h"
#include "datacenter/QuoteCallBacker.h"
#include "datacenter/QuoteRecords.h"

class ILexipack;
class IMxColor;
class IMxQuoteSys;

class CDrawRQSZZTick : public CDrawTableBase, public common::QuoteDataCallBacker {
public:
    CDrawRQSZZTick(ILexipack* language, IMxColor* colours, IMxQuoteSys* system);
    ~CDrawRQSZZTick() override;

    BOOL Create(IDrawBaseParam* param) override;
    BOOL UpdateParam(IDrawBaseParam* param) override;
    BOOL SetRect(RECT rect) override;
    BOOL MouseDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL MouseDBDown(UINT, POINT, mxRefMouseMsg*) override { return 1; }
    BOOL Draw(HDC dc) override;
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;
    int SetActiveRow(int row) override;

    void onHistoryDealTick(int requestId, const common::Result& result,
                           const std::vector<common::DealTick>& deals) override;
    void onRealTimeDealTick(int requestId, const common::Result& result,
                            const std::vector<common::DealTick>& deals) override;

    // Merges a batch into a time-ordered list: the listed deals within the batch's time range
    // are replaced by it.
    static void MergeDeals(std::vector<common::DealTick>& list, const std::vector<common::DealTick>& batch);

    std::vector<common::DealTick> Deals();
    int RowsUsed() const { return m_nRowsUsed; }
    int HistoryId() const { return m_history.load(); }
    std::vector<int> LiveIds();

private:
    void RequestTicks(const common::CodeID& code);
    void Unsubscribe();
    void BuildRows();
    void RefreshRows();
    void WriteDeal(const common::DealTick& deal);
    void Receive(int requestId, const std::vector<common::DealTick>& deals);

    ILexipack* m_pLanguage = nullptr;
    IMxColor* m_pColours = nullptr;
    common::CodeID m_shown;
    std::vector<common::DealTick> m_deals;
    std::recursive_mutex m_section; // the deal list, the rows and painting
    std::mutex m_idsLock;
    std::vector<int> m_liveIds;
    std::atomic<int> m_history{-1};
    int m_nRowsUsed = 0;
    double m_dPreviousPrice = 0;
    StockType m_sessions;
    std::shared_ptr<quoteboard::QuoteDataRelay> m_relay;
};
