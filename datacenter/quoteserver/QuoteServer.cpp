// QuoteServer: object, session (connect, login, heartbeat, logout, statuses) and registration.
#include "quoteserver/QuoteServer.h"

#include <chrono>
#include <cstring>

#include "access/ServerFactory.h"
#include "common/PerformanceTesting.h"
#include "common/VersionDefine.h"
#include "maintain/MaintainThread.h"
#include "quoteserver/WireBytes.h"
#include "support/FeedstoreLog.h"
#include "userkeep/LoginAccount.h"

namespace feedstore {

namespace {
// One request counter for every client of the process, first id 0.
std::atomic<int> requestCounter{0};
constexpr size_t kReceiveBufferSize = 0x100000;
constexpr int kHeartbeatIntervalMs = 3000;
constexpr common::StatusType kStatusServerTime = static_cast<common::StatusType>(9);
} // namespace

QuoteServer::QuoteServer(const common::QuoteServerInfo& info) : m_serverInfo(info)
{
    m_serverInfo.connected.store(false);
    m_tokenSource = [](bool /*refresh*/) {
        // The account manager keeps one token per login; a refresh is the login module's work.
        return ILoginAccount::instance()->getAccountInfo().quoteToken;
    };
    m_userIdSource = [](std::string& userId) {
        userId = ILoginAccount::instance()->getAccountInfo().userId;
        return !userId.empty();
    };
}

QuoteServer::~QuoteServer()
{
    m_socket.unregisterSink();
}

void QuoteServer::setTokenSource(TokenSource source)
{
    std::lock_guard<std::mutex> lock(m_sourceMutex);
    m_tokenSource = std::move(source);
}

void QuoteServer::setUserIdSource(UserIdSource source)
{
    std::lock_guard<std::mutex> lock(m_sourceMutex);
    m_userIdSource = std::move(source);
}

void QuoteServer::registerStatusCallBacker(std::shared_ptr<common::StatusCallBacker> callBacker)
{
    std::lock_guard<std::mutex> lock(m_statusMutex);
    m_statusCallBackers.push_back(std::move(callBacker));
}

void QuoteServer::unregisterStatusCallBacker(std::shared_ptr<common::StatusCallBacker> callBacker)
{
    std::lock_guard<std::mutex> lock(m_statusMutex);
    for (auto it = m_statusCallBackers.begin(); it != m_statusCallBackers.end(); ++it) {
        if (*it == callBacker) {
            m_statusCallBackers.erase(it);
            break;
        }
    }
}

common::Result QuoteServer::init()
{
    CPerformanceTesting probe("QuoteServer::init");
    m_assembler.reserve(kReceiveBufferSize);
    m_poolWork.open();
    m_socket.setAddress(m_serverInfo.address, m_serverInfo.port);
    m_socket.registerSink(std::weak_ptr<IQuoteConnectionSink>(shared_from_this()));
    if (!m_maintaining) {
        MaintainThread::instance().addTask(this);
        m_maintaining = true;
    }
    return common::Result::ok();
}

common::Result QuoteServer::reinit()
{
    CPerformanceTesting probe("QuoteServer::reinit");
    const common::Result result = common::Result::ok();
    forgetSession(result, true);
    onStatus(common::StatusType_LoggedIn, result);
    return result;
}

common::Result QuoteServer::release()
{
    CPerformanceTesting probe("QuoteServer::release");
    if (m_maintaining) {
        MaintainThread::instance().removeTask(this);
        m_maintaining = false;
    }
    m_socket.unregisterSink();
    // Nothing of the receive thread outlives the release: queued work is withdrawn, running
    // work is waited for.
    m_poolWork.close();
    m_assembler.release();
    return common::Result::ok();
}

int QuoteServer::generateRequestID()
{
    return requestCounter.fetch_add(1);
}

bool QuoteServer::isSupportCode(const common::CodeID& code, common::QuoteDataType dataType)
{
    const int asked = static_cast<int>(dataType);
    if (code.market == common::MARKET_SH || code.market == common::MARKET_SZ ||
        code.market == common::MARKET_OTHER)
        return (asked & ~m_supportedDataTypes) == 0;
    return asked == common::QuoteDataType_ShortTerm;
}

common::Result QuoteServer::connect()
{
    CPerformanceTesting probe("QuoteServer::connect");
    disconnect();
    std::lock_guard<std::mutex> lock(m_connectionMutex);
    m_socket.setAddress(m_serverInfo.address, m_serverInfo.port);
    common::Result result = m_socket.connectServer();
    if (result.success) {
        Package head;
        head.messageId = Msg_Heartbeat;
        const DataPackage heartbeat = buildHeadOnlyPacket(head);
        const common::Result beat = m_socket.startHeartbeat(
            heartbeat.bytes.data(), heartbeat.length(), kHeartbeatIntervalMs);
        if (!beat.success) {
            char text[96];
            std::snprintf(text, sizeof text, "开启心跳失败！ServerID[%d]", m_serverInfo.serverId);
            FEEDSTORE_ERROR("QuoteServer::connect", "%s", text);
            result = common::Result::fail(text);
        } else {
            {
                std::lock_guard<std::mutex> loginLock(m_loginMutex);
                m_waitingForLogin = true;
                m_haveLoginAnswer = false;
            }
            result = login();
            // Connected means logged in: whoever hears of the connection (the routers, told by
            // the directory) may send requests at once.
            std::unique_lock<std::mutex> loginLock(m_loginMutex);
            if (result.success) {
                if (m_loginAnswered.wait_for(loginLock,
                                             std::chrono::milliseconds(m_loginAnswerWaitMs.load()),
                                             [this] { return m_haveLoginAnswer; })) {
                    result = m_loginAnswer;
                } else {
                    result = common::Result::fail("登录服务器超时！");
                    FEEDSTORE_ERROR("QuoteServer::connect", "登录服务器超时！ServerID[%d],%s:%d",
                                    m_serverInfo.serverId, m_serverInfo.address.c_str(),
                                    m_serverInfo.port);
                }
            }
            // An answer from now on belongs to no login anybody waits for.
            m_waitingForLogin = false;
            m_loginPending = false;
        }
        // A connection whose login failed (refused, timed out, not sent) is not kept: a late
        // answer on it would make the client ready while the directory counts it unconnected.
        if (!result.success)
            closeConnection(result);
    } else {
        FEEDSTORE_ERROR("QuoteServer::connect",
                        "连接行情服务器失败：ServerID[%d],%s:%d,ErrorInfo[%s]",
                        m_serverInfo.serverId, m_serverInfo.address.c_str(), m_serverInfo.port,
                        result.message.c_str());
    }
    m_serverInfo.connected.exchange(result.success);
    return result;
}

std::string QuoteServer::makeUserID(const std::string& userId) const
{
    std::string text = IVersionDefine::instance()->GetUserIdPrefix() + userId;
    if (text.size() > 16)
        text = text.substr(text.size() - 16);
    return text;
}

common::Result QuoteServer::login()
{
    CPerformanceTesting probe("QuoteServer::login");
    Package head;
    head.messageId = Msg_Login;
    head.bodyLength = 48;

    TokenSource tokenSource;
    UserIdSource userIdSource;
    {
        std::lock_guard<std::mutex> lock(m_sourceMutex);
        tokenSource = m_tokenSource;
        userIdSource = m_userIdSource;
    }
    const bool refresh = m_tokenRenewal.exchange(false);
    const std::string token = tokenSource ? tokenSource(refresh) : std::string();
    if (token.empty()) {
        FEEDSTORE_ERROR("QuoteServer::login", "获取QuoteToken失败：ErrorInfo[%s].", "行情令牌为空");
        return common::Result::fail("获取QuoteToken失败！");
    }
    std::string userId;
    if (!userIdSource || !userIdSource(userId)) {
        FEEDSTORE_ERROR("QuoteServer::login", "获取账户信息失败：ErrorInfo[%s].", "没有登录的账户");
        return common::Result::fail("获取账户信息失败！");
    }
    char body[48] = {};
    const std::string user = makeUserID(userId);
    std::memcpy(body, user.data(), user.size());
    std::memcpy(body + 16, token.data(), token.size() < 32 ? token.size() : 32);
    {
        // Wanted before it goes out: a loopback server answers before the send returns.
        std::lock_guard<std::mutex> lock(m_loginMutex);
        m_loginPending = true;
    }
    // The id is taken once the token is known (its source may ask a service).
    std::lock_guard<std::recursive_mutex> order(m_requestOrder); // ids leave in order
    head.requestId = static_cast<uint32_t>(generateRequestID());
    common::Result result = sendPacket(buildPacket(head, body, sizeof body));
    if (result.success)
        FEEDSTORE_DEBUG("QuoteServer::login", "登录请求已发送:nRequestID[%d].", head.requestId);
    else
        FEEDSTORE_ERROR("QuoteServer::login", "发送登录请求失败：ErrorInfo[%s].",
                        result.message.c_str());
    return result;
}

void QuoteServer::onLogin(const char* body, int length)
{
    CPerformanceTesting probe("QuoteServer::onLogin");
    {
        std::lock_guard<std::mutex> lock(m_loginMutex);
        if (!m_loginPending) {
            FEEDSTORE_ERROR("QuoteServer::onLogin", "忽略无人等待的登录回报：ServerID[%d]",
                            m_serverInfo.serverId);
            return;
        }
        m_loginPending = false;
    }
    common::Result result = common::Result::ok();
    char text[128];
    if (length == 2) {
        const int code = wire::readI16(body);
        if (code != 0) {
            std::snprintf(text, sizeof text, "登录服务器失败！ServerID[%d],nRetCode[%d]",
                          m_serverInfo.serverId, code);
            FEEDSTORE_ERROR("QuoteServer::onLogin", "%s", text);
            result = common::Result::fail(text);
        }
    } else {
        std::snprintf(text, sizeof text, "登录回报长度错误！nBufLen[%d]", length);
        FEEDSTORE_ERROR("QuoteServer::onLogin", "%s", text);
        result = common::Result::fail(text);
    }
    if (result.success)
        m_ready.store(true);
    {
        std::lock_guard<std::mutex> lock(m_loginMutex);
        if (m_waitingForLogin) {
            // The connect waiting for this answer keeps the connection: it counts as connected
            // before anyone hears of the login below (a router told the server is ready sends
            // what waited for it at once, to the servers that are connected, while the
            // connecting thread may not have woken yet).
            if (result.success)
                m_serverInfo.connected.store(true);
            m_loginAnswer = result;
            m_haveLoginAnswer = true;
            m_loginAnswered.notify_all();
        }
    }
    onStatus(result.success ? common::StatusType_LoggedIn : common::StatusType_Connect, result);
    // After the socket reconnected by itself the tables were cleared: tell the routers to send
    // their requests and subscriptions again, as after the directory's own reconnection.
    if (result.success && m_replayAfterLogin.exchange(false))
        reportStatus(common::StatusType_AutoReconnectDone, result);
}

void QuoteServer::onErrorInfo(int requestId, const char* body, int length)
{
    if (length != 32) {
        FEEDSTORE_ERROR("QuoteServer::onErrorInfo", "返回错误状态数据长度错误！pData[%p],nLen[%d]",
                        static_cast<const void*>(body), length);
        return;
    }
    const int code = wire::readI16(body);
    const std::string text = wire::readText(body + 2, 30);
    FEEDSTORE_WARN("QuoteServer::onErrorInfo", "请求数据失败:ID[%d],Code[%d],Msg[%s]", requestId,
                   code, text.c_str());
    if (code == 403)
        m_tokenRenewal.store(true);
}

void QuoteServer::requestClassification()
{
    std::lock_guard<std::recursive_mutex> order(m_requestOrder); // ids leave in order
    const int requestId = generateRequestID();
    const common::Result result = sendHeadOnly(Msg_ClassificationRequest, requestId);
    if (!result.success)
        FEEDSTORE_ERROR("QuoteServer::requestClassification",
                        "证券编码分类表请求发送失败：ErrorInfo[%s].", result.message.c_str());
    FEEDSTORE_DEBUG("QuoteServer::requestClassification", "证券编码分类表请求已发送:nRequestID[%d]",
                    requestId);
}

void QuoteServer::resetReceive()
{
    m_assembler.reset();
}

void QuoteServer::onStatus(int status, const common::Result& result)
{
    bool alsoReady = false;
    switch (status) {
    case common::StatusType_LoggedIn:
        if (result.success) {
            m_ready.store(true);
            alsoReady = true;
        }
        break;
    case common::StatusType_ReadyAgain:
        m_ready.store(true);
        alsoReady = true;
        break;
    case common::StatusType_ConnectionLost:
        FEEDSTORE_ERROR("QuoteServer::onStatus", "行情连接断开：ServerID[%d],%s:%d,%s",
                        m_serverInfo.serverId, m_serverInfo.address.c_str(), m_serverInfo.port,
                        result.message.c_str());
        // The socket lost the connection and reconnects by itself: what the server knew of
        // this session is gone with it.
        forgetSession(result, true);
        break;
    case common::StatusType_AutoReconnect:
        FEEDSTORE_DEBUG("QuoteServer::onStatus", "StatusType_AutoReconnect");
        forgetSession(result, true);
        m_replayAfterLogin.store(true);
        login();
        break;
    case common::StatusType_CodeTableReady:
        requestClassification();
        break;
    default:
        break;
    }
    reportStatus(status, result);
    if (alsoReady)
        reportStatus(common::StatusType_Ready, result);
}

void QuoteServer::reportStatus(int status, const common::Result& result)
{
    std::vector<std::shared_ptr<common::StatusCallBacker>> listeners;
    {
        std::lock_guard<std::mutex> lock(m_statusMutex);
        listeners = m_statusCallBackers;
    }
    for (const auto& listener : listeners)
        listener->onStatus(static_cast<common::StatusType>(status), result, m_serverInfo.serverId);
}

common::Result QuoteServer::disconnect()
{
    std::lock_guard<std::mutex> lock(m_connectionMutex);
    FEEDSTORE_DEBUG("QuoteServer::disconnect", "disconnect");
    common::Result result = common::Result::ok();
    if (m_serverInfo.connected.load()) {
        std::lock_guard<std::recursive_mutex> order(m_requestOrder); // ids leave in order
        const int requestId = generateRequestID();
        std::string userId;
        UserIdSource userIdSource;
        {
            std::lock_guard<std::mutex> sourceLock(m_sourceMutex);
            userIdSource = m_userIdSource;
        }
        if (userIdSource && userIdSource(userId)) {
            char body[16] = {};
            const std::string user = makeUserID(userId);
            std::memcpy(body, user.data(), user.size());
            const common::Result sent = sendFixed(Msg_Logout, requestId, body, sizeof body);
            if (sent.success)
                FEEDSTORE_DEBUG("QuoteServer::disconnect", "登出请求已发送:nRequestID[%d].",
                                requestId);
            else
                FEEDSTORE_ERROR("QuoteServer::disconnect", "发送登出请求失败：ErrorInfo[%s].",
                                sent.message.c_str());
        } else {
            FEEDSTORE_ERROR("QuoteServer::disconnect", "获取账户信息失败：ErrorInfo[%s].",
                            "没有登录的账户");
        }
    }
    result = m_socket.stopHeartbeat();
    closeConnection(common::Result::fail("连接已断开"));
    return result;
}

void QuoteServer::closeConnection(const common::Result& why)
{
    m_socket.stopHeartbeat();
    // From the socket's own thread (a drop out of step) the socket stops without joining it.
    m_socket.disconnectServer();
    forgetSession(why, false);
}

void QuoteServer::forgetSession(const common::Result& why, bool keepConnected)
{
    resetReceive();
    clearRequest();
    if (!keepConnected)
        m_serverInfo.connected.store(false);
    m_ready.store(false);
    std::lock_guard<std::mutex> lock(m_loginMutex);
    m_loginPending = false;
    if (m_waitingForLogin && !m_haveLoginAnswer) {
        m_loginAnswer = why.success ? common::Result::fail("连接已断开") : why;
        m_haveLoginAnswer = true;
        m_loginAnswered.notify_all();
    }
}

void QuoteServer::dropOutOfStep(const std::string& reason)
{
    FEEDSTORE_ERROR(
        "QuoteServer::onData", "行情数据流失步，断开连接等待服务器目录重连：ServerID[%d],%s:%d,%s",
        m_serverInfo.serverId, m_serverInfo.address.c_str(), m_serverInfo.port, reason.c_str());
    // Nothing after a broken packet can be trusted: close the connection like any other end of
    // it and let the directory's reconnect check make a new one (its status 7 makes the routers
    // send again). The connection lock is not taken: connect may hold it while it waits for a
    // login answer that this drop gives it.
    closeConnection(common::Result::fail("数据流失步：" + reason));
    // Counted once the connection is down, so whoever sees the count sees the drop done.
    m_outOfStep.fetch_add(1);
    reportStatus(common::StatusType_ResetReceive, common::Result::fail("数据流失步：" + reason));
}

void registerQuoteServerType()
{
    ServerFactory::instance().registerType(0, [](const common::QuoteServerInfo& site) {
        return std::static_pointer_cast<IServer>(std::make_shared<QuoteServer>(site));
    });
}

} // namespace feedstore
