// CDrawTStockTrendAdd: a second security's minute price line over the time-sharing price pane,
// on a scale of its own symmetric around that security's reference price, so the two lines
// compare in percent. It holds its own time-sharing model, fed through its own quote wrapper.
#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "ChartData.h"
#include "IQuoteWrapper.h"
#include "TStockTrend.h"
#include "common/QuoteDataRelay.h"

class CDrawTStockTrendAdd : public CDrawTStockTrend, public common::QuoteDataCallBacker {
public:
    CDrawTStockTrendAdd(CManagerBase* owner, IRegionNode* regionNode, float barWidth,
                        std::shared_ptr<IQuoteWrapper> wrapper = nullptr);
    ~CDrawTStockTrendAdd() override;

    common::CodeProperty& SetCodeProperty(const common::CodeProperty& code) override;
    BOOL Draw(HDC dc) override;
    int GetPaneKind() override;
    int GetTitleItems(std::vector<TitleItem*>& items, int cursor) override;
    int ResetData() override;
    int CalcValueRange(formula::MxDrawData* maxCell, formula::MxDrawData* minCell,
                       formula::MxDrawData* refCell) override;

    // dates: the days to show, newest first (empty: the latest trading day).
    int RequestTrendData(const common::CodeProperty& code, const std::vector<uint32_t>& dates, int multiDay);
    COLORREF SetLineColor(ColorProperty* entry);

    void onHistoryTimeShare(int requestId, const common::Result& result, const std::vector<common::TimeShareData>& points,
                            const feedstore::IndicatorSeriesMap& series) override;
    void onRealTimeTimeShare(int requestId, const common::Result& result, const std::vector<common::TimeShareData>& points,
                             const feedstore::IndicatorPointMap& points2) override;

    std::set<int> Requests();
    std::vector<uint32_t> TradingDates();
    const common::CodeProperty& Stock() const { return m_stock; }
    int ModelPointCount();
    // The overlaid model's preset range (stored prices; 0, 0: the points give the range).
    void SetPresetRange(double high, double low);

private:
    bool sameAsChart();
    ColorProperty* m_lineColour = nullptr;
    CFenshiData m_model;
    std::vector<uint32_t> m_dates;
    int m_firstPoint = 0;
    std::shared_ptr<IQuoteWrapper> m_wrapper;
    std::shared_ptr<common::QuoteDataRelay> m_relay;
    std::set<int> m_requests;
    std::mutex m_dataLock;
    std::mutex m_requestLock;
    common::CodeProperty m_stock;
};
