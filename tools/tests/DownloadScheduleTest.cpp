// The download's scheduling: start refusals and the day count, items a few at a time, answers and
// time-outs with their row texts, completion, cancel and resume, and a period change restarting.
#include <gtest/gtest.h>

#include "data/DownloadSchedule.h"

using namespace tools;

namespace {

DownloadSchedule listOf(int count)
{
    DownloadSchedule schedule;
    for (int index = 0; index < count; ++index)
        schedule.securities.emplace_back(1, 0x1101, std::to_string(600000 + index));
    return schedule;
}

// Requests every queued item with ids from `next`, answering none.
void requestAll(DownloadSchedule& schedule, int& next, uint32_t tick)
{
    for (DownloadItem* item : schedule.Queued())
        schedule.MarkRequested(*item, next++, tick);
}

TEST(DownloadSchedule, StartRefusalsAndTheDayCount)
{
    const std::vector<int> daily = {kPeriodDaily};
    struct Case {
        bool connected;
        std::vector<int> periods;
        bool synchronise;
        const char* days;
        StartRefusal refusal;
        int daysAfter;
    } cases[] = {
        {false, daily, true, "", StartRefusal::NoConnection, 0},
        {true, {}, true, "", StartRefusal::NoPeriod, 0},
        {true, daily, false, "", StartRefusal::NoDays, 0},
        {true, daily, false, "0", StartRefusal::DaysNotPositive, 0},
        {true, daily, false, "-3", StartRefusal::DaysNotPositive, 0},
        {true, daily, false, "25000", StartRefusal::None, kMaximumDays},
        {true, daily, false, "99999999999999999999", StartRefusal::None, kMaximumDays},
        {true, daily, false, "250", StartRefusal::None, 250},
        {true, daily, true, "abc", StartRefusal::None, 0}, // the text is not read when synchronising
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        DownloadSchedule schedule = listOf(1);
        schedule.synchronise = c.synchronise;
        EXPECT_EQ(schedule.Start(c.connected, c.periods, c.days), c.refusal);
        EXPECT_EQ(schedule.Downloading(), c.refusal == StartRefusal::None);
        if (c.refusal == StartRefusal::None) {
            EXPECT_EQ(schedule.days, c.daysAfter);
        }
    }
    DownloadSchedule empty = listOf(0);
    EXPECT_EQ(empty.Start(true, daily, ""), StartRefusal::None);
    EXPECT_TRUE(empty.Completed()); // nothing to fetch: complete at once
}

TEST(DownloadSchedule, TenRoundsQueueTenItemsAndAnswersMoveOn)
{
    DownloadSchedule schedule = listOf(5);
    ASSERT_EQ(schedule.Start(true, {kPeriodOneMinute, kPeriodDaily, kPeriodFiveMinutes}, ""), StartRefusal::None);
    EXPECT_EQ(schedule.Periods(), (std::vector<int>{kPeriodDaily, kPeriodFiveMinutes, kPeriodOneMinute}));
    EXPECT_EQ(schedule.Items().size(), 10u); // three securities whole, the fourth's daily
    EXPECT_EQ(schedule.ResumeIndex(), 3);
    EXPECT_EQ(schedule.ProgressRange(), 15);
    int next = 1;
    requestAll(schedule, next, 1000);
    // Row 0: daily new, 5-minute nothing, 1-minute some data but nothing new.
    EXPECT_TRUE(schedule.Answer(1, 2560, 10));
    EXPECT_TRUE(schedule.Answer(2, 0, 0));
    EXPECT_TRUE(schedule.Answer(3, 640, 0));
    EXPECT_EQ(schedule.RowText(0), "日线已更新 5分钟无数据可更新 1分钟无数据可更新");
    EXPECT_FALSE(schedule.Answer(2, 1, 1)); // a late answer of a finished item is dropped
    EXPECT_EQ(schedule.Progress(), 3);
    EXPECT_EQ(schedule.Items().size(), 10u); // three more queued, row 0's items gone
}

TEST(DownloadSchedule, TimeoutsReadByPeriodAndTheLastFinishCompletes)
{
    DownloadSchedule schedule = listOf(1);
    ASSERT_EQ(schedule.Start(true, {kPeriodDaily, kPeriodFiveMinutes}, ""), StartRefusal::None);
    int next = 1;
    requestAll(schedule, next, 5000);
    schedule.CheckTimeouts(5000 + kItemTimeoutMs - 1);
    EXPECT_TRUE(schedule.Downloading());
    schedule.CheckTimeouts(5000 + kItemTimeoutMs);
    EXPECT_EQ(schedule.RowText(0), "日线数据接收超时 5分钟无数据可更新");
    EXPECT_TRUE(schedule.Completed());
    EXPECT_FALSE(schedule.Downloading());

    // The tick wraps around: still 30 s after the request.
    DownloadSchedule wrapped = listOf(1);
    ASSERT_EQ(wrapped.Start(true, {kPeriodFiveMinutes}, ""), StartRefusal::None);
    requestAll(wrapped, next, 0xFFFFF000u);
    wrapped.CheckTimeouts(0xFFFFF000u + kItemTimeoutMs);
    EXPECT_EQ(wrapped.RowText(0), "5分钟无数据可更新");
    // A timed-out item with data but nothing new.
    DownloadItem item;
    item.period = kPeriodOneMinute;
    item.state = ItemState::TimedOut;
    item.receivedSize = 64;
    EXPECT_EQ(itemResultText(item), "1分钟数据接收超时");
    item.period = kPeriodDaily;
    item.state = ItemState::Answered;
    EXPECT_EQ(itemResultText(item), "");
}

TEST(DownloadSchedule, CancelResumesAtTheFirstUnfinishedSecurityAndAPeriodChangeRestarts)
{
    for (const std::vector<int>& periods :
         {std::vector<int>{kPeriodDaily}, std::vector<int>{kPeriodDaily, kPeriodOneMinute},
          std::vector<int>{kPeriodDaily, kPeriodFiveMinutes, kPeriodOneMinute}}) {
        SCOPED_TRACE(periods.size());
        DownloadSchedule schedule = listOf(20);
        ASSERT_EQ(schedule.Start(true, periods, ""), StartRefusal::None);
        int next = 1;
        requestAll(schedule, next, 0);
        // Finish the first security, then cancel.
        for (std::size_t at = 0; at < periods.size(); ++at)
            ASSERT_TRUE(schedule.Answer(int(at) + 1, 64, 1));
        schedule.Cancel();
        EXPECT_FALSE(schedule.Downloading());
        EXPECT_EQ(schedule.ResumeIndex(), 1);
        ASSERT_EQ(schedule.Start(true, periods, ""), StartRefusal::None);
        EXPECT_EQ(schedule.Progress(), int(periods.size()) * 1);
        EXPECT_EQ(schedule.Items().front()->row, 1);
        EXPECT_FALSE(schedule.RowText(0).empty());

        schedule.Cancel();
        std::vector<int> other = periods;
        other.pop_back();
        if (other.empty())
            other = {kPeriodFiveMinutes};
        ASSERT_EQ(schedule.Start(true, other, ""), StartRefusal::None);
        EXPECT_EQ(schedule.Items().front()->row, 0); // a new selection starts again
        EXPECT_EQ(schedule.Progress(), 0);
        EXPECT_EQ(schedule.RowText(0), "");
    }
}

} // namespace
