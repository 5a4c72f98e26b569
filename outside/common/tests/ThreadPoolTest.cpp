/*
 * Runs small counting tasks through the worker pool and its named threads, then checks how often
 * and in what order they ran. Where a test needs tasks to stay queued or running, it holds the
 * workers on a future and opens it later by setting the promise. Results come back through atomics
 * that the test thread polls with a time limit. Most counts are read again after shutdown, when no
 * task can change them.
 */
#include "common/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

namespace {

using namespace std::chrono_literals;

// Counts its runs; optionally blocks until released.
class CountingTask : public IThreadPoolTask {
public:
    // The default gate is an empty future, which makes the task run without waiting.
    explicit CountingTask(std::atomic<int>& runs, std::shared_future<void> gate = {})
        : m_runs(runs), m_gate(std::move(gate))
    {
    }
    void doTask() override
    {
        // An empty shared_future must not be waited on, so valid() comes first.
        if (m_gate.valid())
            m_gate.wait();
        // Counted after the gate, so a task still held back does not show in the total.
        ++m_runs;
    }

private:
    // Only a reference: the counter has to outlive every task that was given it.
    std::atomic<int>& m_runs;
    std::shared_future<void> m_gate;
};

// Blocks every worker of a pool until released, so queued tasks stay queued.
struct BlockedPool {
    // Members are initialised in declaration order, so release has to stay declared above gate.
    // The queued lambdas capture this, so the object must live until the workers have left
    // gate.wait().
    explicit BlockedPool(CThreadPool& pool) : gate(release.get_future().share())
    {
        // A worker stays inside its lambda until the gate opens and so can take only one. With 2
        // workers, started == 2 therefore means that both are occupied.
        for (unsigned i = 0; i < pool.workerCount(); ++i) {
            pool.addTask([this] {
                ++started;
                gate.wait();
            });
        }
        // Returning earlier could leave a worker free to run a task that the test expects to find
        // queued.
        while (started < static_cast<int>(pool.workerCount()))
            std::this_thread::sleep_for(1ms);
    }
    // May be called once only: a second set_value throws.
    void open() { release.set_value(); }
    std::promise<void> release;
    std::shared_future<void> gate;
    std::atomic<int> started{0};
};

// Polls up to 5000 times with a sleep of at least 1 ms between tries, so it gives up after about
// five seconds or more. The condition is evaluated once more at the end, which counts a change
// made during the last sleep.
bool waitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 5000 && !condition(); ++i)
        std::this_thread::sleep_for(1ms);
    return condition();
}

} // namespace

TEST(ThreadPoolTest, EveryTaskRunsExactlyOnce)
{
    CThreadPool pool(4);
    std::atomic<int> taskRuns{0}, functionRuns{0};
    std::vector<std::weak_ptr<IThreadPoolTask>> released;
    for (int i = 0; i < 200; ++i) {
        auto task = std::make_shared<CountingTask>(taskRuns);
        // A weak_ptr does not keep the task alive, so it can show later whether the pool still
        // holds a share.
        released.push_back(task);
        ASSERT_TRUE(pool.addTask(pool.generateTaskId(), task));
        ASSERT_TRUE(pool.addTask([&functionRuns] { ++functionRuns; }));
    }
    ASSERT_TRUE(waitFor([&] { return taskRuns == 200 && functionRuns == 200; }));
    // The counter rises inside doTask, before the worker has let go of its pointer. Joining the
    // workers first makes the expired() checks below reliable.
    pool.shutdown();
    EXPECT_EQ(taskRuns, 200);
    EXPECT_EQ(functionRuns, 200);
    // The pool let go of every task after running it.
    for (const auto& task : released)
        EXPECT_TRUE(task.expired());
}

TEST(ThreadPoolTest, RemovedTasksNeverRun)
{
    CThreadPool pool(2);
    // With both workers held, the tasks added below cannot start before removeTask is called.
    BlockedPool blocked(pool);
    std::atomic<int> removedRuns{0}, keptRuns{0};
    uint32_t removedId = pool.generateTaskId();
    uint32_t keptId = pool.generateTaskId();
    ASSERT_NE(removedId, keptId);
    ASSERT_TRUE(pool.addTask(removedId, std::make_shared<CountingTask>(removedRuns)));
    ASSERT_TRUE(pool.addTask(keptId, std::make_shared<CountingTask>(keptRuns)));
    // The same id twice is refused while the first is queued.
    EXPECT_FALSE(pool.addTask(keptId, std::make_shared<CountingTask>(keptRuns)));

    EXPECT_TRUE(pool.removeTask(removedId));
    EXPECT_FALSE(pool.removeTask(removedId));
    EXPECT_FALSE(pool.removeTask(0));
    blocked.open();
    // The kept task must have run before the next check, since a task still in the queue could be
    // removed.
    ASSERT_TRUE(waitFor([&] { return keptRuns == 1; }));
    EXPECT_FALSE(pool.removeTask(keptId)); // already ran
    pool.shutdown();
    EXPECT_EQ(removedRuns, 0);
    EXPECT_EQ(keptRuns, 1);
}

TEST(ThreadPoolTest, NamedThreadsKeepOrderAndRunOneAtATime)
{
    CThreadPool pool(2);
    // Asking again for a name in use returns the existing thread, not a second one.
    auto kline = pool.createThread("KLINE");
    EXPECT_EQ(pool.createThread("KLINE"), kline);
    auto other = pool.createThread("SINGLEKLINE3");
    EXPECT_NE(other, kline);

    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> running{0}, overlap{0};
    for (int i = 0; i < 300; ++i) {
        auto record = [&, i] {
            // The increment gives 2 or more if another record is between its own increment and
            // decrement, so overlap stays 0 only when the tasks run one after another.
            if (++running > 1)
                ++overlap;
            {
                // The test thread reads the size while the named thread appends, so both take the
                // lock.
                std::lock_guard<std::mutex> lock(mutex);
                order.push_back(i);
            }
            --running;
        };
        ASSERT_TRUE(kline->addTask(record));
    }
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return order.size() == 300;
    }));
    // No lock is needed here: all 300 entries are in and nothing appends any more.
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(order[i], i);
    EXPECT_EQ(overlap, 0);

    // A task object through the pool's named form lands on the same thread.
    std::atomic<int> runs{0};
    ASSERT_TRUE(pool.addTask("KLINE", std::make_shared<CountingTask>(runs)));
    // The overloads with two extra arguments queue on the same thread too. With the pool's named
    // form that makes three runs.
    ASSERT_TRUE(kline->addTask(std::make_shared<CountingTask>(runs), 0, 2));
    ASSERT_TRUE(kline->addTask(std::make_shared<CountingTask>(runs), 1, TASK_FLAG_NORMAL));
    ASSERT_TRUE(waitFor([&] { return runs == 3; }));
}

TEST(ThreadPoolTest, ShutdownDropsQueuedTasksAndJoinsRunningOnes)
{
    auto pool = std::make_unique<CThreadPool>(2);
    std::promise<void> releasePool, releaseNamed;
    std::shared_future<void> poolGate = releasePool.get_future().share();
    std::shared_future<void> namedGate = releaseNamed.get_future().share();
    std::atomic<int> runningDone{0}, queuedRuns{0}, namedRuns{0};

    // Both workers take a blocking task; more wait behind them, on the pool and on a thread.
    for (int i = 0; i < 2; ++i)
        pool->addTask(pool->generateTaskId(),
                      std::make_shared<CountingTask>(runningDone, poolGate));
    // An empty queue means that both tasks have reached a worker. Without this wait shutdown could
    // drop one of them, and runningDone would end below 2.
    ASSERT_TRUE(waitFor([&] { return pool->queuedCount() == 0; }));
    std::weak_ptr<IThreadPoolTask> queued;
    {
        auto task = std::make_shared<CountingTask>(queuedRuns);
        // The inner block ends the test's own share of the task, so the pool's queue is then its
        // only owner and dropping it must destroy it.
        queued = task;
        pool->addTask(pool->generateTaskId(), task);
    }
    auto named = pool->createThread("KLINE");
    named->addTask(std::make_shared<CountingTask>(namedRuns, namedGate));
    ASSERT_TRUE(waitFor([&] { return named->queuedCount() == 0; }));
    named->addTask(std::make_shared<CountingTask>(namedRuns));

    // The running tasks are let go only once shut-down has begun (new tasks are refused).
    std::thread releaser([&] {
        // addTask returns true until shut-down begins. The empty functions queued by these tries
        // do not touch the counters.
        while (pool->addTask([] {}))
            std::this_thread::sleep_for(1ms);
        releasePool.set_value();
        // Checked only after the pool's gate is open, so the test also works if shutdown joins the
        // workers before it stops the named threads.
        while (named->addTask([] {}))
            std::this_thread::sleep_for(1ms);
        releaseNamed.set_value();
    });
    // Blocks on the two gates, which is why they are opened from another thread.
    pool->shutdown(); // returns once the running tasks have finished
    releaser.join();

    EXPECT_EQ(runningDone, 2);
    EXPECT_EQ(queuedRuns, 0);
    EXPECT_TRUE(queued.expired());
    EXPECT_EQ(namedRuns, 1); // the running one finished, the queued one was dropped
    EXPECT_FALSE(pool->addTask([] {}));
    EXPECT_FALSE(named->addTask([] {}));
    EXPECT_EQ(pool->createThread("NEW"), nullptr);
    pool->shutdown(); // a second call is harmless
    // Destroys the pool while named still holds its thread object.
    pool.reset();
}

TEST(ThreadPoolTest, ThrowingTaskDoesNotStopTheWorker)
{
    CThreadPool pool(1);
    std::atomic<int> after{0};
    // There is one worker, so the second task can run only if that worker survives the exception.
    // An exception that left a std::thread's function would end the program.
    pool.addTask([] { throw std::runtime_error("bad task"); });
    pool.addTask([&after] { ++after; });
    ASSERT_TRUE(waitFor([&] { return after == 1; }));
}

TEST(ThreadPoolTest, ProcessPoolIsShared)
{
    EXPECT_EQ(CThreadPool::instance(), CThreadPool::instance());
    EXPECT_GE(CThreadPool::instance()->workerCount(), 2u);
    std::promise<int> answer;
    // The lambda refers to a local promise. Waiting on the future below keeps that promise alive
    // until the value is set.
    CThreadPool::instance()->addTask([&answer] { answer.set_value(7); });
    EXPECT_EQ(answer.get_future().get(), 7);
}
