#include "engine/TimerQueue.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace trading {
namespace {

using Clock = std::chrono::steady_clock;

class TimerThread {
public:
    TimerThread() : m_thread([this] { run(); }) {}
    ~TimerThread()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    uint64_t start(int delayMs, std::function<void()> task)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        uint64_t id = m_nextId++;
        m_timers.emplace(Key{Clock::now() + std::chrono::milliseconds(delayMs), id},
                         std::move(task));
        m_wake.notify_all();
        return id;
    }

    bool kill(uint64_t id)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
            if (it->first.id == id) {
                m_timers.erase(it);
                return true;
            }
        if (m_running == id && std::this_thread::get_id() != m_thread.get_id())
            m_idle.wait(guard, [&] { return m_running != id; });
        return false;
    }

private:
    struct Key {
        Clock::time_point due;
        uint64_t id;
        bool operator<(const Key& other) const
        {
            return due != other.due ? due < other.due : id < other.id;
        }
    };

    void run()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        while (!m_stopping) {
            if (m_timers.empty()) {
                m_wake.wait(guard);
                continue;
            }
            auto first = m_timers.begin();
            if (first->first.due > Clock::now()) {
                m_wake.wait_until(guard, first->first.due);
                continue;
            }
            std::function<void()> task = std::move(first->second);
            m_running = first->first.id;
            m_timers.erase(first);
            guard.unlock();
            task();
            guard.lock();
            m_running = 0;
            m_idle.notify_all();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::map<Key, std::function<void()>> m_timers;
    uint64_t m_nextId = 1;
    uint64_t m_running = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

TimerThread& timers()
{
    static TimerThread thread;
    return thread;
}

} // namespace

uint64_t startOneShotTimer(int delayMs, std::function<void()> task)
{
    return timers().start(delayMs, std::move(task));
}

bool killTimer(uint64_t id)
{
    return id != 0 && timers().kill(id);
}

} // namespace trading
