#include "PushPeer.h"

#include <algorithm>
#include <cctype>

namespace peerpush {

using peerkit::PeerMessage;
using peerkit::TcpPeer;

namespace {

// The text of a JSON string member, or empty (enough for the login's flat object).
std::string stringMember(const std::string& json, const std::string& key)
{
    const std::string marker = "\"" + key + "\":\"";
    const size_t at = json.find(marker);
    if (at == std::string::npos)
        return {};
    const size_t end = json.find('"', at + marker.size());
    return end == std::string::npos ? std::string()
                                    : json.substr(at + marker.size(), end - at - marker.size());
}

bool numericUserId(const std::string& json)
{
    const std::string marker = "\"userId\":";
    const size_t at = json.find(marker);
    if (at == std::string::npos)
        return false;
    size_t digits = 0;
    for (size_t i = at + marker.size();
         i < json.size() && std::isdigit(static_cast<unsigned char>(json[i])); ++i)
        ++digits;
    const size_t next = at + marker.size() + digits;
    return digits > 0 && next < json.size() && (json[next] == ',' || json[next] == '}');
}

} // namespace

std::string PushPeerService::noticeBody(int n) const
{
    static const int columns[] = {7, 5, 1};
    const int column = columns[n % 3];
    // UTF-8 texts: "公告" (notice) and "行情提醒" (quote reminder).
    std::string body =
        "{\"data\":{\"columnName\":\"\xE5\x85\xAC\xE5\x91\x8A\",\"title\":\"notice " +
        std::to_string(n) + "\",\"content\":\"\xE8\xA1\x8C\xE6\x83\x85\xE6\x8F\x90\xE9\x86\x92\"," +
        "\"columnId\":" + std::to_string(column) + ",\"url\":\"http://127.0.0.1:28180/notice/" +
        std::to_string(n) + "\",\"stockExchangeCode\":\"600000.SH\",\"titleType\":2";
    if (n % 3 == 2)
        body += ",\"extendJson\":{\"soundSwitch\":0}";
    body += "}}";
    return body;
}

size_t PushPeerService::loggedIn() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_clients.size();
}

std::vector<std::string> PushPeerService::logins() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_logins;
}

void PushPeerService::pushNotices(TcpPeer& peer, int count)
{
    std::vector<TcpPeer::ClientId> clients;
    int first = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto open = peer.clients();
        m_clients.erase(std::remove_if(m_clients.begin(), m_clients.end(),
                                       [&](TcpPeer::ClientId id) {
                                           return std::find(open.begin(), open.end(), id) ==
                                                  open.end();
                                       }),
                        m_clients.end());
        clients = m_clients;
        first = m_next;
        m_next += count;
    }
    for (int n = first; n < first + count; ++n) {
        std::string body;
        switch (form.load()) {
        case NoticeForm::Good:
            body = noticeBody(n);
            break;
        case NoticeForm::NotJson:
            body = "<html>push</html>";
            break;
        case NoticeForm::DataArray:
            body = "{\"data\":[1,2]}";
            break;
        case NoticeForm::NotUtf8:
            body = "{\"data\":{\"title\":\"\xB9\xAB\xB8\xE6\",\"columnId\":7}}"; // GBK bytes
            break;
        }
        for (TcpPeer::ClientId client : clients)
            peer.send(client, PeerMessage::make(0, body));
    }
}

void PushPeerService::install(TcpPeer& peer)
{
    peer.setLogin(100, [](TcpPeer& p, TcpPeer::ClientId client, const PeerMessage& m) {
        p.send(client, PeerMessage::make(101, R"({"retCode":-1})", m.requestId));
    });
    peer.on(100, [this](TcpPeer& p, TcpPeer::ClientId client, const PeerMessage& m) {
        const std::string token = stringMember(m.body, "token");
        const bool good = numericUserId(m.body) && !token.empty() &&
                          !stringMember(m.body, "deviceId").empty() &&
                          (m_options.token.empty() || token == m_options.token);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_logins.push_back(m.body);
            if (good)
                m_clients.push_back(client);
        }
        p.send(client, PeerMessage::make(101, good ? R"({"retCode":0})" : R"({"retCode":401})",
                                         m.requestId));
    });
    peer.on(120, [](TcpPeer&, TcpPeer::ClientId, const PeerMessage&) {});
    if (m_options.noticeIntervalMs > 0)
        peer.addTimer(m_options.noticeIntervalMs, [this](TcpPeer& p) { pushNotices(p, 1); });
}

std::shared_ptr<PushPeerService> setupPushPeer(TcpPeer& peer, PushPeerOptions options)
{
    auto service = std::make_shared<PushPeerService>(std::move(options));
    peer.setFramer(peerkit::analysisFramer());
    service->install(peer);
    return service;
}

void registerPushPeer(peerkit::PeerRegistry& registry)
{
    registry.addTcp("push", [](TcpPeer& peer) {
        static std::vector<std::shared_ptr<PushPeerService>> services;
        PushPeerOptions options;
        options.noticeIntervalMs = 30000;
        services.push_back(setupPushPeer(peer, options));
    });
}

} // namespace peerpush
