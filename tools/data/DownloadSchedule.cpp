/*
 * Turns rows of securities and the chosen periods into download items and moves them from queued
 * through requested to answered or timed out. Start queues the first items; the window takes them
 * from Queued, marks them with MarkRequested and reports back through Answer or CheckTimeouts.
 * Both of these end in finish, which queues one more item, so the number in flight stays about
 * level until the rows run out. The run is complete once the item list is empty. m_resume, the
 * next row to schedule, carries the place across a cancel.
 */
#include "DownloadSchedule.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace tools {

std::string itemResultText(const DownloadItem& item)
{
    const bool nothing = item.receivedSize == 0 && item.newRecords == 0;
    const bool timedOut = item.state == ItemState::TimedOut;
    if (item.period == kPeriodDaily) {
        if (item.newRecords > 0)
            return "日线已更新";
        // Tested before the empty case, since an item that timed out with nothing received meets
        // both.
        if (timedOut)
            return "日线数据接收超时";
        return nothing ? "无日线数据" : "";
    }
    const char* updated = item.period == kPeriodFiveMinutes ? "5分钟已更新" : "1分钟已更新";
    const char* none = item.period == kPeriodFiveMinutes ? "5分钟无数据可更新" : "1分钟无数据可更新";
    const char* late = item.period == kPeriodFiveMinutes ? "5分钟数据接收超时" : "1分钟数据接收超时";
    if (item.newRecords > 0)
        return updated;
    if (nothing)
        return none;
    return timedOut ? late : none;
}

StartRefusal DownloadSchedule::Start(bool connected, const std::vector<int>& checkedPeriods, const std::string& daysText)
{
    if (!connected)
        return StartRefusal::NoConnection;
    bool changed = false;
    for (int period : {kPeriodDaily, kPeriodFiveMinutes, kPeriodOneMinute}) {
        const bool checked = std::find(checkedPeriods.begin(), checkedPeriods.end(), period) != checkedPeriods.end();
        const auto selected = std::find(m_periods.begin(), m_periods.end(), period);
        if (checked && selected == m_periods.end()) {
            m_periods.push_back(period);
            changed = true;
        } else if (!checked && selected != m_periods.end()) {
            m_periods.erase(selected);
            changed = true;
        }
    }
    std::sort(m_periods.begin(), m_periods.end()); // daily, 5-minute, 1-minute
    if (m_periods.empty())
        return StartRefusal::NoPeriod;
    if (!synchronise) {
        if (daysText.empty())
            return StartRefusal::NoDays;
        char* end = nullptr;
        errno = 0;
        // Digits are read up to the first other character, so "abc" gives 0 and is refused. A
        // number too long for the type sets ERANGE with a positive value and is cut to 20000, as
        // 30000 would be.
        const long value = std::strtol(daysText.c_str(), &end, 10);
        if (value <= 0 && errno != ERANGE)
            return StartRefusal::DaysNotPositive;
        days = (errno == ERANGE && value > 0) || value > kMaximumDays ? kMaximumDays : int(value);
        if (days <= 0)
            return StartRefusal::DaysNotPositive;
    } else {
        days = 0;
    }
    // A finished download starts again from the first security with fresh texts; only a
    // cancelled one resumes.
    if (m_completed) {
        m_resume = 0;
        m_texts.clear();
    }
    m_downloading = true;
    m_completed = false;
    m_progress = 0;
    // The resume row counts as reached for the old set of periods alone, so another set starts
    // again at row 0.
    if (changed) {
        m_resume = 0;
        m_texts.clear();
    }
    // Rows skipped by a resume count as done: resuming at row 4 with three periods starts the bar
    // at 12.
    m_progress = m_resume < int(securities.size()) ? int(m_periods.size()) * m_resume : 0;
    Schedule(10);
    if (m_items.empty())
        complete();
    return StartRefusal::None;
}

// A round works on row m_resume and adds its first period that has no item; the row advances once
// all its periods have one. With three periods, ten rounds on a new list fill rows 0 to 2 and add
// the daily item of row 3.
bool DownloadSchedule::Schedule(int rounds)
{
    bool created = false;
    for (int round = 0; round < rounds; ++round) {
        if (!m_downloading || m_resume >= int(securities.size()))
            break;
        const int row = m_resume;
        int covered = 0;
        bool madeOne = false;
        for (int period : m_periods) {
            const bool exists = std::any_of(m_items.begin(), m_items.end(), [&](const auto& item) {
                return item->row == row && item->period == period;
            });
            if (exists) {
                ++covered;
            } else if (!madeOne) {
                auto item = std::make_unique<DownloadItem>();
                item->row = row;
                item->period = period;
                m_items.push_back(std::move(item));
                madeOne = created = true;
                ++covered;
            }
        }
        if (covered == int(m_periods.size()))
            ++m_resume;
    }
    return created;
}

std::vector<DownloadItem*> DownloadSchedule::Queued()
{
    std::vector<DownloadItem*> queued;
    for (const auto& item : m_items)
        if (item->state == ItemState::Queued)
            queued.push_back(item.get());
    return queued;
}

void DownloadSchedule::MarkRequested(DownloadItem& item, int requestId, uint32_t tick)
{
    item.state = ItemState::Requested;
    item.requestId = requestId;
    item.requestTick = tick;
}

bool DownloadSchedule::Answer(int requestId, int receivedSize, int newRecords)
{
    const auto found = std::find_if(m_items.begin(), m_items.end(), [&](const auto& item) {
        return item->state == ItemState::Requested && item->requestId == requestId;
    });
    if (found == m_items.end())
        return false;
    // The reference stays good although finish may grow m_items: the vector moves its pointers,
    // not the items.
    DownloadItem& item = **found;
    item.receivedSize = receivedSize;
    item.newRecords = newRecords;
    item.state = ItemState::Answered;
    finish(item);
    removeFinishedSecurities();
    if (m_items.empty() && m_downloading)
        complete();
    return true;
}

void DownloadSchedule::CheckTimeouts(uint32_t now)
{
    // Collected first, because finish appends to m_items and would upset a loop over it. The
    // unsigned difference holds across a wrap of the tick: from 4294967280 to 29984 is 30000 ms.
    std::vector<DownloadItem*> late;
    for (const auto& item : m_items)
        if (item->state == ItemState::Requested && now - item->requestTick >= kItemTimeoutMs)
            late.push_back(item.get());
    for (DownloadItem* item : late) {
        item->state = ItemState::TimedOut;
        finish(*item);
    }
    removeFinishedSecurities();
    if (m_items.empty() && m_downloading)
        complete();
}

void DownloadSchedule::finish(DownloadItem& item)
{
    // The periods' results one after the other, parted by a blank so that each reads apart.
    const std::string result = itemResultText(item);
    std::string& text = m_texts[item.row];
    if (!result.empty() && !text.empty())
        text += ' ';
    text += result;
    // Runs while the finished item is still listed, so its period is not queued a second time, and
    // with the new item in place the list cannot become empty while rows remain.
    Schedule(1);
    ++m_progress;
    if (m_rowChanged)
        m_rowChanged(item.row);
}

void DownloadSchedule::removeFinishedSecurities()
{
    // Items of a security stay until all its periods are finished, as Schedule reads from them
    // which periods are already covered.
    std::map<int, int> finished;
    for (const auto& item : m_items)
        if (item->state == ItemState::Answered || item->state == ItemState::TimedOut)
            ++finished[item->row];
    for (const auto& [row, count] : finished)
        if (count == int(m_periods.size()))
            m_items.erase(std::remove_if(m_items.begin(), m_items.end(), [row = row](const auto& item) { return item->row == row; }),
                          m_items.end());
}

void DownloadSchedule::complete()
{
    m_downloading = false;
    m_completed = true;
}

void DownloadSchedule::Cancel()
{
    // The lowest row with an item left is the place to resume: with rows 4 and 6 left it is 4, and
    // row 5 is requested again.
    int first = -1;
    for (const auto& item : m_items)
        if (first < 0 || item->row < first)
            first = item->row;
    m_resume = first < 0 ? 0 : first;
    m_items.clear();
    m_downloading = false;
}

void DownloadSchedule::Clear()
{
    m_items.clear();
    securities.clear();
    m_texts.clear();
    m_resume = 0;
    m_progress = 0;
    m_downloading = false;
    m_completed = false; // the status line shows the connections again
}

std::string DownloadSchedule::RowText(int row) const
{
    const auto found = m_texts.find(row);
    return found == m_texts.end() ? std::string() : found->second;
}

} // namespace tools
