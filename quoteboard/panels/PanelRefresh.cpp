// Timed refreshes of a panel: the link its tasks reach it through, the table of running
// timers, the task that fetches without locks and applies under them.
#include "PanelRefresh.h"

#include <chrono>
#include <condition_variable>
#include <map>

#include "common/ThreadPool.h"
#include "holder/IRegionNode.h"
#include "platform/winuser.h"

struct CTimedRefreshPanel::Link {
    std::mutex lock;
    CTimedRefreshPanel* panel = nullptr;
};

namespace {

// The panels by the id of their running timer (a window timer's id is the panel's address; a
// thread timer's the one the platform chose).
std::mutex g_timersLock;
std::map<UINT_PTR, CTimedRefreshPanel*> g_timers;

} // namespace

class CTimedRefreshPanel::Task : public IThreadPoolTask {
public:
    Task(std::shared_ptr<Link> link, Fetch fetch) : m_link(std::move(link)), m_fetch(std::move(fetch)) {}
    void doTask() override
    {
        std::lock_guard<std::mutex> serial(m_mutex);
        common::CodeID security;
        bool anySecurity = false;
        {
            std::lock_guard<std::mutex> guard(m_link->lock);
            if (m_link->panel == nullptr)
                return; // withdrawn: the panel is gone
            security = m_link->panel->Security();
            anySecurity = m_link->panel->m_bAnySecurity.load();
        }
        Answer answer = (anySecurity || !security.code.empty()) && m_fetch ? m_fetch(security) : nullptr;
        std::lock_guard<std::mutex> guard(m_link->lock);
        if (m_link->panel != nullptr)
            m_link->panel->Deliver(security, answer);
    }

private:
    std::shared_ptr<Link> m_link;
    Fetch m_fetch;
    std::mutex m_mutex;
};

CTimedRefreshPanel::CTimedRefreshPanel(std::string threadName, UINT periodMilliseconds)
    : m_threadName(std::move(threadName)), m_period(periodMilliseconds), m_link(std::make_shared<Link>())
{
    m_link->panel = this;
}

CTimedRefreshPanel::~CTimedRefreshPanel()
{
    DetachRefresh();
}

void CTimedRefreshPanel::DetachRefresh()
{
    StopTimer();
    std::lock_guard<std::mutex> guard(m_link->lock); // waits for a task applying its answer
    m_link->panel = nullptr;
}

common::CodeProperty& CTimedRefreshPanel::SetCodeProperty(const common::CodeProperty& property)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_security = property.codeId;
    }
    return CDrawBase::SetCodeProperty(property);
}

common::CodeID CTimedRefreshPanel::Security()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_security;
}

void CTimedRefreshPanel::SetStyle(DWORD style)
{
    CDrawBase::SetStyle(style);
    if (style == 0)
        StopTimer();
}

BOOL CTimedRefreshPanel::GetRequestData(void*, common::CodeID*, int)
{
    QueueRefresh();
    if (m_timer == 0) {
        m_hTimerWindow = m_pRegionNode != nullptr ? m_pRegionNode->GetHostWnd() : nullptr;
        m_timer = SetTimer(m_hTimerWindow, reinterpret_cast<UINT_PTR>(this), m_period, &CTimedRefreshPanel::OnTimer);
        if (m_timer != 0) {
            std::lock_guard<std::mutex> guard(g_timersLock);
            g_timers[m_timer] = this;
        }
    }
    return 1;
}

void CTimedRefreshPanel::StopTimer()
{
    if (m_timer == 0)
        return;
    {
        std::lock_guard<std::mutex> guard(g_timersLock);
        g_timers.erase(m_timer);
    }
    KillTimer(m_hTimerWindow, m_timer);
    m_timer = 0;
}

void CALLBACK CTimedRefreshPanel::OnTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    CTimedRefreshPanel* panel = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_timersLock);
        const auto found = g_timers.find(id);
        if (found == g_timers.end())
            return;
        panel = found->second;
    }
    panel->OnRefreshTick(); // timers fire on the UI thread, where panels are destroyed
}

void CTimedRefreshPanel::QueueRefresh()
{
    if (PtrTaskThread thread = CThreadPool::instance()->createThread(m_threadName))
        thread->addTask(std::make_shared<Task>(m_link, MakeFetch()), 0, 2);
}

void CTimedRefreshPanel::Deliver(const common::CodeID& security, const Answer& answer)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!(security == m_security))
            return; // an answer for a security no longer shown
        ApplyAnswer(security, answer);
        ++m_nRefreshes;
        // Under the lock: the area to repaint is read from the table's rectangles, which the
        // answer's rows (and the UI thread's) lay out under it.
        InValidate(nullptr, 0);
    }
    m_applied.notify_all();
}

bool CTimedRefreshPanel::WaitRefreshes(int count, int milliseconds)
{
    std::unique_lock<std::mutex> guard(m_lock);
    return m_applied.wait_for(guard, std::chrono::milliseconds(milliseconds), [&] { return m_nRefreshes >= count; });
}
