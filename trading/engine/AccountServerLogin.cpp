// The logins of CAccount on the quote, Level-2, information, push and STAR-market servers: one
// channel each, a login packet (or message), the reply's status, the server information asked
// after it, and the replacement of the connection when a lost one is re-established.
#include "Crateform.h"
#include "engine/Account.h"

#include "config/IMxCommunication.h"
#include "engine/LoginCiphers.h"
#include "engine/QuibMessage.h"
#include "engine/ServerReplies.h"
#include "engine/TradeLog.h"
#include "engine/TradeTexts.h"
#include "engine/TradingSettings.h"
#include "journaler/MxLogger.h"
#include "engine/TextRules.h"
#include "trading/IMxDSEngine.h"
#include "platform/sys/FileSystem.h"

#include <atomic>
#include <cstdio>
#include <fstream>

namespace trading {
namespace {

std::atomic<int> g_sendTimeoutMs{15000};
// The push message's user id: the same for every client.
constexpr const char* kPushUserId = "10000";

struct PacketServer {
    int kind;
    const char* prefix;
    int packetType;
    int flags;
    int market;
    int infoPath; // 0 none, 1 written, 2 written and filtered into InfoTree.ini
    bool replacementLine;
    bool sendFailureLine;
};

const PacketServer kPacketServers[] = {
    {1, "行情Level1", 258, 4, 2, 2, true, false},  {5, "期货行情", 264, 8, 4, 0, true, true},
    {6, "港股行情", 263, 8, 5, 0, false, true},     {7, "外盘行情", 289, 8, 8, 0, false, false},
    {8, "商品行情", 288, 8, 9, 1, false, true},     {9, "文交所行情", 291, 8, 10, 1, false, true},
    {13, "文交所行情", 291, 8, 10, 1, false, true}, {14, "文交所行情", 291, 8, 10, 1, false, true},
    {15, "文交所行情", 291, 8, 10, 1, false, true}, {10, "期权行情", 293, 8, 11, 0, false, true},
    {11, "美股行情", 292, 8, 12, 0, false, true},
};

const PacketServer* packetServer(int kind)
{
    for (const PacketServer& server : kPacketServers)
        if (server.kind == kind)
            return &server;
    return nullptr;
}

std::string settingsFile(const char* name)
{
    return journaler::installFolder() + "/system/kwosetting/" + name;
}

// Every login writes the file anew from the server: once it is written whole, what an earlier
// write cut off before its rename left beside it is of no use and goes.
bool writeWhole(const std::string& path, const std::string& text)
{
    if (!platform::sys::writeFileAtomic(path, text))
        return false;
    platform::sys::removeSaveLeftovers(path);
    return true;
}

// The payload is INI text: it is read as such and written again, never copied as raw bytes.
void writeInfoPath(const std::string& payload, bool filtered)
{
    std::vector<IniSection> sections = readIniText(payload);
    if (!writeWhole(settingsFile("infopath.ini"), writeIniText(sections))) {
        TRADE_LOG_AS(10000, "CAccount::LoginLevel1", "%s", "infopath.ini not written");
        return;
    }
    if (!filtered)
        return;
    std::vector<IniSection> kept = infoTreeSections(sections);
    if (!kept.empty() && !writeWhole(settingsFile("InfoTree.ini"), writeIniText(kept)))
        TRADE_LOG_AS(10000, "CAccount::LoginLevel1", "%s", "InfoTree.ini not written");
}

struct Reply {
    IChannels* channels;
    int handle;
    char* bytes = nullptr;
    int length = 0;
    int sent = -1;
    Reply(IChannels* service, int channel, const std::string& packet) : channels(service), handle(channel)
    {
        sent = channels->SendAndWait(handle, packet.data(), static_cast<int>(packet.size()), g_sendTimeoutMs.load(),
                                     &bytes, &length);
    }
    ~Reply()
    {
        if (bytes)
            channels->FreeAnswer(handle, bytes);
    }
    bool came() const { return sent != -1 && bytes && length > 0; }
    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(bytes); }
};

} // namespace

void CAccount::setServerSendTimeout(int milliseconds)
{
    g_sendTimeoutMs.store(milliseconds);
}

std::string CAccount::MakeLoginPacket(int serverKind, int packetType, int flags, int market, int handle)
{
    IMxCommunication* section = m_services.communication;
    const ServerConfig* server = section ? section->GetServerConfig(serverKind) : nullptr;
    if (server && server->legalizeType == 1 && m_services.channelManager) {
        const char* mac = m_services.channelManager->GetMacText(handle);
        std::string text = authorisationText(section->GetLegalizeString(), mac ? mac : "");
        std::string packet = encipheredLoginPacket(packetType, flags, market, text, section->GetLegalizeKey());
        if (!packet.empty())
            return packet;
        TRADE_LOG_AS(10000, "CAccount::MakeLoginPacket", "%d: no authorisation key; the plain login is sent",
                     serverKind);
    }
    std::string encoded = EncodeLoginPassword("", tradingSettings().loginCipherBlock);
    return plainLoginPacket(packetType, flags, market, encoded);
}

bool CAccount::openForLogin(std::string& error, int reconnect, int force, const char* server,
                            int serverKind, const char* prefix, bool replacementLine, int& old,
                            const SslCredentials* credentials)
{
    if (!m_services.channelManager || !m_services.channels) {
        error = quoteTextOf(10502);
        return false;
    }
    old = m_handle;
    if (old == 0 && force == 0) {
        error = quoteTextOf(10367);
        m_connected = 0;
        return false;
    }
    if (reconnect) {
        TRADE_LOG_AS(20000, "CAccount::Login", "%s断线重连开始", prefix);
        int handle = m_services.channelManager->Connect(serverKind, server ? server : "", credentials);
        TRADE_LOG_AS(serverKind == 2 ? 20000 : 10000, "CAccount::Login", "%s断线重连创建新的连接 连接句柄 %d",
                     prefix, handle);
        if (handle == 0) {
            error = quoteTextOf(10367);
            m_connected = 0;
            m_loginResult = 0;
            return false;
        }
        if (replacementLine)
            TRADE_LOG_AS(10000, "CAccount::Login", "%s断线重连销毁之前的连接 连接句柄 %d", prefix, old);
        m_handle = handle;
    }
    m_connected = 1;
    return true;
}

void CAccount::tellEngineReply(int serverKind, const uint8_t* reply, int length)
{
    if (m_services.engine && reply && length > 0)
        m_services.engine->TakeLoginReply(serverKind, reply, length);
}

void CAccount::finishLogin(int reconnect, int old, const char* prefix, bool failureLine, int serverKind)
{
    if (m_loginResult) {
        if (reconnect && old && old != m_handle)
            m_services.channelManager->Close(old);
        // The engine moves what it keeps on the old connection (its subscriptions).
        if (reconnect && m_services.engine && old != m_handle)
            m_services.engine->ConnectionReplaced(m_handle, serverKind, old);
        return;
    }
    m_services.channelManager->Close(m_handle);
    m_connected = 0;
    if (failureLine)
        TRADE_LOG_AS(10000, "CAccount::Login", "%s登陆失败 连接句柄 %d", prefix, static_cast<int>(m_handle));
    // A failed login keeps no stale handle: the old one when it was a reconnect, else none.
    m_handle = reconnect ? old : 0;
}

int CAccount::LoginPacket(std::string& error, int reconnect, int force, const char* server)
{
    const PacketServer* table = packetServer(m_kind);
    if (!table)
        return 0;
    int serverKind = GetServerKind();
    int old = 0;
    if (!openForLogin(error, reconnect, force, server, serverKind, table->prefix, table->replacementLine, old, nullptr))
        return 0;
    std::string packet = MakeLoginPacket(serverKind, table->packetType, table->flags, table->market, m_handle);
    bool accepted = false;
    {
        Reply reply(m_services.channels, m_handle, packet);
        if (reply.came())
            tellEngineReply(serverKind, reply.data(), reply.length);
        LoginReply read;
        std::string problem;
        if (reply.came() && readLoginReply(reply.data(), static_cast<size_t>(reply.length), table->infoPath != 0,
                                           read, problem)) {
            accepted = read.status == 0;
            if (accepted && read.hasPayload)
                writeInfoPath(read.payload, table->infoPath == 2);
        } else if (!problem.empty()) {
            TRADE_LOG_AS(10000, "CAccount::Login", "%s %s", table->prefix, problem.c_str());
        }
        if (!accepted && table->sendFailureLine)
            TRADE_LOG_AS(10000, "CAccount::Login", "%s发送服务器同步包失败 连接句柄 %d", table->prefix,
                         static_cast<int>(m_handle));
        if (!accepted && m_kind == 1)
            TRADE_LOG_AS(10000, "CAccount::Login", "行情Level1发送登录包失败 连接句柄 %d", static_cast<int>(m_handle));
    }
    m_loginResult = accepted ? 1 : 0;
    if (accepted) {
        Reply info(m_services.channels, m_handle, infoRequestPacket(table->market));
        std::string text;
        if (info.came() && readInfoReply(info.data(), static_cast<size_t>(info.length), text))
            m_serverInfo = text;
    }
    finishLogin(reconnect, old, table->prefix, m_kind != 1 && m_kind != 7, serverKind);
    return m_loginResult;
}

int CAccount::LoginStarOrPush(std::string& error, int reconnect, int force, const char* server)
{
    bool push = m_kind == 19;
    const char* prefix = push ? "资讯主推服务器" : "科创板服务器";
    int old = 0;
    if (!openForLogin(error, reconnect, force, server, m_kind, prefix, true, old, nullptr))
        return 0;
    std::string packet = push ? pushMessage(kPushUserId)
                              : plainLoginPacket(258, 0, 2, EncodeLoginPassword("", tradingSettings().loginCipherBlock));
    bool accepted = false;
    {
        Reply reply(m_services.channels, m_handle, packet);
        if (reply.came())
            tellEngineReply(m_kind, reply.data(), reply.length);
        LoginReply read;
        std::string problem;
        accepted = reply.came() && readLoginReply(reply.data(), static_cast<size_t>(reply.length), false, read, problem) &&
                   read.status == 0;
    }
    m_loginResult = accepted ? 1 : 0;
    finishLogin(reconnect, old, prefix, true, m_kind);
    return m_loginResult;
}

int CAccount::LoginLevel2(std::string& error, int reconnect, int force, const char* server)
{
    const char* prefix = "行情Level2";
    m_forcedOffline = 0;
    int old = 0;
    if (!openForLogin(error, reconnect, force, server, 2, prefix, false, old, nullptr))
        return 0;
    std::string packed = crateform::packRows({"c_login_type", "vc_user", "vc_user_pw"},
                                             {{m_inputContent, m_loginAccount, m_password}});
    uint8_t sequence = static_cast<uint8_t>(m_services.channels->GetNextSerial(m_handle));
    std::string message = level2Message(sequence, packed);
    wipeSecret(packed);
    m_loginResult = 0;
    {
        Reply reply(m_services.channels, m_handle, message);
        wipeSecret(message);
        if (reply.came())
            tellEngineReply(2, reply.data(), reply.length);
        if (reply.sent == -1) {
            error = quoteTextOf(10512);
            TRADE_LOG_AS(10000, "CAccount::Login", "%s发送服务器同步包失败 连接句柄 %d", prefix, static_cast<int>(m_handle));
        }
        std::vector<Level2Row> rows;
        if (reply.came() && readLevel2Reply(reply.data(), static_cast<size_t>(reply.length), rows)) {
            m_loginResult = 1;
            m_level2State = 0;
            m_szLevel2State = 0;
            m_level2Rights.clear();
            std::string notes;
            for (const Level2Row& row : rows) {
                if (row.hasError && (row.errorNo != 0 || !row.errorInfo.empty())) {
                    m_loginResult = 0;
                    char text[512];
                    std::snprintf(text, sizeof text, quoteTextOf(10442).c_str(), row.errorNo, row.errorInfo.c_str());
                    notes = text;
                    break;
                }
                int state = row.status == '1' ? 3 : row.status == '2' ? 1 : row.status == '3' ? 2 : -1;
                if (state >= 0 && row.serviceName == "level2")
                    m_level2State = state;
                if (state >= 0 && row.serviceName == "sz_level2")
                    m_szLevel2State = state;
                Level2Rights rights{row.userNo, row.nickname, row.productName, row.serviceName,
                                    row.endDate, row.date, row.status};
                appendExpiryNote(rights, notes, true);
                m_level2Rights.push_back(rights);
            }
            error = notes;
        }
    }
    if (m_loginResult) {
        Reply info(m_services.channels, m_handle, infoRequestPacket(2));
        std::string text;
        if (info.came() && readInfoReply(info.data(), static_cast<size_t>(info.length), text))
            m_serverInfo = text;
        else if (info.sent != -1 && error.empty())
            error = quoteTextOf(10511);
    }
    finishLogin(reconnect, old, prefix, true, 2);
    return m_loginResult;
}

void CAccount::appendExpiryNote(const Level2Rights& rights, std::string& notes, bool changeState)
{
    bool shanghai = equalsIgnoreCase(rights.serviceName, "level2");
    bool shenzhen = equalsIgnoreCase(rights.serviceName, "sz_level2");
    if (!shanghai && !shenzhen)
        return;
    int days = 0;
    if (!daysBetween(rights.date, rights.endDate, days))
        return;
    std::string market = quoteTextOf(shanghai ? 10021 : 10022);
    char text[256] = {};
    if (rights.endDate < rights.date || rights.status != '1') {
        std::snprintf(text, sizeof text, quoteTextOf(10440).c_str(), market.c_str());
        if (changeState)
            (shanghai ? m_level2State : m_szLevel2State) = 5;
    } else if (days < 30) {
        std::snprintf(text, sizeof text, quoteTextOf(10441).c_str(), market.c_str(), days + 1);
    }
    if (!*text)
        return;
    if (!notes.empty())
        notes += "\r\n";
    notes += text;
}

std::string CAccount::GetLevel2ExpiryText()
{
    std::string notes;
    for (const Level2Rights& rights : m_level2Rights)
        appendExpiryNote(rights, notes, false);
    return notes;
}

int CAccount::LoginComposer(std::string& error, int reconnect, int force, const char* server)
{
    const char* prefix = m_kind == 3 ? "资讯" : m_kind == 4 ? "中心端" : "埋单服务";
    SslCredentials credentials;
    if (m_kind == 17)
        credentials.connectionType = 2;
    GetSslCredentials(&credentials);
    int old = 0;
    if (!openForLogin(error, reconnect, force, server, GetServerKind(), prefix, false, old, &credentials))
        return 0;
    QuibMessage message;
    message.setHeader(0, 60003);
    message.setHeader(1, m_header1);
    message.setHeader(2, m_header2);
    message.setHeader(3, m_header3);
    message.setHeader(5, 0);
    message.setHeader(4, 0);
    message.setHeader(6, m_services.channels->GetNextSerial(m_handle));
    std::string bytes;
    m_loginResult = 0;
    if (message.compose(bytes)) {
        Reply reply(m_services.channels, m_handle, bytes);
        if (reply.came())
            tellEngineReply(GetServerKind(), reply.data(), reply.length);
        if (reply.sent == -1) {
            TRADE_LOG_AS(10000, "CAccount::Login", "%s发送服务器同步包失败 连接句柄 %d", prefix, static_cast<int>(m_handle));
        } else {
            m_loginResult = 1; // a login whose send went out is accepted, reply or not
            if (reply.came()) {
                QuibMessage answer;
                if (answer.parse(reply.bytes, reply.length)) {
                    m_header2 = answer.getHeader(2);
                    m_header3 = answer.getHeader(3);
                    m_serverInfo = answer.unitText("jrid");
                }
            }
        }
    }
    finishLogin(reconnect, old, prefix, true, GetServerKind());
    return m_loginResult;
}

int CAccount::LoginHX(std::string& error, int reconnect, int force, const char* server)
{
    int old = 0;
    if (!openForLogin(error, reconnect, force, server, 14, "HX行情", false, old, nullptr))
        return 0;
    if (reconnect && old && old != m_handle) {
        m_services.channelManager->Close(old);
        TRADE_LOG_AS(10000, "CAccount::Login", "%s断线重连销毁之前的连接 连接句柄 %d", "HX行情", old);
    }
    m_loginResult = 1;
    return 1;
}

int CAccount::LoginChannel(std::string& error, int force, const char* server)
{
    // No reconnect here: a lost channel logs in again through a new login.
    if (m_handle == 0) {
        if (force)
            m_handle = m_services.channelManager->Connect(18, server ? server : "", nullptr);
        if (m_handle == 0) {
            error = quoteTextOf(10367);
            m_connected = 0;
            m_loginResult = 0;
            return 0;
        }
    }
    m_connected = 1;
    int accepted = m_services.channels->ChannelLogin(m_handle, m_loginAccount.c_str(), m_password.c_str());
    m_loginResult = accepted ? 1 : 0;
    if (!accepted)
        error = quoteTextOf(10367);
    return m_loginResult;
}

} // namespace trading
