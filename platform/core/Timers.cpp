// Window timers: WM_TIMER keyed by window and id, produced by the owner thread's message loop
// when nothing else is waiting (at most one pending per timer, as the window system does),
// and the tick count.
#include <chrono>

#include "WindowState.h"

namespace platform::core {
namespace {

// A timer with a null window belongs to a thread alone. threadId names the thread whose message
// loop receives WM_TIMER, and due is the earliest moment at which it may be handed out.
struct Timer {
    HWND window = nullptr;
    UINT_PTR id = 0;
    UINT interval = 0;
    TIMERPROC procedure = nullptr;
    DWORD threadId = 0;
    std::chrono::steady_clock::time_point due;
};

struct TimerTable {
    std::mutex lock;
    std::vector<Timer> timers;
    UINT_PTR nextThreadTimerId = 1;
};

// Allocated once and never destroyed, so threads still running during program exit can go on using
// the table.
TimerTable& timers()
{
    static TimerTable* instance = new TimerTable;
    return *instance;
}

// Common zero point of both tick counts.
const auto startTime = std::chrono::steady_clock::now();

} // namespace

DWORD tickNow()
{
    return DWORD(std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now() - startTime)
                     .count());
}

bool takeDueTimer(DWORD threadId, HWND filter, MSG& message, bool remove)
{
    // Read before the table lock: TrackMouseEvent sets a timer under the input lock.
    const POINT cursor = cursorPosition();
    TimerTable& table = timers();
    std::lock_guard guard(table.lock);
    auto now = std::chrono::steady_clock::now();
    // Takes the first match in table order, not the one overdue longest. A null filter accepts
    // timers of any window.
    for (Timer& timer : table.timers) {
        if (timer.threadId != threadId || timer.due > now || (filter && timer.window != filter))
            continue;
        message = MSG();
        message.hwnd = timer.window;
        message.message = WM_TIMER;
        message.wParam = timer.id;
        message.lParam = LPARAM(timer.procedure);
        message.time = tickNow();
        message.pt = cursor;
        // The next due time counts from now, not from the old one, so missed periods are not made
        // up. With an interval of 100 ms, a timer due at 1000 but taken at 1350 is next due at
        // 1450. Without remove the timer stays due and the next call finds it again.
        if (remove)
            timer.due = now + std::chrono::milliseconds(timer.interval);
        return true;
    }
    return false;
}

// How long the thread's loop may sleep: -1 if it has no timer, 0 for one overdue by a millisecond
// or more.
int millisecondsToNextTimer(DWORD threadId)
{
    TimerTable& table = timers();
    std::lock_guard guard(table.lock);
    auto now = std::chrono::steady_clock::now();
    long long best = -1;
    for (const Timer& timer : table.timers) {
        if (timer.threadId != threadId)
            continue;
        // The cast drops fractions, so 1 is added to keep the loop from waking too early: 4.7 ms
        // left gives 4 + 1 = 5.
        long long wait = std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(timer.due - now).count() + 1);
        if (best < 0 || wait < best)
            best = wait;
    }
    return int(best);
}

void killTimersOfWindow(HWND window)
{
    TimerTable& table = timers();
    std::lock_guard guard(table.lock);
    std::erase_if(table.timers, [window](const Timer& timer) { return timer.window == window; });
}

} // namespace platform::core

using namespace platform::core;

// Creates a timer or, if window and id match one in the table, replaces its settings and restarts
// its interval. A window timer fires on the thread that owns the window, whichever thread calls
// this.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMilliseconds, TIMERPROC procedure)
{
    DWORD threadId;
    if (window) {
        auto target = findWindow(window);
        if (!target)
            return 0;
        threadId = target->threadId;
    } else {
        threadId = GetCurrentThreadId();
    }
    UINT interval = std::max(elapseMilliseconds, USER_TIMER_MINIMUM);
    UINT_PTR answer;
    {
        TimerTable& table = timers();
        std::lock_guard guard(table.lock);
        if (!window) {
            // Thread timers get an id of their own unless an existing one is named.
            bool known = false;
            for (const Timer& timer : table.timers)
                known = known || (!timer.window && timer.id == id && id != 0);
            if (!known)
                id = table.nextThreadTimerId++;
        }
        Timer* existing = nullptr;
        for (Timer& timer : table.timers)
            if (timer.window == window && timer.id == id)
                existing = &timer;
        // The pointer is taken after emplace_back, because growing the vector may move the timers.
        if (!existing) {
            table.timers.emplace_back();
            existing = &table.timers.back();
        }
        existing->window = window;
        existing->id = id;
        existing->interval = interval;
        existing->procedure = procedure;
        existing->threadId = threadId;
        existing->due = std::chrono::steady_clock::now() + std::chrono::milliseconds(interval);
        // 0 means failure to the caller, so a window timer with id 0 answers 1. It is still stored
        // under id 0, and KillTimer must be given that.
        answer = window ? (id ? id : 1) : id;
    }
    if (auto queue = queueOfThread(threadId))
        wakeQueue(*queue); // the loop may sleep longer than the new interval
    return answer;
}

// Stops later messages only; a WM_TIMER already handed out is not taken back. FALSE means that no
// timer matched.
BOOL KillTimer(HWND window, UINT_PTR id)
{
    TimerTable& table = timers();
    std::lock_guard guard(table.lock);
    size_t before = table.timers.size();
    std::erase_if(table.timers,
                  [&](const Timer& timer) { return timer.window == window && timer.id == id; });
    return table.timers.size() != before ? TRUE : FALSE;
}

DWORD GetTickCount()
{
    return tickNow();
}

ULONGLONG GetTickCount64()
{
    return ULONGLONG(std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now() - startTime)
                         .count());
}
