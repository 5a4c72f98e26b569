// CFrameTimerTable: the main frame's timers for plug-ins without a window of their own:
// interval timers and one-shot time-of-day timers, kept as window timers of the frame. Ids count
// up from the first id and are never reused. UI thread only.
#pragma once

#include <ctime>
#include <map>

#include "platform/wintypes.h"

class ITimerSink;

class CFrameTimerTable {
public:
    void SetOwner(int firstId, HWND owner);
    int AddIntervalTimer(ITimerSink* sink, int periodMs);
    int AddClockTimer(ITimerSink* sink, int hour, int minute, int second);
    bool RemoveTimer(int id);
    bool DispatchTimer(int id);
    void StopAll();

    bool Has(int id) const { return m_timers.count(id) != 0; }
    size_t Count() const { return m_timers.size(); }

    // Milliseconds from `now` (local time) to the next hour:minute:second; 0 when it is now.
    static long long ClockDelayMs(time_t now, int hour, int minute, int second);

private:
    struct Entry {
        int id = 0;
        int kind = 0; // 1 interval, 2 time of day
        ITimerSink* sink = nullptr;
    };
    int m_nextId = 1;
    HWND m_owner = nullptr;
    std::map<int, Entry> m_timers;
};
