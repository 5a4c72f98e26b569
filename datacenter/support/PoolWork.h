// Work that the data centre runs on the shared thread pool and has to end when it stops. While
// the work is open its tasks run as usual; close() refuses new ones, withdraws those still
// queued, sets the stop flag that their HTTP exchanges watch and waits until the running ones
// have returned. open() takes work again (a later start).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

#include "common/ThreadPool.h"

namespace feedstore {

class PoolWork {
    struct State;

public:
    // Work on another pool than the shared one (tests); null: the shared pool.
    explicit PoolWork(CThreadPool* pool = nullptr);
    ~PoolWork(); // closes
    PoolWork(const PoolWork&) = delete;
    PoolWork& operator=(const PoolWork&) = delete;

    // Queues the task under a new task id of the pool; its doTask runs only while the work is
    // open. False when the work is closed or the pool refuses it.
    bool queue(PtrThreadPoolTask task);
    bool queue(std::function<void()> work);

    // Work that runs on some other thread under the same rule: a scope that is true (and keeps
    // close() waiting until it ends) while the work is open, false once it is closed.
    class Scope {
    public:
        Scope() = default;
        Scope(Scope&& other) noexcept : m_state(std::move(other.m_state)) {}
        Scope& operator=(Scope&&) = delete;
        ~Scope();
        explicit operator bool() const { return m_state != nullptr; }

    private:
        friend class PoolWork;
        explicit Scope(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        std::shared_ptr<State> m_state;
    };
    Scope enter();
    // The function wrapped so that it runs inside a scope (and not at all once closed); for
    // callers that queue work through a runner of their own.
    std::function<void()> guarded(std::function<void()> work);

    // True from the start of close() until open(). Lives as long as this object.
    const std::atomic<bool>& stopping() const;
    bool isOpen() const;

    void open();
    // Never from inside the work itself (it would wait for itself).
    void close();

private:
    class GatedTask;

    CThreadPool* m_pool;
    std::shared_ptr<State> m_state;
};

} // namespace feedstore
