/*
 * Drives MaintainThread by a hand-set clock and checks when it sends notices, resets connections,
 * counts days and runs tasks. Schedule supplies the services as lambdas that record the calls;
 * at() then moves the clock and calls runPass() on the test's own thread, so results need no
 * waiting. One test starts the real thread with init() to check removal against a running task.
 * Times are hours, minutes, seconds and milliseconds run together: 90200000 is 09:02:00.000.
 */
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "FakeQuoteServer.h"
#include "maintain/MaintainThread.h"

using namespace feedstore::testing;
using feedstore::MaintainServices;
using feedstore::MaintainThread;

namespace {

// The schedule of one client under a hand-set clock: what it pushed, reset and started.
struct Schedule {
    FakeClock clock;
    std::vector<int> notices;
    int resets = 0;
    int reboots = 0;
    int announceChecks = 0;
    int activityRefreshes = 0;
    int delaySeconds = 0;
    bool tradingDay = true;
    bool configurationThere = true;
    // Declared last so that it is destroyed first, while the clock and counters its services reach
    // are still alive.
    std::unique_ptr<MaintainThread> thread;

    // The configuration switch is a parameter because the first pass already runs in here, before
    // a test could set the field. The services hold this and the clock's address, so a Schedule
    // must stay where it was built.
    Schedule(int date, int time, bool configured = true) : configurationThere(configured)
    {
        clock.set(date, time);
        MaintainServices services;
        services.clock = &clock;
        services.loadReconnectTimes = [this](std::vector<int>& times) {
            if (!configurationThere)
                return false;
            times = {90200000};
            return true;
        };
        services.isTradingDay = [this](int) { return tradingDay; };
        services.queueAnnounceCheck = [this] { ++announceChecks; };
        services.refreshActivities = [this] { ++activityRefreshes; };
        services.startReboot = [this] { ++reboots; };
        services.resetQuoteConnections = [this] {
            ++resets;
            return common::Result::ok();
        };
        services.pushMessage = [this](common::MessageItem& item) {
            EXPECT_EQ(item.columnId, -5);
            notices.push_back(item.linkageType);
        };
        services.resetDelaySeconds = [this] { return delaySeconds; };
        thread = std::make_unique<MaintainThread>(services);
        thread->runPass(); // the first pass comes right after the start
    }
    // Passes at the given server time; the seconds clock moves with it.
    void at(int date, int time, int passes = 1)
    {
        auto seconds = [](int t) {
            return (t / 10000000) * 3600 + (t / 100000 % 100) * 60 + t / 1000 % 100;
        };
        // Must run before clock.set, since it measures from the old time and date. From 90200000
        // to 90400000 it adds 32640 - 32520 = 120. A change of date adds one whole day, and a time
        // of day earlier than the old one counts as 0, so going from 14:00 to 08:50 on the next
        // day adds 86400.
        clock.seconds +=
            std::max(0, seconds(time) - seconds(clock.time)) + (date != clock.date ? 86400 : 0);
        clock.set(date, time);
        for (int i = 0; i < passes; ++i)
            thread->runPass();
    }
};

class CountingTask : public IMaintainTask {
public:
    std::atomic<int> runs{0};
    std::function<void()> body;
    void doMaintainTask() override
    {
        ++runs;
        if (body)
            body();
    }
};

} // namespace

TEST(MaintainThreadTest, TradingDayStartedBeforeNineGetsEachNoticeOnce)
{
    Schedule day(20261216, 83000000);
    day.delaySeconds = 120;
    // One second short of the notice time: three passes at 09:00:39 give nothing, three at
    // 09:00:40 give a single 1014.
    day.at(20261216, 90039000, 3);
    EXPECT_TRUE(day.notices.empty());
    day.at(20261216, 90040000, 3);
    EXPECT_EQ(day.notices, (std::vector<int>{1014}));
    day.at(20261216, 90200000, 3);
    EXPECT_EQ(day.resets, 0); // waiting for its random delay
    EXPECT_EQ(day.thread->pendingResets(), 1u);
    day.at(20261216, 90400000, 1); // 120 seconds later
    EXPECT_EQ(day.resets, 1);
    EXPECT_EQ(day.notices, (std::vector<int>{1014, 1005}));
    day.at(20261216, 150000000, 5);
    EXPECT_EQ(day.resets, 1);
    EXPECT_EQ(day.notices.size(), 2u);
}

TEST(MaintainThreadTest, RandomDelayOfTheResetDoesNotHoldUpTheTasks)
{
    Schedule day(20261216, 90100000);
    day.delaySeconds = 300;
    CountingTask task;
    // The first pass ran in the constructor, before the task was added, so it is not in the
    // counts: one run at 09:02:00 and four at 09:02:10 make five.
    day.thread->addTask(&task);
    day.at(20261216, 90200000);
    EXPECT_EQ(task.runs, 1);
    day.at(20261216, 90210000, 4); // ten seconds on: tasks run, the reset still waits
    EXPECT_EQ(task.runs, 5);
    EXPECT_EQ(day.resets, 0);
    day.at(20261216, 90700000); // five minutes after the reset time
    EXPECT_EQ(day.resets, 1);
    day.thread->removeTask(&task);
}

TEST(MaintainThreadTest, StartedAfterTheTimesWaitsForTheNextTradingDay)
{
    Schedule day(20261216, 100000000);
    day.at(20261216, 100000500, 3);
    day.at(20261216, 140000000, 3);
    EXPECT_TRUE(day.notices.empty());
    EXPECT_EQ(day.resets, 0);
    // The new date opens the times again. With delaySeconds at 0 the reset is due in the very pass
    // that reaches 09:02, so one pass is enough for each step.
    day.at(20261217, 85000000);
    day.at(20261217, 90040000);
    day.at(20261217, 90200000);
    EXPECT_EQ(day.resets, 1);
    EXPECT_EQ(day.notices, (std::vector<int>{1014, 1005}));
}

TEST(MaintainThreadTest, NonTradingDayStillResetsButHasNoTradingDayNotice)
{
    Schedule day(20261219, 80000000);
    day.tradingDay = false;
    day.at(20261219, 90040000, 2);
    day.at(20261219, 90200000, 2);
    EXPECT_EQ(day.resets, 1);
    EXPECT_EQ(day.notices, (std::vector<int>{1005}));
}

TEST(MaintainThreadTest, RestartsOnTheFourteenthDayChange)
{
    Schedule run(20261201, 70000000);
    run.at(20261201, 75959000);
    EXPECT_EQ(run.thread->daysCount(), 0);
    run.at(20261201, 80000000, 3);
    EXPECT_EQ(run.thread->daysCount(), 1);
    // Noon lies past the 08:00 at which a day is counted, so each date adds one, though it gets
    // two passes. The fourteenth is then checked on both sides of 08:00.
    for (int day = 2; day <= 13; ++day) {
        run.at(20261200 + day, 120000000, 2);
        EXPECT_EQ(run.reboots, 0);
    }
    EXPECT_EQ(run.thread->daysCount(), 13);
    run.at(20261214, 70000000);
    EXPECT_EQ(run.reboots, 0);
    run.at(20261214, 80000000);
    EXPECT_EQ(run.thread->daysCount(), 14);
    EXPECT_EQ(run.reboots, 1);
}

TEST(MaintainThreadTest, NothingIsScheduledWithoutServerTimeOrConfiguration)
{
    Schedule day(20261216, 83000000, false);
    day.at(20261216, 90300000, 2);
    EXPECT_EQ(day.resets, 0);
    EXPECT_EQ(day.notices, (std::vector<int>{1014})); // the trading-day notice needs no setting
    // With the server time unknown, even a new date at 09:03 adds no notice to the first.
    day.clock.serverTimeKnown = false;
    day.at(20261217, 90300000, 2);
    EXPECT_EQ(day.notices.size(), 1u);
}

TEST(MaintainThreadTest, AnnouncementAndActivitiesRunAtFirstAndThenEveryFiveMinutes)
{
    Schedule day(20261216, 100000000);
    day.thread->runPass();
    day.thread->runPass();
    EXPECT_EQ(day.announceChecks, 1);
    EXPECT_EQ(day.activityRefreshes, 1);
    day.clock.seconds += 300;
    day.thread->runPass();
    EXPECT_EQ(day.announceChecks, 1); // more than 300 seconds are needed
    day.clock.seconds += 1;
    day.thread->runPass();
    EXPECT_EQ(day.announceChecks, 2);
    EXPECT_EQ(day.activityRefreshes, 2);
}

TEST(MaintainThreadTest, TasksMayAddAndRemoveTasks)
{
    Schedule day(20261216, 100000000);
    CountingTask adder, added, removed, selfRemoving;
    adder.body = [&] {
        day.thread->addTask(&added);
        day.thread->removeTask(&removed);
        day.thread->removeTask(&adder);
    };
    selfRemoving.body = [&] { day.thread->removeTask(&selfRemoving); };
    // Order matters: adder must stand before removed, since it takes removed out before that
    // task's turn.
    day.thread->addTask(&adder);
    day.thread->addTask(&removed);
    day.thread->addTask(&selfRemoving);
    day.thread->runPass();
    day.thread->runPass();
    EXPECT_EQ(adder.runs, 1);
    EXPECT_EQ(removed.runs, 0); // removed before its turn in the same pass
    EXPECT_EQ(selfRemoving.runs, 1);
    EXPECT_EQ(added.runs, 1); // from the pass after it was added
    // The task is still registered by address and is destroyed before day, so it is taken out
    // first.
    day.thread->removeTask(&added);
}

TEST(MaintainThreadTest, ThreadRunsTasksAndRemoveWaitsForARunningTask)
{
    Schedule day(20261216, 100000000);
    CountingTask slow;
    std::atomic<bool> inside{false};
    std::atomic<bool> finished{false};
    slow.body = [&] {
        inside = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        finished = true;
    };
    day.thread->addTask(&slow);
    day.thread->init();
    EXPECT_TRUE(day.thread->isRunning());
    while (!inside)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The flag inside is set, so this call falls in the task's 200 ms sleep. From another thread
    // it must wait for the task to end, as the caller may destroy the task afterwards; from within
    // the task, as selfRemoving does it, it must not wait for itself.
    day.thread->removeTask(&slow);
    EXPECT_TRUE(finished); // removeTask returned only after the running pass left the task
    const int runs = slow.runs;
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(slow.runs, runs);
    day.thread->stop();
    EXPECT_FALSE(day.thread->isRunning());
}
