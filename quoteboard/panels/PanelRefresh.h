// CTimedRefreshPanel: the base of the panels that fetch their content on a named task thread
// of the shared pool and again on a repeat timer of the host window (key figures, company
// text). The fetch runs without any panel lock; what it gives is applied under the panel's
// own lock.
//
// Lifetime: a task reaches its panel only through a link that the panel clears first thing in
// its destructor (DetachRefresh) under the link's lock, which a task holds while it reads the
// security and while it applies its answer; so queued tasks are withdrawn and a running one is
// waited for. A timer's id is looked up in the table of running timers: a tick due for a
// freed panel, or an unknown id, is ignored.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "chartbase/DrawTableBase.h"

class CTimedRefreshPanel : public CDrawTableBase {
public:
    // A fetch made on the task thread for one security; it must not touch the panel.
    using Answer = std::shared_ptr<void>;
    using Fetch = std::function<Answer(const common::CodeID& security)>;

    CTimedRefreshPanel(std::string threadName, UINT periodMilliseconds);
    ~CTimedRefreshPanel() override;

    // Copies the security under the panel's lock; the next fetch is for it.
    common::CodeProperty& SetCodeProperty(const common::CodeProperty& property) override;
    // Stores the style; 0 stops the repeat timer.
    void SetStyle(DWORD style) override;
    // Queues a fetch and starts the repeat timer; 1.
    BOOL GetRequestData(void* unused, common::CodeID* security, int reload) override;

    // The timer procedure: queues a fetch for the panel whose running timer has that id.
    static void CALLBACK OnTimer(HWND window, UINT message, UINT_PTR id, DWORD time);

    UINT_PTR TimerId() const { return m_timer; }
    common::CodeID Security();
    // Answers applied so far, and a wait until that many were (false at the deadline).
    bool WaitRefreshes(int count, int milliseconds);

protected:
    // The fetch of the next task, made on the UI thread when the task is queued.
    virtual Fetch MakeFetch() = 0;
    // Applies an answer for the security (null when the fetch failed), under PanelLock().
    virtual void ApplyAnswer(const common::CodeID& security, const Answer& answer) = 0;
    // The derived destructor calls this first: no task reaches the panel afterwards.
    void DetachRefresh();
    // Stops the repeat timer; the next GetRequestData starts it again.
    void StopRefreshTimer() { StopTimer(); }
    // A new repeat period, from the next start of the timer.
    void SetRepeatPeriod(UINT milliseconds) { m_period = milliseconds; }
    // A tick of the repeat timer (UI thread): queues a fetch.
    virtual void OnRefreshTick() { QueueRefresh(); }
    // Fetches also without a security (lists of the whole market).
    void FetchWithoutSecurity() { m_bAnySecurity = true; }
    std::mutex& PanelLock() { return m_lock; }

private:
    struct Link;
    class Task;
    void QueueRefresh();
    void StopTimer();
    // Called by a task holding the link.
    void Deliver(const common::CodeID& security, const Answer& answer);

    std::string m_threadName;
    UINT m_period;
    std::shared_ptr<Link> m_link;
    std::mutex m_lock;
    std::condition_variable m_applied;
    int m_nRefreshes = 0;
    common::CodeID m_security;
    UINT_PTR m_timer = 0;
    HWND m_hTimerWindow = nullptr;
    std::atomic<bool> m_bAnySecurity{false};
};
