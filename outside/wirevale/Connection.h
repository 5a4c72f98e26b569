// One connection of a channel: plain TCP or TLS (the server's certificate checked against the
// configured CA and name; a client certificate when the credentials name one), a reading
// thread that cuts frames, and whole-frame writes from any thread.
#pragma once

#include "Frame.h"
#include "ServerConfig.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

namespace wirevale {

struct ClientCredentials {
    std::string certificateFile;
    std::string keyFile;
    std::string keyPassPhrase;
};

class Connection {
public:
    using FrameHandler = std::function<void(int handle, Frame& frame)>;
    // byServer: the server closed the connection (else it failed); reason for people.
    using LostHandler = std::function<void(int handle, bool byServer, const std::string& reason)>;

    Connection(int handle, ServerEntry server, ClientCredentials credentials);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Connects (and shakes hands) within the time-out; error tells why it failed.
    bool open(int timeoutMs, std::string& error);
    // Starts the reading thread; the handlers run on it.
    void start(FrameHandler onFrame, LostHandler onLost);
    bool send(const std::string& bytes, std::string& error);
    // Closes without reporting a loss; joins the reading thread unless called from it (then
    // the destructor, run elsewhere, joins it).
    void close();

    int handle() const { return m_handle; }
    const ServerEntry& server() const { return m_server; }

private:
    bool setUpTls(std::string& error);
    void readLoop();
    bool waitFor(short events, int timeoutMs);

    int m_handle;
    ServerEntry m_server;
    ClientCredentials m_credentials;
    int m_socket = -1;
    SSL_CTX* m_context = nullptr;
    SSL* m_ssl = nullptr;
    std::mutex m_ioLock; // one TLS call at a time: reads and writes share the session
    std::atomic<bool> m_closing{false};
    FrameHandler m_onFrame;
    LostHandler m_onLost;
    std::thread m_reader;
};

} // namespace wirevale
