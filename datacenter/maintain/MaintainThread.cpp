/*
 * Runs the periodic upkeep of the data centre on one background thread, which makes a pass about
 * every half second until it is stopped. A pass schedules and carries out the timed connection
 * resets, sends the morning notice, counts days towards a restart, starts the five-minute jobs and
 * then runs the registered tasks. The daily checks compare the server's date and time with
 * remembered marks, so each fires once when its time is crossed. Times are whole numbers of the
 * form HHMMSSmmm and can be compared directly. The task list, the pending resets and the wake flag
 * each have their own mutex, and callbacks and tasks are called with none of them held.
 */
#include "maintain/MaintainThread.h"

#include <algorithm>
#include <chrono>

#include "support/FeedstoreLog.h"

namespace feedstore {
namespace {
constexpr int kReInitTime = 90040000;    // 09:00:40.000
constexpr int kDayChangeTime = 80000000; // 08:00:00.000
constexpr int kRebootDays = 14;
constexpr int64_t kFiveMinutes = 300;
} // namespace

MaintainThread::MaintainThread(MaintainServices services) : m_services(std::move(services))
{
    if (!m_services.clock)
        m_services.clock = &systemClock();
}

MaintainThread::~MaintainThread()
{
    stop();
}

// Does nothing while a thread is still attached; after a stop that joined it, a new one can be
// started.
void MaintainThread::init()
{
    if (m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        // A flag left set by an earlier stop would end the new thread at its first wait.
        m_wakeSet = false;
    }
    int date = 0, time = 0;
    // The start counts as the last day change seen. If the server time is not known yet,
    // checkReboot sets this mark later.
    if (m_services.clock->serverTime(date, time)) {
        m_rebootDate = date;
        m_rebootTime = time;
    }
    // Set before the thread starts, since its loop ends as soon as it finds this false.
    m_running = true;
    m_thread = std::thread([this] { run(); });
}

void MaintainThread::stop()
{
    m_running = false;
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        // The flag is set under the mutex the waiting thread checks it with, so the wake-up cannot
        // be lost between its check and its wait.
        m_wakeSet = true;
    }
    m_wakeCondition.notify_all();
    // A stop called from within a pass cannot join its own thread; the loop then ends once that
    // pass returns.
    if (m_thread.joinable() && std::this_thread::get_id() != m_thread.get_id())
        m_thread.join();
}

void MaintainThread::addTask(IMaintainTask* task)
{
    std::lock_guard<std::mutex> lock(m_tasksMutex);
    m_tasks.push_back(task);
}

bool MaintainThread::hasTask(IMaintainTask* task) const
{
    std::lock_guard<std::mutex> lock(m_tasksMutex);
    return std::find(m_tasks.begin(), m_tasks.end(), task) != m_tasks.end();
}

// When this returns on another thread, the task is not running and its object may be destroyed,
// provided it was added only once. The caller must not hold a lock that the task itself needs, or
// both wait for ever.
void MaintainThread::removeTask(IMaintainTask* task)
{
    std::unique_lock<std::mutex> lock(m_tasksMutex);
    auto found = std::find(m_tasks.begin(), m_tasks.end(), task);
    if (found != m_tasks.end())
        m_tasks.erase(found);
    // A task that removes itself or another task during a pass must not wait here, because it
    // would be waiting for its own end.
    if (std::this_thread::get_id() == m_passThread)
        return;
    m_taskDone.wait(lock, [&] { return m_currentTask != task; });
}

size_t MaintainThread::pendingResets() const
{
    std::lock_guard<std::mutex> lock(m_resetMutex);
    return m_resetsDue.size();
}

void MaintainThread::run()
{
    while (m_running) {
        {
            std::unique_lock<std::mutex> lock(m_wakeMutex);
            // The wait comes before the pass, so the first pass runs about 500 ms after the start.
            // True means the stop flag was set, not that the time ran out.
            bool woken = m_wakeCondition.wait_for(lock, std::chrono::milliseconds(500),
                                                  [this] { return m_wakeSet; });
            if (woken)
                break;
        }
        if (!m_running)
            break;
        runPass();
    }
}

void MaintainThread::runPass()
{
    // The times are asked for again at each pass as long as the list is empty.
    if (m_reconnectTimes.empty() && m_services.loadReconnectTimes)
        m_services.loadReconnectTimes(m_reconnectTimes);
    for (int resetTime : m_reconnectTimes)
        checkReconnect(resetTime);
    // Comes after the checks above, so a reset scheduled with a delay of 0 runs in the same pass.
    runDueResets();
    checkReInit();
    checkReboot();

    const int64_t now = m_services.clock->nowSeconds();
    // The difference must exceed 300: after a check at second 1000, the next is queued at 1301 at
    // the earliest.
    if (now - m_lastAnnounceCheck > kFiveMinutes) {
        if (m_services.queueAnnounceCheck)
            m_services.queueAnnounceCheck();
        m_lastAnnounceCheck = now;
    }
    if (now - m_lastActivityRefresh > kFiveMinutes) {
        if (m_services.refreshActivities)
            m_services.refreshActivities();
        m_lastActivityRefresh = now;
    }
    runTasks();
}

bool MaintainThread::readServerTime(int& date, int& time)
{
    if (m_services.clock->serverTime(date, time))
        return true;
    FEEDSTORE_ERROR("MaintainThread::run", "行情服务尚未登录或未初始化完成");
    return false;
}

void MaintainThread::checkReconnect(int resetTime)
{
    int date = 0, time = 0;
    // Two zeros mean no mark yet. Taking the current time as the mark keeps a start at 10:00
    // (100000000) from making up for a reset time of 08:30 (83000000) on the same day.
    if (m_resetDate == 0 && m_resetTime == 0 && m_services.clock->serverTime(date, time)) {
        m_resetDate = date;
        m_resetTime = time;
    }
    if (!readServerTime(date, time))
        return;
    if (time < resetTime)
        return;
    // With reset times 83000000 and 123000000, the pass at 08:30 leaves a mark just above the
    // first, so the first is done for today while the second is still due at 12:30. On the next
    // day the older date makes both due again.
    if (m_resetDate >= date && m_resetTime >= resetTime)
        return;

    FEEDSTORE_DEBUG("MaintainThread::checkReconnect", "行情服务器定时重置");
    m_resetDate = date;
    m_resetTime = time;
    // The random delay postpones this reset only; the thread goes on with its other work and
    // runs the reset on the first pass after the delay has passed.
    const int delay = m_services.resetDelaySeconds ? m_services.resetDelaySeconds() : 0;
    std::lock_guard<std::mutex> lock(m_resetMutex);
    // The mark above is already moved, so the following passes do not schedule this reset again
    // while it waits. A negative delay counts as 0.
    m_resetsDue.push_back(m_services.clock->nowSeconds() + std::max(0, delay));
}

void MaintainThread::runDueResets()
{
    const int64_t now = m_services.clock->nowSeconds();
    int due = 0;
    {
        std::lock_guard<std::mutex> lock(m_resetMutex);
        // Times still ahead move to the front and the tail is counted. With now at 100 and entries
        // 90, 100 and 130, two resets are due and 130 stays.
        auto firstLater = std::remove_if(m_resetsDue.begin(), m_resetsDue.end(),
                                         [now](int64_t at) { return at <= now; });
        due = static_cast<int>(m_resetsDue.end() - firstLater);
        m_resetsDue.erase(firstLater, m_resetsDue.end());
    }
    // The resets run after the mutex is released, so pendingResets does not wait for a reconnect.
    // The notice follows each one, even when the reconnect failed.
    for (int i = 0; i < due; ++i) {
        if (m_services.resetQuoteConnections) {
            common::Result result = m_services.resetQuoteConnections();
            if (!result.success)
                FEEDSTORE_ERROR("MaintainThread::checkReconnect", "重置行情失败：%s",
                                result.message.c_str());
        }
        pushNotice(1005);
    }
}

// Uses the same mark as checkReconnect, so a time recorded by either check counts for both.
void MaintainThread::checkReInit()
{
    int date = 0, time = 0;
    if (m_resetDate == 0 && m_resetTime == 0 && m_services.clock->serverTime(date, time)) {
        m_resetDate = date;
        m_resetTime = time;
    }
    if (!readServerTime(date, time))
        return;
    if (time < kReInitTime)
        return;
    if (m_resetDate >= date && m_resetTime >= kReInitTime)
        return;
    // The mark is left as it is on a day without trading, so the question is asked again at each
    // later pass of that day.
    if (!m_services.isTradingDay || !m_services.isTradingDay(date))
        return;
    m_resetDate = date;
    m_resetTime = time;
    pushNotice(1014);
}

void MaintainThread::checkReboot()
{
    int date = 0, time = 0;
    if (m_rebootDate == 0 && m_rebootTime == 0 && m_services.clock->serverTime(date, time)) {
        m_rebootDate = date;
        m_rebootTime = time;
    }
    if (!readServerTime(date, time))
        return;
    if (time < kDayChangeTime)
        return;
    // A start at 07:30 counts its own day at 08:00, because the mark's time is still below the
    // limit. A start at 10:00 first counts on the next day at 08:00. Once counted, the mark has
    // today's date and a time past 08:00, so the day is not counted twice.
    if (!(m_rebootDate < date || m_rebootTime < kDayChangeTime))
        return;
    ++m_daysCount;
    m_rebootDate = date;
    m_rebootTime = time;
    FEEDSTORE_DEBUG("MaintainThread::checkReboot", "dayscount:%d", m_daysCount);
    // The count is not set back here, so if the program keeps running, each further day asks for
    // the restart again.
    if (m_daysCount >= kRebootDays) {
        FEEDSTORE_DEBUG("MaintainThread::checkReboot", "重启客户端");
        if (m_services.startReboot)
            m_services.startReboot();
    }
}

void MaintainThread::pushNotice(int noticeCode)
{
    common::MessageItem item;
    item.columnId = -5;
    item.linkageType = noticeCode;
    if (m_services.pushMessage)
        m_services.pushMessage(item);
}

void MaintainThread::runTasks()
{
    // Tasks run one by one outside the list mutex, so a task may add or remove tasks; each is
    // looked up again just before it runs, so a task removed meanwhile is not called.
    std::vector<IMaintainTask*> snapshot;
    {
        std::lock_guard<std::mutex> lock(m_tasksMutex);
        snapshot = m_tasks;
        // Tells removeTask which thread is in the pass, so that a removal made by a task does not
        // wait.
        m_passThread = std::this_thread::get_id();
    }
    for (IMaintainTask* task : snapshot) {
        {
            std::lock_guard<std::mutex> lock(m_tasksMutex);
            if (std::find(m_tasks.begin(), m_tasks.end(), task) == m_tasks.end())
                continue;
            // Marked under the same lock as the lookup: a remover either takes the task off the
            // list before it is found, or sees it marked and waits for its end.
            m_currentTask = task;
        }
        task->doMaintainTask();
        {
            std::lock_guard<std::mutex> lock(m_tasksMutex);
            m_currentTask = nullptr;
        }
        // Wakes all waiters, since several threads may be waiting for different tasks and each
        // checks its own.
        m_taskDone.notify_all();
    }
    std::lock_guard<std::mutex> lock(m_tasksMutex);
    // Cleared at the end of the pass, so the identity is valid only while tasks are being run.
    m_passThread = std::thread::id();
}

} // namespace feedstore
