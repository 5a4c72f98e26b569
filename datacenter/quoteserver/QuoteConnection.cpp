/*
 * Links a socket to a sink that the connection does not own. Incoming data and status changes pass
 * from the socket through a Bridge to the sink, while connecting, sending and heartbeat calls go
 * straight to the socket and return its result. The current bridge is the state that registering
 * and unregistering share, guarded by the mutex in Impl.
 */
#include "quoteserver/QuoteConnection.h"

#include <mutex>

#include "common/SocketHelper.h"

namespace feedstore {

namespace {
class Bridge : public SocketCallbacker {
public:
    explicit Bridge(std::weak_ptr<IQuoteConnectionSink> sink) : m_sink(std::move(sink)) {}
    void onData(const char* data, int length) override
    {
        // The locked pointer keeps the sink alive until the call returns; once the sink is gone,
        // the data is dropped.
        if (auto sink = m_sink.lock())
            sink->onConnectionData(data, length);
    }
    void onStatus(common::StatusType status, const common::Result& result) override
    {
        if (auto sink = m_sink.lock())
            sink->onConnectionStatus(static_cast<int>(status), result);
    }

private:
    std::weak_ptr<IQuoteConnectionSink> m_sink;
};
} // namespace

struct QuoteConnection::Impl {
    SocketHelper socket{std::string(), 8080, nullptr};
    std::mutex mutex;
    // Kept so that the same object can be unregistered later; null while no sink is registered.
    std::shared_ptr<Bridge> bridge;
};

QuoteConnection::QuoteConnection() : m_impl(std::make_unique<Impl>()) {}
QuoteConnection::~QuoteConnection() = default;

void QuoteConnection::setAddress(const std::string& address, int port)
{
    m_impl->socket.setAddress(address, port);
}

void QuoteConnection::registerSink(std::weak_ptr<IQuoteConnectionSink> sink)
{
    auto bridge = std::make_shared<Bridge>(std::move(sink));
    std::shared_ptr<Bridge> old;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        old = m_impl->bridge;
        m_impl->bridge = bridge;
    }
    // The old bridge leaves before the new one enters, so this call never has both registered at
    // once. The socket is called after the mutex is released, so m_impl->mutex is not held during
    // its work.
    if (old)
        m_impl->socket.unregisterCallBacker(old);
    m_impl->socket.registerCallBacker(bridge);
}

void QuoteConnection::unregisterSink()
{
    std::shared_ptr<Bridge> old;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        // The swap leaves null behind, so a second call finds nothing to unregister.
        old.swap(m_impl->bridge);
    }
    if (old)
        m_impl->socket.unregisterCallBacker(old);
}

common::Result QuoteConnection::connectServer()
{
    return m_impl->socket.connectServer();
}

common::Result QuoteConnection::startHeartbeat(const char* packet, int length, int intervalMs)
{
    return m_impl->socket.starHeartbeat(packet, length, intervalMs);
}

common::Result QuoteConnection::stopHeartbeat()
{
    return m_impl->socket.stopHeartbeat();
}

common::Result QuoteConnection::sendData(const char* data, int length)
{
    return m_impl->socket.sendData(data, length);
}

void QuoteConnection::disconnectServer()
{
    m_impl->socket.disconnectServer();
}

bool QuoteConnection::isConnected() const
{
    return m_impl->socket.isConnected();
}

void QuoteConnection::setAutoReconnect(bool on, int firstDelayMs)
{
    // Starts from the current options so that only the two reconnect fields change.
    SocketOptions options = m_impl->socket.options();
    options.autoReconnect = on;
    options.reconnectDelayMs = firstDelayMs;
    m_impl->socket.setOptions(options);
}

} // namespace feedstore
