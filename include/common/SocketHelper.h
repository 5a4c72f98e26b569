// SocketHelper: the common library's TCP client. One connection to one server, read on a thread
// of its own that hands every received chunk and every connection event to the registered
// callbackers; a heartbeat packet repeated at a fixed interval; automatic reconnection after a
// lost connection.
#pragma once

#include "common/Result.h"
#include "common/StatusType.h"

#include <cstdint>
#include <memory>
#include <string>

// Receiver of a socket's chunks and connection events, called on the socket's reading thread.
class SocketCallbacker {
public:
    virtual ~SocketCallbacker() = default;
    virtual void onData(const char* data, int length) = 0;
    virtual void onStatus(common::StatusType status, const common::Result& result) = 0;
};

// Settings of a socket helper. The process-wide defaults apply to helpers made afterwards.
struct SocketOptions {
    int connectTimeoutMs = 5000; // one connection attempt, including the name lookup
    int sendTimeoutMs = 10000;   // one whole sendData (a peer that stops reading)
    bool autoReconnect = true;   // reconnect by itself after a lost connection
    int reconnectDelayMs = 1000; // first wait before reconnecting; doubles per failed try
    int reconnectDelayMaxMs = 30000;
    int readChunkBytes = 65536; // largest chunk handed to onData
};

class SocketHelper {
public:
    SocketHelper(const std::string& address = std::string(), int port = 0,
                 std::shared_ptr<SocketCallbacker> callbacker = nullptr);
    // Disconnects; no thread of this helper runs afterwards (when destroyed from inside one of
    // its own callbacks, the reading thread ends as soon as that callback returns).
    ~SocketHelper();
    SocketHelper(const SocketHelper&) = delete;
    SocketHelper& operator=(const SocketHelper&) = delete;

    // Address (host name or IPv4/IPv6 text) and port of the next connectServer.
    void setAddress(const std::string& address, int port);
    // Adds a receiver (once); removes it again. When unregisterCallBacker returns on another
    // thread than the reading one, that receiver is not being called and will not be called.
    void registerCallBacker(std::shared_ptr<SocketCallbacker> callbacker);
    void unregisterCallBacker(std::shared_ptr<SocketCallbacker> callbacker);

    // Opens the connection (closing an open one first) within the connect time-out and starts
    // the reading thread. A failure is reported in the result only, never as a status.
    common::Result connectServer();
    // Sends a copy of the packet every intervalMs while connected, also after a reconnection,
    // until stopHeartbeat.
    common::Result starHeartbeat(const char* packet, int length, int intervalMs);
    common::Result stopHeartbeat();
    // Writes all bytes or fails (not connected, connection broken, send time-out). Thread-safe:
    // concurrent sends never interleave.
    common::Result sendData(const char* data, int length);
    // Closes the connection and stops reconnecting. When it returns, no callback of this
    // helper runs any more (called from a callback: none after that callback returns).
    void disconnectServer();

    bool isConnected() const;
    void setOptions(const SocketOptions& options);
    SocketOptions options() const;
    static void setDefaultOptions(const SocketOptions& options);
    static SocketOptions defaultOptions();

    struct Core;

private:
    std::shared_ptr<Core> m_core;
};
