#include "PushPeer.h"
#include "common/Convert.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <vector>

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

namespace {
std::mutex g_baseLock;
std::string g_noticePageBase = "http://127.0.0.1:28180";
} // namespace

void setNoticePageBase(const std::string& base)
{
    std::lock_guard<std::mutex> lock(g_baseLock);
    g_noticePageBase = base;
}

std::string noticePageBase()
{
    std::lock_guard<std::mutex> lock(g_baseLock);
    return g_noticePageBase;
}

PushNotice pushNotice(int n)
{
    // Notices 0-2 of every six: "公告" (a company's announcement, named and coded as the market
    // has it) in columns 7, 5, 1. Then the kinds the client shows differently: a decision warning (column 29) of
    // 600519.SH with no page, so the pop-up offers the security; a watch notice (column 15) of
    // 600000.SH captioned by its title; a research report (title type 100077) that marks its
    // tool-bar button. Securities are named as the demo market names them. Texts in GBK.
    static const peermarket::PeerMarket market(peermarket::kDemoMarketSeed, 20240605); // names only
    auto name = [](const char* key) {
        const peermarket::Security* security = market.find(key);
        return security ? security->name : std::string(key);
    };
    auto sector = [](const char* key) {
        const peermarket::Security* security = market.find(key);
        const peermarket::Security* industry = security ? market.industryOf(*security) : nullptr;
        return industry ? industry->name : std::string("行业");
    };
    PushNotice notice;
    notice.page = true;
    notice.security = "600000.SH";
    notice.titleType = 2;
    switch (n % 6) {
    case 0:
    case 1:
    case 2: {
        // A listed company's announcement, a company and a kind of announcement each time.
        static const char* const kinds[] = {"关于召开临时股东大会的通知", "年度业绩预告", "关于回购股份的进展公告",
                                            "董事会决议公告", "关于获得政府补助的公告", "权益分派实施公告"};
        static const std::vector<const peermarket::Security*> stocks = [] {
            std::vector<const peermarket::Security*> list;
            for (const peermarket::Security& security : market.securities())
                if (security.kind == peermarket::Stock && !security.bShare())
                    list.push_back(&security);
            return list;
        }();
        const int k = n / 6 * 3 + n % 6;
        const char* kind = kinds[k % std::size(kinds)];
        const peermarket::Security& company = *stocks[size_t(k) * 37 % stocks.size()];
        notice.column = n % 6 == 0 ? 7 : n % 6 == 1 ? 5 : 1;
        notice.columnName = "公告";
        notice.title = company.name + "：" + kind;
        notice.content = company.name + "(" + company.code + ")发布" + kind + "，详见公告全文。";
        notice.security = company.key();
        break;
    }
    case 3:
        notice.column = 29;
        notice.columnName = "决策预警";
        notice.title = name("600519.SH") + " 放量突破";
        notice.content = name("600519.SH") + "(600519) 成交放大，突破前高";
        notice.page = false;
        notice.security = "600519.SH";
        break;
    case 4:
        notice.column = 15;
        notice.columnName = "盯盘";
        notice.title = "盯盘：" + name("600000.SH") + " 快速拉升";
        notice.content = name("600000.SH") + "(600000) 5 分钟涨幅 2.1%";
        break;
    default:
        notice.column = 1;
        notice.columnName = "研报分析";
        notice.title = "新研报：" + sector("600036.SH") + "季度展望";
        notice.content = "3 家机构更新了" + sector("600036.SH") + "评级";
        notice.security = "600036.SH";
        notice.titleType = 100077;
        break;
    }
    return notice;
}

std::string PushPeerService::noticeBody(int n) const
{
    // UTF-8 texts.
    const PushNotice notice = pushNotice(n);
    const std::string url = notice.page ? noticePageBase() + "/notice/" + std::to_string(n) : "";
    std::string body = std::string("{\"data\":{\"columnName\":\"") + Convert::gbk_2_utf8(notice.columnName) +
                       "\",\"title\":\"" + Convert::gbk_2_utf8(notice.title) + "\",\"content\":\"" +
                       Convert::gbk_2_utf8(notice.content) + "\",\"columnId\":" + std::to_string(notice.column) +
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
