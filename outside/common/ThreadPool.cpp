#include "common/ThreadPool.h"

#include "CommonInternal.h"
#include "journaler/MxLogger.h"

#include <atomic>
#include <exception>

namespace {

using common_detail::logger;

// Set while static destructors run; log lines are not written then.
std::atomic<bool> g_exiting{false};

// A task that throws must not take a worker (or the process) with it.
template <typename Run> void runGuarded(const std::string& where, Run run)
{
    try {
        run();
    } catch (const std::exception& error) {
        MXLOG_ERROR(logger(), "task on %s threw: %s", where.c_str(), error.what());
    } catch (...) {
        MXLOG_ERROR(logger(), "task on %s threw an unknown exception", where.c_str());
    }
}

std::atomic<uint32_t> g_nextTaskId{1};

} // namespace

// ---- CTaskThread ----

CTaskThread::CTaskThread(std::string name) : m_name(std::move(name))
{
    m_thread = std::thread([this] { run(); });
}

CTaskThread::~CTaskThread()
{
    shutdown();
}

bool CTaskThread::addTask(PtrThreadPoolTask task, int32_t type, TASK_FLAG flag)
{
    if (!task)
        return false;
    return enqueue(Entry{std::move(task), {}, type, flag});
}

bool CTaskThread::addTask(std::function<void()> function)
{
    if (!function)
        return false;
    return enqueue(Entry{nullptr, std::move(function), 0, TASK_FLAG_NORMAL});
}

// The thread waits only on an empty queue, so only the task that makes the queue non-empty
// wakes it; the wake-up is given after the lock is let go, so that the woken thread does not
// run into the lock the adding thread still holds (a second switch on a single core).
bool CTaskThread::enqueue(Entry entry)
{
    bool wasEmpty = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return false;
        wasEmpty = m_queue.empty();
        m_queue.push_back(std::move(entry));
    }
    if (wasEmpty)
        m_wake.notify_one();
    return true;
}

size_t CTaskThread::queuedCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.size();
}

void CTaskThread::shutdown()
{
    std::deque<Entry> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        dropped.swap(m_queue);
        m_wake.notify_all();
    }
    if (!dropped.empty() && !g_exiting)
        MXLOG_INFO(logger(), "task thread %s stopped with %zu queued tasks dropped", m_name.c_str(),
                   dropped.size());
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach(); // shut down from one of its own tasks
        else
            m_thread.join();
    }
    // The dropped tasks are released here, outside the lock.
}

void CTaskThread::run()
{
    while (true) {
        Entry entry;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                return;
            entry = std::move(m_queue.front());
            m_queue.pop_front();
        }
        runGuarded(m_name, [&] {
            if (entry.task)
                entry.task->doTask();
            else
                entry.function();
        });
    }
}

// ---- CThreadPool ----

CThreadPool* CThreadPool::instance()
{
    struct ProcessPool {
        CThreadPool pool;
        ~ProcessPool() { g_exiting = true; }
    };
    static ProcessPool process;
    return &process.pool;
}

CThreadPool::CThreadPool(unsigned workerCount)
{
    if (workerCount == 0) {
        workerCount = std::thread::hardware_concurrency();
        if (workerCount < 2)
            workerCount = 2;
    }
    m_workers.reserve(workerCount);
    for (unsigned i = 0; i < workerCount; ++i)
        m_workers.emplace_back([this] { run(); });
}

CThreadPool::~CThreadPool()
{
    shutdown();
}

uint32_t CThreadPool::generateTaskId()
{
    uint32_t id = g_nextTaskId.fetch_add(1);
    if (id == 0) // wrapped around
        id = g_nextTaskId.fetch_add(1);
    return id;
}

bool CThreadPool::addTask(uint32_t taskId, PtrThreadPoolTask task)
{
    if (!task)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping)
        return false;
    if (taskId != 0) {
        for (const Entry& entry : m_queue) {
            if (entry.id == taskId) {
                MXLOG_ERROR(logger(), "task id %u is already queued; the second task is refused",
                            taskId);
                return false;
            }
        }
    }
    m_queue.push_back(Entry{taskId, std::move(task), {}});
    m_wake.notify_one();
    return true;
}

bool CThreadPool::addTask(std::function<void()> function)
{
    if (!function)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping)
        return false;
    m_queue.push_back(Entry{0, nullptr, std::move(function)});
    m_wake.notify_one();
    return true;
}

bool CThreadPool::addTask(const std::string& threadName, PtrThreadPoolTask task)
{
    PtrTaskThread thread = createThread(threadName);
    return thread && thread->addTask(std::move(task));
}

bool CThreadPool::removeTask(uint32_t taskId)
{
    if (taskId == 0)
        return false;
    PtrThreadPoolTask removed; // released after the lock
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
        if (it->id == taskId) {
            removed = std::move(it->task);
            m_queue.erase(it);
            return true;
        }
    }
    return false;
}

PtrTaskThread CThreadPool::createThread(const std::string& name)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return nullptr;
    }
    std::lock_guard<std::mutex> lock(m_threadsMutex);
    auto found = m_threads.find(name);
    if (found != m_threads.end())
        return found->second;
    auto thread = std::make_shared<CTaskThread>(name);
    m_threads.emplace(name, thread);
    return thread;
}

size_t CThreadPool::queuedCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.size();
}

void CThreadPool::shutdown()
{
    std::deque<Entry> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        dropped.swap(m_queue);
        m_wake.notify_all();
    }
    for (std::thread& worker : m_workers) {
        if (!worker.joinable())
            continue;
        if (worker.get_id() == std::this_thread::get_id())
            worker.detach();
        else
            worker.join();
    }
    std::map<std::string, PtrTaskThread> threads;
    {
        std::lock_guard<std::mutex> lock(m_threadsMutex);
        threads.swap(m_threads);
    }
    for (auto& entry : threads)
        entry.second->shutdown();
    (void)dropped; // released here, after every thread has stopped
}

void CThreadPool::run()
{
    while (true) {
        Entry entry;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                return;
            entry = std::move(m_queue.front());
            m_queue.pop_front();
        }
        runGuarded("the shared pool", [&] {
            if (entry.task)
                entry.task->doTask();
            else
                entry.function();
        });
    }
}
