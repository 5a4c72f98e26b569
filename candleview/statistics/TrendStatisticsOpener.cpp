// The time-sharing charts' range statistics: the dialog opens at once and the range's deal
// ticks of the trading day fill it when they arrive.
#include <algorithm>
#include <memory>

#include "CandleviewLog.h"
#include "FenShiStatisticDlg.h"
#include "IQuoteWrapper.h"
#include "TechKLineMgr.h"
#include "common/TimeHelper.h"
#include "datacenter/QuoteCallBacker.h"

namespace candleview {

namespace {

// Takes the deal-tick answer of its own request into the dialog's tick box; a box whose
// dialog went keeps the ticks, which nobody reads.
class TickAnswer : public common::QuoteDataCallBacker {
public:
    // The box is held by shared ownership, so it lives as long as this answer object does, and the
    // request number tells its own answer from others.
    TickAnswer(std::shared_ptr<CFenShiStatisticDlg::TickBox> box, int request) : m_box(std::move(box)), m_request(request) {}
    void onHistoryDealTick(int requestId, const common::Result& result, const std::vector<common::DealTick>& ticks) override
    {
        if (requestId != m_request)
            return;
        if (!result.success) {
            CV_LOG(journaler::LOG_ERROR, "TickAnswer::onHistoryDealTick", "deal ticks of the range refused: %s",
                   result.message.c_str());
            return;
        }
        std::vector<DealTickEntry> entries;
        // The size is the upper bound, since a tick that converts to no entry is counted and left
        // out.
        entries.reserve(ticks.size());
        size_t dropped = 0;
        for (const common::DealTick& tick : ticks) {
            if (auto entry = DealTickEntryOf(tick))
                entries.push_back(*entry);
            else
                ++dropped;
        }
        if (dropped)
            CV_LOG(journaler::LOG_ERROR, "TickAnswer::onHistoryDealTick", "%zu deal ticks without a time, price or volume",
                   dropped);
        // The stable sort keeps ticks of the same time in the order of the answer. It runs before
        // the lock is taken, so the lock covers no more than the move, the flag and the post.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const DealTickEntry& a, const DealTickEntry& b) { return a.time < b.time; });
        std::lock_guard<std::mutex> guard(m_box->lock);
        m_box->ticks = std::move(entries);
        m_box->arrived = true;
        // A null window gets no message; the ticks then wait in the box with the arrived flag set.
        if (m_box->window)
            ::PostMessage(m_box->window, CFenShiStatisticDlg::kTicksArrived, 0, 0);
    }

private:
    std::shared_ptr<CFenShiStatisticDlg::TickBox> m_box;
    int m_request;
};

// Gives the date as yyyymmdd. A trade date of 19000101 or less counts as unset, and the date then
// comes from the start time: a date-time of 20240605103000000 divided by 1000000000 leaves
// 20240605.
int TradingDateOf(const RangeStatistics& stats)
{
    if (stats.tradeDate > 19000101)
        return stats.tradeDate;
    // The start time is in seconds, hence the factor 1000. A negative start is raised to 0 first,
    // since the unsigned cast would turn it into a huge time.
    const uint64_t dt = TimeHelper::getDateTime(uint64_t(std::max<int64_t>(0, stats.startTime)) * 1000);
    return int(dt / 1000000000ull);
}

void showTrend(CTechKLineMgr& chart, const RangeStatistics& stats)
{
    HWND host = chart.GetHostWnd();
    CFenShiStatisticDlg dialog(host ? CWnd::FromHandle(host) : nullptr);
    const int date = TradingDateOf(stats);
    dialog.SetTimeRange(stats.startTime, stats.endTime, date);
    dialog.SetStock(stats.security, chart.stockType);
    dialog.SetCount(stats.count);
    dialog.SetPrices(stats.values);
    std::shared_ptr<IQuoteWrapper> wrapper = CTechKLineMgr::makeQuoteWrapper();
    int request = -1;
    if (wrapper) {
        request = wrapper->generateRequestID();
        common::TimeShareRequest ask;
        ask.code = stats.security.codeId;
        ask.date = uint32_t(date);
        // The answer object shares the tick box and holds no pointer to the dialog, which lives on
        // this stack frame, so a late answer still writes into live memory.
        ask.callBacker = std::make_shared<TickAnswer>(dialog.tickBox, request);
        const common::Result asked = wrapper->requestDealTickData(request, ask);
        if (!asked.success)
            CV_LOG(journaler::LOG_ERROR, "showTrend", "deal ticks of %s not asked: %s",
                   stats.security.codeId.code.c_str(), asked.message.c_str());
    }
    dialog.Run();
    // Reached once Run has returned, also when the request was refused.
    if (wrapper)
        wrapper->cancelDealTickDataRequest(request);
}

} // namespace

void InstallTrendStatisticsWindow()
{
    // Reads the current set and replaces the trend entry alone, so the other windows keep what was
    // installed for them.
    RangeStatisticsWindows shown = GetRangeStatisticsWindows();
    shown.trend = &showTrend;
    SetRangeStatisticsWindows(shown);
}

} // namespace candleview
