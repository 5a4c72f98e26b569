// A TLS front for a loopback peer: accepts TLS connections with a certificate and key, and
// relays each one's bytes to and from a plain connection to the peer's port. Lets the plain
// peers answer clients that require TLS.
#pragma once

#include "common/Result.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;

namespace counterpeer {

class TlsFront {
public:
    TlsFront(std::string certificateFile, std::string keyFile, int backendPort);
    ~TlsFront();
    TlsFront(const TlsFront&) = delete;
    TlsFront& operator=(const TlsFront&) = delete;

    common::Result start(); // on a free port
    void stop();
    int port() const { return m_port; }

private:
    void acceptLoop();
    void relay(int clientSocket);

    std::string m_certificateFile;
    std::string m_keyFile;
    int m_backendPort;
    SSL_CTX* m_context = nullptr;
    int m_listenSocket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_acceptor;
    std::mutex m_lock;
    std::vector<std::thread> m_relays;
};

} // namespace counterpeer
