// The marked range of bars or points: its menu, statistics, export and tint; the alert lines over
// the price pane; the conversions between positions, indexes and times the statistics use.
// Times are seconds since 1970 of Beijing dates and clock times, as everywhere in the charts.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "CandleviewLog.h"
#include "DrawTechLine.h"
#include "TechKLineImp.h"
#include "TechKLineMgr.h"
#include "chartbase/MxCalculate.h"
#include "common/TimeHelper.h"
#include "datacenter/ISelfBlockManager.h"
#include "formula/FormulaLine.h"
#include "lang/ILexipack.h"
#include "platform/wingdi.h"
#include "platform/winuser.h"
#include "tools/IDataToFileMng.h"
#include "tools/ISundry.h"

// Turns a pixel rectangle or the visible view into a pair of data indexes, then computes twelve
// figures, writes export rows or draws a tint from that pair. With techType 2 the indexes count
// bars in klineData; with techType 1 they count minute points in fenshiData, where the last day
// comes after the earlier ones. statRect holds the marked rectangle. Once a statistics window
// accepts a range, statShown is set and DrawSelection rebuilds statRect from statisticsStart and
// statisticsEnd at each paint. Zoom and export hold dataLock while they work on the data;
// codeItems is guarded by codeItemsMutex.
extern "C" __attribute__((weak)) int Veneer_Menu_EnableSkin(BOOL enable);

namespace candleview {

namespace {

// Marks a figure that could not be computed. The number is exactly representable in a double, so
// ExportRangeData can test for it with == and leave the cell blank.
constexpr double kNoValue = 2147483647.0;

// GetIndexByTime matches bars of these periods by date alone and ignores their clock time.
bool DayLikePeriod(int p) { return p == 16 || p == 128 || p == 144 || p == 208 || p == 224; }

// The border lines are drawn at r.right and r.bottom, which a RECT does not include, so an
// invalidation of the bare rectangle would leave their last pixels on screen.
RECT Grown(const RECT& r) { return RECT{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}; }

// Besides a cleared RECT{}, this also counts a rectangle whose edges are swapped as empty.
bool EmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

void MenuSkin(BOOL on)
{
    // The function is a weak symbol: when no library defines it, its address is null and calling
    // it would crash, so the menu then simply appears without the skin.
    if (Veneer_Menu_EnableSkin != nullptr)
        Veneer_Menu_EnableSkin(on);
}

std::string Format(const char* format, double value)
{
    // snprintf cuts a longer result at 63 characters instead of overrunning the buffer.
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

// Gives 1 only for bars (techType 2) whose period is not in the excluded list; the time-sharing
// view gets 0 whatever its period.
int CTechKLineMgr::IsStatisticsPeriod()
{
    switch (periodCode) {
    case 0: case 48: case 64: case 80: case 96: case 176: case 192:
        return 0;
    default:
        return techType == 2 ? 1 : 0;
    }
}

// Both ends are inclusive. An invalid range returns without touching v, so the caller has to fill
// it beforehand, as ShowStatistics does with zeros. Slots 0 to 3 are open, high, low and close, 4
// and 5 volume and amount, 6 to 8 the change ratio, amplitude and change, 9 and 10 the plain and
// the volume-weighted average, 11 volume over the share count.
void CTechKLineMgr::CalcRangeStatistics(int s, int e, double v[12])
{
    if (e < s || s < 0 || e < 0)
        return;
    // Stored prices are multiplied by the scale: with a scale of 100, 1050 means 10.50. A scale of
    // 0 is taken as 1 to avoid dividing by zero.
    const double u = m_codeProperty.priceScale != 0 ? m_codeProperty.priceScale : 1;
    const bool index = m_codeProperty.codeId.kind == common::KIND_INDEX;
    double shares = serviceHooks.shareCount ? serviceHooks.shareCount(m_codeProperty.codeId) : 0;
    if (techType == 2) {
        const auto& b = klineData.Bars();
        if (s >= int(b.size()) || e >= int(b.size()))
            return;
        // The change is measured from the close before the range; the very first bar has none, so
        // its own open stands in. With p = 1000, a last close of 1050 and a scale of 100, v[6]
        // becomes 0.05 and v[8] becomes 0.5.
        const double p = s > 0 ? b[size_t(s - 1)].close : b[size_t(s)].open;
        double open = b[size_t(s)].open, close = b[size_t(e)].close;
        double high = b[size_t(s)].high, low = b[size_t(s)].low, amount = 0, weighted = 0, sum = 0;
        uint64_t volume = 0;
        for (int i = s; i <= e; ++i) {
            const auto& bar = b[size_t(i)];
            high = std::max(high, bar.high);
            low = std::min(low, bar.low);
            volume += bar.volume;
            amount += bar.amount;
            // For an index the averages are built from closes, the weighted one using volume as
            // the weight. Other securities use amount divided by volume, and a bar without trades
            // counts with its close so that it does not divide by zero.
            if (index) {
                sum += bar.close / u;
                weighted += double(bar.volume) * bar.close / u;
            } else {
                sum += bar.volume ? bar.amount / double(bar.volume) : bar.close / u;
            }
        }
        v[0] = open / u;
        v[1] = high / u;
        v[2] = low / u;
        v[3] = close / u;
        v[4] = double(volume);
        v[5] = amount;
        // A previous close (or first open) of 0 gives no ratio rather than a division by zero.
        v[6] = p != 0 ? (close - p) / p : kNoValue;
        v[7] = p != 0 ? CMxCalculate::GetZhenFu(long(high), long(low), long(p)) : kNoValue;
        v[8] = (close - p) / u;
        // When nothing was traded in the whole range, both averages fall back to the last close.
        v[9] = volume ? sum / (e - s + 1) : close / u;
        if (volume)
            v[10] = index ? weighted / double(volume) : amount / double(volume);
        else
            v[10] = close / u;
        v[11] = shares > 0 ? double(volume) / shares : kNoValue;
        return;
    }
    const auto& prices = fenshiData.Prices();
    const auto& volumes = fenshiData.Volumes();
    const auto& averages = fenshiData.Averages();
    if (prices.empty() || volumes.empty() || averages.empty() || e > fenshiData.Capacity() ||
        size_t(e) >= prices.size() || size_t(e) >= volumes.size() || size_t(e) >= averages.size())
        return;
    const double open = std::trunc(prices[size_t(s)].price), close = std::trunc(prices[size_t(e)].price);
    // GetDayHighLow leaves these untouched when it finds no bars of the day, so 0 and 0 afterwards
    // mean "not found" and start the fallback below.
    double high = 0, low = 0;
    if (fenshiData.Days() < 2)
        GetDayHighLow(s, e, high, low);
    // Without the day's minute bars (the time-sharing view asks none) the range's own prices
    // give its high and low, rather than 0 and an amplitude of nothing.
    if (fenshiData.Days() >= 2 || (high == 0 && low == 0)) {
        high = low = prices[size_t(s)].price;
        for (int i = s; i <= e; ++i) {
            high = std::max(high, prices[size_t(i)].price);
            low = std::min(low, prices[size_t(i)].price);
        }
        high = std::trunc(high);
        low = std::trunc(low);
    }
    double volume = 0, averageSum = 0, amount = 0;
    for (int i = s; i <= e; ++i) {
        const int32_t vol = int32_t(volumes[size_t(i)]);
        const int average = averages[size_t(i)];
        if (vol < 0 || average < 0)
            continue;
        volume += vol;
        averageSum += average / u;
        amount += vol * (average / u) / u;
    }
    const double average = averageSum / (e - s + 1);
    const int perDay = fenshiData.PointsPerDay();
    // When the distance between the ends is a whole multiple of a day's points, the totals held by
    // fenshiData replace the sums made here. A total below 0.001 counts as absent, and the sum
    // stays.
    if (e != s && perDay > 0 && (e - s) % perDay == 0) {
        const double total = double(fenshiData.TotalVolume());
        const double totalAmount = fenshiData.TotalAmount() / u;
        if (total >= 0.001)
            volume = total;
        if (totalAmount >= 0.001)
            amount = totalAmount;
    }
    v[0] = open / u;
    v[1] = high / u;
    v[2] = low / u;
    v[3] = close / u;
    v[4] = volume;
    v[5] = amount;
    v[6] = m_codeProperty.preClose != 0 ? CMxCalculate::GetFudu(0, long(close), m_codeProperty, 0L) : kNoValue;
    v[7] = open != 0 ? CMxCalculate::GetZhenFu(long(high), long(low), long(open)) : kNoValue;
    v[8] = CMxCalculate::GetZhangdie(0, long(close), m_codeProperty, 0L);
    v[9] = average;
    v[10] = CMxCalculate::GetJunjia(amount, uint64_t(volume), m_codeProperty);
    v[11] = shares > 0 ? volume / shares : kNoValue;
}

// Takes the extremes from the day's minute bars, which also hold the moves inside a minute that
// the point prices miss. On each early return high and low keep the caller's values.
void CTechKLineMgr::GetDayHighLow(int a, int b, double& high, double& low)
{
    const std::vector<common::KlineBar> bars = fenshiData.Bars().Bars();
    if (bars.empty())
        return;
    const int q = fenshiData.PointsPerDay();
    const int days = std::max(1, fenshiData.Days());
    // Points of the days before the last are taken off, since the bars are indexed from the last
    // day's start; the ends are then held to the last bar that exists.
    a = std::min(a - q * (days - 1), int(bars.size()) - 1);
    b = std::min(b - q * (days - 1), int(bars.size()) - 1);
    if (a < 0 || b < 0)
        return;
    const int date = GetSessionDate(0, -1, nullptr);
    int first = -1;
    for (int i = a; i <= b; ++i) {
        // Bar times are decimal digits, year down to milliseconds: 20240105093000000 / 1000000000
        // gives 20240105, and % 10000 leaves 105 for 5 January. Bars ahead of the first one with
        // the session's month and day are skipped, so an earlier day cannot widen the range.
        const int d = int(bars[size_t(i)].time / 1000000000ull);
        if (d % 10000 == date % 10000) {
            first = i;
            break;
        }
    }
    if (first < 0)
        return;
    double h = bars[size_t(first)].high, l = bars[size_t(first)].low;
    for (int i = first; i <= b; ++i) {
        h = std::max(h, bars[size_t(i)].high);
        l = std::min(l, bars[size_t(i)].low);
    }
    high = std::trunc(h);
    low = std::trunc(l);
}

// Returns 0 for an index outside the data and for a date that cannot be converted, so 0 has to be
// read as "no time".
int64_t CTechKLineMgr::GetTimeByIndex(int index)
{
    if (techType == 2) {
        const auto& bars = klineData.Bars();
        if (index < 0 || bars.empty() || index >= int(bars.size()))
            return 0;
        return int64_t(TimeHelper::getMillisecondTime(bars[size_t(index)].time) / 1000);
    }
    if (techType == 1) {
        if (!(index <= dataCount && dataCount > 0 && index < m_nEndPos - m_nStartPos) || index < 0)
            return 0;
        const int perDay = fenshiData.PointsPerDay();
        // A multi-day index splits into day and minute: with 240 points a day, 500 is day 2,
        // minute 20. DayDate counts from 1, hence day + 1. With a single day, or when DayDate
        // gives 0, the session date from IndexToDateTime is used.
        const int day = perDay > 0 ? index / perDay : 0;
        int date = fenshiData.Days() > 1 ? fenshiData.DayDate(day + 1) : 0;
        int hhmmss = 0, sessionDate = 0;
        IndexToDateTime(perDay > 0 ? index % perDay : index, sessionDate, hhmmss);
        if (date == 0)
            date = sessionDate;
        const uint64_t ms = TimeHelper::beijingToMilliseconds(uint32_t(date), uint32_t(hhmmss) * 1000u);
        if (ms == 0) {
            CV_LOG(40000, "CTechKLineMgr::GetTimeByIndex",
                   "\xb4\xfa\xc2\xeb%s \xb7\xd6\xca\xb1\xc8\xd5\xc6\xda\xd3\xd0\xce\xca\xcc\xe2\xa3\xac\xd6\xb5\xce\xaa%d %d ",
                   m_codeProperty.codeId.code.c_str(), date, hhmmss);
            return 0;
        }
        return int64_t(ms / 1000);
    }
    return 0;
}

// The result is held to the nearest usable position rather than refused: in the bar view a time
// after the last bar gives the last bar, and no bars at all gives 0, so callers cannot tell a miss
// from a hit.
int CTechKLineMgr::GetIndexByTime(int64_t time)
{
    const uint64_t dt = TimeHelper::getDateTime(uint64_t(time) * 1000);
    if (techType == 1) {
        // Minutes since midnight are mapped onto trading minutes, leaving out the breaks. With
        // sessions 570-690 and 780-900, 13:30 is 810: the first session adds 120, and 810 - 780
        // adds 30, giving 150. A time in the break stays at 120, one before the opening at 0, one
        // after the close at 240.
        const int m = int(dt / 10000000ull % 100) * 60 + int(dt / 100000ull % 100);
        int offset = 0, before = 0;
        const int sessions = SessionCount(stockType);
        for (int i = 0; i < sessions; ++i) {
            const int start = stockType.sessions[i][0], end = stockType.sessions[i][1];
            if (m < start)
                break;
            if (m <= end) {
                offset = before + m - start;
                break;
            }
            before += end - start;
            offset = before;
        }
        const int perDay = fenshiData.PointsPerDay();
        offset = std::min(offset, perDay);
        // Only the clock time was used, so the point is always placed on the last day, after the
        // points of the earlier ones.
        return offset + perDay * (std::max(1, fenshiData.Days()) - 1);
    }
    const auto& bars = klineData.Bars();
    if (bars.empty())
        return 0;
    const int16_t p = int16_t(periodCode);
    const bool days = DayLikePeriod(p) || (p == -1 && GetUserPeriodUnit() == 1);
    for (size_t i = 0; i < bars.size(); ++i) {
        if (days) {
            // The bar's date is joined with the wanted clock time, so that the comparison depends
            // on the date alone. Otherwise a daily bar stamped 00:00 would be passed over for a
            // wanted time of 10:30 on the same day, and the next bar would be returned.
            const uint64_t combined = bars[i].time / 1000000000ull * 1000000000ull + dt % 1000000000ull;
            if (combined >= dt)
                return int(i);
        } else if (bars[i].time / 100000ull >= dt / 100000ull) { // to the minute
            return int(i);
        }
    }
    return int(bars.size()) - 1;
}

int CTechKLineMgr::GetIndexOfTimeKey(uint64_t key)
{
    if (techType != 1)
        return -1;
    const int index = TimeToIndex(int64_t(key));
    // A negative result is passed on unchanged; adding the earlier days' points would turn it into
    // a valid-looking index.
    if (index < 0)
        return index;
    return index + fenshiData.PointsPerDay() * (std::max(1, fenshiData.Days()) - 1);
}

int CTechKLineMgr::IsIndexOnLastDay(int i)
{
    // With 5 days of 240 points the last day starts at 4 * 240 = 960.
    const int first = fenshiData.PointsPerDay() * (std::max(1, fenshiData.Days()) - 1);
    return (i < first || i > m_nEndPos) ? 0 : 1;
}

RECT CTechKLineMgr::GetMainPaneRect()
{
    if (techType != 1)
        return RECT{};
    CTechKLineImp* main = GetMainPane();
    return main ? main->TipAnchor() : RECT{};
}

// Gives an index into the whole data, not into the view, or -1 when nothing is hit. The
// time-sharing branch uses x alone, while the bar branch needs a y that lies in one of the panes.
int CTechKLineMgr::PointToIndex(int x, int y)
{
    if (techType == 1) {
        // The time-sharing panes have minute slots, not bars: the minute nearest to x, held
        // inside the minutes that came.
        CTechKLineImp* main = GetMainPane();
        const int slot = main ? NearestTrendSlot(main, x) : -1;
        const int filled = std::min(dataCount, int(fenshiData.Prices().size()));
        // The slots to the right of the newest minute hold no data yet: with 100 minutes filled, a
        // point on slot 150 gives 99.
        return slot < 0 || filled <= 0 ? -1 : std::min(m_nStartPos + slot, filled - 1);
    }
    for (auto& entry : CurrentPanes()) {
        if (!entry->shown || !entry->pane || outOfLayout.count(entry.get()))
            continue;
        const int index = entry->pane->HitBarIndex(x, y, -1);
        // HitBarIndex counts from the first visible bar, so the view's start is added.
        if (index >= 0)
            return index + m_nStartPos;
    }
    return -1;
}

// Takes data indexes and clips them to the view. A start before the view is placed at the left
// side of the pane, and an end for which GetBarX gives -1 at the right edge, so a range scrolled
// partly out of sight keeps its visible part.
RECT CTechKLineMgr::GetRangeRect(int a, int b)
{
    CTechKLineImp* main = GetMainPane();
    if (!main)
        return RECT{};
    RECT r = main->GetRect();
    r.top += main->GetScaleMargins().top;
    const RECT paneRect = main->GetRect();
    int left = main->GetBarX(a - m_nStartPos, -1);
    if (a - m_nStartPos < 0)
        left = paneRect.left + main->GetBarX(-1, -1);
    else if (left == -1)
        left = paneRect.right;
    int right = main->GetBarX(b - m_nStartPos, -1);
    if (right == -1)
        right = paneRect.right;
    r.left = left;
    r.right = right;
    return r;
}

RECT CTechKLineMgr::GetVisibleRangeRect()
{
    // The time-sharing view takes only the last day; m_nEndPos is one past the last visible index,
    // hence the - 1 below.
    const int first = techType == 1 ? fenshiData.PointsPerDay() * (std::max(1, fenshiData.Days()) - 1) : m_nStartPos;
    // Both ends as indexes of the data: GetRangeRect places them relative to the view itself.
    return GetRangeRect(first, m_nEndPos - 1);
}

void CTechKLineMgr::ClearSelectionRect()
{
    // The old rectangle is kept because the fields have to be cleared before the repaint, yet the
    // area to repaint is the one being given up.
    const RECT old = statRect;
    statShown = 0;
    statRect = RECT{};
    if (!EmptyRect(old))
        Invalidate(Grown(old));
}

// The modal form hands over the figures and then removes the mark. The other form keeps the range
// marked, but only if the window hook reports success.
void CTechKLineMgr::ShowStatistics(int s, int e, bool modal)
{
    RangeStatistics stats;
    stats.techType = techType;
    stats.startTime = GetTimeByIndex(s);
    stats.endTime = GetTimeByIndex(e);
    stats.count = e - s + 1;
    stats.tradeDate = tradeDate;
    stats.security = m_codeProperty;
    // CalcRangeStatistics may return without writing anything, and the window would then get
    // uninitialised numbers.
    for (double& value : stats.values)
        value = 0;
    CalcRangeStatistics(s, e, stats.values);
    if (modal) {
        if (serviceHooks.showTrendStatistics)
            serviceHooks.showTrendStatistics(stats);
        ClearSelectionRect();
        return;
    }
    if (!serviceHooks.showIntervalStatistics || !serviceHooks.showIntervalStatistics(stats))
        return; // no window: the range stays unmarked
    statisticsStart = s;
    statisticsEnd = e;
    // The previous mark has to be invalidated before statRect is overwritten, or its tint would
    // stay on screen.
    if (!EmptyRect(statRect))
        Invalidate(Grown(statRect));
    statShown = 1;
    statRect = GetRangeRect(s, e);
    Invalidate(Grown(statRect));
}

void CTechKLineMgr::ShowVisibleRangeStatistics()
{
    const int start = techType == 2 ? m_nStartPos : fenshiData.PointsPerDay() * (std::max(1, fenshiData.Days()) - 1);
    const int end = m_nEndPos - 1;
    ShowStatistics(start, end, techType == 1 && m_codeProperty.codeId.kind != common::KIND_INDEX);
}

// The chosen command is returned by TrackPopupMenu itself (TPM_RETURNCMD) and handled here, so no
// WM_COMMAND reaches the host window. Closing the menu without a choice gives 0 and does nothing.
void CTechKLineMgr::ShowRangeMenu()
{
    if (!m_pRegionNode)
        return;
    const int edition = serviceHooks.edition ? serviceHooks.edition() : 0;
    HMENU owned = lang ? lang->GetMenu(edition == 5 ? 3041 : 3040) : nullptr;
    // The popup is a child of the loaded menu, so destroying owned frees both; menu must not be
    // destroyed separately.
    HMENU menu = owned ? GetSubMenu(owned, 3) : nullptr;
    if (!owned) {
        // Without the language library the three entries are offered as they stand.
        owned = menu = CreatePopupMenu();
        AppendMenu(menu, MF_STRING, 32884, "\xc7\xf8\xd3\xf2\xb7\xc5\xb4\xf3...");
        AppendMenu(menu, MF_STRING, 32855, "\xca\xb1\xb6\xce\xcd\xb3\xbc\xc6...");
        AppendMenu(menu, MF_STRING, 32858, "\xb5\xbc\xb3\xf6\xce\xc4\xbc\xfe...");
    }
    if (!menu) {
        DestroyMenu(owned);
        return;
    }
    // Zooming works on bars, so the time-sharing view does not offer it.
    if (techType == 1)
        DeleteMenu(menu, 32884, MF_BYCOMMAND);
    POINT at{};
    GetCursorPos(&at);
    MenuSkin(TRUE);
    const UINT command = UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN, at.x, at.y, 0, GetHostWnd(), nullptr));
    MenuSkin(FALSE);
    DestroyMenu(owned);
    if (command == 32855) {
        const int s = PointToIndex(statRect.left, statRect.top), e = PointToIndex(statRect.right, statRect.bottom);
        ShowStatistics(s, e, techType == 1 && !m_codeProperty.codeId.code.empty());
    } else if (command == 32858) {
        ExportRangeData();
    } else if (command == 32884 && techType == 2) {
        // The end bar is looked up before zooming, because afterwards the same pixel would lie on
        // a different bar.
        const int end = PointToIndex(statRect.right, statRect.bottom);
        {
            std::lock_guard<std::mutex> guard(dataLock);
            // Two zoom steps are taken and the second one's width is given to the shown panes
            // alike, so their bars stay aligned. The view then ends just after the marked range.
            klineData.Zoom(true);
            const float width = klineData.Zoom(true);
            for (auto& entry : klinePanes)
                if (entry->shown && entry->pane)
                    entry->pane->SetBarWidth(width);
            m_nEndPos = end + 1;
            FitViewToMainPane();
        }
        Invalidate(RECT{});
    }
}

// Rows are added first and indicator columns afterwards, each column with one cell per row.
// std::mutex is not recursive, so what is called while guard is held, such as PointToIndex and
// GetTimeByIndex, must not lock dataLock again.
void CTechKLineMgr::ExportRangeData()
{
    IDataToFileMng* output = tools ? tools->GetDataOutputMng() : nullptr;
    if (!output || !m_pRegionNode)
        return;
    const double u = m_codeProperty.priceScale != 0 ? m_codeProperty.priceScale : 1;
    HWND host = GetHostWnd();
    // host and area are handed over by address; at function level they stay alive until SaveAs has
    // returned.
    RECT area = m_rect;
    output->SetCaptureWindow(&host);
    output->SetCaptureRect(&area);
    output->SetTitleRow({Text(4445, "\xb4\xfa\xc2\xeb") + Text(4452, "\xc3\xfb\xb3\xc6") + " " +
                                m_codeProperty.shortName,
                            Text(4445, "\xb4\xfa\xc2\xeb") + Text(4594, "\xb4\xfa\xc2\xeb") + " " +
                                m_codeProperty.codeId.code});
    char text[64];
    std::unique_lock<std::mutex> guard(dataLock);
    if (techType == 1) {
        output->SetHeadRow({Text(4403, "\xca\xb1\xbc\xe4"), Text(4595, "\xd7\xee\xd0\xc2\xbc\xdb"),
                                 Text(4484, "\xd5\xc7\xb5\xf8\xb7\xf9"), Text(4259, "\xbe\xf9\xbc\xdb"),
                                 Text(4548, "\xc1\xbf")});
        if (!EmptyRect(statRect)) {
            // A mark that begins on an earlier day is cut to the last day. A -1 from PointToIndex
            // is left alone, so that the check below still refuses it.
            const int lastDay = fenshiData.PointsPerDay() * (std::max(1, fenshiData.Days()) - 1);
            int first = PointToIndex(statRect.left, statRect.top), last = PointToIndex(statRect.right, statRect.bottom);
            if (first >= 0)
                first = std::max(first, lastDay);
            if (last >= 0)
                last = std::max(last, lastDay);
            const auto& prices = fenshiData.Prices();
            const auto& volumes = fenshiData.Volumes();
            const auto& averages = fenshiData.Averages();
            // The three series can differ in length, so the shortest one limits the index.
            const int held = int(std::min({prices.size(), volumes.size(), averages.size()}));
            const double averageDivisor = IsLeadCode(0, nullptr, 0) ? u : 10 * u;
            const double lot = m_codeProperty.lotSize > 0 ? m_codeProperty.lotSize : 1;
            if (first >= 0 && last >= first && last < held) {
                for (int i = first; i <= last; ++i) {
                    const uint64_t dt = TimeHelper::getDateTime(uint64_t(GetTimeByIndex(i)) * 1000);
                    std::snprintf(text, sizeof text, "%d/%02d/%02d %02d:%02d", int(dt / 10000000000000ull),
                                  int(dt / 100000000000ull % 100), int(dt / 1000000000ull % 100),
                                  int(dt / 10000000ull % 100), int(dt / 100000ull % 100));
                    const double price = prices[size_t(i)].price;
                    const double ratio = CMxCalculate::GetFudu(0, long(price), m_codeProperty, 0L);
                    output->AddRow({text, Format("%.2lf", price / u), Format("%.2lf%%", ratio * 100),
                                    Format("%.2lf", averages[size_t(i)] / averageDivisor),
                                    Format("%.lf", double(volumes[size_t(i)]) / lot)});
                }
            }
        }
    } else {
        output->SetHeadRow({Text(4403, "\xca\xb1\xbc\xe4"), Text(4485, "\xbf\xaa\xc5\xcc\xbc\xdb"),
                                 Text(4486, "\xd7\xee\xb8\xdf\xbc\xdb"), Text(4488, "\xd7\xee\xb5\xcd\xbc\xdb"),
                                 Text(4483, "\xca\xd5\xc5\xcc"), Text(4354, "\xb3\xc9\xbd\xbb\xc1\xbf"),
                                 Text(4489, "\xb3\xc9\xbd\xbb\xb6\xee")});
        // Half the height gives a y well inside the mark, since a point on its border might miss
        // the pane.
        const int middle = (statRect.top + statRect.bottom) / 2;
        const int first = PointToIndex(statRect.left, middle), last = PointToIndex(statRect.right, middle);
        const auto& bars = klineData.Bars();
        if (first >= 0 && last >= first && last < int(bars.size())) {
            const int16_t p = int16_t(periodCode);
            const bool dayForm = p == 16 || p == 128 || p == 144 || (p == -1 && GetUserPeriodUnit() == 1);
            for (int i = first; i <= last; ++i) {
                const auto& bar = bars[size_t(i)];
                const uint64_t t = bar.time;
                // For period -1 with a unit other than 1 or 2 the time cell stays empty; the row
                // is still written, so the columns keep their alignment.
                if (p == -1 && GetUserPeriodUnit() != 1 && GetUserPeriodUnit() != 2)
                    text[0] = 0;
                else if (dayForm)
                    std::snprintf(text, sizeof text, "%d/%02d/%02d", int(t / 10000000000000ull),
                                  int(t / 100000000000ull % 100), int(t / 1000000000ull % 100));
                else
                    std::snprintf(text, sizeof text, "%d/%02d/%02d %02d:%02d", int(t / 10000000000000ull),
                                  int(t / 100000000000ull % 100), int(t / 1000000000ull % 100),
                                  int(t / 10000000ull % 100), int(t / 100000ull % 100));
                output->AddRow({text, Format("%.3lf", bar.open / u), Format("%.3lf", bar.high / u),
                                Format("%.3lf", bar.low / u), Format("%.3lf", bar.close / u),
                                Format("%.lf", double(bar.volume)), Format("%.3lf", bar.amount * 1000)});
            }
            for (auto& entry : klinePanes) {
                if (!entry->shown || !entry->pane || entry->kind == kPanePrice)
                    continue;
                for (formula::FormulaLine* line : entry->pane->TradeResults()) {
                    if (!line)
                        continue;
                    std::vector<std::string> cells;
                    for (int i = first; i <= last; ++i) {
                        // An indicator line may be shorter than the bars or have no values; such
                        // cells are blank, which keeps the column as long as the rows.
                        const double value = i < line->count && line->values ? line->values[i].value : kNoValue;
                        cells.push_back(value == kNoValue ? std::string() : Format("%.3lf", value));
                    }
                    output->AddColumn(line->name[0] ? std::string(line->name) : entry->name, cells);
                }
            }
        }
    }
    // The lock is released before the repaint request and the saving, so other users of the data
    // need not wait for the file.
    guard.unlock();
    ClearSelectionRect();
    output->SaveAs(7, "Mx");
}

// Draws one of two things: a tint with dotted sides for a range with statistics, or else a plain
// outline of statRect.
void CTechKLineMgr::DrawSelection(HDC dc)
{
    if (statShown) {
        // Rebuilt from the indexes because scrolling or zooming moves the bars under a fixed
        // rectangle.
        statRect = GetRangeRect(statisticsStart, statisticsEnd);
        const RECT r = statRect;
        const int w = r.right - r.left, h = r.bottom - r.top;
        if (w <= 0 || h <= 0)
            return;
        HDC memory = CreateCompatibleDC(dc);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
        HGDIOBJ old = SelectObject(memory, bitmap);
        RECT all{0, 0, w, h};
        HBRUSH brush = CreateSolidBrush(rangeColour);
        FillRect(memory, &all, brush);
        DeleteObject(brush);
        BLENDFUNCTION blend{};
        // 0x32 is 50 of 255, so the colour covers about a fifth and the bars remain visible
        // through it.
        blend.SourceConstantAlpha = 0x32;
        AlphaBlend(dc, r.left, r.top, w, h, memory, 0, 0, w, h, blend);
        // GDI does not delete a bitmap that is still selected into a device context, so the old
        // one goes back in first.
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        HPEN pen = CreatePen(PS_DOT, 1, 0x00FFFF);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        MoveToEx(dc, r.left, r.top, nullptr);
        LineTo(dc, r.left, r.bottom);
        MoveToEx(dc, r.right, r.top, nullptr);
        LineTo(dc, r.right, r.bottom);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
        return;
    }
    if (EmptyRect(statRect))
        return;
    HPEN pen = CreatePen(PS_SOLID, 1, 0xFFFFFF);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // The empty brush keeps Rectangle from filling the inside and hiding the chart.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, statRect.left, statRect.top, statRect.right, statRect.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

// Makes up to four lines: two from alert prices and two from percentages of the previous close.
// out is emptied first, so a security without an alert ends with no lines.
void CTechKLineMgr::BuildPriceLines(const common::CodeProperty& security, std::vector<PriceLine>& out)
{
    out.clear();
    if (!selfBlocks)
        return;
    StockDingPanData alert;
    if (!selfBlocks->getAlert(security.codeId, alert).success || klineData.Bars().empty())
        return;
    // The four texts come from the watch-list server: a text that is no finite number makes no
    // line (and a log line) instead of a line at price 0.
    auto number = [&](const std::string& text, double& value) {
        if (text.empty())
            return false;
        char* end = nullptr;
        value = std::strtod(text.c_str(), &end);
        while (end && (*end == ' ' || *end == '\t'))
            ++end;
        // strtod stops at the first character it cannot use, so "12.5 " passes and "12.5x" does
        // not. It also accepts "inf" and "nan", which isfinite turns away.
        if (!end || *end != 0 || !std::isfinite(value) || std::fabs(value) > 1e9) {
            CV_LOG(30000, "CTechKLineMgr::BuildPriceLines", "alert value [%s] of %s is no number",
                   text.c_str(), security.codeId.code.c_str());
            return false;
        }
        return true;
    };
    double value = 0;
    if (number(alert.upPrice, value))
        out.push_back(PriceLine{0x27279F, 1, 0, value * 1000});
    if (number(alert.downPrice, value))
        out.push_back(PriceLine{0x3D691D, 1, 0, value * 1000});
    const double base = fenshiData.PreviousClose();
    if (base > 0) {
        // The ranges are percentages: with a base of 10000, an upRange of 5 gives 10500 and a
        // downRange of 3 gives 9700. Without a previous close these two lines are left out.
        if (number(alert.upRange, value))
            out.push_back(PriceLine{0x27279F, 0, 0, (1 + value * 0.01) * base});
        if (number(alert.downRange, value))
            out.push_back(PriceLine{0x3D691D, 0, 0, (1 - value * 0.01) * base});
    }
}

void CTechKLineMgr::DrawPriceLines(HDC dc)
{
    std::vector<PriceLine> lines;
    BuildPriceLines(m_codeProperty, lines);
    {
        std::lock_guard<std::mutex> guard(codeItemsMutex);
        // The new lines replace the shared list even when there are none, which clears outdated
        // ones. Drawing then uses a local copy, so the mutex is not held during the GDI calls.
        codeItems.swap(lines);
        lines = codeItems;
    }
    CTechKLineImp* main = GetMainPane();
    if (!main || !main->IsMainPane() || lines.empty())
        return;
    const RECT r = main->GetRect();
    const RECT margins = main->GetScaleRect(0);
    const int left = techType == 1 ? r.left + margins.left + 1 : r.left + 1;
    const int right = r.right - margins.right;
    // The time-sharing axis works in unscaled prices: an alert at 12.5 is stored as 12500 and,
    // with a scale of 1000, divided back to 12.5. The bar axis takes the stored number as it is.
    const double d = techType == 1 ? (m_codeProperty.priceScale != 0 ? m_codeProperty.priceScale : 1) : 1;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    for (const PriceLine& line : lines) {
        const int y = main->ValueToY(line.price / d);
        if (y <= 0)
            continue;
        HPEN pen = CreatePen(line.penStyle, std::max(1, line.penWidth), line.colour);
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, left, y, nullptr);
        LineTo(dc, right, y);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    SetBkMode(dc, oldMode);
}

} // namespace candleview
