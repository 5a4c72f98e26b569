#include "CMxDSEngine.h"

#include "journaler/MxLogger.h"

#include <algorithm>
#include <cstring>

namespace tickwell {
namespace {

constexpr int kQuoteServerKind = 1;
constexpr int kMaxLoginReply = 1 << 20;
constexpr size_t kMaxKeptQuoteRequests = 256;

CMxLoggerWrapper& logger()
{
    static CMxLoggerWrapper instance("Tickwell");
    return instance;
}

bool sameCode(const trading::TickwellCode& left, const trading::TickwellCode& right)
{
    return left.marketType == right.marketType &&
           std::memcmp(left.code, right.code, sizeof left.code) == 0;
}

} // namespace

CMxDSEngine::CMxDSEngine() : m_thread([this] { run(); }) {}

CMxDSEngine::~CMxDSEngine()
{
    trading::ITickwellTransport* transport;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = true;
        transport = m_transport;
        m_transport = nullptr;
    }
    if (transport)
        transport->EngineGone();
    m_wake.notify_all();
    m_thread.join();
}

intptr_t CMxDSEngine::RegisterSink(trading::ITickwellSink* sink, int, const char* name)
{
    if (!sink)
        return 0;
    std::lock_guard<std::mutex> guard(m_lock);
    intptr_t handle = m_nextHandle++;
    m_sinks[handle] = {sink, name ? name : ""};
    return handle;
}

void CMxDSEngine::UnregisterSink(intptr_t handle)
{
    std::lock_guard<std::recursive_mutex> calls(m_callLock);
    std::lock_guard<std::mutex> guard(m_lock);
    m_sinks.erase(handle);
    m_quoteSinks.erase(handle);
    for (auto it = m_pushSinks.begin(); it != m_pushSinks.end();)
        it = it->second == handle ? m_pushSinks.erase(it) : std::next(it);
    for (auto it = m_pendingTrading.begin(); it != m_pendingTrading.end();)
        it = it->second == handle ? m_pendingTrading.erase(it) : std::next(it);
}

int CMxDSEngine::SendAsync(int channel, intptr_t sinkHandle, const uint8_t* bytes, int length,
                           int serial, int)
{
    trading::ITickwellTransport* transport = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_sinks.count(sinkHandle) || !bytes || length <= 0)
            return 0;
        transport = m_transport;
        if (!transport) {
            MXLOG_ERROR(logger(),
                        "trading send of %d bytes on channel %d dropped: no transport "
                        "is connected",
                        length, channel);
            return 0;
        }
        m_pendingTrading[serial] = sinkHandle;
    }
    if (transport->SendTrading(channel, bytes, length, serial))
        return 1;
    std::lock_guard<std::mutex> guard(m_lock);
    m_pendingTrading.erase(serial);
    return 0;
}

int CMxDSEngine::SendRequestPacket(intptr_t sinkHandle, const uint8_t* bytes, int length)
{
    trading::ITickwellTransport* transport = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_sinks.count(sinkHandle) || !bytes || length <= 0 || !m_transport)
            return 0;
        transport = m_transport;
        m_quoteSinks.insert(sinkHandle);
        std::vector<uint8_t> request(bytes, bytes + length);
        if (std::find(m_quoteRequests.begin(), m_quoteRequests.end(), request) == m_quoteRequests.end() &&
            m_quoteRequests.size() < kMaxKeptQuoteRequests)
            m_quoteRequests.push_back(std::move(request));
    }
    return transport->SendQuoteRequest(bytes, length) ? 1 : 0;
}

void CMxDSEngine::TakeLoginReply(int serverKind, const uint8_t* reply, int length)
{
    if (!reply || length <= 0 || length > kMaxLoginReply)
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    m_loginReplies[serverKind].assign(reply, reply + length);
}

void CMxDSEngine::ConnectionReplaced(int newHandle, int serverKind, int oldHandle)
{
    trading::ITickwellTransport* transport = nullptr;
    std::vector<std::vector<uint8_t>> requests;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_connections[serverKind] = newHandle;
        if (serverKind == kQuoteServerKind) {
            transport = m_transport;
            requests = m_quoteRequests;
        }
    }
    MXLOG_INFO(logger(), "server kind %d: connection %d replaces %d; %zu subscriptions sent again",
               serverKind, newHandle, oldHandle, transport ? requests.size() : size_t{0});
    if (transport)
        for (const auto& request : requests)
            transport->SendQuoteRequest(request.data(), static_cast<int>(request.size()));
    // Sinks that keep subscriptions of their own renew them on this report.
    if (serverKind == kQuoteServerKind)
        reportStatus(trading::TickwellStatus::QuoteConnected);
}

void CMxDSEngine::RegisterConnection(int handle, int serverKind, int, int)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_connections[serverKind] = handle;
}

int CMxDSEngine::reportStatus(int state)
{
    int told = 0;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const auto& entry : m_sinks) {
            m_queue.push_back(Delivery{entry.first, {}, state});
            ++told;
        }
    }
    m_wake.notify_one();
    return told;
}

int CMxDSEngine::RegisterPushSink(intptr_t sinkHandle, int connection)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_sinks.count(sinkHandle))
        return 0;
    m_pushSinks.emplace(connection, sinkHandle);
    return 1;
}

void CMxDSEngine::UnregisterPushSink(intptr_t sinkHandle)
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto it = m_pushSinks.begin(); it != m_pushSinks.end();)
        it = it->second == sinkHandle ? m_pushSinks.erase(it) : std::next(it);
}

int CMxDSEngine::deliverPush(int connection, const uint8_t* bytes, int length)
{
    if (!bytes || length <= 0)
        return 0;
    int reached = 0;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto [first, last] = m_pushSinks.equal_range(connection);
        for (auto it = first; it != last; ++it, ++reached)
            queue(it->second, bytes, length);
    }
    m_wake.notify_one();
    return reached;
}

std::vector<uint8_t> CMxDSEngine::loginReply(int serverKind)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_loginReplies.find(serverKind);
    return found == m_loginReplies.end() ? std::vector<uint8_t>() : found->second;
}

int CMxDSEngine::connectionOf(int serverKind)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_connections.find(serverKind);
    return found == m_connections.end() ? 0 : found->second;
}

bool CMxDSEngine::LookupCode(const char* code, int length, int marketMask,
                             trading::TickwellCode* found)
{
    if (!code || length <= 0)
        return false;
    size_t compared = static_cast<size_t>(length < 6 ? length : 6);
    std::lock_guard<std::mutex> guard(m_lock);
    for (const trading::TickwellSecurity& security : m_securities) {
        if (marketMask && (security.code.marketType & 0xF000) != (marketMask & 0xF000))
            continue;
        if (std::strncmp(security.code.code, code, compared) != 0)
            continue;
        if (compared < 6 && security.code.code[compared] != '\0')
            continue;
        if (found)
            *found = security.code;
        return true;
    }
    return false;
}

bool CMxDSEngine::LookupStockInfo(const char* code, int length, int marketType,
                                  trading::StockUserInfo* info, int)
{
    if (!code || length <= 0 || length > 6 || !info)
        return false;
    std::lock_guard<std::mutex> guard(m_lock);
    for (const trading::TickwellSecurity& security : m_securities) {
        // A market class alone (0x1000: stocks) takes any market of that class.
        const bool classOnly = (marketType & 0x0FFF) == 0;
        if (marketType && (classOnly ? (security.code.marketType & 0xF000) != marketType
                                     : security.code.marketType != marketType))
            continue;
        if (std::strncmp(security.code.code, code, static_cast<size_t>(length)) != 0 ||
            (length < 6 && security.code.code[length] != '\0'))
            continue;
        info->Clear();
        info->code = security.code;
        std::memcpy(info->text, security.name, sizeof security.name);
        info->previousClose = security.previousClose;
        info->priceUnit = security.priceDivisor;
        info->decimals = security.priceDecimals;
        info->limitUp = security.limitUp;
        info->limitDown = security.limitDown;
        return true;
    }
    return false;
}

int CMxDSEngine::CancelQuoteRequests(intptr_t sinkHandle)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_quoteSinks.erase(sinkHandle) ? 1 : 0;
}

bool CMxDSEngine::GetSecurity(const trading::TickwellCode& code,
                              trading::TickwellSecurity* security)
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (const trading::TickwellSecurity& known : m_securities)
        if (sameCode(known.code, code)) {
            if (security)
                *security = known;
            return true;
        }
    return false;
}

void CMxDSEngine::setTransport(trading::ITickwellTransport* transport)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_transport = transport;
}

void CMxDSEngine::addSecurity(const trading::TickwellSecurity& security)
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (trading::TickwellSecurity& known : m_securities)
        if (sameCode(known.code, security.code)) {
            known = security;
            return;
        }
    m_securities.push_back(security);
}

void CMxDSEngine::queue(intptr_t handle, const uint8_t* bytes, int length)
{
    m_queue.push_back(Delivery{handle, std::vector<uint8_t>(bytes, bytes + length)});
}

bool CMxDSEngine::deliverTradingAnswer(int serial, const uint8_t* bytes, int length)
{
    if (!bytes || length < 0)
        return false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto pending = m_pendingTrading.find(serial);
        if (pending == m_pendingTrading.end()) {
            MXLOG_INFO(logger(),
                       "trading answer with channel serial %d dropped: no send waits "
                       "for it",
                       serial);
            return false;
        }
        queue(pending->second, bytes, length);
        m_pendingTrading.erase(pending);
    }
    m_wake.notify_one();
    return true;
}

int CMxDSEngine::deliverQuoteAnswer(const uint8_t* bytes, int length)
{
    if (!bytes || length < 0)
        return 0;
    int reached = 0;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (intptr_t handle : m_quoteSinks) {
            queue(handle, bytes, length);
            ++reached;
        }
    }
    m_wake.notify_one();
    return reached;
}

void CMxDSEngine::drain()
{
    std::unique_lock<std::mutex> guard(m_lock);
    m_drained.wait(guard, [this] { return (m_queue.empty() && !m_delivering) || m_stopping; });
}

void CMxDSEngine::run()
{
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
        m_wake.wait(guard, [this] { return m_stopping || !m_queue.empty(); });
        if (m_stopping)
            break;
        Delivery delivery = std::move(m_queue.front());
        m_queue.pop_front();
        m_delivering = true;
        guard.unlock();
        {
            std::lock_guard<std::recursive_mutex> calls(m_callLock);
            trading::ITickwellSink* sink = nullptr;
            {
                std::lock_guard<std::mutex> lookup(m_lock);
                auto found = m_sinks.find(delivery.handle);
                if (found != m_sinks.end())
                    sink = found->second.first;
            }
            if (sink && delivery.status) {
                trading::TickwellStatus status;
                status.state = delivery.status;
                sink->IsAlive(&status);
            } else if (sink) {
                sink->OnReceive(delivery.bytes.data(), static_cast<int>(delivery.bytes.size()), 0);
            }
        }
        guard.lock();
        m_delivering = false;
        if (m_queue.empty())
            m_drained.notify_all();
    }
    m_drained.notify_all();
}

} // namespace tickwell
