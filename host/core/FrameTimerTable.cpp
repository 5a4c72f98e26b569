#include "FrameTimerTable.h"

#include "host/IMainWnd.h"
#include "platform/winuser.h"

void CFrameTimerTable::SetOwner(int firstId, HWND owner)
{
    m_nextId = firstId == 0 ? 1 : firstId;
    m_owner = owner;
}

int CFrameTimerTable::AddIntervalTimer(ITimerSink* sink, int periodMs)
{
    if (!sink)
        return -1;
    int id = m_nextId++;
    m_timers[id] = Entry{id, 1, sink};
    SetTimer(m_owner, UINT_PTR(id), UINT(periodMs < 0 ? 0 : periodMs), nullptr);
    return id;
}

long long CFrameTimerTable::ClockDelayMs(time_t now, int hour, int minute, int second)
{
    struct tm local {};
    localtime_r(&now, &local);
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    time_t target = mktime(&local);
    if (target < now) {
        localtime_r(&now, &local);
        local.tm_mday += 1;
        local.tm_hour = hour;
        local.tm_min = minute;
        local.tm_sec = second;
        local.tm_isdst = -1;
        target = mktime(&local);
    }
    return static_cast<long long>(target - now) * 1000;
}

int CFrameTimerTable::AddClockTimer(ITimerSink* sink, int hour, int minute, int second)
{
    if (!sink || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return -1;
    int id = m_nextId++;
    m_timers[id] = Entry{id, 2, sink};
    long long delay = ClockDelayMs(time(nullptr), hour, minute, second);
    SetTimer(m_owner, UINT_PTR(id), UINT(delay), nullptr);
    return id;
}

bool CFrameTimerTable::RemoveTimer(int id)
{
    auto found = m_timers.find(id);
    if (found == m_timers.end())
        return false;
    KillTimer(m_owner, UINT_PTR(id));
    m_timers.erase(found);
    return true;
}

bool CFrameTimerTable::DispatchTimer(int id)
{
    const std::map<int, Entry> copy = m_timers;
    auto found = copy.find(id);
    if (found == copy.end())
        return false;
    found->second.sink->OnTimer(id);
    if (found->second.kind == 2) {
        auto still = m_timers.find(id);
        if (still != m_timers.end() && still->second.kind == 2) {
            KillTimer(m_owner, UINT_PTR(id));
            m_timers.erase(still);
        }
    }
    return true;
}

void CFrameTimerTable::StopAll()
{
    const std::map<int, Entry> copy = m_timers;
    for (const auto& entry : copy)
        entry.second.sink->OnTimerTableClosing();
    for (const auto& entry : m_timers)
        KillTimer(m_owner, UINT_PTR(entry.first));
    m_timers.clear();
}
