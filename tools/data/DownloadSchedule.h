// The scheduling behind "下载数据": securities × chosen periods become download items a few at a
// time; each item is requested, answered or timed out, and reported in its security's row; a
// cancelled download resumes at the first unfinished security. UI-thread only; no window here.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/CodeID.h"

namespace tools {

inline constexpr int kPeriodDaily = 16;
inline constexpr int kPeriodFiveMinutes = 48;
inline constexpr int kPeriodOneMinute = 192;
inline constexpr int kMaximumDays = 20000;
inline constexpr uint32_t kItemTimeoutMs = 30000;

enum class ItemState { Queued = 1, Requested = 2, Answered = 3, TimedOut = 4 };

struct DownloadItem {
    int row = 0;
    int period = 0;
    ItemState state = ItemState::Queued;
    int receivedSize = 0;
    int newRecords = 0;
    uint32_t requestTick = 0;
    int requestId = 0;
};

// Why a start did not begin.
enum class StartRefusal { None, NoConnection, NoPeriod, NoDays, DaysNotPositive };

class DownloadSchedule {
public:
    std::vector<common::CodeID> securities; // the download list, in row order
    bool synchronise = true;                // "自动同步"; else the most recent days
    int days = 0;

    // Reads the periods checked (daily, 5-minute, 1-minute in tree order) and the days text;
    // refuses, or begins: 10 rounds scheduled, and completes at once when nothing was queued.
    StartRefusal Start(bool connected, const std::vector<int>& checkedPeriods, const std::string& daysText);
    // Up to n new items, at most one period of one security per round.
    bool Schedule(int rounds);
    // Items waiting to be requested; the sender marks each requested with its id and tick.
    std::vector<DownloadItem*> Queued();
    void MarkRequested(DownloadItem& item, int requestId, uint32_t tick);
    // An answer of a request: the received size and new records; false for an unknown id (an
    // item removed since, whose late answer is dropped).
    bool Answer(int requestId, int receivedSize, int newRecords);
    // Items requested kTimeoutMs ago or more time out.
    void CheckTimeouts(uint32_t now);
    // Cancel while downloading: the next start resumes at the first unfinished security.
    void Cancel();
    // Empties the list and the texts (the idle cancel, "全部").
    void Clear();

    bool Downloading() const { return m_downloading; }
    bool Completed() const { return m_completed; }
    int ResumeIndex() const { return m_resume; }
    int ProgressRange() const { return int(m_periods.size() * securities.size()); }
    int Progress() const { return m_progress; }
    const std::vector<int>& Periods() const { return m_periods; }
    std::string RowText(int row) const;
    const std::vector<std::unique_ptr<DownloadItem>>& Items() const { return m_items; }

    // Runs after each finished item (the window refreshes its row and progress).
    std::function<void(int row)> m_rowChanged;

private:
    void finish(DownloadItem& item);
    void removeFinishedSecurities();
    void complete();

    std::vector<int> m_periods;
    std::vector<std::unique_ptr<DownloadItem>> m_items;
    std::map<int, std::string> m_texts;
    int m_resume = 0;
    int m_progress = 0;
    bool m_downloading = false;
    bool m_completed = false;
};

// The text an item appends to its row when it is answered or timed out; empty for none.
std::string itemResultText(const DownloadItem& item);

} // namespace tools
