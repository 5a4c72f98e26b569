// CDialogTimeStatistics: "时段统计" (template 4007), the modeless statistics window of a marked
// range of a K-line chart (or of an index's time-sharing chart): two pickers for the range's
// ends, the number of bars and twelve figures. A picker change recomputes them through the
// chart and moves its highlighted range; closing ends the highlight and hides the window,
// which the chart keeps for its next range.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "LargeNumber.h"
#include "platform/afxcmn.h"
#include "platform/afxwin.h"
#include "platform/dialogtemplate.h"

class ILexipack;

namespace candleview {

class CTechKLineMgr;

// What the window asks of its chart.
class StatisticsChart {
public:
    virtual ~StatisticsChart() = default;
    virtual bool IsTimeShare() = 0;
    virtual bool IsIndex() = 0;
    // Bars of a K-line chart, points of a time-sharing chart.
    virtual int Count() = 0;
    virtual int IndexOfTime(int64_t time) = 0;
    virtual int64_t TimeOfIndex(int index) = 0;
    // Day and longer bars: the end picker snaps to a bar's date.
    virtual bool DayBars() = 0;
    virtual void Statistics(int first, int last, double values[12]) = 0;
    virtual void MarkRange(int first, int last) = 0;
    virtual void EndRange() = 0;
};

// The chart manager as the window's chart.
std::unique_ptr<StatisticsChart> ChartOfManager(CTechKLineMgr& chart);

class CDialogTimeStatistics : public CDialog {
public:
    static constexpr UINT kTemplateId = 4007;
    static constexpr int kStartId = 4046, kEndId = 4047, kCountId = 4048, kFirstValueId = 4049,
                         kChangeRatioId = 4055, kAmountLabelId = 4069, kAmountId = 4054,
                         kTurnoverLabelId = 4072, kTurnoverId = 4060;

    CDialogTimeStatistics(std::unique_ptr<StatisticsChart> chart, CWnd* parent = nullptr,
                          ILexipack* language = nullptr);
    static const platform::DialogTemplate& Template();
    BOOL CreateModeless();

    BOOL OnInitDialog() override;
    void OnCancel() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind) override;

    // 1 times of day (time-sharing), 2 dates (K-line).
    void SetRangeMode(int mode);
    void SetTimeRange(int64_t start, int64_t end);
    void SetPeriodCount(int count);
    // Open, high, low, close, volume, amount, change ratio, amplitude, change, average,
    // weighted average, turnover ratio.
    void SetStatistics(const double values[12]);
    void ClearStatistics();
    void RefreshStatistics();

    int RangeMode() const { return m_mode; }
    int64_t StartTime() const { return m_start; }
    int64_t EndTime() const { return m_end; }
    const std::string& CountText() const { return m_countText; }
    const std::string& ValueText(int i) const { return m_values[i]; }
    COLORREF ChangeColour() const { return m_changeColour; }
    // The chart goes: nothing reaches it any more.
    void DetachChart() { m_chart.reset(); }

private:
    std::string Text(unsigned id, const char* fallback) const;
    void ApplyFormat();
    void ShowTimes();
    void UpdateControls();
    void ShowIndexFields(bool shown);
    void StartChanged();
    void EndChanged();

    std::unique_ptr<StatisticsChart> m_chart;
    ILexipack* m_language = nullptr;
    LargeNumberUnits m_units;
    int m_mode = 1;
    int64_t m_start = 0, m_end = 0;
    int m_count = 0;
    std::string m_countText;
    std::string m_values[12];
    COLORREF m_changeColour = 0;
    HBRUSH m_background = nullptr;
    CDateTimeCtrl m_startPicker, m_endPicker;
};

// Installs the window as the K-line charts' interval statistics window.
void InstallIntervalStatisticsWindow();

} // namespace candleview
