#include "ServerLoginPeer.h"

#include "Crateform.h"
#include "WireBytes.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <set>
#include <thread>

namespace counterpeer {
namespace {

constexpr uint16_t kAnswerFlag = 0x80;
constexpr uint16_t kPushedTextKind = 6;

std::string serialBytes(uint32_t serial)
{
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>(serial >> shift));
    return out;
}

std::string status(uint16_t type, int value)
{
    std::string reply(20, '\0');
    put16(reply, 0, type);
    put16(reply, 16, static_cast<uint16_t>(value));
    return reply;
}

} // namespace

void ServerLoginPeer::install(peerkit::TcpPeer& peer)
{
    peer.setFramer(peerkit::lengthPrefixFramer());
    peer.onOther([this](peerkit::TcpPeer& self, peerkit::TcpPeer::ClientId client,
                        const peerkit::PeerMessage& message) { onRequest(self, client, message); });
    if (m_pushIntervalMs > 0)
        peer.addTimer(m_pushIntervalMs, [this](peerkit::TcpPeer& self) { pushQuotes(self); });
}

size_t ServerLoginPeer::pushes() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_pushes;
}

void ServerLoginPeer::pushQuotes(peerkit::TcpPeer& peer)
{
    QuoteSource source;
    QuoteFollower follower;
    std::map<peerkit::TcpPeer::ClientId, std::vector<Subscription>> subscriptions;
    const std::vector<peerkit::TcpPeer::ClientId> live = peer.clients();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Clients that have gone take their subscriptions with them.
        for (auto it = m_subscriptions.begin(); it != m_subscriptions.end();)
            it = std::find(live.begin(), live.end(), it->first) == live.end() ? m_subscriptions.erase(it)
                                                                              : std::next(it);
        if (m_subscriptions.empty() || !m_quotes)
            return;
        source = m_quotes;
        follower = m_follower;
        subscriptions = m_subscriptions;
    }
    if (follower) {
        std::set<std::string> asked;
        for (const auto& [client, list] : subscriptions)
            for (const Subscription& subscription : list)
                for (std::string& code : quoteRequestCodes(subscription.request))
                    asked.insert(std::move(code));
        follower(std::vector<std::string>(asked.begin(), asked.end()));
    }
    const std::map<std::string, QuotedSecurity> securities = source();
    for (auto& [client, list] : subscriptions)
        for (Subscription& subscription : list) {
            std::string quote = quoteAnswer(subscription.request, securities);
            if (quote.empty() || quote == subscription.sent)
                continue;
            peerkit::PeerMessage out;
            out.messageId = static_cast<uint16_t>(4 | kAnswerFlag);
            out.body = serialBytes(0) + quote;
            peer.send(client, out);
            subscription.sent = std::move(quote);
            std::lock_guard<std::mutex> guard(m_lock);
            ++m_pushes;
            auto kept = m_subscriptions.find(client);
            if (kept != m_subscriptions.end())
                for (Subscription& same : kept->second)
                    if (same.request == subscription.request)
                        same.sent = subscription.sent;
        }
}

void ServerLoginPeer::setFaults(const ServerLoginFaults& faults)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_faults = faults;
}

void ServerLoginPeer::setScript(const ServerLoginScript& script)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_script = script;
}

size_t ServerLoginPeer::requests(int packetType) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_counts.find(packetType);
    return found == m_counts.end() ? 0 : found->second;
}

std::string ServerLoginPeer::lastPushText() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_lastPush;
}

void ServerLoginPeer::setQuoteSource(QuoteSource source)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_quotes = std::move(source);
}

void ServerLoginPeer::setQuoteFollower(QuoteFollower follower)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_follower = std::move(follower);
}

void ServerLoginPeer::setSecurityTableSource(QuoteSource source)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_table = std::move(source);
}

std::string ServerLoginPeer::answerEngine(uint16_t kind, const std::string& request)
{
    QuoteSource source;
    QuoteFollower follower;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        ++m_counts[kind == 5 ? 5 : u16(request, 0)];
        source = kind == 5 && m_table ? m_table : m_quotes;
        follower = m_follower;
    }
    if (kind != 5 && follower)
        follower(quoteRequestCodes(request));
    const std::map<std::string, QuotedSecurity> securities = source ? source() : std::map<std::string, QuotedSecurity>{};
    return kind == 5 ? securityTableText(securities) : quoteAnswer(request, securities);
}

std::string ServerLoginPeer::answer(const std::string& request)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (request.size() >= 9 && request[0] == 1 && u32(request, 1) == 101) {
        ++m_counts[101];
        uint32_t size = u32(request, 5);
        m_lastPush = request.substr(9, std::min<size_t>(size, request.size() - 9));
        return status(101, m_faults.refuse ? 1 : 0);
    }
    uint16_t type = u16(request, 0);
    ++m_counts[type];
    switch (type) {
    case 18: {
        size_t userLength = request.size() >= 4 ? u16(request, 2) : 0;
        size_t at = 4 + userLength;
        bool readable = request.size() >= at + 2;
        size_t secretLength = readable ? u16(request, at) : 0;
        readable = readable && request.size() == at + 2 + secretLength;
        bool accepted = readable && !m_faults.refuse &&
                        request.substr(4, userLength) == m_script.channelUser &&
                        request.substr(at + 2, secretLength) == m_script.channelPassword;
        return status(18, accepted ? 0 : 1);
    }
    case 259: {
        std::string reply(16, '\0');
        put16(reply, 0, 259);
        reply += "demo-server-" + std::to_string(u32(request, 4));
        reply.push_back('\0');
        return reply;
    }
    case 269: {
        std::string packed = request.size() > 20 ? request.substr(20) : std::string();
        crateform::IPackService* service = getPackServiceInstance(0);
        crateform::IResultSet* set = service->Unpack(packed.data(), static_cast<int>(packed.size()));
        std::string user, password;
        if (set) {
            for (int column = 0; column < set->GetColCount(); ++column) {
                if (std::strcmp(set->GetColName(column), "vc_user") == 0)
                    user = set->GetStrByIndex(column);
                if (std::strcmp(set->GetColName(column), "vc_user_pw") == 0)
                    password = set->GetStrByIndex(column);
            }
            service->Free(set);
        }
        std::string rows;
        if (user != m_script.level2User || password != m_script.level2Password)
            rows = crateform::packRows({"error_no", "error_info"}, {{"-1", "用户名或密码错误"}});
        else
            rows = crateform::packRows(
                {"l_user_no", "vc_User_Nickname", "vc_Product_Name", "vc_service_name", "l_pro_end_date",
                 "l_date", "c_pro_status"},
                {{"9001", "演示", "上证Level2", "level2", std::to_string(m_script.shanghaiEnd),
                  std::to_string(m_script.serverDate), std::string(1, m_script.shanghaiStatus)},
                 {"9001", "演示", "深证Level2", "sz_level2", std::to_string(m_script.shenzhenEnd),
                  std::to_string(m_script.serverDate), std::string(1, m_script.shenzhenStatus)}});
        std::string reply(24, '\0');
        put16(reply, 0, 269);
        put32(reply, 20, static_cast<uint32_t>(rows.size()));
        return reply + rows;
    }
    case 258: case 263: case 264: case 288: case 289: case 291: case 292: case 293: {
        std::string reply = status(type, m_faults.refuse ? 1 : 0);
        bool payload = type == 258 || type == 288 || type == 291;
        if (!payload || m_faults.refuse)
            return reply;
        reply.resize(24);
        const std::string& text = m_script.infoPath;
        uint32_t size = m_faults.oversizePayload ? (1u << 20) + 1
                        : m_faults.malformedPayload ? static_cast<uint32_t>(text.size() + 100)
                                                    : static_cast<uint32_t>(text.size());
        put32(reply, 20, size);
        if (m_faults.oversizePayload)
            return reply + std::string((1u << 20) + 1, 'x');
        return reply + text;
    }
    default:
        return status(type, -1);
    }
}

void ServerLoginPeer::onRequest(peerkit::TcpPeer& peer, peerkit::TcpPeer::ClientId client,
                                const peerkit::PeerMessage& message)
{
    const bool engine = message.messageId == 4 || message.messageId == 5;
    if ((message.messageId != 1 && !engine) || message.body.size() < 4)
        return;
    uint32_t serial = 0;
    for (int i = 0; i < 4; ++i)
        serial = serial << 8 | static_cast<uint8_t>(message.body[static_cast<size_t>(i)]);
    std::string reply = engine ? answerEngine(message.messageId, message.body.substr(4)) : answer(message.body.substr(4));
    if (engine && reply.empty() && message.messageId == 4)
        return; // a quote request that does not read gets no answer
    if (message.messageId == 4) {
        // The request stays the client's subscription (once; the oldest goes past the limit).
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<Subscription>& list = m_subscriptions[client];
        const std::string request = message.body.substr(4);
        auto same = std::find_if(list.begin(), list.end(),
                                 [&request](const Subscription& kept) { return kept.request == request; });
        if (same != list.end())
            list.erase(same);
        else if (list.size() >= kSubscriptionsPerClient)
            list.erase(list.begin());
        list.push_back({request, reply});
    }
    ServerLoginFaults faults;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        faults = m_faults;
    }
    if (faults.drop)
        return;
    if (faults.delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(faults.delayMs));
    peerkit::PeerMessage out;
    out.messageId = static_cast<uint16_t>(message.messageId | kAnswerFlag);
    out.body = serialBytes(serial) + reply;
    peer.send(client, out);
    const std::string body = message.body.substr(4);
    if (!engine && !faults.refuse && body.size() >= 9 && body[0] == 1 && u32(body, 1) == 101 &&
        body.find("\"terminal\"") != std::string::npos) {
        std::vector<std::string> texts;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            texts = m_script.pushTexts;
        }
        for (const std::string& text : texts) {
            peerkit::PeerMessage pushed;
            pushed.messageId = kPushedTextKind;
            pushed.body = text;
            peer.send(client, pushed);
        }
    }
    if (faults.closeAfterReply)
        peer.dropClient(client);
}

void registerServerLoginPeer(peerkit::PeerRegistry& registry, QuoteSource quotes, QuoteFollower follower,
                             QuoteSource table)
{
    auto servers = std::make_shared<ServerLoginPeer>();
    servers->setQuoteSource(std::move(quotes));
    servers->setQuoteFollower(std::move(follower));
    servers->setSecurityTableSource(std::move(table));
    registry.addTcp("channel", [servers](peerkit::TcpPeer& peer) { servers->install(peer); });
}

} // namespace counterpeer
