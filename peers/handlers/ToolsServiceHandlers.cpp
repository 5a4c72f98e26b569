#include "handlers/ToolsServiceHandlers.h"

namespace peerhandlers {

void ToolsServiceState::setEmployeeReply(const std::string& reply)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_employee = reply;
}

void ToolsServiceState::setSoundReply(const std::string& reply)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_sound = reply;
}

std::string ToolsServiceState::employeeReply(const std::string& requestBody)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_employeeRequests.push_back(requestBody);
    if (!m_employee.empty())
        return m_employee;
    // UTF-8: "您好，请问有什么可以帮您？" and "客服已下班，请留言。"
    return "{\"success\":true,\"body\":{\"serviceId\":\"demo-desk\",\"userInfoId\":\"demo-user\","
           "\"workTimeText\":\"\xE6\x82\xA8\xE5\xA5\xBD\xEF\xBC\x8C\xE8\xAF\xB7\xE9\x97\xAE\xE6\x9C\x89"
           "\xE4\xBB\x80\xE4\xB9\x88\xE5\x8F\xAF\xE4\xBB\xA5\xE5\xB8\xAE\xE6\x82\xA8\xEF\xBC\x9F\","
           "\"noWorkTimeText\":\"\xE5\xAE\xA2\xE6\x9C\x8D\xE5\xB7\xB2\xE4\xB8\x8B\xE7\x8F\xAD\xEF\xBC\x8C"
           "\xE8\xAF\xB7\xE7\x95\x99\xE8\xA8\x80\xE3\x80\x82\"}}";
}

std::string ToolsServiceState::soundReply(const std::string& clientId)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_soundClients.push_back(clientId);
    return m_sound.empty() ? std::string("{\"code\":0,\"isOpenMusic\":\"1\"}") : m_sound;
}

std::vector<std::string> ToolsServiceState::employeeRequests() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_employeeRequests;
}

std::vector<std::string> ToolsServiceState::soundClients() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_soundClients;
}

std::shared_ptr<ToolsServiceState> addToolsServiceRoutes(peerkit::HttpPeer& peer)
{
    auto state = std::make_shared<ToolsServiceState>();
    peer.post(employeePath, [state](const peerkit::HttpRequestView& request) {
        return peerkit::HttpReply::json(state->employeeReply(request.body));
    });
    peer.get(soundSwitchPath, [state](const peerkit::HttpRequestView& request) {
        auto found = request.query.find("clientId");
        return peerkit::HttpReply::json(state->soundReply(found == request.query.end() ? "" : found->second));
    });
    return state;
}

void registerToolsServicePeer(peerkit::PeerRegistry& registry)
{
    registry.addHttp([](peerkit::HttpPeer& peer) { addToolsServiceRoutes(peer); });
}

} // namespace peerhandlers
