// The two data models of every chart: CFenshiData (time-sharing points of one or several
// trading days, running totals for the average price, per-day captions, the call-auction
// minutes) and CKLineData (the K-line bar store with its zoom table and the rule that decides
// whether a pushed bar replaces the last one). Neither locks: the owning chart's data lock
// guards them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/CodeProperty.h"
#include "datacenter/QuoteRecords.h"

class CManagerBase;

// The 16-byte time-sharing point the painters take: the price first.
struct TrendPricePoint {
    double price = 0;
    int64_t volume = 0;
};

// One slot of the time-sharing arrays.
struct TrendPoint {
    double price = 0;
    int16_t flag = 0;
    int index = 0; // minute index within its day
};

// Minute index of a time yyyymmddHHMMSSmmm: 09:30 is 0, 11:30 and 13:00 are 120, 15:00 is 240.
int MinuteIndexOfTime(uint64_t time);

// What a request asks of the bar store (CoversRequest).
struct KlineCoverRequest {
    int barCount = 0;
    int periodUnit = 11; // data-centre unit of the bars
    uint64_t startTime = 0;
};

class CKLineData {
public:
    static constexpr int kWidthCount = 20;

    CKLineData();

    int Reset();
    int Swap(CKLineData& other);
    int AddBar(const common::KlineBar& bar);
    float Zoom(bool wider);
    bool CoversRequest(const KlineCoverRequest& request);
    static bool SamePeriod(const common::KlineBar& last, const common::KlineBar& next, int periodCode);
    static uint64_t PeriodLength(int periodCode);

    void SetOwner(CManagerBase* owner) { m_owner = owner; }
    std::vector<common::KlineBar>& Bars() { return m_bars; }
    const std::vector<common::KlineBar>& Bars() const { return m_bars; }
    int ZoomIndex() const { return m_zoomIndex; }
    void SetZoomIndex(int index) { m_zoomIndex = index; }
    float BarWidth() const { return m_barWidth; }
    void SetBarWidth(float width) { m_barWidth = width; }
    int ExRightsMode() const { return m_exRightsMode; }
    void SetExRightsMode(int mode) { m_exRightsMode = mode; }
    int LargestRequest() const { return m_largestRequest; }

private:
    std::vector<common::KlineBar> m_bars;
    float m_barWidth = 0;
    float m_widths[kWidthCount];
    int m_zoomIndex = 7;
    int m_viewFirst = 0, m_viewSecond = 0, m_viewThird = 0, m_viewFourth = 1, m_viewFifth = 1;
    int m_largestRequest = 0;
    CManagerBase* m_owner = nullptr;
    std::vector<double> m_extra;
    int m_exRightsMode = 0;
};

// Several days lie one after another, the oldest first: day number d (1 = the newest) starts at
// slot capacity - d x per-day count - 1, an older day holds per-day count slots and the newest
// per-day count + 1, ending the arrays. Each day is loaded on its own and keeps the others; the
// filled count is the slot after the last point in view, so the newest day's points end it.
class CFenshiData {
public:
    static constexpr int kMaxDays = 10;

    CFenshiData();

    int SetStock(const common::CodeProperty& security, int points, int force);
    void Clear();
    void ResetPoints();
    int UpdataTreadEx(const std::vector<common::TimeShareData>& points, int daySlot);
    void UpdateRealTimePoint(const common::TimeShareData& point);
    int UpdateHisTrend(int dayPosition, int date, const std::vector<common::TimeShareData>& points,
                       int& filled);
    void RemoveOldestDay();
    int ExpandToDays(int& filled);
    bool IsLastPage(int slotOffset) const;
    int FormatDayTitle(int slotOffset, std::string& text) const;
    int GetDayPrevClose(int slotOffset, bool own) const;
    void FormatPointText(std::string& text) const;

    void EnsureCallAuctionArrays(int diff);
    void FillCallAuctionGaps(int count);
    void RefreshCallAuction();
    int LoadCallAuction(const std::vector<common::CallAuctionItem>& items);
    int UpdateCallAuctionPoint(const common::CallAuctionItem& item);

    void SetOwner(CManagerBase* owner) { m_owner = owner; }
    void SetDays(int days) { m_days = days; }
    void SetPerDayCount(int count) { m_perDayCount = count; }

    const common::CodeProperty& Security() const { return m_security; }
    double PreviousClose() const { return m_security.preClose; }
    // A preset price range (stored prices; 0, 0: none): when either bound is set, it is the
    // range of the model's price scale instead of its points' prices.
    void SetPresetRange(double high, double low) { m_presetHigh = high, m_presetLow = low; }
    double PresetHigh() const { return m_presetHigh; }
    double PresetLow() const { return m_presetLow; }
    int Capacity() const { return m_capacity; }
    int Days() const { return m_days; }
    int LoadedDays() const { return m_loadedDays; }
    int Filled() const { return m_filled; }
    int Offset() const { return m_offset; }
    int DayBase() const { return m_dayBase; }
    int PointsPerDay() const { return m_perDayCount > 0 ? m_perDayCount : m_minuteCount; }
    int PerDayCount() const { return m_perDayCount; }
    int MinuteCount() const { return m_minuteCount; }
    int Selection() const { return m_selection; }
    int DayDate(int day) const { return day >= 1 && day <= kMaxDays ? m_dayDates[day] : 0; }
    // Points held by day number `day` (1 = the newest) of a multi-day model.
    int DayPointCount(int day) const { return day >= 1 && day <= kMaxDays ? m_dayCounts[day] : 0; }
    uint64_t TotalVolume() const { return m_totalVolume; }
    double TotalAmount() const { return m_totalAmount; }
    const std::vector<TrendPoint>& Prices() const { return m_prices; }
    const std::vector<uint64_t>& Volumes() const { return m_volumes; }
    const std::vector<int>& Averages() const { return m_averages; }
    const std::vector<double>& Values() const { return m_values; }
    const std::vector<int>& ExtraMinutes() const { return m_extraMinutes; }
    const std::vector<TrendPoint>& CallAuctionPoints() const { return m_callAuctionPoints; }
    const std::vector<uint64_t>& CallAuctionVolumes() const { return m_callAuctionVolumes; }
    int CallAuctionCount() const { return m_callAuctionCount; }
    const std::vector<common::CallAuctionItem>& CallAuctionItems() const { return m_callAuctionItems; }
    CKLineData& Bars() { return m_bars; }
    int SelectionStart() const { return m_selectionStart; }
    int SelectionEnd() const { return m_selectionEnd; }

private:
    bool HasArrays() const { return !m_prices.empty(); }
    int AuctionDiff() const;
    void PlaceCallAuctionItem(const common::CallAuctionItem& item, int diff);
    void ClearCaptions();
    int DayStart(int day) const;
    void CountLoadedDays();
    void RefreshFilled();

    common::CodeProperty m_security;
    std::vector<TrendPoint> m_prices;
    std::vector<double> m_values;
    std::vector<uint64_t> m_volumes;
    std::vector<int> m_averages;
    std::vector<int> m_extraMinutes;
    uint64_t m_totalVolume = 0;
    double m_totalAmount = 0;
    double m_presetHigh = 0, m_presetLow = 0;
    int m_counterA = 0, m_counterB = 0, m_counterC = 0;
    CManagerBase* m_owner = nullptr;
    uint64_t m_lastMinuteVolume = 0;
    double m_lastMinuteAmount = 0;
    int m_capacity = 0;
    int m_days = 0;
    int m_loadedDays = 0;
    int m_minuteCount = 240;
    int m_filled = 0;
    int m_offset = 0;
    int m_dayBase = -1; // first slot of the day being written; -1 when none
    int m_dayDates[kMaxDays + 1] = {};
    int m_dayPrevCloses[kMaxDays + 1] = {};
    int m_dayLoaded[kMaxDays + 1] = {};
    int m_dayCounts[kMaxDays + 1] = {};
    CKLineData m_bars;
    int m_selection = -1;
    int m_perDayCount = 0;
    std::vector<common::CallAuctionItem> m_callAuctionItems;
    std::vector<TrendPoint> m_callAuctionPoints;
    std::vector<uint64_t> m_callAuctionVolumes;
    int m_callAuctionCount = 0;
    std::vector<TrendPoint> m_oneDayPoints;
    int m_oneDayCount = 0;
    int m_selectionStart = -1, m_selectionEnd = -1;
};
