// The services the tools plug-in asks: the customer-service IM desk's assignment of a user
// (POST "/custom/im/getEmployee" under the API address "CustomService") and the user centre's
// message sound switch (GET "/web/usercenter/companyMessage/getIsOpenMusic?clientId=", under the web
// address "UserCenter"). The demo assigns every user the desk "demo-desk" and has the sound on.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "peerkit/HttpPeer.h"
#include "peerkit/PeerRegistry.h"

namespace peerhandlers {

constexpr const char* employeePath = "/custom/im/getEmployee";
constexpr const char* soundSwitchPath = "/web/usercenter/companyMessage/getIsOpenMusic";

class ToolsServiceState {
public:
    // Replies a test gives instead of the demo's (empty: the demo's).
    void setEmployeeReply(const std::string& reply);
    void setSoundReply(const std::string& reply);
    std::string employeeReply(const std::string& requestBody);
    std::string soundReply(const std::string& clientId);
    std::vector<std::string> employeeRequests() const;
    std::vector<std::string> soundClients() const;

private:
    mutable std::mutex m_mutex;
    std::string m_employee, m_sound;
    std::vector<std::string> m_employeeRequests, m_soundClients;
};

std::shared_ptr<ToolsServiceState> addToolsServiceRoutes(peerkit::HttpPeer& peer);
void registerToolsServicePeer(peerkit::PeerRegistry& registry);

} // namespace peerhandlers
