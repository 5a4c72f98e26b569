// The three market-analysis diagrams: "MarketTrend" (limit-up and limit-down counts minute by
// minute), "MarketDistribution" (securities per change interval) and "MarketAnalysis" (the
// three-day strength between two dates).
#pragma once

#include "DrawMarketAnalysisBase.h"

namespace candleview::analysis {

// The text of a change-interval label: "涨" for 10, "跌" for -10, else the number.
std::string DistributionLabelText(double n);
// Red for the first ten (rising) columns, green from 10 on.
COLORREF ColumnColorByIndex(int index);
// "%04lld-%02lld-%02lld" of yyyyMMdd.
std::string DateNumberText(long long date);
// The 241 minute labels of the trading day (09:30 .. 11:30, 13:01 .. 15:00); 09:30, 11:30 and
// 15:00 written.
std::vector<plotware::AxisLabel> TradingMinuteLabels();
// The top of a value axis: the largest value rounded up to a whole step.
double AxisTop(double largest, double step);

class CDrawMarketTrend : public CDrawMarketAnalysisBase {
public:
    static constexpr int kMinutes = 241;
    explicit CDrawMarketTrend(std::shared_ptr<IMarketAnalysisWrapper> wrapper = nullptr);
    ~CDrawMarketTrend() override;
    BOOL MouseMove(UINT flags, POINT point, mxRefMouseMsg* message) override;
    void onHistoryTrendOfFluctuations(int id, const common::Result& result,
                                      const std::vector<TrendOfFluctuations>& data) override;
    void onRealTimeTrendOfFluctuations(int id, const common::Result& result,
                                       const TrendOfFluctuations& data) override;
    const plotware::CLineSeries& Line(int i) const { return *m_lines[size_t(i)]; }
    // Under the draw mutex, for readers on other threads.
    int ValueCount(int line);
    double AxisTopValue();

protected:
    void RequestData() override;
    void CancelRequest() override;

private:
    void SetValueAxis(double largest);
    TrendOfFluctuations m_last{};
};

class CDrawMarketDistribution : public CDrawMarketAnalysisBase {
public:
    explicit CDrawMarketDistribution(std::shared_ptr<IMarketAnalysisWrapper> wrapper = nullptr);
    ~CDrawMarketDistribution() override;
    BOOL MouseMove(UINT flags, POINT point, mxRefMouseMsg* message) override;
    void onDistributionOfFluctuations(int id, const common::Result& result,
                                      const DistributionOfFluctuations& data) override;
    const plotware::CColumnSeries& Columns() const { return *m_columns; }
    std::string RiseText() const { return m_riseText; }

protected:
    void RequestData() override;
    void CancelRequest() override;
    void DrawSeries(CDC* dc) override;
    void DrawLegend(CDC* dc) override;
    void DrawTip(CDC* dc) override;

private:
    std::shared_ptr<plotware::CColumnSeries> m_columns;
    DistributionOfFluctuations m_last{};
    bool m_hasLast = false;
};

class CDrawMarketAnalysis : public CDrawMarketAnalysisBase {
public:
    explicit CDrawMarketAnalysis(std::shared_ptr<IMarketAnalysisWrapper> wrapper = nullptr);
    ~CDrawMarketAnalysis() override;
    BOOL Create(IDrawBaseParam* param) override;
    BOOL SetRect(RECT rect) override;
    void SetStyle(DWORD style) override;
    BOOL MouseDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;
    void OnDateChange(CDatePickerCtrl* picker, int date) override;
    void OnPickerClick(CDatePickerCtrl* picker) override;
    void onHistoryStrengthAnalysis(int id, const common::Result& result,
                                   const std::vector<StrengthAnalysis>& data) override;
    void onRealTimeStrengthAnalysis(int id, const common::Result& result,
                                    const StrengthAnalysis& data) override;

    uint64_t BeginDate();
    void SetBeginDate(uint64_t date);
    CDatePickerCtrl* BeginPicker() { return m_beginPicker.get(); }
    const plotware::CLineSeries& Line(int i) const { return *m_lines[size_t(i)]; }

protected:
    void RequestData() override;
    void CancelRequest() override;
    void ShowPickers(CDC* dc) override;

private:
    void FlagLabels();
    void SetValueAxis(double largest);
    std::vector<plotware::AxisLabel> m_labels;
    std::unique_ptr<CDatePickerCtrl> m_beginPicker;
    RECT m_beginRect{}, m_toRect{};
    uint64_t m_begin = 0;
    StrengthAnalysis m_last{};
};

// Makes the factory's three rows build the diagrams.
void InstallMarketAnalysisBuilders();

} // namespace candleview::analysis
