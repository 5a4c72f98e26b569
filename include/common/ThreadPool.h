// The shared thread pool and its named task threads.
//
// CThreadPool runs queued tasks on a fixed set of workers (one per hardware thread, at least
// two). A named task thread (createThread("KLINE")) is one worker with its own FIFO queue: its
// tasks run one at a time, in the order they were added. Shut-down drops what is still queued,
// lets running tasks finish and joins every thread; tasks added afterwards are refused.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A task of the pool. The pool calls doTask once on one of its threads. stop() belongs to the
// task's owner (the data centre's tasks wait there until a running doTask has finished); the
// pool never calls it.
class IThreadPoolTask {
public:
    virtual ~IThreadPoolTask() = default;
    virtual void doTask() = 0;
    virtual void stop() {}
};

using PtrThreadPoolTask = std::shared_ptr<IThreadPoolTask>;

// Flag of a task added to a named task thread. The flag and the type number travel with the
// task; every combination runs in arrival order, one task at a time, so no caller's task is
// ever merged away or dropped.
enum TASK_FLAG : int32_t {
    TASK_FLAG_NORMAL = 0,
    TASK_FLAG_1 = 1,
    TASK_FLAG_2 = 2,
};

// One named worker thread with its own FIFO queue.
class CTaskThread {
public:
    explicit CTaskThread(std::string name);
    ~CTaskThread();
    CTaskThread(const CTaskThread&) = delete;
    CTaskThread& operator=(const CTaskThread&) = delete;

    // Queues the task at the end; false (and the task is not kept) after shut-down or for null.
    bool addTask(PtrThreadPoolTask task, int32_t type = 0, TASK_FLAG flag = TASK_FLAG_NORMAL);
    bool addTask(PtrThreadPoolTask task, int32_t type, int32_t flag)
    {
        return addTask(std::move(task), type, static_cast<TASK_FLAG>(flag));
    }
    bool addTask(std::function<void()> function);

    // Drops the queued tasks, waits for the running one and joins the thread.
    void shutdown();

    const std::string& name() const { return m_name; }
    size_t queuedCount() const;

private:
    struct Entry {
        PtrThreadPoolTask task;
        std::function<void()> function;
        int32_t type = 0;
        TASK_FLAG flag = TASK_FLAG_NORMAL;
    };
    bool enqueue(Entry entry);
    void run();

    std::string m_name;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Entry> m_queue;
    bool m_stopping = false;
    std::thread m_thread;
};

using PtrTaskThread = std::shared_ptr<CTaskThread>;

class CThreadPool {
public:
    // The process's pool, made on first use; shut down at process exit.
    static CThreadPool* instance();

    // A pool of its own (tests); workerCount 0 takes the hardware's thread count (at least 2).
    explicit CThreadPool(unsigned workerCount = 0);
    ~CThreadPool();
    CThreadPool(const CThreadPool&) = delete;
    CThreadPool& operator=(const CThreadPool&) = delete;

    // A new task id, unique in the process; never 0.
    uint32_t generateTaskId();

    // Queues a task under an id; a pool thread later runs its doTask once and then drops the
    // pool's reference. False after shut-down, for a null task or an id already queued.
    bool addTask(uint32_t taskId, PtrThreadPoolTask task);
    // Runs the function once on a pool thread; the caller does not wait.
    bool addTask(std::function<void()> function);
    // Queues the task on the named task thread (made when missing).
    bool addTask(const std::string& threadName, PtrThreadPoolTask task);

    // Withdraws a task that has not started yet: true when it was still queued (it then never
    // runs), false when it ran, is running or was never queued.
    bool removeTask(uint32_t taskId);

    // The task thread of that name; the same thread for the same name. Null after shut-down.
    PtrTaskThread createThread(const std::string& name);

    // Stops accepting tasks, drops the queued ones, waits for the running ones and joins every
    // thread of the pool and of its named task threads. Safe to call twice.
    void shutdown();

    unsigned workerCount() const { return static_cast<unsigned>(m_workers.size()); }
    size_t queuedCount() const;

private:
    struct Entry {
        uint32_t id = 0; // 0 for functions
        PtrThreadPoolTask task;
        std::function<void()> function;
    };
    void run();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Entry> m_queue;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
    std::mutex m_threadsMutex;
    std::map<std::string, PtrTaskThread> m_threads;
};
