// CTechKLineImpAdd: a second security's candles over the main K-line pane, in the same slots
// and on the same scale rules, with bars of its own fetched through its own quote wrapper and
// aligned by date to the main chart's bars (a day the overlay lacks stays an empty slot).
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "ChartData.h"
#include "IQuoteWrapper.h"
#include "TechKLineImp.h"
#include "common/QuoteDataRelay.h"

// The bar standing for a main-chart day without an overlay bar: never painted, never measured.
common::KlineBar OverlaySentinelBar(uint64_t date);
bool IsOverlaySentinel(const common::KlineBar& bar);

class CTechKLineImpAdd : public CTechKLineImp, public common::QuoteDataCallBacker {
public:
    // wrapper: the pane's own quote wrapper (a new one when null).
    CTechKLineImpAdd(CManagerBase* manager, IRegionNode* regionNode, float barWidth,
                     std::shared_ptr<IQuoteWrapper> wrapper = nullptr);
    ~CTechKLineImpAdd() override;

    bool GetRequestData(const common::CodeProperty& code, int barCount, int period);
    void SetKlineBars(const std::vector<common::KlineBar>& mainBars);
    void SetStock(const common::CodeProperty& code);
    // The colour of the candles and the title (the first overlay colour when null).
    void SetColour(ColorProperty* entry);

    BOOL Draw(HDC dc) override;
    BOOL OnRefresh() override;
    int GetPaneKind() override;
    int CalcValueRange(formula::MxDrawData* maxCell, formula::MxDrawData* minCell,
                       formula::MxDrawData* refCell) override;
    int IsRisingBar(int index) override;
    int IsMainPane() override;
    int GetTitleItems(std::vector<TitleItem*>& items, int reserved) override;
    int ResetData() override;

    void onHistoryKline(int requestId, const common::Result& result, const std::vector<common::KlineBar>& bars,
                        const feedstore::IndicatorSeriesMap& series) override;
    void onRealTimeKline(int requestId, const common::Result& result, const std::vector<common::KlineBar>& bars,
                         const feedstore::IndicatorPointMap& points) override;

    const std::vector<common::KlineBar>& AlignedBars() const { return m_aligned; }
    int AlignedCount() const { return m_alignedCount; }
    int RequestId() const { return m_requestId; }
    const common::CodeProperty& Stock() const { return m_stock; }

private:
    bool sameAsChart();
    CKLineData m_raw;
    std::vector<common::KlineBar> m_aligned;
    int m_alignedCount = 0;
    int m_rawCount = 0;
    ColorProperty* m_colour = nullptr;
    std::mutex m_requestLock;
    std::mutex m_dataLock;
    std::shared_ptr<IQuoteWrapper> m_wrapper;
    std::shared_ptr<common::QuoteDataRelay> m_relay;
    int m_requestId = -1;
    std::atomic<bool> m_realign{false};
    common::CodeProperty m_stock;
};
