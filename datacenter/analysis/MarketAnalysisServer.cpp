// CMarketAnalysisServer: session, receive path, dispatch, requests and subscriptions.
#include "analysis/MarketAnalysisServer.h"
#include "common/JsonText.h"

#include <json/json.h>

#include <algorithm>
#include <cstdio>

#include "access/ServerFactory.h"
#include "common/StringOperator.h"
#include "common/VersionDefine.h"
#include "support/FeedstoreLog.h"
#include "userkeep/LoginAccount.h"

namespace feedstore {

namespace {
// One counter serves all the clients in the process and is atomic because callers' threads and
// socket threads both draw from it through generateRequestID.
std::atomic<int> loginCounter{0};
constexpr size_t kReceiveBufferSize = 0x100000;
constexpr size_t kLoggedAnswerBytes = 1024;

// Bounds how much of a server answer reaches a log line or status message: of a 3000-byte body the
// first 1024 bytes are kept, while a shorter body is copied whole. The length is explicit, so the
// body needs no terminating zero.
std::string cutForLog(const char* body, uint32_t length)
{
    return std::string(body, std::min<size_t>(length, kLoggedAnswerBytes));
}
} // namespace

// The result is at most 16 bytes, and login relies on this when it copies the text into a fixed
// array of that size. The limit counts bytes, not characters.
std::string analysisLoginIdentity(const std::string& edition, const std::string& userId)
{
    std::string text = edition + "_" + userId;
    // Cutting from the front keeps the end of the user id and gives up the edition first. With
    // edition "PRO" and user id "1234567890123456" the text has 20 bytes, so it is cut at offset 4
    // and "1234567890123456" remains.
    if (text.size() > 16)
        text = text.substr(text.size() - 16);
    return text;
}

// Works on its own copy of the site record. A client starts unconnected whatever the record said,
// and a zero or negative heartbeat becomes 3000 before connect hands it to the heartbeat start.
CMarketAnalysisServer::CMarketAnalysisServer(const common::QuoteServerInfo& info)
    : m_serverInfo(info)
{
    m_serverInfo.connected.store(false);
    if (m_serverInfo.heartbeat <= 0)
        m_serverInfo.heartbeat = 3000;
}

CMarketAnalysisServer::~CMarketAnalysisServer()
{
    m_socket.unregisterSink();
}

// Listeners are not checked for duplicates: one registered twice is told of each status twice and
// has to be unregistered twice.
void CMarketAnalysisServer::registerStatusCallBacker(
    std::shared_ptr<common::StatusCallBacker> callBacker)
{
    std::lock_guard<std::mutex> lock(m_statusMutex);
    m_statusCallBackers.push_back(std::move(callBacker));
}

// Matches by pointer identity and removes the first match. An unknown listener is ignored.
void CMarketAnalysisServer::unregisterStatusCallBacker(
    std::shared_ptr<common::StatusCallBacker> callBacker)
{
    std::lock_guard<std::mutex> lock(m_statusMutex);
    auto found = std::find(m_statusCallBackers.begin(), m_statusCallBackers.end(), callBacker);
    if (found != m_statusCallBackers.end())
        m_statusCallBackers.erase(found);
}

// Must run before connect, because the sink registered here is the way received data and statuses
// get back to this object.
common::Result CMarketAnalysisServer::init()
{
    m_receiver.reserve(kReceiveBufferSize);
    m_socket.setAddress(m_serverInfo.address, m_serverInfo.port);
    // shared_from_this needs an object already owned by a shared_ptr, so this cannot move into the
    // constructor. The socket gets a weak pointer because it is a member of this object: a strong
    // one would form a cycle and keep the client alive for ever.
    m_socket.registerSink(std::weak_ptr<IQuoteConnectionSink>(shared_from_this()));
    return common::Result::ok();
}

// The order matters: the sink goes first so that nothing more is routed here, then the connection
// stops, and the receive buffer is given up last, when no socket thread can still be filling it.
common::Result CMarketAnalysisServer::release()
{
    m_socket.unregisterSink();
    m_socket.disconnectServer();
    m_receiver.release(); // the socket thread has stopped
    return common::Result::ok();
}

// Returns the value before the increment, so the first id is 0. Logins take ids from the same
// sequence, so the ids a caller gets may have gaps.
int CMarketAnalysisServer::generateRequestID()
{
    return loginCounter.fetch_add(1);
}

// Success means that the socket connected, the heartbeat started and the login request went out.
// The server's verdict on the login comes later, on the socket thread, in onLogin.
common::Result CMarketAnalysisServer::connect()
{
    // Called before the lock is taken because disconnect locks the same non-recursive mutex.
    // Calling it under the lock would block this thread on itself.
    disconnect();
    std::lock_guard<std::mutex> lock(m_connectionMutex);
    // A connection left over by a failed login or a drop is stopped first, so the receive
    // state is cleared with no socket thread running.
    m_socket.disconnectServer();
    // The receiver is not touched from this thread. The flag asks the next onData to clear it, so
    // half a packet from the old connection is not joined to the first bytes of the new one.
    m_resetReceive.store(true);
    m_socket.setAddress(m_serverInfo.address, m_serverInfo.port);
    common::Result result = m_socket.connectServer();
    if (result.success) {
        // Has to come before login. The new number makes entries sent on earlier connections look
        // stale, and resendAfterLogin compares against it once the login is answered.
        m_session.fetch_add(1);
        result = startAnalysisHeartbeat(m_socket, m_serverInfo, "CMarketAnalysisServer::connect");
        if (result.success)
            result = login();
    }
    // A failed heartbeat start or login send leaves this false even though the socket itself may
    // be connected. disconnect would then skip the socket, which is why connect stops it on its
    // own account.
    m_serverInfo.connected.store(result.success);
    return result;
}

// Touches the socket only when the client counts as connected; otherwise it succeeds without doing
// anything there. Table entries stay, so a later connect and login can send them again.
common::Result CMarketAnalysisServer::disconnect()
{
    std::lock_guard<std::mutex> lock(m_connectionMutex);
    FEEDSTORE_DEBUG("CMarketAnalysisServer::disconnect", "disconnect");
    common::Result result = common::Result::ok();
    if (m_serverInfo.connected.load()) {
        result = m_socket.stopHeartbeat();
        m_socket.disconnectServer();
        m_resetReceive.store(true);
    }
    m_serverInfo.connected.store(false);
    return result;
}

// Sends the login request without waiting for an answer. It runs on the caller's thread from
// connect and on the socket thread after an automatic reconnect.
common::Result CMarketAnalysisServer::login()
{
    const LoginAccountInfo account = ILoginAccount::instance()->getAccountInfo();
    // Without a user id nothing is sent, and the failure travels back through connect, which then
    // reports the client as not connected.
    if (account.userId.empty()) {
        FEEDSTORE_ERROR("CMarketAnalysisServer::login", "获取账户信息失败：ErrorInfo[%s].",
                        "没有登录的账户");
        return common::Result::fail("获取账户信息失败！");
    }
    const std::string identity =
        analysisLoginIdentity(IVersionDefine::instance()->GetEditionText(), account.userId);
    // The body goes out at its full 16 bytes whatever the identity's length. An identity of 10
    // bytes is followed by 6 zero bytes, and one of 16 has no terminator.
    char body[16] = {};
    std::copy(identity.begin(), identity.end(), body);
    const int requestId = generateRequestID();
    const common::Result result =
        send(encodeAnalysisPacket(Analysis_Login, requestId, body, sizeof body));
    if (result.success) {
        FEEDSTORE_DEBUG("CMarketAnalysisServer::login", "登录请求已发送:nRequestID[%d].",
                        requestId);
        FEEDSTORE_DEBUG("CMarketAnalysisServer::login", "登录请求已发送: szUserID[%s].",
                        identity.c_str());
    } else {
        FEEDSTORE_ERROR("CMarketAnalysisServer::login", "发送登录请求失败：ErrorInfo[%s].",
                        result.message.c_str());
    }
    return result;
}

common::Result CMarketAnalysisServer::send(const std::string& bytes)
{
    return m_socket.sendData(bytes.data(), static_cast<int>(bytes.size()));
}

// ---- receive path (socket thread) ----

void CMarketAnalysisServer::onData(const char* data, int length)
{
    // One call may carry part of a packet, exactly one or several. The loop hands the receiver the
    // same block until its position reaches the end, and dispatches each completed packet before
    // collecting the next.
    FEEDSTORE_DEBUG("CMarketAnalysisServer::onData", "收到数据：pBuf[%p],nDataLen[%d]",
                    static_cast<const void*>(data), length);
    if (!data || length <= 0)
        return;
    // exchange reads and clears the request in one step, so a reset asked for by connect or
    // disconnect is carried out once, here on the thread that owns the receiver.
    if (m_resetReceive.exchange(false))
        m_receiver.reset();
    size_t position = 0;
    const size_t count = static_cast<size_t>(length);
    while (position < count) {
        AnalysisPackage package;
        std::string reason;
        const AnalysisReceiver::Step step =
            m_receiver.collect(data, count, position, package, reason);
        // Returns without a reset, so what has been collected so far stays in the receiver and the
        // next block continues the same packet.
        if (step == AnalysisReceiver::Step::Incomplete)
            return;
        if (step == AnalysisReceiver::Step::OutOfStep) {
            FEEDSTORE_ERROR("CMarketAnalysisServer::recvTail", "数据校验失败！%s", reason.c_str());
            // The remainder of this block is discarded along with the connection, because the
            // position no longer marks a known packet boundary.
            dropOutOfStep(reason);
            return;
        }
        FEEDSTORE_DEBUG("CMarketAnalysisServer::recvPackage",
                        "接收到完整包：BodyLen[%u],nRequestID[%lld],nMsgID[%d]", package.bodyLength,
                        static_cast<long long>(package.requestId), package.messageId);
        decodePackage(package);
        // Comes after the dispatch because the package's body is still being read there. Without
        // it the next packet would be collected on top of the finished one.
        m_receiver.reset();
    }
}

void CMarketAnalysisServer::dropOutOfStep(const std::string& reason)
{
    // Nothing after a broken packet can be trusted, nor read as a packet start: the connection
    // ends here and the directory's check connects and logs in again. The connection lock is
    // not taken on the socket thread (a connect holding it may be stopping this thread).
    FEEDSTORE_ERROR("CMarketAnalysisServer::onData",
                    "市场分析数据流失步，断开连接等待重连：ServerID[%d],%s:%d,%s",
                    m_serverInfo.serverId, m_serverInfo.address.c_str(), m_serverInfo.port,
                    reason.c_str());
    // Cleared first, so isConnect already answers false while the socket is being shut down and
    // when the listeners are told.
    m_serverInfo.connected.store(false);
    m_socket.stopHeartbeat();
    m_socket.disconnectServer();
    m_receiver.reset();
    m_outOfStep.fetch_add(1);
    reportStatus(common::StatusType_ConnectionLost, common::Result::fail("数据流失步：" + reason));
}

// Runs on the socket thread, once per complete packet. Body and length are local copies so that
// inflate can replace them, and the handlers then see the plain payload whether or not the packet
// was compressed.
void CMarketAnalysisServer::decodePackage(const AnalysisPackage& package)
{
    const char* body = package.body;
    uint32_t length = package.bodyLength;
    if (package.compressed != 0) {
        std::string reason;
        if (!m_receiver.inflate(package, body, length, reason)) {
            FEEDSTORE_ERROR("CMarketAnalysisServer::decodePackage", "数据解压有误！%s",
                            reason.c_str());
            // A packet that cannot be inflated is skipped and counted, but the connection stays:
            // its end was already found, so the next packet can still be read.
            m_dropped.fetch_add(1);
            return;
        }
    }
    // This id is what the data handlers look up in the table, so it has to match the one under
    // which startRequest entered the callback.
    const int id = package.key();
    switch (package.messageId) {
    case Analysis_LoginReply:
        onLogin(body, length);
        break;
    case Analysis_Distribution:
        // The last argument separates pushes (false) from answers to history requests (true). It
        // decides which entries may match and whether the entry is removed.
        onDistribution(id, body, length, false);
        break;
    case Analysis_UnsubscribeDistributionReply:
    case Analysis_UnsubscribeTrendReply:
    case Analysis_UnsubscribeStrengthReply:
        onUnsubscribeReply(id, body, length);
        break;
    case Analysis_DistributionReply:
        onDistribution(id, body, length, true);
        break;
    case Analysis_Trend:
        onTrend(id, body, length, false);
        break;
    case Analysis_TrendReply:
        onTrend(id, body, length, true);
        break;
    case Analysis_Strength:
        onStrength(id, body, length, false);
        break;
    case Analysis_StrengthReply:
        onStrength(id, body, length, true);
        break;
    default:
        FEEDSTORE_ERROR("CMarketAnalysisServer::decodePackage", "无法识别的数据类型！MsgID[%d]",
                        package.messageId);
        m_dropped.fetch_add(1);
        break;
    }
}

// Accepts the login only for a JSON object whose retCode is an integral 0. Unreadable text, a
// missing retCode or the string "0" all count as a refusal.
void CMarketAnalysisServer::onLogin(const char* body, uint32_t length)
{
    FEEDSTORE_DEBUG("CMarketAnalysisServer::onLogin", "收到登录应答");
    const std::string answer(body, length);
    Json::Value root;
    const bool parsed = common::parseJsonText(answer, root);
    // The order of the tests matters: the member is looked up only once the root is known to be an
    // object, since jsoncpp does not allow that lookup on an array or a plain value.
    const bool success = parsed && root.isObject() && root.isMember("retCode") &&
                         root["retCode"].isIntegral() && root["retCode"].asInt64() == 0;
    if (success) {
        FEEDSTORE_DEBUG("CMarketAnalysisServer::onLogin", "登录服务器成功！ServerID[%d]",
                        m_serverInfo.serverId);
        onStatus(common::StatusType_Ready, common::Result::ok());
        onStatus(common::StatusType_LoggedIn, common::Result::ok());
        // Comes after the status reports, so listeners have heard of the login before old requests
        // go out again. Requests a listener starts in its callback carry the current session and
        // are not sent twice.
        resendAfterLogin();
        return;
    }
    const std::string shown = cutForLog(body, length);
    char text[96];
    std::snprintf(text, sizeof text, "登录服务器失败！ServerID[%d],nRetCode[",
                  m_serverInfo.serverId);
    // The answer is appended outside the fixed buffer, which holds just the prefix and the server
    // id. The log call below passes the whole text through "%s", so percent signs from the server
    // are not read as format directives.
    const common::Result refused = common::Result::fail(std::string(text) + shown + "]");
    FEEDSTORE_ERROR("CMarketAnalysisServer::onLogin", "%s", refused.message.c_str());
    reportStatus(common::StatusType_Connect, refused);
}

// Handles the client's own part of a status first and then passes the status on, so listeners see
// it after the receive state is in order.
void CMarketAnalysisServer::onStatus(int status, const common::Result& result)
{
    if (status == common::StatusType_ConnectionLost) {
        FEEDSTORE_ERROR("CMarketAnalysisServer::onStatus", "连接断开：ServerID[%d],%s:%d,%s",
                        m_serverInfo.serverId, m_serverInfo.address.c_str(), m_serverInfo.port,
                        result.message.c_str());
        m_receiver.reset(); // on the socket thread
    } else if (status == common::StatusType_AutoReconnect) {
        FEEDSTORE_DEBUG("CMarketAnalysisServer::onStatus", "StatusType_AutoReconnect");
        m_receiver.reset();
        // An automatic reconnect does not go through connect, so the session number is raised
        // here. Otherwise the existing entries would look current and resendAfterLogin would skip
        // them.
        m_session.fetch_add(1);
        login();
    }
    reportStatus(status, result);
}

void CMarketAnalysisServer::reportStatus(int status, const common::Result& result)
{
    std::vector<std::shared_ptr<common::StatusCallBacker>> listeners;
    {
        std::lock_guard<std::mutex> lock(m_statusMutex);
        // Listeners are called on a copy with the lock released, so one may register or unregister
        // from its callback without blocking on this mutex. The copied pointers keep each listener
        // alive for the round, but one removed meanwhile can still get this status.
        listeners = m_statusCallBackers;
    }
    for (const auto& listener : listeners) {
        listener->onStatus(static_cast<common::StatusType>(status), result, m_serverInfo.serverId);
        // A login is followed by a second status, Ready. Together with the one onLogin reports
        // beforehand, a listener gets Ready, LoggedIn, Ready.
        if (status == common::StatusType_LoggedIn)
            listener->onStatus(common::StatusType_Ready, result, m_serverInfo.serverId);
    }
}

// After a login on a new connection the server knows nothing of the old one: subscriptions
// and the history requests still waiting are sent again, so live figures never stop unseen.
void CMarketAnalysisServer::resendAfterLogin()
{
    // An entry last sent on session 1 is stale once the session is 2: it is marked 2 and sent
    // again. An entry started on session 2 is left alone, and so is everything on a repeated login
    // within one session.
    const uint64_t session = m_session.load();
    std::vector<std::pair<int, Entry>> stale;
    {
        std::lock_guard<std::recursive_mutex> lock(m_tableMutex);
        for (auto& [id, entry] : m_entries)
            if (entry.session != session) {
                // Marked before the send, so an entry whose send fails is not picked up again
                // until a login on a newer session.
                entry.session = session;
                stale.emplace_back(id, entry);
            }
    }
    // Sent from copies after the table lock is released, so callers starting or cancelling
    // requests do not wait for the network.
    for (const auto& [id, entry] : stale) {
        const common::Result sent = sendEntry(id, entry);
        if (!sent.success)
            FEEDSTORE_ERROR("CMarketAnalysisServer::resendAfterLogin",
                            "重新发送失败：nID[%d],ErrorInfo[%s]", id, sent.message.c_str());
    }
}

// Returns false when there is nobody to deliver to: an unknown or cancelled id, an entry of the
// other family, or an empty callback. A history entry with an empty callback is still removed.
bool CMarketAnalysisServer::takeCallback(int id, bool history,
                                         PtrMarketAnalysisCallBacker& callBacker,
                                         std::shared_ptr<Gate>& gate)
{
    std::lock_guard<std::recursive_mutex> lock(m_tableMutex);
    auto found = m_entries.find(id);
    if (found == m_entries.end())
        return false;
    const bool live = found->second.kind == Kind::LiveDistribution ||
                      found->second.kind == Kind::LiveTrend ||
                      found->second.kind == Kind::LiveStrength;
    // The two flags must differ. A history answer (true) meeting a live entry (true) is equal and
    // refused, and the live entry stays in the table.
    if (live == history)
        return false; // an answer of the other family under this id
    callBacker = found->second.callBacker;
    gate = found->second.gate;
    if (history)
        m_entries.erase(found); // one answer; the gate still holds off a cancel's return
    return callBacker != nullptr;
}

// The table lock is already released when the gate is taken. A cancel that slips in between
// removes or misses the entry but closes the same gate, and the test of open then stops the
// delivery.
template <class Deliver> void CMarketAnalysisServer::deliver(int id, bool history, Deliver&& to)
{
    PtrMarketAnalysisCallBacker callBacker;
    std::shared_ptr<Gate> gate;
    if (!takeCallback(id, history, callBacker, gate))
        return;
    // Held for the whole callback, which is what makes closeGate on another thread wait until the
    // callback is done.
    std::lock_guard<std::recursive_mutex> lock(gate->mutex);
    if (gate->open)
        to(*callBacker);
}

void CMarketAnalysisServer::closeGate(const std::shared_ptr<Gate>& gate)
{
    if (!gate)
        return;
    // Waits for a delivery in progress on the socket thread (or runs inside it).
    std::lock_guard<std::recursive_mutex> lock(gate->mutex);
    gate->open = false;
}

// A push that is empty or malformed is dropped, since another can follow. A history answer is
// passed on even when malformed, as a failed result, because its requester would otherwise wait
// for an answer that does not come.
void CMarketAnalysisServer::onDistribution(int id, const char* body, uint32_t length, bool history)
{
    FEEDSTORE_DEBUG("CMarketAnalysisServer::onDistribution",
                    "收到DistributionOfFluctuations数据：ID[%d],buf[%p],nLen[%u]", id,
                    static_cast<const void*>(body), length);
    if (!history && length == 0)
        return;
    DistributionOfFluctuations record;
    std::string reason;
    const bool whole = decodeDistribution(body, length, record, reason);
    if (!whole) {
        FEEDSTORE_ERROR("CMarketAnalysisServer::onDistribution", "涨跌分布数据格式错误：ID[%d],%s",
                        id, reason.c_str());
        if (!history)
            return;
    }
    const common::Result result =
        whole ? common::Result::ok() : common::Result::fail("涨跌分布数据格式错误");
    // The lambda can capture locals by reference because deliver calls it before returning and
    // does not keep it. When the result is a failure, the record may not be filled in, so the
    // callback has to look at the result first.
    deliver(id, history, [&](common::MarketAnalysisCallBacker& callBacker) {
        callBacker.onDistributionOfFluctuations(id, result, record);
    });
}

void CMarketAnalysisServer::onTrend(int id, const char* body, uint32_t length, bool history)
{
    FEEDSTORE_DEBUG("CMarketAnalysisServer::onTrend",
                    "收到TrendOfFluctuations数据：ID[%d],buf[%p],nLen[%u]", id,
                    static_cast<const void*>(body), length);
    std::vector<TrendOfFluctuations> list;
    std::string reason;
    const bool whole = decodeTrendList(body, length, list, reason);
    if (!whole)
        FEEDSTORE_ERROR("CMarketAnalysisServer::onTrend", "涨跌趋势数据格式错误：ID[%d],%s", id,
                        reason.c_str());
    // A history request gets the whole list in one callback, and an empty list that decodes
    // properly counts as a success.
    if (history) {
        const common::Result result =
            whole ? common::Result::ok() : common::Result::fail("涨跌趋势数据格式错误");
        deliver(id, true, [&](common::MarketAnalysisCallBacker& callBacker) {
            callBacker.onHistoryTrendOfFluctuations(id, result, list);
        });
        return;
    }
    if (!whole || list.empty())
        return; // a push without entries delivers nothing
    // A push delivers just its last entry: of a list of three the callback sees the third.
    deliver(id, false, [&](common::MarketAnalysisCallBacker& callBacker) {
        callBacker.onRealTimeTrendOfFluctuations(id, common::Result::ok(), list.back());
    });
}

void CMarketAnalysisServer::onStrength(int id, const char* body, uint32_t length, bool history)
{
    FEEDSTORE_DEBUG("CMarketAnalysisServer::onStrength",
                    "收到StrengthAnalysis数据：ID[%d],buf[%p],nLen[%u]", id,
                    static_cast<const void*>(body), length);
    std::vector<StrengthAnalysis> list;
    std::string reason;
    const bool whole = decodeStrengthList(body, length, list, reason);
    if (!whole)
        FEEDSTORE_ERROR("CMarketAnalysisServer::onStrength", "强弱分析数据格式错误：ID[%d],%s", id,
                        reason.c_str());
    // Same split as in onTrend: history answers deliver the full list or a failure, pushes deliver
    // the last entry or nothing.
    if (history) {
        const common::Result result =
            whole ? common::Result::ok() : common::Result::fail("强弱分析数据格式错误");
        deliver(id, true, [&](common::MarketAnalysisCallBacker& callBacker) {
            callBacker.onHistoryStrengthAnalysis(id, result, list);
        });
        return;
    }
    if (!whole || list.empty())
        return;
    deliver(id, false, [&](common::MarketAnalysisCallBacker& callBacker) {
        callBacker.onRealTimeStrengthAnalysis(id, common::Result::ok(), list.back());
    });
}

// Only logs. The entry and its gate were already dealt with by unsubscribe, which does not wait
// for this reply, so a refusal here does not bring the subscription back.
void CMarketAnalysisServer::onUnsubscribeReply(int id, const char* body, uint32_t length)
{
    if (length != 2) {
        FEEDSTORE_ERROR("CMarketAnalysisServer::onUnsbscribe",
                        "返回退订结果数据长度错误！buf[%p],nLen[%u]",
                        static_cast<const void*>(body), length);
        return;
    }
    // The code is a signed 16-bit number with the high byte first: bytes 00 01 give 1, and FF FE
    // give 65534, which the cast turns into -2. The casts to uint8_t keep a negative char from
    // spreading its sign over the high byte.
    const int code =
        static_cast<int16_t>((static_cast<uint8_t>(body[0]) << 8) | static_cast<uint8_t>(body[1]));
    if (code != 0)
        FEEDSTORE_WARN("CMarketAnalysisServer::onUnsbscribe", "退订失败！请求ID[%d],返回码[%d]",
                       id, code);
}

// ---- requests and subscriptions (callers' threads) ----

common::Result CMarketAnalysisServer::sendEntry(int id, const Entry& entry)
{
    // Builds the packet from the entry alone, so a first send and a resend after login produce the
    // same request. History kinds carry 8 bytes for one time value or 16 for two; live kinds have
    // no body.
    switch (entry.kind) {
    case Kind::Distribution: {
        const std::string day = timeValues(entry.first);
        return send(encodeAnalysisPacket(Analysis_DistributionRequest, id, day.data(), 8));
    }
    case Kind::Trend: {
        const std::string day = timeValues(entry.first);
        return send(encodeAnalysisPacket(Analysis_TrendRequest, id, day.data(), 8));
    }
    case Kind::Strength: {
        const std::string range = timeValues(entry.first, entry.second);
        return send(encodeAnalysisPacket(Analysis_StrengthRequest, id, range.data(), 16));
    }
    case Kind::LiveDistribution:
        return send(encodeAnalysisPacket(Analysis_SubscribeDistribution, id));
    case Kind::LiveTrend:
        return send(encodeAnalysisPacket(Analysis_SubscribeTrend, id));
    case Kind::LiveStrength:
        return send(encodeAnalysisPacket(Analysis_SubscribeStrength, id));
    }
    return common::Result::fail("unknown request kind");
}

// The common path of requests and subscriptions: enter the callback under the id, silence whatever
// held that id before, then send. On a failed send the entry is withdrawn again, so the caller
// learns of the failure from the result and not through the callback.
common::Result CMarketAnalysisServer::startRequest(int id, Kind kind, int64_t first, int64_t second,
                                                   PtrMarketAnalysisCallBacker callBacker,
                                                   const char* okText, const char* failText)
{
    Entry entry;
    entry.kind = kind;
    entry.first = first;
    entry.second = second;
    entry.callBacker = std::move(callBacker);
    entry.gate = std::make_shared<Gate>();
    // Read before the entry is in the table. If a new connection raises the number in between, the
    // entry counts as stale and is sent again after that login.
    entry.session = m_session.load();
    std::shared_ptr<Gate> replaced;
    {
        // Entered before it goes out: a loopback server answers before the send returns.
        std::lock_guard<std::recursive_mutex> lock(m_tableMutex);
        auto found = m_entries.find(id);
        if (found != m_entries.end())
            replaced = found->second.gate;
        m_entries[id] = entry;
    }
    // Reusing an id silences its previous callback, even one of another kind. The table lock must
    // be free here: a callback holding the gate may call back into this class and need the table,
    // and each thread would then wait for the other.
    closeGate(replaced);
    const common::Result result = sendEntry(id, entry);
    if (result.success) {
        // Both time values are passed whatever the text uses. Texts for one day or for a
        // subscription name fewer of them, and printf-style formatting ignores the surplus
        // arguments.
        FEEDSTORE_DEBUG("CMarketAnalysisServer::request", okText, id, static_cast<long long>(first),
                        static_cast<long long>(second));
    } else {
        {
            std::lock_guard<std::recursive_mutex> lock(m_tableMutex);
            auto found = m_entries.find(id);
            // Another thread may have cancelled or reused the id during the send. Each start makes
            // its own gate, so comparing gates shows whether the entry is still this call's and
            // protects a newer one from removal.
            if (found != m_entries.end() && found->second.gate == entry.gate)
                m_entries.erase(found);
        }
        closeGate(entry.gate);
        FEEDSTORE_ERROR("CMarketAnalysisServer::request", failText, id, result.message.c_str(),
                        static_cast<long long>(first), static_cast<long long>(second));
    }
    return result;
}

// Purely local: the server is not told, and a late answer finds no entry and is dropped. An
// unknown or already answered id also succeeds.
common::Result CMarketAnalysisServer::stopRequest(int id, const char* text)
{
    std::shared_ptr<Gate> gate;
    {
        std::lock_guard<std::recursive_mutex> lock(m_tableMutex);
        auto found = m_entries.find(id);
        if (found != m_entries.end()) {
            gate = found->second.gate;
            m_entries.erase(found);
        }
    }
    // Closed outside the table lock for the same reason as in startRequest. Called from another
    // thread, it returns only after a running callback for this id has finished, so the caller
    // must not hold a lock which that callback needs.
    closeGate(gate);
    FEEDSTORE_DEBUG("CMarketAnalysisServer::cancel", text, id);
    return common::Result::ok();
}

// Tells the server first and then ends the subscription locally. The result is that of the send,
// so a failure means the server was not told, while the callback is gone either way.
common::Result CMarketAnalysisServer::unsubscribe(int id, uint16_t messageId, const char* okText,
                                                  const char* failText)
{
    const common::Result result = send(encodeAnalysisPacket(messageId, id));
    // Whatever the send did, nothing reaches the subscriber once this returns.
    stopRequest(id, okText);
    if (!result.success)
        FEEDSTORE_ERROR("CMarketAnalysisServer::unsubscribe", failText, id, result.message.c_str());
    return result;
}

// The day travels as the entry's first value; the second stays 0 because sendEntry does not read
// it for this kind.
common::Result
CMarketAnalysisServer::requestDistributionOfFluctuations(int id, int64_t day,
                                                         PtrMarketAnalysisCallBacker callBacker)
{
    return startRequest(id, Kind::Distribution, day, 0, std::move(callBacker),
                        "申请涨跌分布历史数据：nID[%d],nDate[%lld]",
                        "申请涨跌分布历史数据失败：nID[%d],ErrorInfo[%s],nDate[%lld]");
}

common::Result CMarketAnalysisServer::cancelDistributionOfFluctuationsRequest(int id)
{
    return stopRequest(id, "取消申请涨跌分布历史数据：nId[%d]");
}

common::Result
CMarketAnalysisServer::requestTrendOfFluctuations(int id, int64_t day,
                                                  PtrMarketAnalysisCallBacker callBacker)
{
    return startRequest(id, Kind::Trend, day, 0, std::move(callBacker),
                        "申请涨跌趋势历史数据：nID[%d],nDate[%lld]",
                        "申请涨跌趋势历史数据失败：nID[%d],ErrorInfo[%s],nDate[%lld]");
}

common::Result CMarketAnalysisServer::cancelTrendOfFluctuationsRequest(int id)
{
    return stopRequest(id, "取消申请涨跌趋势历史数据：nId[%d]");
}

// The one request that uses both values: begin and end are sent together in a 16-byte body, in
// that order.
common::Result
CMarketAnalysisServer::requestStrengthAnalysis(int id, int64_t begin, int64_t end,
                                               PtrMarketAnalysisCallBacker callBacker)
{
    return startRequest(
        id, Kind::Strength, begin, end, std::move(callBacker),
        "申请强弱分析历史数据：nID[%d],nBeginDate[%lld],nEndDate[%lld]",
        "申请强弱分析历史数据失败：nID[%d],ErrorInfo[%s],nBeginDate[%lld],nEndDate[%lld]");
}

common::Result CMarketAnalysisServer::cancelStrengthAnalysisRequest(int id)
{
    return stopRequest(id, "取消申请强弱分析历史数据：nId[%d]");
}

// Stays in the table until it is unsubscribed, cancelled or replaced, or its send fails, which is
// how it survives a reconnect. The two zeros are placeholders, as live kinds send no time values.
common::Result
CMarketAnalysisServer::subscribeDistributionOfFluctuations(int id,
                                                           PtrMarketAnalysisCallBacker callBacker)
{
    return startRequest(id, Kind::LiveDistribution, 0, 0, std::move(callBacker),
                        "申请涨跌分布实时数据：nID[%d]",
                        "申请涨跌分布实时数据失败：nID[%d],ErrorInfo[%s]");
}

common::Result CMarketAnalysisServer::unsubscribelDistributionOfFluctuations(int id)
{
    return unsubscribe(id, Analysis_UnsubscribeDistribution, "涨跌分布实时数据退订：nID[%d]",
                       "涨跌分布实时数据退订失败：nID[%d],ErrorInfo[%s]");
}

common::Result
CMarketAnalysisServer::subscibeTrendOfFluctuations(int id, PtrMarketAnalysisCallBacker callBacker)
{
    return startRequest(id, Kind::LiveTrend, 0, 0, std::move(callBacker),
                        "申请涨跌趋势实时数据：nID[%d]",
                        "申请涨跌趋势实时数据失败：nID[%d],ErrorInfo[%s]");
}

common::Result CMarketAnalysisServer::unsubscribeTrendOfFluctuations(int id)
{
    return unsubscribe(id, Analysis_UnsubscribeTrend, "涨跌趋势实时数据退订：nID[%d]",
                       "涨跌趋势实时数据退订失败：nID[%d],ErrorInfo[%s]");
}

common::Result
CMarketAnalysisServer::subscibeStrengthAnalysis(int id, PtrMarketAnalysisCallBacker callBacker)
{
    return startRequest(id, Kind::LiveStrength, 0, 0, std::move(callBacker),
                        "申请强弱分析实时数据：nID[%d]",
                        "申请强弱分析实时数据失败：nID[%d],ErrorInfo[%s]");
}

common::Result CMarketAnalysisServer::unsubscribeStrengthAnalysis(int id)
{
    return unsubscribe(id, Analysis_UnsubscribeStrength, "强弱分析实时数据退订：nID[%d]",
                       "强弱分析实时数据退订失败：nID[%d],ErrorInfo[%s]");
}

// Counts live subscriptions plus history requests that are still unanswered. A history entry
// leaves the count just before its callback runs.
size_t CMarketAnalysisServer::callbackCount()
{
    std::lock_guard<std::recursive_mutex> lock(m_tableMutex);
    return m_entries.size();
}

void registerMarketAnalysisServerType()
{
    // The factory has to build the object with make_shared, because init calls shared_from_this on
    // it.
    ServerFactory::instance().registerType(4, [](const common::QuoteServerInfo& site) {
        return std::static_pointer_cast<IServer>(std::make_shared<CMarketAnalysisServer>(site));
    });
}

} // namespace feedstore
