/*
 * Runs work behind a gate that can be shut and opened again. Pooled tasks, scopes and guarded
 * functions all check closed and raise running under one mutex, and lower it when they end.
 * Closing shuts the gate, takes the queued ids back from the pool and waits until running is zero.
 * Tasks and scopes share ownership of the State, so one that the pool still holds can outlast the
 * PoolWork object.
 */
#include "support/PoolWork.h"

namespace feedstore {

struct PoolWork::State {
    std::mutex mutex;
    std::condition_variable idle;
    std::set<uint32_t> queued; // task ids still in the pool's queue
    int running = 0;
    bool closed = false;
    std::atomic<bool> stopping{false};

    // Check and count are one step under the lock, so close() either waits for this caller or
    // turns it away. Each true needs exactly one leave().
    bool enter()
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (closed)
            return false;
        ++running;
        return true;
    }

    void leave()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            --running;
        }
        // Runs after the unlock, when close() may already have returned, so the caller must hold
        // its own reference to the State.
        idle.notify_all();
    }
};

// The pool's task: takes its id out of the queued set when it starts and runs the wrapped task
// inside a scope.
class PoolWork::GatedTask final : public IThreadPoolTask {
public:
    GatedTask(std::shared_ptr<State> state, PtrThreadPoolTask task)
        : m_state(std::move(state)), m_task(std::move(task))
    {
    }
    void setId(uint32_t id) { m_id = id; }

    void doTask() override
    {
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            // A worker may get here before queue() has finished; it then waits for the mutex, so
            // the id is already in the set when it is erased.
            m_state->queued.erase(m_id);
            if (m_state->closed)
                return;
            ++m_state->running;
        }
        m_task->doTask();
        m_state->leave();
    }

private:
    std::shared_ptr<State> m_state;
    PtrThreadPoolTask m_task;
    uint32_t m_id = 0;
};

namespace {

class FunctionTask final : public IThreadPoolTask {
public:
    explicit FunctionTask(std::function<void()> work) : m_work(std::move(work)) {}
    void doTask() override { m_work(); }

private:
    std::function<void()> m_work;
};

} // namespace

PoolWork::Scope::~Scope()
{
    // A refused or moved-from scope holds no state and gives nothing back.
    if (m_state)
        m_state->leave();
}

PoolWork::PoolWork(CThreadPool* pool)
    : m_pool(pool ? pool : CThreadPool::instance()), m_state(std::make_shared<State>())
{
}

PoolWork::~PoolWork()
{
    // Harmless after an explicit close(): no ids are left and, with nothing running, the wait ends
    // at once.
    close();
}

bool PoolWork::queue(PtrThreadPoolTask task)
{
    if (!task)
        return false;
    auto gated = std::make_shared<GatedTask>(m_state, std::move(task));
    // The lock is held across addTask, so that close() finds every queued id.
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (m_state->closed)
        return false;
    const uint32_t id = m_pool->generateTaskId();
    // Must come before addTask, since a worker may start the task immediately.
    gated->setId(id);
    m_state->queued.insert(id);
    if (!m_pool->addTask(id, gated)) {
        m_state->queued.erase(id);
        return false;
    }
    return true;
}

bool PoolWork::queue(std::function<void()> work)
{
    if (!work)
        return false;
    return queue(std::make_shared<FunctionTask>(std::move(work)));
}

PoolWork::Scope PoolWork::enter()
{
    return m_state->enter() ? Scope(m_state) : Scope();
}

std::function<void()> PoolWork::guarded(std::function<void()> work)
{
    // Captures the state, not this, so the function may still be called after the PoolWork is gone
    // and then does nothing.
    return [state = m_state, work = std::move(work)] {
        if (!state->enter())
            return;
        // Takes over the count that enter() has just raised, and gives it back even if the work
        // throws.
        Scope scope(state);
        work();
    };
}

const std::atomic<bool>& PoolWork::stopping() const
{
    return m_state->stopping;
}

bool PoolWork::isOpen() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return !m_state->closed;
}

void PoolWork::open()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->closed = false;
    m_state->stopping = false;
}

void PoolWork::close()
{
    std::set<uint32_t> queued;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->closed = true;
        m_state->stopping = true;
        // Moves the ids out so that the pool is called below without the mutex held.
        queued.swap(m_state->queued);
    }
    // A task the pool has already handed to a worker is not withdrawn; it finds the work
    // closed and returns without running.
    for (uint32_t id : queued)
        m_pool->removeTask(id);
    std::unique_lock<std::mutex> lock(m_state->mutex);
    m_state->idle.wait(lock, [this] { return m_state->running == 0; });
}

} // namespace feedstore
