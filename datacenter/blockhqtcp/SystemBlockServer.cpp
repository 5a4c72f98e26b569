// SystemBlockServer: object, session (connect, login, heartbeat, logout, statuses), receive
// path and dispatch, sending, server subscriptions, stored table queries and registration.
#include "blockhqtcp/SystemBlockServer.h"

#include <chrono>
#include <cstdio>

#include "access/ServerFactory.h"
#include "basedata/CodePropertyMng.h"
#include "common/Convert.h"
#include "datacenter/ICodePropertyMng.h"
#include "maintain/MaintainThread.h"
#include "support/FeedstoreLog.h"
#include "userkeep/LoginAccount.h"

namespace feedstore {

using SystemBlockServerStruct::SubscribeMessageEx;

namespace {
// One request counter for every sector client of the process; the first id is 1.
std::atomic<int> blockRequestCounter{0};
constexpr size_t kReceiveBufferSize = 0x100000;
constexpr int kHeartbeatIntervalMs = 3000;
constexpr int64_t kResendSeconds = 3;
const char* const kNotReady = "行情服务正在初始化...";
} // namespace

blockhqtcp::PERIOD blockPeriodOf(int period)
{
    if (period >= 6 && period <= 16)
        return static_cast<blockhqtcp::PERIOD>(period - 5);
    return blockhqtcp::PERIOD_UNDEFINED;
}

SystemBlockServer::SystemBlockServer(const common::QuoteServerInfo& info) : m_serverInfo(info)
{
    m_serverInfo.connected.store(false);
    m_tokenSource = [] { return ILoginAccount::instance()->getAccountInfo().quoteToken; };
    m_userIdSource = [](std::string& userId) {
        userId = ILoginAccount::instance()->getAccountInfo().userId;
        return !userId.empty();
    };
    m_codeLookup = [](const std::string& text, common::CodeID& code) {
        return ICodePropertyMng::instance()->findCodeID(text, code).success;
    };
    m_preCloseUpdate = [](const common::CodeID& code, double preClose) {
        codePropertyStore()->updatePreClose(code, preClose, true);
    };
    m_clock = [] {
        return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
    };
    // A lost connection is the directory's to reconnect (it sees the connected flag drop).
    m_socket.setAutoReconnect(false, 0);
}

SystemBlockServer::~SystemBlockServer()
{
    m_socket.unregisterSink();
}

void SystemBlockServer::setTokenSource(TokenSource source)
{
    std::lock_guard<std::mutex> lock(m_sourceMutex);
    m_tokenSource = std::move(source);
}

void SystemBlockServer::setUserIdSource(UserIdSource source)
{
    std::lock_guard<std::mutex> lock(m_sourceMutex);
    m_userIdSource = std::move(source);
}

void SystemBlockServer::setCodeLookup(CodeLookup lookup)
{
    std::lock_guard<std::mutex> lock(m_sourceMutex);
    m_codeLookup = std::move(lookup);
}

void SystemBlockServer::setPreCloseUpdate(PreCloseUpdate update)
{
    std::lock_guard<std::mutex> lock(m_sourceMutex);
    m_preCloseUpdate = std::move(update);
}

void SystemBlockServer::setClock(Clock clock)
{
    std::lock_guard<std::mutex> lock(m_timingMutex);
    m_clock = std::move(clock);
    m_lastRun = 0;
}

void SystemBlockServer::setServerIpPort(const std::string& address, int port)
{
    m_socket.setAddress(address, port);
}

void SystemBlockServer::registerStatusCallBacker(std::shared_ptr<common::StatusCallBacker> callBacker)
{
    std::lock_guard<std::mutex> lock(m_statusMutex);
    m_statusCallBackers.push_back(std::move(callBacker));
}

void SystemBlockServer::unregisterStatusCallBacker(
    std::shared_ptr<common::StatusCallBacker> callBacker)
{
    std::lock_guard<std::mutex> lock(m_statusMutex);
    for (auto it = m_statusCallBackers.begin(); it != m_statusCallBackers.end(); ++it) {
        if (*it == callBacker) {
            m_statusCallBackers.erase(it);
            break;
        }
    }
}

common::Result SystemBlockServer::init()
{
    m_assembler.reserve(kReceiveBufferSize);
    m_socket.setAddress(m_serverInfo.address, m_serverInfo.port);
    m_socket.registerSink(std::weak_ptr<IQuoteConnectionSink>(shared_from_this()));
    if (!m_maintaining) {
        MaintainThread::instance().addTask(this);
        m_maintaining = true;
    }
    return common::Result::ok();
}

common::Result SystemBlockServer::release()
{
    std::shared_ptr<SystemBlockServer> self = shared_from_this();
    if (m_maintaining) {
        MaintainThread::instance().removeTask(this);
        m_maintaining = false;
    }
    m_socket.unregisterSink();
    clearRequest();
    m_assembler.release();
    return common::Result::ok();
}

int SystemBlockServer::generateRequestID()
{
    return blockRequestCounter.fetch_add(1) + 1;
}

bool SystemBlockServer::isSupportCode(const common::CodeID& code, common::QuoteDataType dataType)
{
    const int asked = static_cast<int>(dataType);
    return code.market == common::MARKET_BK && (asked & m_supportedDataTypes) == asked;
}

common::Result SystemBlockServer::connect()
{
    disconnect();
    std::lock_guard<std::mutex> lock(m_connectMutex);
    common::Result result = m_socket.connectServer();
    if (!result.success) {
        FEEDSTORE_ERROR("SystemBlockServer::connect", "板块服务连接失败%s", result.message.c_str());
    } else {
        Package head;
        head.messageId = blockhqtcp::MSGID_HEARTBEAT_REQ;
        const DataPackage heartbeat = buildHeadOnlyPacket(head);
        const common::Result beat = m_socket.startHeartbeat(
            heartbeat.bytes.data(), heartbeat.length(), kHeartbeatIntervalMs);
        if (!beat.success) {
            char text[96];
            std::snprintf(text, sizeof text, "开启心跳失败！ServerID[%d]", m_serverInfo.serverId);
            FEEDSTORE_ERROR("SystemBlockServer::connect", "%s", text);
            result = common::Result::fail(text);
            m_socket.disconnectServer();
        } else {
            // Connected before the login goes out: a loopback server answers at once.
            m_serverInfo.connected.store(true);
            result = login();
            if (!result.success) {
                m_socket.stopHeartbeat();
                m_socket.disconnectServer();
            }
        }
    }
    m_serverInfo.connected.store(result.success);
    return result;
}

common::Result SystemBlockServer::login(const std::string& /*unused*/)
{
    TokenSource tokenSource;
    UserIdSource userIdSource;
    {
        std::lock_guard<std::mutex> lock(m_sourceMutex);
        tokenSource = m_tokenSource;
        userIdSource = m_userIdSource;
    }
    const std::string token = tokenSource ? tokenSource() : std::string();
    if (token.empty()) {
        FEEDSTORE_ERROR("SystemBlockServer::login", "获取QuoteToken失败：ErrorInfo[%s].", "成功");
        return common::Result::fail("获取QuoteToken失败！");
    }
    std::string userId;
    if (!userIdSource || !userIdSource(userId)) {
        FEEDSTORE_ERROR("SystemBlockServer::login", "获取账户信息失败：ErrorInfo[%s].",
                        "没有登录的账户");
        return common::Result::fail("获取账户信息失败！");
    }
    blockhqtcp::LoginReq request;
    request.set_userid(Convert::gbk_2_utf8(userId));
    request.set_token(token);
    m_loginPending.store(true);
    common::Result result =
        sendMessage(blockhqtcp::MSGID_LOGIN_REQ, static_cast<uint32_t>(generateRequestID()), request);
    if (!result.success) {
        m_loginPending.store(false);
        FEEDSTORE_ERROR("SystemBlockServer::login", "发送登录请求失败：ErrorInfo[%s].",
                        result.message.c_str());
    }
    return result;
}

void SystemBlockServer::onLogin(const char* body, int length)
{
    if (!m_loginPending.exchange(false)) {
        FEEDSTORE_ERROR("SystemBlockServer::onLogin", "忽略无人等待的登录回报：ServerID[%d]",
                        m_serverInfo.serverId);
        return;
    }
    blockhqtcp::LoginRsp reply;
    common::Result result = common::Result::fail("登录服务器返回消息解析失败");
    if (!reply.ParseFromArray(body, length)) {
        FEEDSTORE_ERROR("SystemBlockServer::onLogin", "登录服务器返回消息解析失败");
    } else if (reply.code() != 0) {
        char text[256];
        std::snprintf(text, sizeof text, "登录服务器失败！ServerID[%d],nRetCode[%d],Msg[%s]",
                      m_serverInfo.serverId, reply.code(),
                      Convert::utf8_2_gbk(reply.msg()).c_str());
        FEEDSTORE_ERROR("SystemBlockServer::onLogin", "%s", text);
        result = common::Result::fail(text); // the server's code is in the text only
    } else {
        result = common::Result::ok();
        FEEDSTORE_INFO("SystemBlockServer::onLogin", "登录服务器登录成功返回%s",
                       Convert::utf8_2_gbk(reply.msg()).c_str());
        m_loggedIn.store(true);
    }
    if (result.success) {
        // What was subscribed or stored before the connection ended goes out again.
        resendAfterLogin();
        reportStatus(common::StatusType_LoggedIn, result);
        reportStatus(common::StatusType_Ready, result);
    } else {
        reportStatus(common::StatusType_Connect, result);
    }
}

void SystemBlockServer::resendAfterLogin()
{
    std::vector<SubscribeMessageEx> subscriptions;
    {
        std::lock_guard<std::mutex> lock(m_subscribeMutex);
        for (const auto& entry : m_subscriptions)
            subscriptions.push_back(entry.first);
    }
    for (const auto& subscription : subscriptions) {
        const common::Result sent = sendSubscription(subscription, false);
        if (!sent.success)
            FEEDSTORE_ERROR("SystemBlockServer::resendAfterLogin",
                            "订阅板块数据失败：nRequestID[%d],ErrorInfo[%s],code[%s],nType[%d]",
                            subscription.requestId, sent.message.c_str(),
                            subscription.message.code().c_str(),
                            static_cast<int>(subscription.message.type()));
    }
    std::lock_guard<std::mutex> lock(m_timingMutex);
    for (const auto& [requestId, query] : m_timingQueries) {
        const common::Result sent = sendData(query.package);
        if (!sent.success)
            FEEDSTORE_ERROR("SystemBlockServer::resendAfterLogin",
                            "数据包发送失败：RequestID[%d],ServerID[%d],ErrorInfo[%s]", query.id,
                            requestId, sent.message.c_str());
    }
}

void SystemBlockServer::onErrorInfo(const char* body, int length)
{
    blockhqtcp::ErrorRsp reply;
    if (!reply.ParseFromArray(body, length)) {
        FEEDSTORE_ERROR("SystemBlockServer::onErrorInfo", "解析统一错误返回消息失败！");
        return;
    }
    FEEDSTORE_WARN("SystemBlockServer::onErrorInfo", "收到统一错误！code[%d],msg[%s]", reply.code(),
                   Convert::utf8_2_gbk(reply.msg()).c_str());
}

void SystemBlockServer::onStatus(int status, const common::Result& result)
{
    if (status == common::StatusType_ConnectionLost) {
        FEEDSTORE_ERROR("SystemBlockServer::onStatus", "板块行情连接断开：ServerID[%d],%s:%d,%s",
                        m_serverInfo.serverId, m_serverInfo.address.c_str(), m_serverInfo.port,
                        result.message.c_str());
        // The server forgot this session: the directory connects again, and the next login
        // sends the subscriptions and stored queries again.
        forgetConnection();
        m_serverInfo.connected.store(false);
    }
    reportStatus(status, result);
}

void SystemBlockServer::reportStatus(int status, const common::Result& result)
{
    std::vector<std::shared_ptr<common::StatusCallBacker>> listeners;
    {
        std::lock_guard<std::mutex> lock(m_statusMutex);
        listeners = m_statusCallBackers;
    }
    for (const auto& listener : listeners)
        listener->onStatus(static_cast<common::StatusType>(status), result, m_serverInfo.serverId);
}

common::Result SystemBlockServer::disconnect()
{
    std::lock_guard<std::mutex> lock(m_connectMutex);
    FEEDSTORE_DEBUG("SystemBlockServer::disconnect", "disconnect");
    common::Result result = common::Result::ok();
    if (m_serverInfo.connected.load()) {
        const blockhqtcp::LogoutReq logout;
        const common::Result sent =
            sendMessage(blockhqtcp::MSGID_LOGOUT_REQ, static_cast<uint32_t>(generateRequestID()),
                        logout);
        if (!sent.success)
            FEEDSTORE_ERROR("SystemBlockServer::disconnect", "发送登出请求失败：ErrorInfo[%s].",
                            sent.message.c_str());
        result = m_socket.stopHeartbeat();
        m_socket.disconnectServer();
        forgetConnection();
    }
    m_serverInfo.connected.store(false);
    m_loggedIn.store(false);
    return result;
}

void SystemBlockServer::forgetConnection()
{
    m_assembler.reset();
    m_loggedIn.store(false);
    m_loginPending.store(false);
    // One-shot requests die with the connection; subscribers and stored queries stay.
    std::lock_guard<std::mutex> lock(m_requestMutex);
    for (const auto& [requestId, id] : m_pendingReplies)
        m_requestCallBackers.erase(id);
    m_pendingReplies.clear();
}

void SystemBlockServer::clearRequest()
{
    FEEDSTORE_DEBUG("SystemBlockServer::clearRequest", "clearRequest");
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_requestCallBackers.clear();
        m_pendingReplies.clear();
    }
    {
        std::lock_guard<std::mutex> lock(m_subscribeMutex);
        m_subscriptions.clear();
    }
    std::lock_guard<std::mutex> lock(m_timingMutex);
    m_timingQueries.clear();
}

void SystemBlockServer::dropOutOfStep(const std::string& reason)
{
    FEEDSTORE_ERROR("SystemBlockServer::onData",
                    "板块数据流失步，断开连接等待服务器目录重连：ServerID[%d],%s:%d,%s",
                    m_serverInfo.serverId, m_serverInfo.address.c_str(), m_serverInfo.port,
                    reason.c_str());
    m_socket.stopHeartbeat();
    m_socket.disconnectServer();
    forgetConnection();
    m_serverInfo.connected.store(false);
    m_outOfStep.fetch_add(1);
    reportStatus(common::StatusType_ResetReceive, common::Result::fail("数据流失步：" + reason));
}

// ---- receiving ----

void SystemBlockServer::onData(const char* data, int length)
{
    m_assembler.feed(
        "SystemBlockServer", data, length,
        [this](const Package& package) { decodePackage(package); },
        [this](const std::string& reason) { dropOutOfStep(reason); });
}

void SystemBlockServer::decodePackage(const Package& package)
{
    const char* body = package.body;
    uint32_t length = package.bodyLength;
    if (package.compressed != 0) {
        std::string reason;
        if (!m_assembler.inflate(package, body, length, reason)) {
            FEEDSTORE_ERROR("SystemBlockServer::decodePackage", "数据解压有误！%s,MsgID[%d]",
                            reason.c_str(), package.messageId);
            return;
        }
    }
    dispatch(package.messageId, package.requestId, body, static_cast<int>(length));
}

void SystemBlockServer::dispatch(uint16_t messageId, uint32_t requestId, const char* body,
                                 int length)
{
    const int id = static_cast<int>(requestId);
    switch (messageId) {
    case blockhqtcp::MSGID_LOGIN_RSP:
        onLogin(body, length);
        break;
    case blockhqtcp::MSGID_LOGOUT_RSP:
        FEEDSTORE_DEBUG("SystemBlockServer::decodePackage", "收到登出回报");
        break;
    case blockhqtcp::MSGID_ERROR_RSP:
        onErrorInfo(body, length);
        break;
    case blockhqtcp::MSGID_SORT_RSP:
        onSortRsp(id, body, length, false);
        break;
    case 1011:
    case blockhqtcp::MSGID_TICK_RSP:
        onDealTick(id, body, length);
        break;
    case blockhqtcp::MSGID_PK_RSP:
        onSortRsp(id, body, length, true);
        break;
    case blockhqtcp::MSGID_SUBSCRIBE_PK_RSP:
    case blockhqtcp::MSGID_SUBSCRIBE_KLINE_RSP:
    case blockhqtcp::MSGID_SUBSCRIBE_TREND_RSP:
    case blockhqtcp::MSGID_SUBSCRIBE_TICK_RSP:
        onSubscribeData(id, body, length, messageId);
        break;
    case blockhqtcp::MSGID_KLINE_RSP:
        onKline(id, body, length);
        break;
    case blockhqtcp::MSGID_TREND_RSP:
        onTimeShare(id, body, length);
        break;
    case blockhqtcp::MSGID_CONSTITUENT_STOCKS_RSP:
        onConstituentSortRsp(id, body, length);
        break;
    case blockhqtcp::MSGID_KLINE_INDEX_RSP:
        onKlineIndicators(id, body, length);
        break;
    case blockhqtcp::MSGID_TREND_INDEX_RSP:
        onTrendIndicators(id, body, length);
        break;
    case blockhqtcp::MSGID_PUSH_KLINE_INDEX_RSP:
        onSubKlineIndicators(id, body, length);
        break;
    case blockhqtcp::MSGID_PUSH_TREND_INDEX_RSP:
        onSubTrendIndicators(id, body, length);
        break;
    case blockhqtcp::MSGID_CANCEL_SUBSCRIBE_INDEX_RSP:
        onUnsubscribeIndicators(id, body, length);
        break;
    default:
        FEEDSTORE_DEBUG("SystemBlockServer::decodePackage", "未处理消息类型！MsgID[%d]", messageId);
        break;
    }
}

// ---- sending ----

DataPackage SystemBlockServer::makeDataPackage(uint16_t messageId, uint32_t requestId,
                                               const google::protobuf::MessageLite& message)
{
    Package head;
    head.messageId = messageId;
    head.requestId = requestId;
    std::string serialized;
    if (!message.SerializeToString(&serialized)) {
        // A message that does not serialize goes out as the head alone.
        DataPackage package;
        package.bytes.resize(kQuoteHeadSize);
        head.encodeHead(package.bytes.data(), kQuoteHeadSize);
        package.requestId = requestId;
        return package;
    }
    return buildMessagePacket(head, serialized);
}

common::Result SystemBlockServer::sendData(const DataPackage& package)
{
    return m_socket.sendData(package.bytes.data(), package.length());
}

common::Result SystemBlockServer::sendMessage(uint16_t messageId, uint32_t requestId,
                                              const google::protobuf::MessageLite& message)
{
    return sendData(makeDataPackage(messageId, requestId, message));
}

common::Result SystemBlockServer::sendPackage(uint16_t messageId, uint32_t requestId,
                                              const google::protobuf::MessageLite& message)
{
    return sendMessage(messageId, requestId, message);
}

common::Result SystemBlockServer::refuseWhenNotLoggedIn() const
{
    if (m_loggedIn.load())
        return common::Result::ok();
    return common::Result::fail(kNotReady);
}

// ---- server subscriptions ----

bool SystemBlockServer::insertSubscribe(int id, SubscribeMessageEx& message,
                                        const std::shared_ptr<common::QuoteDataCallBacker>& callBacker)
{
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_requestCallBackers.emplace(id, callBacker);
    }
    std::lock_guard<std::mutex> lock(m_subscribeMutex);
    auto found = m_subscriptions.find(message);
    if (found == m_subscriptions.end()) {
        message.requestId = generateRequestID();
        m_subscriptions.emplace(message, std::vector<SubscriberEntry>{{id, callBacker}});
        return true;
    }
    found->second.push_back({id, callBacker});
    message.requestId = found->first.requestId;
    return false;
}

std::vector<SubscribeMessageEx> SystemBlockServer::eraseSubscribe(int id)
{
    FEEDSTORE_DEBUG("SystemBlockServer::eraseSubscribe", "取消订阅：nID[%d]", id);
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_requestCallBackers.erase(id);
    }
    std::vector<SubscribeMessageEx> emptied;
    std::lock_guard<std::mutex> lock(m_subscribeMutex);
    for (auto it = m_subscriptions.begin(); it != m_subscriptions.end();) {
        auto& entries = it->second;
        for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
            if (entry->id == id) {
                entries.erase(entry);
                break;
            }
        }
        if (entries.empty()) {
            emptied.push_back(it->first);
            it = m_subscriptions.erase(it);
        } else {
            ++it;
        }
    }
    return emptied;
}

common::Result SystemBlockServer::sendSubscription(const SubscribeMessageEx& message, bool cancel)
{
    if (!message.indicators)
        return sendMessage(cancel ? blockhqtcp::MSGID_CANCEL_SUBSCRIBE_REQ
                                  : blockhqtcp::MSGID_SUBSCRIBE_REQ,
                           static_cast<uint32_t>(message.requestId), message.message);
    if (cancel) {
        blockhqtcp::CancelSubscribeIndexReq request;
        request.set_code(message.message.code());
        request.set_type(message.message.type());
        request.set_period(message.message.period());
        return sendMessage(blockhqtcp::MSGID_CANCEL_SUBSCRIBE_INDEX_REQ,
                           static_cast<uint32_t>(message.requestId), request);
    }
    blockhqtcp::SubscribeIndexReq request;
    request.set_code(message.message.code());
    request.set_type(message.message.type());
    request.set_period(message.message.period());
    return sendMessage(blockhqtcp::MSGID_SUBSCRIBE_INDEX_REQ,
                       static_cast<uint32_t>(message.requestId), request);
}

common::Result SystemBlockServer::subscribe(int id, SubscribeMessageEx message,
                                            const std::shared_ptr<common::QuoteDataCallBacker>& callBacker)
{
    common::Result result = common::Result::ok();
    if (!insertSubscribe(id, message, callBacker)) {
        FEEDSTORE_DEBUG("SystemBlockServer::subscribe",
                        "已存在订阅板块数据未发送至服务器：nRequestID[%d],ErrorInfo[%s],code[%s],nType[%d]",
                        id, "", message.message.code().c_str(),
                        static_cast<int>(message.message.type()));
        return result;
    }
    result = sendSubscription(message, false);
    if (result.success) {
        FEEDSTORE_DEBUG("SystemBlockServer::subscribe",
                        "订阅板块数据：nRequestID[%d],ErrorInfo[%s],code[%s],nType[%d]", id, "",
                        message.message.code().c_str(), static_cast<int>(message.message.type()));
    } else {
        eraseSubscribe(id);
        FEEDSTORE_ERROR("SystemBlockServer::subscribe",
                        "订阅板块数据失败：nRequestID[%d],ErrorInfo[%s],code[%s],nType[%d]", id,
                        result.message.c_str(), message.message.code().c_str(),
                        static_cast<int>(message.message.type()));
    }
    return result;
}

common::Result SystemBlockServer::subscribeIndicators(
    int id, SubscribeMessageEx message, const std::shared_ptr<common::QuoteDataCallBacker>& callBacker)
{
    message.indicators = true;
    return subscribe(id, std::move(message), callBacker);
}

common::Result SystemBlockServer::unsubscribe(int id)
{
    common::Result result = common::Result::ok();
    for (const auto& subscription : eraseSubscribe(id)) {
        result = sendSubscription(subscription, true);
        if (result.success)
            FEEDSTORE_DEBUG("SystemBlockServer::unsubscribe",
                            "板块取消订阅发送成功：nRequestID[%d],ErrorInfo[%s],code[%s],nType[%d]",
                            subscription.requestId, result.message.c_str(),
                            subscription.message.code().c_str(),
                            static_cast<int>(subscription.message.type()));
        else
            FEEDSTORE_ERROR("SystemBlockServer::unsubscribe",
                            "板块取消订阅失败：nRequestID[%d],ErrorInfo[%s],code[%s],nType[%d]",
                            subscription.requestId, result.message.c_str(),
                            subscription.message.code().c_str(),
                            static_cast<int>(subscription.message.type()));
    }
    return result;
}

common::Result SystemBlockServer::unsubscribeIndicators(int id)
{
    return unsubscribe(id);
}

std::vector<SubscriberEntry> SystemBlockServer::subscribersOf(int requestId)
{
    std::lock_guard<std::mutex> lock(m_subscribeMutex);
    for (const auto& [message, entries] : m_subscriptions)
        if (message.requestId == requestId)
            return entries;
    return {};
}

size_t SystemBlockServer::subscriptionCount()
{
    std::lock_guard<std::mutex> lock(m_subscribeMutex);
    return m_subscriptions.size();
}

size_t SystemBlockServer::timingQueryCount()
{
    std::lock_guard<std::mutex> lock(m_timingMutex);
    return m_timingQueries.size();
}

size_t SystemBlockServer::pendingReplyCount()
{
    std::lock_guard<std::mutex> lock(m_requestMutex);
    return m_pendingReplies.size();
}

// ---- stored table queries ----

common::Result SystemBlockServer::insertTimingQuery(int id, DataPackage package)
{
    // Known before it leaves: a reply may come back on the socket thread before sendData
    // returns, and a reply of an unknown packet id is dropped.
    const int requestId = static_cast<int>(package.requestId);
    {
        std::lock_guard<std::mutex> lock(m_timingMutex);
        m_timingQueries.emplace(requestId, TimingQuery{package, id});
    }
    const common::Result result = sendData(package);
    if (!result.success) {
        std::lock_guard<std::mutex> lock(m_timingMutex);
        m_timingQueries.erase(requestId);
    }
    return result;
}

void SystemBlockServer::eraseTimeingQuery(int id)
{
    std::lock_guard<std::mutex> lock(m_timingMutex);
    for (auto it = m_timingQueries.begin(); it != m_timingQueries.end(); ++it) {
        if (it->second.id == id) {
            m_timingQueries.erase(it);
            return;
        }
    }
}

int SystemBlockServer::timingQuerySubscriber(int requestId)
{
    std::lock_guard<std::mutex> lock(m_timingMutex);
    auto found = m_timingQueries.find(requestId);
    return found == m_timingQueries.end() ? -1 : found->second.id;
}

void SystemBlockServer::doMaintainTask()
{
    std::lock_guard<std::mutex> lock(m_timingMutex);
    const int64_t now = m_clock ? m_clock() : 0;
    if (m_lastRun == 0) {
        m_lastRun = now;
        return;
    }
    if (now - m_lastRun < kResendSeconds)
        return;
    // Queries go out only on a logged-in connection; the login sends them itself.
    if (m_loggedIn.load()) {
        for (const auto& [requestId, query] : m_timingQueries) {
            const common::Result sent = sendData(query.package);
            if (sent.success)
                FEEDSTORE_DEBUG("SystemBlockServer::doMaintainTask",
                                "数据包已发送：RequestID[%d],ServerID[%d]", query.id, requestId);
            else
                FEEDSTORE_ERROR("SystemBlockServer::doMaintainTask",
                                "数据包发送失败：RequestID[%d],ServerID[%d],ErrorInfo[%s]",
                                query.id, requestId, sent.message.c_str());
        }
    }
    m_lastRun = now;
}

void registerSystemBlockServerType()
{
    ServerFactory::instance().registerType(1, [](const common::QuoteServerInfo& site) {
        return std::static_pointer_cast<IServer>(std::make_shared<SystemBlockServer>(site));
    });
}

} // namespace feedstore
