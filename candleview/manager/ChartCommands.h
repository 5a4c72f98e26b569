// What the K-line chart's commands reach beyond the chart: the price lines it draws, and the
// windows of other plug-ins that are reached through one call each (the statistics windows of
// the side diagrams, the watch-alert page of the browser plug-in, the account's token and
// activities, the stock-picking list). Each empty hook switches off only the command that
// needs it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/CodeID.h"
#include "common/CodeProperty.h"
#include "datacenter/ISelfBlockManager.h"
#include "formula/IIndexNotify.h"
#include "platform/wintypes.h"

namespace candleview {

class CTechKLineMgr;
class CTechKLineTab;
class CTechKLineTabNotify;

// One horizontal line over the price pane (a watch alert of the security).
struct PriceLine {
    COLORREF colour = 0;
    int penStyle = 0;
    int penWidth = 0;
    double price = 0; // thousandths of a yuan
};

// What the statistics windows are given: the view (1 time pickers, 2 date pickers), the two
// times, the number of bars or points and the twelve values (open, high, low, close, volume,
// amount, change ratio, amplitude in percent, change, average, weighted average, turnover ratio).
struct RangeStatistics {
    int techType = 2;
    int64_t startTime = 0, endTime = 0;
    int count = 0;
    int tradeDate = 0;
    common::CodeProperty security;
    double values[12] = {};
};

struct ChartServiceHooks {
    // The modeless interval statistics window; false when it cannot be made (the range then
    // stays unmarked).
    std::function<bool(const RangeStatistics&)> showIntervalStatistics;
    // The modal time-sharing statistics window.
    std::function<void(const RangeStatistics&)> showTrendStatistics;
    // The watch-alert settings page of a security.
    std::function<void(const common::CodeID&)> openWatchAlertPage;
    // The logged-in account's token (empty while nobody is logged in).
    std::function<std::string()> loginToken;
    // Whether the account takes part in an activity (1: the stock contest).
    std::function<bool(int)> activityOpen;
    // Whether the security was picked by the stock-picking tool.
    std::function<bool(const common::CodeID&)> pickedStock;
    // The share count that divides a range's volume for its turnover ratio (0: unknown).
    std::function<double(const common::CodeID&)> shareCount;
    // The edition number of the installation.
    std::function<int()> edition;
    // The tool bar's button of a caption (or language key) shown or hidden.
    std::function<void(const std::string& caption, bool shown)> showToolBarButton;
};

// The statistics windows of the K-line charts, installed once by the dialogs' library; every
// chart made afterwards shows its ranges through them (unless its own hooks are set).
struct RangeStatisticsWindows {
    std::function<bool(CTechKLineMgr&, const RangeStatistics&)> interval;
    std::function<void(CTechKLineMgr&, const RangeStatistics&)> trend;
};
void SetRangeStatisticsWindows(RangeStatisticsWindows windows);
RangeStatisticsWindows GetRangeStatisticsWindows();

// The host of an http(s) address ("" for anything else), in lower case.
std::string AddressHost(const std::string& address);

} // namespace candleview
