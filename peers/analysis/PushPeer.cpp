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
    // UTF-8 texts. Notices 0-2 of every six: "公告" (notice) with "行情提醒" (quote reminder) in
    // columns 7, 5, 1. Then the kinds the client shows differently: a decision warning (column
    // 29) of "600519.SH" with no page, so the pop-up offers the security; a watch notice (column
    // 15) captioned by its title; a research report (title type 100077) that marks its tool-bar
    // button.
    struct Notice {
        int column;
        const char* columnName;
        const char* title; // null: "notice <n>"
        const char* content;
        bool page;
        const char* security;
        int titleType;
    };
    static const Notice notices[] = {
        {7, "\xE5\x85\xAC\xE5\x91\x8A", nullptr, "\xE8\xA1\x8C\xE6\x83\x85\xE6\x8F\x90\xE9\x86\x92", true,
         "600000.SH", 2},
        {5, "\xE5\x85\xAC\xE5\x91\x8A", nullptr, "\xE8\xA1\x8C\xE6\x83\x85\xE6\x8F\x90\xE9\x86\x92", true,
         "600000.SH", 2},
        {1, "\xE5\x85\xAC\xE5\x91\x8A", nullptr, "\xE8\xA1\x8C\xE6\x83\x85\xE6\x8F\x90\xE9\x86\x92", true,
         "600000.SH", 2},
        {29, "\xE5\x86\xB3\xE7\xAD\x96\xE9\xA2\x84\xE8\xAD\xA6",
         "\xE8\xB4\xB5\xE5\xB7\x9E\xE8\x8C\x85\xE5\x8F\xB0 \xE6\x94\xBE\xE9\x87\x8F\xE7\xAA\x81\xE7\xA0\xB4",
         "\xE8\xB4\xB5\xE5\xB7\x9E\xE8\x8C\x85\xE5\x8F\xB0(600519) \xE6\x88\x90\xE4\xBA\xA4\xE6\x94\xBE\xE5\xA4\xA7"
         "\xEF\xBC\x8C\xE7\xAA\x81\xE7\xA0\xB4\xE5\x89\x8D\xE9\xAB\x98",
         false, "600519.SH", 2},
        {15, "\xE7\x9B\xAF\xE7\x9B\x98",
         "\xE7\x9B\xAF\xE7\x9B\x98\xEF\xBC\x9A\xE6\xB5\xA6\xE5\x8F\x91\xE9\x93\xB6\xE8\xA1\x8C "
         "\xE5\xBF\xAB\xE9\x80\x9F\xE6\x8B\x89\xE5\x8D\x87",
         "\xE6\xB5\xA6\xE5\x8F\x91\xE9\x93\xB6\xE8\xA1\x8C(600000) 5 \xE5\x88\x86\xE9\x92\x9F\xE6\xB6\xA8\xE5\xB9\x85"
         " 2.1%",
         true, "600000.SH", 2},
        {1, "\xE7\xA0\x94\xE6\x8A\xA5\xE5\x88\x86\xE6\x9E\x90",
         "\xE6\x96\xB0\xE7\xA0\x94\xE6\x8A\xA5\xEF\xBC\x9A\xE9\x93\xB6\xE8\xA1\x8C\xE4\xB8\x9A\xE5\xAD\xA3\xE5\xBA\xA6"
         "\xE5\xB1\x95\xE6\x9C\x9B",
         "3 \xE5\xAE\xB6\xE6\x9C\xBA\xE6\x9E\x84\xE6\x9B\xB4\xE6\x96\xB0\xE4\xBA\x86\xE9\x93\xB6\xE8\xA1\x8C\xE4\xB8\x9A"
         "\xE8\xAF\x84\xE7\xBA\xA7",
         true, "601398.SH", 100077},
    };
    const Notice& notice = notices[n % 6];
    const std::string title = notice.title ? notice.title : "notice " + std::to_string(n);
    const std::string url = notice.page ? "http://127.0.0.1:28180/notice/" + std::to_string(n) : "";
    std::string body = std::string("{\"data\":{\"columnName\":\"") + notice.columnName + "\",\"title\":\"" + title +
                       "\",\"content\":\"" + notice.content + "\",\"columnId\":" + std::to_string(notice.column) +
                       ",\"url\":\"" + url + "\",\"stockExchangeCode\":\"" + notice.security +
                       "\",\"titleType\":" + std::to_string(notice.titleType);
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
