// The quote server client's TCP connection: the common library's SocketHelper behind a small
// face that passes statuses as plain numbers. (SocketHelper.h and the data centre's
// QuoteTypes.h both declare common::StatusType, so no file may include both; only
// QuoteConnection.cpp includes the socket header.)
#pragma once

#include <memory>
#include <string>

#include "common/Result.h"

namespace feedstore {

class IQuoteConnectionSink {
public:
    virtual ~IQuoteConnectionSink() = default;
    virtual void onConnectionData(const char* data, int length) = 0;
    virtual void onConnectionStatus(int status, const common::Result& result) = 0;
};

class QuoteConnection {
public:
    QuoteConnection();
    ~QuoteConnection();
    QuoteConnection(const QuoteConnection&) = delete;
    QuoteConnection& operator=(const QuoteConnection&) = delete;

    void setAddress(const std::string& address, int port);
    // The sink is held weakly: a sink that is gone gets nothing.
    void registerSink(std::weak_ptr<IQuoteConnectionSink> sink);
    void unregisterSink();

    common::Result connectServer();
    common::Result startHeartbeat(const char* packet, int length, int intervalMs);
    common::Result stopHeartbeat();
    common::Result sendData(const char* data, int length);
    void disconnectServer();
    bool isConnected() const;
    // Reconnection by the socket itself after a lost connection (on by default).
    void setAutoReconnect(bool on, int firstDelayMs);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace feedstore
