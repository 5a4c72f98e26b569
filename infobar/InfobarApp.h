// The module's start and end, its two menu commands and the data centre's status notices.
#pragma once

#include <memory>
#include <mutex>

#include "datacenter/QuoteCallBacker.h"

class IConnectServer;

namespace infobar {

// Hands every status notice to its target under its own mutex; the target is cleared before
// the module goes, so that a late notice from a data-centre thread is dropped.
class StatusRelay : public common::StatusCallBacker {
public:
    explicit StatusRelay(common::StatusCallBacker* target) : m_target(target) {}
    void onStatus(common::StatusType type, const common::Result& result, int serverId) override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_target)
            m_target->onStatus(type, result, serverId);
    }
    void clearTarget()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_target = nullptr;
    }

private:
    std::mutex m_mutex;
    common::StatusCallBacker* m_target;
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
