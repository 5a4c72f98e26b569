#include "Wirevale.h"

#include <openssl/crypto.h>

#include "CMxDSEngine.h"
#include "Quib.h"
#include "SecurityTable.h"
#include "journaler/MxLogger.h"
#include "modhost/IModulePluginMgr.h"

#include <atomic>
#include <cctype>
#include <cstring>
#include <optional>
#include <dirent.h>
#include <fstream>

namespace wirevale {
namespace {

CMxLoggerWrapper& logger()
{
    static CMxLoggerWrapper instance("Wirevale");
    return instance;
}

constexpr int kQuoteChannelType = 1;

// Serials are unique in the process, so the engine can route answers of every channel by one.
std::atomic<int> g_serial{0};

thread_local std::map<int, std::string> t_lastErrors;

int functionNumberOf(const uint8_t* bytes, int length)
{
    QuibHandle message = quib_create_pm();
    int function = 0;
    if (quib_parse_proto_mesg(message, reinterpret_cast<const char*>(bytes), length) == 0)
        quib_get_header_value(message, 0, &function);
    quib_destroy_pm(message);
    return function;
}

// The answer the counter would give to a failed request: return code -1 and the reason.
std::string errorAnswer(int functionNo, const std::string& text)
{
    QuibHandle message = quib_create_pm();
    quib_set_header_value(message, 0, functionNo);
    quib_set_header_value(message, 4, -1);
    quib_push_back_proto_unit(message, 1, "errormessage", text.data(), static_cast<int>(text.size()));
    int length = 0;
    quib_compose(message, nullptr, &length);
    std::string bytes(static_cast<size_t>(length), '\0');
    quib_compose(message, bytes.data(), &length);
    quib_destroy_pm(message);
    return bytes;
}

std::string firstMacText()
{
    DIR* folder = opendir("/sys/class/net");
    if (!folder)
        return std::string();
    std::string text;
    while (dirent* entry = readdir(folder)) {
        std::string name = entry->d_name;
        if (name == "." || name == ".." || name == "lo")
            continue;
        std::ifstream file("/sys/class/net/" + name + "/address");
        std::string address;
        if (!(file >> address) || address == "00:00:00:00:00:00")
            continue;
        for (char& c : address)
            c = c == ':' ? '-' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        text = address;
        break;
    }
    closedir(folder);
    return text;
}

} // namespace

// The attached engine held for one call into it (none when no engine is attached).
class CWirevale::EngineCall {
public:
    // Made under the owner's m_lock.
    explicit EngineCall(CWirevale& owner) : m_owner(owner), engine(owner.m_engine)
    {
        if (engine)
            ++owner.m_engineCalls;
    }
    ~EngineCall()
    {
        if (!engine)
            return;
        std::lock_guard<std::mutex> guard(m_owner.m_lock);
        if (--m_owner.m_engineCalls == 0)
            m_owner.m_engineIdle.notify_all();
    }
    EngineCall(const EngineCall&) = delete;
    EngineCall& operator=(const EngineCall&) = delete;

private:
    CWirevale& m_owner;

public:
    tickwell::CMxDSEngine* const engine;
};

CWirevale::CWirevale(ChannelConfig config)
    : m_config(std::move(config)), m_housekeeper([this] { housekeeping(); })
{
}

CWirevale::~CWirevale()
{
    attachEngine(nullptr); // no new sends from the engine
    Stop();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_housekeeper.join();
}

void CWirevale::attachEngine(tickwell::CMxDSEngine* engine)
{
    tickwell::CMxDSEngine* previous;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        previous = m_engine;
        m_engine = engine;
        m_engineLookedUp = true;
    }
    if (previous && previous != engine)
        previous->setTransport(nullptr);
    if (engine)
        engine->setTransport(this);
}

void CWirevale::EngineGone()
{
    std::unique_lock<std::mutex> guard(m_lock);
    m_engine = nullptr;
    m_engineLookedUp = true; // not looked up again while the modules unload
    m_engineIdle.wait(guard, [this] { return m_engineCalls == 0; });
}

void CWirevale::attachEngineFromPlugInManager()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_engineLookedUp)
            return;
        m_engineLookedUp = true;
    }
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    void* service = manager ? manager->GetServiceObject("Tickwell.MxDSEngine", nullptr) : nullptr;
    // The stand-in engine is the only implementation of the interface in this process.
    if (!service)
        return;
    attachEngine(static_cast<tickwell::CMxDSEngine*>(static_cast<trading::IMxDSEngine*>(service)));
    // The engine's code lookups need the quote server's securities before its first request.
    bool quoteServer = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const ServerEntry& entry : m_config.servers)
            quoteServer = quoteServer || entry.channelType == kQuoteChannelType;
    }
    if (quoteServer)
        openQuoteConnection();
}

int CWirevale::openQuoteConnection()
{
    int handle = 0, old = 0;
    tickwell::CMxDSEngine* engine = nullptr;
    std::optional<EngineCall> call;
    {
        std::lock_guard<std::mutex> opening(m_quoteOpening);
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_quoteHandle && m_connections.count(m_quoteHandle))
                return m_quoteHandle;
            old = m_quoteHandle;
        }
        handle = Connect(kQuoteChannelType, "", nullptr);
        if (!handle)
            return 0;
        {
            // Known before anything is asked, so the first answer is taken.
            std::lock_guard<std::mutex> guard(m_lock);
            m_quoteHandle = handle;
            engine = call.emplace(*this).engine;
        }
        std::shared_ptr<Connection> connection = find(handle);
        std::string error = "the connection is gone";
        if (!connection || !connection->send(encodeFrame(FrameSecurities, 0, "", 0), error)) {
            MXLOG_ERROR(logger(), "quote channel %d: the table of securities was not asked: %s", handle,
                        error.c_str());
            Close(handle);
            std::lock_guard<std::mutex> guard(m_lock);
            m_quoteHandle = 0;
            return 0;
        }
    }
    // A new connection after a lost one: the engine sends its subscriptions again (through
    // SendQuoteRequest, so not while the opening is held).
    if (old && engine)
        engine->ConnectionReplaced(handle, kQuoteChannelType, old);
    return handle;
}

void CWirevale::takeSecurities(const std::string& text)
{
    int rejected = 0;
    std::vector<trading::TickwellSecurity> securities = parseSecurityTable(text, rejected);
    tickwell::CMxDSEngine* engine;
    std::optional<EngineCall> call;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        engine = call.emplace(*this).engine;
    }
    if (rejected)
        MXLOG_ERROR(logger(), "table of securities: %d unreadable lines skipped", rejected);
    if (!engine)
        return;
    for (const trading::TickwellSecurity& security : securities)
        engine->addSecurity(security);
    MXLOG_INFO(logger(), "table of securities: %zu securities known to the engine", securities.size());
    // Lookups made before the table came failed; the sinks may ask again now.
    if (!securities.empty())
        engine->reportStatus(trading::TickwellStatus::SecuritiesTaken);
}

ChannelConfig CWirevale::config() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_config;
}

size_t CWirevale::pendingCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_pending.size() + m_waiters.size();
}

std::shared_ptr<Connection> CWirevale::find(int handle)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_connections.find(handle);
    return found == m_connections.end() ? nullptr : found->second;
}

void CWirevale::setError(int channel, std::string text)
{
    t_lastErrors[channel] = std::move(text);
}

const char* CWirevale::GetLastErrorText(int channel)
{
    return t_lastErrors[channel].c_str();
}

int CWirevale::GetNextSerial(int channel)
{
    if (!find(channel))
        return 0;
    int serial = ++g_serial;
    if (serial <= 0) { // wrapped: serials stay positive
        g_serial = 0;
        serial = ++g_serial;
    }
    return serial;
}

int CWirevale::ChannelLogin(int channel, const char* user, const char* password)
{
    std::string name = user ? user : "";
    std::string secret = password ? password : "";
    if (name.size() > 0xFFFF || secret.size() > 0xFFFF)
        return 0;
    std::string message;
    auto put16 = [&message](size_t value) {
        message.push_back(static_cast<char>(value & 0xFF));
        message.push_back(static_cast<char>(value >> 8));
    };
    put16(18);
    put16(name.size());
    message += name;
    put16(secret.size());
    message += secret;
    char* answer = nullptr;
    int length = 0;
    int sent = SendAndWait(channel, message.data(), static_cast<int>(message.size()), 10000, &answer, &length);
    OPENSSL_cleanse(message.data(), message.size()); // the password does not stay in memory
    OPENSSL_cleanse(secret.data(), secret.size());
    bool accepted = sent != -1 && answer && length >= 18 &&
                    static_cast<uint8_t>(answer[0]) == 18 && answer[1] == 0 &&
                    answer[16] == 0 && answer[17] == 0;
    if (answer)
        FreeAnswer(channel, answer);
    return accepted ? 1 : 0;
}

int CWirevale::SendAndWait(int channel, const char* bytes, int length, int timeoutMs,
                           char** answer, int* answerLength)
{
    if (answer)
        *answer = nullptr;
    if (answerLength)
        *answerLength = 0;
    std::shared_ptr<Connection> connection = find(channel);
    if (!connection) {
        setError(channel, "通道" + std::to_string(channel) + "未连接！");
        return -1;
    }
    if (!bytes || length <= 0 || !answer || !answerLength) {
        setError(channel, "没有要发送的数据！");
        return -1;
    }
    Waiter waiter;
    waiter.handle = channel;
    uint32_t serial;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        serial = m_nextFrameSerial++;
        m_waiters[serial] = &waiter; // registered before the bytes leave, so no answer is lost
    }
    std::string error;
    if (!connection->send(encodeFrame(FrameSyncRequest, serial, bytes, length), error)) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_waiters.erase(serial);
        setError(channel, "发送失败：" + error);
        return -1;
    }
    std::unique_lock<std::mutex> guard(m_lock);
    bool done = m_answered.wait_for(guard, std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0),
                                    [&] { return waiter.done; });
    m_waiters.erase(serial);
    guard.unlock();
    if (!done) {
        setError(channel, "请求超时！");
        return -1;
    }
    if (waiter.failed) {
        setError(channel, waiter.error);
        return -1;
    }
    *answer = new char[waiter.answer.size() + 1];
    std::memcpy(*answer, waiter.answer.data(), waiter.answer.size());
    (*answer)[waiter.answer.size()] = '\0';
    *answerLength = static_cast<int>(waiter.answer.size());
    return 0;
}

void CWirevale::FreeAnswer(int, char* answer)
{
    delete[] answer;
}

int CWirevale::SendTrading(int channel, const uint8_t* bytes, int length, int serial)
{
    std::shared_ptr<Connection> connection = find(channel);
    if (!connection || !bytes || length <= 0) {
        MXLOG_ERROR(logger(), "asynchronous send of %d bytes refused: channel %d is not connected",
                    length, channel);
        return 0;
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_pending.count(serial)) {
            MXLOG_ERROR(logger(), "asynchronous send refused: serial %d is already waiting", serial);
            return 0;
        }
        m_pending[serial] = Pending{channel, functionNumberOf(bytes, length),
                                    Clock::now() + std::chrono::milliseconds(m_config.asyncTimeoutMs)};
    }
    m_wake.notify_all();
    std::string error;
    if (!connection->send(encodeFrame(FrameAsyncRequest, static_cast<uint32_t>(serial),
                                      reinterpret_cast<const char*>(bytes), length),
                          error)) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_pending.erase(serial);
        MXLOG_ERROR(logger(), "asynchronous send on channel %d failed: %s", channel, error.c_str());
        return 0;
    }
    return 1;
}

int CWirevale::SendQuoteRequest(const uint8_t* bytes, int length)
{
    if (!bytes || length <= 0)
        return 0;
    int handle = openQuoteConnection();
    std::shared_ptr<Connection> connection = handle ? find(handle) : nullptr;
    std::string error = "no quote server can be reached";
    if (!connection ||
        !connection->send(encodeFrame(FrameQuoteRequest, 0, reinterpret_cast<const char*>(bytes), length), error)) {
        MXLOG_ERROR(logger(), "quote request of %d bytes not sent: %s", length, error.c_str());
        return 0;
    }
    return 1;
}

void CWirevale::onFrame(int handle, Frame& frame)
{
    if (frame.kind == (FrameSyncRequest | FrameAnswer)) {
        std::lock_guard<std::mutex> guard(m_lock);
        auto found = m_waiters.find(frame.serial);
        if (found == m_waiters.end() || found->second->handle != handle || found->second->done) {
            MXLOG_INFO(logger(), "answer %u on channel %d ignored: no request waits for it "
                       "(late or repeated)", frame.serial, handle);
            return;
        }
        found->second->answer = std::move(frame.message);
        found->second->done = true;
        m_answered.notify_all();
        return;
    }
    if (frame.kind == (FrameAsyncRequest | FrameAnswer)) {
        tickwell::CMxDSEngine* engine;
        std::optional<EngineCall> call;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            auto found = m_pending.find(static_cast<int>(frame.serial));
            if (found == m_pending.end() || found->second.handle != handle) {
                MXLOG_INFO(logger(), "asynchronous answer %u on channel %d ignored: no request "
                           "waits for it (late or repeated)", frame.serial, handle);
                return;
            }
            m_pending.erase(found);
            engine = call.emplace(*this).engine;
        }
        if (engine)
            engine->deliverTradingAnswer(static_cast<int>(frame.serial),
                                         reinterpret_cast<const uint8_t*>(frame.message.data()),
                                         static_cast<int>(frame.message.size()));
        return;
    }
    if (frame.kind == (FrameQuoteRequest | FrameAnswer) || frame.kind == (FrameSecurities | FrameAnswer)) {
        tickwell::CMxDSEngine* engine;
        std::optional<EngineCall> call;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (handle != m_quoteHandle) {
                MXLOG_INFO(logger(), "quote answer on channel %d ignored: not the quote connection", handle);
                return;
            }
            engine = call.emplace(*this).engine;
        }
        if (frame.kind == (FrameSecurities | FrameAnswer))
            takeSecurities(frame.message);
        else if (!engine || engine->deliverQuoteAnswer(reinterpret_cast<const uint8_t*>(frame.message.data()),
                                                       static_cast<int>(frame.message.size())) == 0)
            MXLOG_INFO(logger(), "quote answer of %zu bytes: nobody asked for quotes", frame.message.size());
        return;
    }
    if (frame.kind == FramePush) {
        tickwell::CMxDSEngine* engine;
        std::optional<EngineCall> call;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            engine = call.emplace(*this).engine;
        }
        if (!engine || engine->deliverPush(handle, reinterpret_cast<const uint8_t*>(frame.message.data()),
                                           static_cast<int>(frame.message.size())) == 0)
            MXLOG_INFO(logger(), "push of %zu bytes on channel %d: nobody takes it", frame.message.size(),
                       handle);
        return;
    }
    MXLOG_INFO(logger(), "frame of kind %u on channel %d ignored", frame.kind, handle);
}

void CWirevale::failAsync(int serial, const Pending& pending, const std::string& reason)
{
    tickwell::CMxDSEngine* engine;
    std::optional<EngineCall> call;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        engine = call.emplace(*this).engine;
    }
    if (!engine)
        return;
    if (reason.empty()) {
        static const uint8_t nothing = 0;
        engine->deliverTradingAnswer(serial, &nothing, 0); // an empty answer: the time-out
        return;
    }
    std::string answer = errorAnswer(pending.functionNo, reason);
    engine->deliverTradingAnswer(serial, reinterpret_cast<const uint8_t*>(answer.data()),
                                 static_cast<int>(answer.size()));
}

void CWirevale::onLost(int handle, bool byServer, const std::string& reason)
{
    MXLOG_ERROR(logger(), "channel %d lost: %s", handle, reason.c_str());
    std::string text = "与服务器的连接已断开！";
    std::vector<std::pair<int, Pending>> failed;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto found = m_connections.find(handle);
        if (found == m_connections.end())
            return;
        m_retired.push_back(found->second); // destroyed by the housekeeper, not on its own thread
        m_connections.erase(found);
        for (auto& [serial, waiter] : m_waiters)
            if (waiter->handle == handle && !waiter->done) {
                waiter->done = true;
                waiter->failed = true;
                waiter->error = text;
            }
        for (auto it = m_pending.begin(); it != m_pending.end();)
            if (it->second.handle == handle) {
                failed.emplace_back(*it);
                it = m_pending.erase(it);
            } else
                ++it;
    }
    m_answered.notify_all();
    m_wake.notify_all();
    for (const auto& [serial, pending] : failed)
        failAsync(serial, pending, text);
    notify(handle, byServer ? 4 : 2);
}

void CWirevale::housekeeping()
{
    std::unique_lock<std::mutex> guard(m_lock);
    while (!m_stopping) {
        std::vector<std::shared_ptr<Connection>> retired;
        retired.swap(m_retired);
        std::vector<std::pair<int, Pending>> expired;
        Clock::time_point now = Clock::now(), next = now + std::chrono::seconds(1);
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            if (it->second.deadline <= now) {
                expired.emplace_back(*it);
                it = m_pending.erase(it);
                continue;
            }
            if (it->second.deadline < next)
                next = it->second.deadline;
            ++it;
        }
        guard.unlock();
        retired.clear(); // joins their reading threads
        for (const auto& [serial, pending] : expired) {
            MXLOG_ERROR(logger(), "asynchronous request %d on channel %d got no answer in time",
                        serial, pending.handle);
            failAsync(serial, pending, std::string());
        }
        guard.lock();
        if (!m_stopping && m_retired.empty())
            m_wake.wait_until(guard, next);
    }
    std::vector<std::shared_ptr<Connection>> retired;
    retired.swap(m_retired);
    guard.unlock();
    retired.clear();
}

int CWirevale::RegisterCallback(trading::ChannelCallback callback)
{
    if (!callback)
        return 0;
    std::lock_guard<std::mutex> guard(m_lock);
    m_callbacks.insert(callback);
    return 1;
}

int CWirevale::UnregisterCallback(trading::ChannelCallback callback)
{
    std::unique_lock<std::mutex> guard(m_lock);
    const int removed = m_callbacks.erase(callback) ? 1 : 0;
    // A reading thread may be telling it of a lost connection right now, with the copy taken
    // before: its owner (going away once this returns) would be called after its end.
    const std::thread::id self = std::this_thread::get_id();
    m_notified.wait(guard, [&] { return m_notifying.size() == m_notifying.count(self); });
    return removed;
}

void CWirevale::notify(int handle, int code)
{
    std::set<trading::ChannelCallback> callbacks;
    std::multiset<std::thread::id>::iterator telling;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        callbacks = m_callbacks;
        telling = m_notifying.insert(std::this_thread::get_id());
    }
    trading::ChannelEvent event{handle, code};
    for (trading::ChannelCallback callback : callbacks)
        callback(&event);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_notifying.erase(telling);
    }
    m_notified.notify_all();
}

int CWirevale::Connect(int channelType, const char* server,
                       const trading::SslCredentials* credentials)
{
    attachEngineFromPlugInManager();
    ServerEntry entry;
    bool found = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::string preferred = m_preferred.count(channelType) ? m_preferred[channelType] : "";
        for (const ServerEntry& candidate : m_config.servers) {
            if (candidate.channelType != channelType)
                continue;
            if (server && *server && candidate.name != server)
                continue;
            std::string where = candidate.host + ":" + std::to_string(candidate.port);
            if (!found || where == preferred) {
                entry = candidate;
                found = true;
            }
        }
    }
    if (!found) {
        MXLOG_ERROR(logger(), "no server of channel type %d%s%s is configured", channelType,
                    server && *server ? " named " : "", server ? server : "");
        return 0;
    }
    ClientCredentials client;
    if (credentials) {
        client.certificateFile.assign(credentials->certificateFile,
                                      strnlen(credentials->certificateFile, 256));
        client.keyFile.assign(credentials->keyFile, strnlen(credentials->keyFile, 256));
        client.keyPassPhrase.assign(credentials->keyPassPhrase,
                                    strnlen(credentials->keyPassPhrase, 256));
    }
    int handle;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        handle = m_nextHandle++;
    }
    auto connection = std::make_shared<Connection>(handle, entry, client);
    std::string error;
    if (!connection->open(m_config.connectTimeoutMs, error)) {
        MXLOG_ERROR(logger(), "channel type %d, server \"%s\": %s", channelType,
                    entry.name.c_str(), error.c_str());
        return 0;
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_connections[handle] = connection;
    }
    connection->start([this](int from, Frame& frame) { onFrame(from, frame); },
                      [this](int from, bool byServer, const std::string& reason) {
                          onLost(from, byServer, reason);
                      });
    MXLOG_INFO(logger(), "channel %d connected to \"%s\" %s:%d%s", handle, entry.name.c_str(),
               entry.host.c_str(), entry.port, entry.tls ? " over TLS" : "");
    notify(handle, 3);
    return handle;
}

void CWirevale::Close(int handle)
{
    std::shared_ptr<Connection> connection;
    std::vector<std::pair<int, Pending>> failed;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto found = m_connections.find(handle);
        if (found == m_connections.end())
            return;
        connection = found->second;
        m_connections.erase(found);
        for (auto& [serial, waiter] : m_waiters)
            if (waiter->handle == handle && !waiter->done) {
                waiter->done = true;
                waiter->failed = true;
                waiter->error = "连接已关闭！";
            }
        for (auto it = m_pending.begin(); it != m_pending.end();)
            if (it->second.handle == handle) {
                failed.emplace_back(*it);
                it = m_pending.erase(it);
            } else
                ++it;
    }
    m_answered.notify_all();
    connection->close();
    {
        // Destroyed by the housekeeper: Close may run on the connection's own reading thread.
        std::lock_guard<std::mutex> guard(m_lock);
        m_retired.push_back(std::move(connection));
    }
    m_wake.notify_all();
    for (const auto& [serial, pending] : failed)
        failAsync(serial, pending, "连接已关闭！");
}

void CWirevale::Stop()
{
    std::vector<int> handles;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const auto& [handle, connection] : m_connections)
            handles.push_back(handle);
    }
    for (int handle : handles)
        Close(handle);
}

int CWirevale::GetConnectInfos(int channelType, trading::ConnectInfo* entries, int capacity)
{
    std::lock_guard<std::mutex> guard(m_lock);
    int count = 0;
    for (const ServerEntry& server : m_config.servers) {
        if (server.channelType != channelType)
            continue;
        if (entries && count < capacity) {
            trading::ConnectInfo& info = entries[count];
            info = trading::ConnectInfo{};
            std::strncpy(info.name, server.name.c_str(), sizeof info.name - 1);
            std::strncpy(info.host, server.host.c_str(), sizeof info.host - 1);
            info.port = static_cast<uint16_t>(server.port);
        }
        ++count;
    }
    return count;
}

int CWirevale::IsSecure(int handle)
{
    std::shared_ptr<Connection> connection = find(handle);
    return connection && connection->server().tls ? 1 : 0;
}

const char* CWirevale::GetMacText(int handle)
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::string& text = m_macTexts[handle];
    if (text.empty())
        text = firstMacText();
    return text.c_str();
}

int CWirevale::Redirect(const char* target)
{
    std::string wanted = target ? target : "";
    std::lock_guard<std::mutex> guard(m_lock);
    for (const ServerEntry& server : m_config.servers)
        if (server.host + ":" + std::to_string(server.port) == wanted) {
            m_preferred[server.channelType] = wanted;
            MXLOG_INFO(logger(), "redirect to %s accepted for channel type %d", wanted.c_str(),
                       server.channelType);
            return 1;
        }
    MXLOG_ERROR(logger(), "redirect to \"%s\" refused: it is none of the configured servers",
                wanted.c_str());
    return 0;
}

} // namespace wirevale
