// The data centre's maintenance thread: wakes about every 500 ms and runs the daily schedule
// (quote reset, trading-day notice, restart count), the announcement check, the activity
// refresh and every registered IMaintainTask.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "common/Result.h"
#include "datacenter/IServer.h"
#include "support/Clock.h"

namespace feedstore {

// What a pass reaches outside the thread. instance() wires the production services.
struct MaintainServices {
    IClock* clock = nullptr;
    // Daily reconnect times from the configuration; false while it is not there.
    std::function<bool(std::vector<int>&)> loadReconnectTimes;
    std::function<bool(int date)> isTradingDay;
    std::function<void()> queueAnnounceCheck;
    std::function<void()> refreshActivities;
    std::function<void()> startReboot;
    std::function<common::Result()> resetQuoteConnections;
    std::function<void(common::MessageItem&)> pushMessage;
    // Seconds to wait before a scheduled reset, 0 to 300, so clients do not reset together.
    std::function<int()> resetDelaySeconds;
};

class MaintainThread {
public:
    static MaintainThread& instance();

    explicit MaintainThread(MaintainServices services);
    ~MaintainThread();
    MaintainThread(const MaintainThread&) = delete;
    MaintainThread& operator=(const MaintainThread&) = delete;

    // Starts the thread; a second call while it runs does nothing.
    void init();
    // Clears the running flag, wakes the thread and joins it. Not from the thread itself.
    void stop();
    bool isRunning() const { return m_running.load(); }

    void addTask(IMaintainTask* task);
    // After it returns the task is not running and runs no more (unless called from inside a
    // task on this thread, where it only takes the task out of the list).
    void removeTask(IMaintainTask* task);
    bool hasTask(IMaintainTask* task) const;

    // One pass of the loop without the wait; the thread calls it, tests drive it directly.
    void runPass();

    int daysCount() const { return m_daysCount; }
    // Scheduled resets waiting for their random delay to run out.
    size_t pendingResets() const;

private:
    void run();
    void checkReconnect(int resetTime);
    void runDueResets();
    void checkReInit();
    void checkReboot();
    void runTasks();
    bool readServerTime(int& date, int& time);
    void pushNotice(int noticeCode);

    MaintainServices m_services;
    std::atomic<bool> m_running{false};
    std::mutex m_wakeMutex;
    std::condition_variable m_wakeCondition;
    bool m_wakeSet = false;
    std::vector<int> m_reconnectTimes;
    std::thread m_thread;

    mutable std::mutex m_tasksMutex;
    std::condition_variable m_taskDone;
    std::vector<IMaintainTask*> m_tasks;
    IMaintainTask* m_currentTask = nullptr;
    std::thread::id m_passThread; // the thread running the tasks of a pass

    int m_rebootDate = 0, m_rebootTime = 0;
    int m_daysCount = 0;
    int m_resetDate = 0, m_resetTime = 0;
    mutable std::mutex m_resetMutex;
    std::vector<int64_t> m_resetsDue; // seconds since 1970 at which a reset runs
    int64_t m_lastAnnounceCheck = 0;
    int64_t m_lastActivityRefresh = 0;
};

} // namespace feedstore
