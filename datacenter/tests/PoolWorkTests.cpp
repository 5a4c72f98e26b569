// The data centre's pool work on a pool of its own: what close() withdraws, stops and waits for.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "support/PoolWork.h"

using feedstore::PoolWork;

namespace {

// Has no time limit: a flag that is never set hangs the test. The flag is taken by reference, so
// the caller must pass the live one and not a copy.
void waitForFlag(const std::atomic<bool>& flag)
{
    while (!flag)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

TEST(PoolWorkTest, QueuedWorkIsWithdrawnAndNoneIsTakenUntilOpenedAgain)
{
    CThreadPool pool(1);
    std::promise<void> unblock;
    std::shared_future<void> blocked = unblock.get_future().share();
    std::atomic<bool> busy{false};
    ASSERT_TRUE(pool.addTask([blocked, &busy] {
        busy = true;
        blocked.wait();
    }));
    waitForFlag(busy); // the only worker is taken
    PoolWork work(&pool);
    std::atomic<int> runs{0};
    ASSERT_TRUE(work.queue([&] { ++runs; }));
    EXPECT_EQ(pool.queuedCount(), 1u);

    // Close returns although the worker is still blocked: the blocking task went to the pool
    // directly, so it is not this object's to wait for.
    work.close();
    EXPECT_EQ(pool.queuedCount(), 0u);
    EXPECT_TRUE(work.stopping());
    EXPECT_FALSE(work.queue([&] { ++runs; }));
    EXPECT_FALSE(work.enter());
    std::function<void()> wrapped = work.guarded([&] { ++runs; });
    wrapped();

    EXPECT_EQ(runs, 0);

    work.open();
    EXPECT_FALSE(work.stopping());
    wrapped(); // the wrapper asks the gate when it runs
    EXPECT_EQ(runs, 1);
    std::atomic<bool> ranAgain{false};
    ASSERT_TRUE(work.queue([&] { ranAgain = true; }));
    // The only worker is still held, so the new task cannot start before this; waiting first would
    // hang.
    unblock.set_value();
    waitForFlag(ranAgain);
}

TEST(PoolWorkTest, CloseStopsRunningWorkAndWaitsForIt)
{
    CThreadPool pool(2);
    PoolWork work(&pool);
    std::atomic<bool> queuedStarted{false}, queuedEnded{false};
    ASSERT_TRUE(work.queue([&] {
        queuedStarted = true;
        waitForFlag(work.stopping()); // a slow exchange that gives up on the flag
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        queuedEnded = true;
    }));
    std::atomic<bool> scopeStarted{false}, scopeEnded{false};
    std::thread other([&] {
        // The scope has to live to the end of the lambda: it is what makes close wait for a thread
        // outside the pool.
        PoolWork::Scope scope = work.enter();
        ASSERT_TRUE(scope);
        scopeStarted = true;
        waitForFlag(work.stopping());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        scopeEnded = true;
    });
    // Both must be running before close, which would otherwise withdraw the queued task or refuse
    // the scope.
    waitForFlag(queuedStarted);
    waitForFlag(scopeStarted);
    // Thanks to the 20 ms sleeps after the flag, a close that did not wait would return with the
    // ended flags still false.
    work.close();
    EXPECT_TRUE(queuedEnded);
    EXPECT_TRUE(scopeEnded);
    other.join();
}
