// CMessageServer: session, receive path, notices and their hand-on.
#include "analysis/PushMessageServer.h"
#include "common/JsonText.h"

#include <json/json.h>

#include <algorithm>
#include <cstdio>

#include "access/ServerFactory.h"
#include "common/Convert.h"
#include "maintain/MaintainThread.h"
#include "support/FeedstoreLog.h"
#include "userkeep/LoginAccount.h"

namespace feedstore {

namespace {
// Shared by every CMessageServer in the process, so two push clients do not draw the same id until
// the counter wraps.
std::atomic<int> pushRequestCounter{0};
constexpr size_t kReceiveBufferSize = 0x100000;
// The longest piece of a server body, counted in bytes before the conversion to GBK, that is
// copied into a log line or a refusal text.
constexpr size_t kLoggedAnswerBytes = 1024;
constexpr int64_t kHandOnSeconds = 3;

// Takes the end as a pointer, so the body needs no terminating zero.
bool parseUtf8Json(const char* body, size_t length, Json::Value& root)
{
    return common::parseJsonText(body, body + length, root);
}

// A JSON string member in GBK; false when the member is there but does not convert.
bool textMember(const Json::Value& data, const char* key, std::string& out)
{
    // A member that is missing or not a string leaves out as it was and still counts as success: a
    // notice without a title is accepted, with the title at its default.
    if (!data.isMember(key) || !data[key].isString())
        return true;
    return Convert::utf8_2_gbk(data[key].asString(), out);
}

// The text goes into the JSON without quotes, so a single other character could change the
// structure of the login body. Up to 19 digits also stay below the unsigned 64-bit maximum of
// 18446744073709551615.
bool allDigits(const std::string& text)
{
    return !text.empty() && text.size() <= 19 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
} // namespace

// Leaves json untouched when the user id is refused, so the caller has to look at the result
// before sending.
bool pushLoginJson(const PushLoginInfo& info, std::string& json)
{
    // The user id goes as a number; token and device id as escaped strings.
    if (!allDigits(info.userId))
        return false;
    // User id 42 and token a"b give {"userId":42,"token":"a\"b",...}: the quoting function
    // supplies both the surrounding quotes and the escapes.
    json = "{\"userId\":" + info.userId +
           ",\"token\":" + Json::valueToQuotedString(info.token.c_str()) +
           ",\"deviceId\":" + Json::valueToQuotedString(info.deviceId.c_str()) + "}";
    return true;
}

bool parsePushedNotice(const char* body, size_t length, common::MessageItem& item,
                       std::string& reason)
{
    // Parsed as the UTF-8 it is, each text converted afterwards: converted first, a GBK trail
    // byte 0x5C would read as an escape.
    Json::Value root;
    // The object check has to come before isMember: JsonCpp raises an error when a member is
    // looked up in an array or a plain value.
    if (!parseUtf8Json(body, length, root) || !root.isObject()) {
        reason = "no JSON object";
        return false;
    }
    if (!root.isMember("data") || !root["data"].isObject()) {
        reason = "no \"data\" object";
        return false;
    }
    const Json::Value& data = root["data"];
    // Filled on the side and moved out at the end, so a failure halfway leaves the caller's item
    // unchanged.
    common::MessageItem notice;
    // The chain stops at the first text that does not convert, and that one text costs the whole
    // notice.
    bool converted = textMember(data, "columnName", notice.columnName) &&
                     textMember(data, "title", notice.title) &&
                     textMember(data, "content", notice.content) &&
                     textMember(data, "url", notice.url) &&
                     textMember(data, "stockExchangeCode", notice.stockExchangeCode);
    if (!converted) {
        reason = "a text that is not UTF-8";
        return false;
    }
    // Numbers are optional: a value sent as a string or outside the int range fails isInt and the
    // field keeps its default, without rejecting the notice.
    if (data.isMember("columnId") && data["columnId"].isInt())
        notice.columnId = data["columnId"].asInt();
    if (data.isMember("titleType") && data["titleType"].isInt())
        notice.titleType = data["titleType"].asInt();
    if (data.isMember("extendJson") && data["extendJson"].isObject()) {
        const Json::Value& extend = data["extendJson"];
        // The sense turns round here: soundSwitch 0 sets soundFlag to 1. A missing switch or
        // another value leaves the flag at its default.
        if (extend.isMember("soundSwitch") && extend["soundSwitch"].isInt() &&
            extend["soundSwitch"].asInt() == 0)
            notice.soundFlag = 1;
    }
    item = std::move(notice);
    return true;
}

// Opens no connection; init sets up the socket and connect uses it.
CMessageServer::CMessageServer(const common::QuoteServerInfo& info)
    : m_serverInfo(info), m_clock(&systemClock())
{
    // The site record is a copy that may come from a connected client, so the flag starts afresh.
    m_serverInfo.connected.store(false);
    if (m_serverInfo.heartbeat <= 0)
        m_serverInfo.heartbeat = 3000;
    // Runs at each login and not once here, so a reconnection picks up the account as it is at
    // that moment.
    m_accountSource = [](PushLoginInfo& login, std::string& error) {
        ILoginAccount* accounts = ILoginAccount::instance();
        const LoginAccountInfo account = accounts->getAccountInfo();
        login.userId = account.userId;
        login.token = account.quoteToken;
        // The device-id query's result is the one kept; without a user nothing could log in.
        const common::Result device = accounts->GetDeviceId(login.deviceId);
        // When both are wrong, the device-id error is the one reported.
        if (!device.success || account.userId.empty()) {
            error = !device.success ? device.message : "没有登录的账户";
            return false;
        }
        return true;
    };
}

// Takes only the sink off the socket. The maintenance task, registered with a bare this pointer,
// is removed by release(), which therefore has to run first once init has joined.
CMessageServer::~CMessageServer()
{
    m_socket.unregisterSink();
}

void CMessageServer::setAccountSource(AccountSource source)
{
    std::lock_guard<std::mutex> lock(m_sourceMutex);
    m_accountSource = std::move(source);
}

void CMessageServer::registerStatusCallBacker(std::shared_ptr<common::StatusCallBacker> callBacker)
{
    // Duplicates are not filtered: a listener registered twice hears each status twice.
    std::lock_guard<std::mutex> lock(m_statusMutex);
    m_statusCallBackers.push_back(std::move(callBacker));
}

void CMessageServer::unregisterStatusCallBacker(
    std::shared_ptr<common::StatusCallBacker> callBacker)
{
    std::lock_guard<std::mutex> lock(m_statusMutex);
    // Removes one entry for each call, so a listener registered twice needs two calls; an unknown
    // one is ignored.
    auto found = std::find(m_statusCallBackers.begin(), m_statusCallBackers.end(), callBacker);
    if (found != m_statusCallBackers.end())
        m_statusCallBackers.erase(found);
}

// The object must already be owned by a shared_ptr, because shared_from_this throws otherwise. The
// sink is handed over as a weak pointer, so the registration does not keep the client alive.
common::Result CMessageServer::init()
{
    m_receiver.reserve(kReceiveBufferSize);
    m_socket.setAddress(m_serverInfo.address, m_serverInfo.port);
    m_socket.registerSink(std::weak_ptr<IQuoteConnectionSink>(shared_from_this()));
    // m_maintaining keeps a second init from adding the same task again, and tells release whether
    // there is one to remove.
    if (m_joinMaintenance && !m_maintaining) {
        MaintainThread::instance().addTask(this);
        m_maintaining = true;
    }
    return common::Result::ok();
}

// Takes things down in the reverse direction of their use: first the periodic hand-on, then the
// sink and the socket, and last the receive buffer that onData fills.
common::Result CMessageServer::release()
{
    if (m_maintaining) {
        MaintainThread::instance().removeTask(this);
        m_maintaining = false;
    }
    m_socket.unregisterSink();
    m_socket.disconnectServer();
    m_receiver.release();
    return common::Result::ok();
}

int CMessageServer::generateRequestID()
{
    // fetch_add gives the value before the addition, so the first id is 0.
    return pushRequestCounter.fetch_add(1);
}

// Success means that the login request went out, not that the server accepted it; the verdict
// comes later through onLogin and the status listeners.
common::Result CMessageServer::connect()
{
    // Called before the lock is taken: disconnect locks the same non-recursive mutex, and calling
    // it below would deadlock.
    disconnect();
    std::lock_guard<std::mutex> lock(m_connectionMutex);
    // disconnect() touches the socket only while connected is true, and a failed login leaves that
    // flag false with the socket possibly still open.
    m_socket.disconnectServer(); // what a failed login left is stopped first
    // Only a request: the receive state belongs to the socket's thread, so onData does the
    // clearing when the next bytes arrive.
    m_resetReceive.store(true);
    m_socket.setAddress(m_serverInfo.address, m_serverInfo.port);
    common::Result result = m_socket.connectServer();
    if (result.success) {
        result = startAnalysisHeartbeat(m_socket, m_serverInfo, "CMessageServer::connect");
        if (result.success)
            result = login();
    }
    // One flag for the whole chain: a failed connection, heartbeat or login send leaves the client
    // marked as not connected.
    m_serverInfo.connected.store(result.success);
    return result;
}

common::Result CMessageServer::disconnect()
{
    std::lock_guard<std::mutex> lock(m_connectionMutex);
    FEEDSTORE_DEBUG("CMessageServer::disconnect", "disconnect");
    common::Result result = common::Result::ok();
    // Without a connection this does nothing and returns ok, so repeated calls do no harm.
    if (m_serverInfo.connected.load()) {
        result = m_socket.stopHeartbeat();
        m_socket.disconnectServer();
        m_resetReceive.store(true);
    }
    m_serverInfo.connected.store(false);
    return result;
}

// Runs on the caller's thread from connect() and on the socket's thread after an automatic
// reconnection. Sends message 100; the answer arrives as message 101.
common::Result CMessageServer::login()
{
    // The source is copied and called outside the lock, so a slow account query does not block
    // setAccountSource.
    AccountSource source;
    {
        std::lock_guard<std::mutex> lock(m_sourceMutex);
        source = m_accountSource;
    }
    PushLoginInfo info;
    std::string error;
    std::string json;
    if (!source || !source(info, error) || !pushLoginJson(info, json)) {
        // pushLoginJson gives no text of its own, so an empty error here is read as a user id that
        // is not a number.
        if (error.empty())
            error = "用户标识不是数字";
        FEEDSTORE_ERROR("CMessageServer::login", "获取账户信息失败：ErrorInfo[%s].", error.c_str());
        return common::Result::fail("获取账户信息失败：ErrorInfo[" + error + "].");
    }
    const int requestId = generateRequestID();
    const std::string packet =
        encodeAnalysisPacket(100, requestId, json.data(), static_cast<uint32_t>(json.size()));
    const common::Result result = m_socket.sendData(packet.data(), static_cast<int>(packet.size()));
    // The body holds the token and the device id: it never goes to the log.
    if (result.success)
        FEEDSTORE_DEBUG("CMessageServer::login", "登录请求已发送:nRequestID[%d].", requestId);
    else
        FEEDSTORE_ERROR("CMessageServer::login", "发送登录请求失败：ErrorInfo[%s].",
                        result.message.c_str());
    return result;
}

void CMessageServer::onData(const char* data, int length)
{
    FEEDSTORE_DEBUG("CMessageServer::onData", "收到数据：pBuf[%p],nDataLen[%d]",
                    static_cast<const void*>(data), length);
    if (!data || length <= 0)
        return;
    // The exchange takes the request and clears it in one step, so bytes left from the previous
    // connection are discarded once, before the first bytes of the new one are read.
    if (m_resetReceive.exchange(false))
        m_receiver.reset();
    size_t position = 0;
    const size_t count = static_cast<size_t>(length);
    // collect moves position forward and keeps an unfinished packet for the next call. A chunk
    // holding one and a half packets gives one decoded package, then Incomplete with the half
    // kept.
    while (position < count) {
        AnalysisPackage package;
        std::string reason;
        const AnalysisReceiver::Step step =
            m_receiver.collect(data, count, position, package, reason);
        if (step == AnalysisReceiver::Step::Incomplete)
            return;
        if (step == AnalysisReceiver::Step::OutOfStep) {
            FEEDSTORE_ERROR("CMessageServer::recvTail", "数据校验失败！%s", reason.c_str());
            dropOutOfStep(reason);
            return;
        }
        // The package is used up before the reset, which readies the receiver for the next packet.
        decodePackage(package);
        m_receiver.reset();
    }
}

// Once a head or check is wrong, the start of the next packet is unknown, so the connection is
// given up instead of searching on. This runs on the socket's thread and may therefore reset the
// receiver directly.
void CMessageServer::dropOutOfStep(const std::string& reason)
{
    FEEDSTORE_ERROR(
        "CMessageServer::onData", "推送数据流失步，断开连接等待重连：ServerID[%d],%s:%d,%s",
        m_serverInfo.serverId, m_serverInfo.address.c_str(), m_serverInfo.port, reason.c_str());
    m_serverInfo.connected.store(false);
    m_socket.stopHeartbeat();
    m_socket.disconnectServer();
    m_receiver.reset();
    m_outOfStep.fetch_add(1);
    // Goes straight to the listeners; onStatus would log the loss and reset the receiver a second
    // time.
    reportStatus(common::StatusType_ConnectionLost, common::Result::fail("数据流失步：" + reason));
}

void CMessageServer::decodePackage(const AnalysisPackage& package)
{
    const char* body = package.body;
    uint32_t length = package.bodyLength;
    if (package.compressed != 0) {
        std::string reason;
        // On success body and length point at the inflated data. On failure just this packet is
        // dropped: its frame was whole, so the stream is still in step.
        if (!m_receiver.inflate(package, body, length, reason)) {
            FEEDSTORE_ERROR("CMessageServer::decodePackage", "数据解压有误！%s", reason.c_str());
            return;
        }
    }
    switch (package.messageId) {
    case 0:
        onPush(body, length);
        break;
    case 101:
        onLogin(body, length);
        break;
    // The id of the heartbeat packets; there is nothing to do for one.
    case 120:
        break;
    default:
        FEEDSTORE_ERROR("CMessageServer::decodePackage", "无法识别的数据类型！MsgID[%d]",
                        package.messageId);
        break;
    }
}

void CMessageServer::onLogin(const char* body, uint32_t length)
{
    FEEDSTORE_DEBUG("CMessageServer::onLogin", "收到登录应答");
    Json::Value root;
    // retCode must be a number equal to 0: the string "0", a missing code and a body that is not
    // JSON all count as a refusal.
    const bool success = parseUtf8Json(body, length, root) && root.isObject() &&
                         root.isMember("retCode") && root["retCode"].isIntegral() &&
                         root["retCode"].asInt64() == 0;
    if (success) {
        FEEDSTORE_DEBUG("CMessageServer::onLogin", "登录服务器成功！ServerID[%d]",
                        m_serverInfo.serverId);
        // Listeners hear Ready, LoggedIn, Ready, because reportStatus adds a Ready after each
        // LoggedIn.
        onStatus(common::StatusType_Ready, common::Result::ok());
        onStatus(common::StatusType_LoggedIn, common::Result::ok());
        return;
    }
    char text[96];
    std::snprintf(text, sizeof text, "登录服务器失败！ServerID[%d],nRetCode[",
                  m_serverInfo.serverId);
    // The answer itself is shown in place of a code, since a refused body need not be JSON at all.
    const std::string shown =
        Convert::utf8_2_gbk(std::string(body, std::min<size_t>(length, kLoggedAnswerBytes)));
    const common::Result refused = common::Result::fail(std::string(text) + shown + "]");
    FEEDSTORE_ERROR("CMessageServer::onLogin", "%s", refused.message.c_str());
    reportStatus(common::StatusType_Connect, refused);
}

// Only queues the notice; subscribers are called from doMaintainTask, so their code does not hold
// up the socket's thread. An unusable body is logged and dropped, and the connection stays.
void CMessageServer::onPush(const char* body, uint32_t length)
{
    FEEDSTORE_DEBUG("CMessageServer::onPush", "收到推送");
    common::MessageItem item;
    std::string reason;
    if (!parsePushedNotice(body, length, item, reason)) {
        FEEDSTORE_ERROR(
            "CMessageServer::onPush", "服务器返回的内容是:%s（%s，未采用）",
            Convert::utf8_2_gbk(std::string(body, std::min<size_t>(length, kLoggedAnswerBytes)))
                .c_str(),
            reason.c_str());
        return;
    }
    // The url is passed on as text; nothing here opens or fetches it.
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_pending.push_back(std::move(item));
}

void CMessageServer::onStatus(int status, const common::Result& result)
{
    if (status == common::StatusType_ConnectionLost) {
        FEEDSTORE_ERROR("CMessageServer::onStatus", "连接断开：ServerID[%d],%s:%d,%s",
                        m_serverInfo.serverId, m_serverInfo.address.c_str(), m_serverInfo.port,
                        result.message.c_str());
        // Half a packet from the lost connection must not be joined to the first bytes of the next
        // one.
        m_receiver.reset();
    } else if (status == common::StatusType_AutoReconnect) {
        FEEDSTORE_DEBUG("CMessageServer::onStatus", "StatusType_AutoReconnect");
        m_receiver.reset();
        // A new connection starts without a login, so the request is sent again before listeners
        // hear of the reconnection.
        login();
    }
    reportStatus(status, result);
}

void CMessageServer::reportStatus(int status, const common::Result& result)
{
    // The list is copied and the lock released before the calls, so a listener may register or
    // unregister from inside its callback.
    std::vector<std::shared_ptr<common::StatusCallBacker>> listeners;
    {
        std::lock_guard<std::mutex> lock(m_statusMutex);
        listeners = m_statusCallBackers;
    }
    for (const auto& listener : listeners) {
        listener->onStatus(static_cast<common::StatusType>(status), result, m_serverInfo.serverId);
        if (status == common::StatusType_LoggedIn)
            listener->onStatus(common::StatusType_Ready, result, m_serverInfo.serverId);
    }
}

common::Result
CMessageServer::subscirbeMessage(int id, common::MessageType type,
                                 std::shared_ptr<common::IMessageCallbacker> callBacker)
{
    if (id < 0 || !callBacker)
        return common::Result::fail("参数错误");
    std::lock_guard<std::mutex> lock(m_subscriptionMutex);
    // A second subscription under the same id replaces the first.
    m_subscriptions[id] = MessageSubscription{type, std::move(callBacker)};
    return common::Result::ok();
}

// Waits for a hand-on in progress, so the callback hears nothing more under this id once this
// returns. Since the hand-on holds this lock, OnMessage must not subscribe or unsubscribe itself:
// it would block forever.
common::Result CMessageServer::unsubscirbeMessage(int id)
{
    std::lock_guard<std::mutex> lock(m_subscriptionMutex);
    m_subscriptions.erase(id);
    return common::Result::ok();
}

void CMessageServer::doMaintainTask()
{
    // This client's own clock: with several push servers every queue moves at the same pace.
    const int64_t now = m_clock->nowSeconds();
    // The first call just starts the count: begun at second 100, the first hand-on comes at 103 at
    // the earliest.
    if (m_lastHandOn < 0)
        m_lastHandOn = now;
    if (now < m_lastHandOn + kHandOnSeconds)
        return;
    // Moves on even when the queue turns out empty, so a notice that arrives just afterwards waits
    // for the next turn.
    m_lastHandOn = now;
    std::deque<common::MessageItem> notices;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        // Swapping keeps the queue lock short; onPush can go on queueing while the callbacks run.
        notices.swap(m_pending);
    }
    if (notices.empty())
        return;
    std::lock_guard<std::mutex> lock(m_subscriptionMutex);
    // Oldest notice first, and for each one the subscriptions in ascending id. Type 1 takes every
    // notice, another type those whose columnId equals it; a notice that matches nobody is gone
    // after this pass.
    for (const auto& notice : notices)
        for (const auto& [id, subscription] : m_subscriptions)
            if (subscription.type == 1 || subscription.type == notice.columnId)
                subscription.callBacker->OnMessage(notice);
}

size_t CMessageServer::pendingCount()
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return m_pending.size();
}

void registerMessageServerType()
{
    // Has to run before the factory is asked for a site of type 3.
    ServerFactory::instance().registerType(3, [](const common::QuoteServerInfo& site) {
        return std::static_pointer_cast<IServer>(std::make_shared<CMessageServer>(site));
    });
}

} // namespace feedstore
