// Multimedia-style timers: one thread runs every periodic and one-shot callback at its due
// time. Killing a timer from another thread waits for a callback in progress, so the caller
// may free what the callback uses right after timeKillEvent returns.
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "platform/mmsystem.h"

namespace {

using Clock = std::chrono::steady_clock;

struct MediaTimer {
    UINT delay;
    bool periodic;
    LPTIMECALLBACK callback;
    DWORD_PTR user;
    Clock::time_point due;
};

class TimerThread {
public:
    static TimerThread& instance()
    {
        static TimerThread* thread = new TimerThread; // runs until the process ends
        return *thread;
    }

    UINT add(UINT delay, LPTIMECALLBACK callback, DWORD_PTR user, bool periodic)
    {
        std::lock_guard guard(m_lock);
        UINT id = m_nextId++;
        if (m_nextId == 0)
            m_nextId = 1;
        m_timers[id] = {delay, periodic, callback, user,
                        Clock::now() + std::chrono::milliseconds(delay)};
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
        m_wake.notify_all();
        return id;
    }

    bool remove(UINT id)
    {
        std::unique_lock guard(m_lock);
        bool found = m_timers.erase(id) > 0;
        m_wake.notify_all(); // the thread may be waiting for the killed timer's due time
        if (std::this_thread::get_id() != m_thread.get_id())
            m_idle.wait(guard, [&] { return m_running != id; });
        return found;
    }

private:
    void run()
    {
        std::unique_lock guard(m_lock);
        while (true) {
            if (m_timers.empty()) {
                m_wake.wait(guard);
                continue;
            }
            auto next = m_timers.begin();
            for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
                if (it->second.due < next->second.due)
                    next = it;
            if (next->second.due > Clock::now()) {
                // A copy: the timer may be killed (its entry freed) while this waits.
                const Clock::time_point due = next->second.due;
                m_wake.wait_until(guard, due);
                continue;
            }
            UINT id = next->first;
            MediaTimer timer = next->second;
            if (timer.periodic)
                next->second.due += std::chrono::milliseconds(std::max<UINT>(1, timer.delay));
            else
                m_timers.erase(next);
            m_running = id;
            guard.unlock();
            timer.callback(id, 0, timer.user, 0, 0);
            guard.lock();
            m_running = 0;
            m_idle.notify_all();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::map<UINT, MediaTimer> m_timers;
    std::thread m_thread;
    UINT m_nextId = 1;
    UINT m_running = 0;
};

const auto startTime = Clock::now();

} // namespace

MMRESULT timeSetEvent(UINT delay, UINT, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags)
{
    if (!callback || delay == 0 || delay > 1000000)
        return 0;
    return TimerThread::instance().add(delay, callback, user, (flags & TIME_PERIODIC) != 0);
}

MMRESULT timeKillEvent(UINT timerId)
{
    return TimerThread::instance().remove(timerId) ? TIMERR_NOERROR : MMSYSERR_INVALPARAM;
}

DWORD timeGetTime()
{
    return DWORD(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - startTime).count());
}

MMRESULT timeBeginPeriod(UINT period)
{
    return period ? TIMERR_NOERROR : TIMERR_NOCANDO;
}
MMRESULT timeEndPeriod(UINT period)
{
    return period ? TIMERR_NOERROR : TIMERR_NOCANDO;
}
