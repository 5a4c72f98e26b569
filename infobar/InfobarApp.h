// The module's start and end, its two menu commands and the data centre's status notices.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "datacenter/QuoteCallBacker.h"

class IConnectServer;

namespace infobar {

// Hands every status notice to its target; the target is cleared before the module goes, so
// that a late notice from a data-centre thread is dropped. The mutex guards the target and the
// count of notices being handed over, never the hand-over itself: the target's answer may wait
// for the UI thread, which clears the target.
class StatusRelay : public common::StatusCallBacker {
public:
    explicit StatusRelay(common::StatusCallBacker* target) : m_target(target) {}
    void onStatus(common::StatusType type, const common::Result& result, int serverId) override
    {
        common::StatusCallBacker* target = nullptr;
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            target = m_target;
            if (!target)
                return;
            ++m_handing;
        }
        target->onStatus(type, result, serverId);
        std::lock_guard<std::mutex> guard(m_mutex);
        if (--m_handing == 0)
            m_idle.notify_all();
    }
    // Returns once no notice is being handed to the target any more.
    void clearTarget()
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        m_target = nullptr;
        m_idle.wait(guard, [this] { return m_handing == 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_idle;
    common::StatusCallBacker* m_target;
    int m_handing = 0;
};

class CInfobarApp : public common::StatusCallBacker {
public:
    static CInfobarApp& Instance();

    bool InitInstance(IConnectServer* directory = nullptr);
    int ExitInstance();
    // "ZelStatus.SysStatus" and "ZelStatus.ReloadServer"; other commands do nothing.
    void OnMenuMessage(const char* command);
    // Type 4 (every re-initialised server answered) posts linkage 1004 "toolbar_id" = "refresh".
    void onStatus(common::StatusType type, const common::Result& result, int serverId) override;
    const std::shared_ptr<StatusRelay>& Relay() const { return m_relay; }

private:
    IConnectServer* m_directory = nullptr;
    std::shared_ptr<StatusRelay> m_relay;
};

} // namespace infobar
