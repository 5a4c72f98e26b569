/*
 * Ends TLS on a loopback port and passes the decrypted bytes to a plain loopback connection, and
 * the answers back. start() loads the certificate, listens and starts the accept thread, which
 * gives each client a relay thread of its own. The threads share the TLS context and watch one
 * stop flag, looking at it between waits. stop() joins them before the listening socket is closed,
 * and the destructor frees the context only after that.
 */
#include "TlsFront.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace counterpeer {
namespace {

// The caller owns the returned descriptor; -1 means no connection, with nothing left open.
int connectLoopback(int port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// The front's own threads never take SIGPIPE: a client that hangs up is a write error.
void blockBrokenPipe()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    // The mask belongs to the calling thread, so acceptLoop() and relay() both set it. OpenSSL
    // writes to the socket without MSG_NOSIGNAL, which the plain send to the backend uses instead.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

// True also when poll reports a hang-up or an error on the socket; the read or write that follows
// finds that out. False on a timeout.
bool waitFor(int fd, short events, int timeoutMs)
{
    pollfd entry{fd, events, 0};
    return ::poll(&entry, 1, timeoutMs) > 0;
}

} // namespace

TlsFront::TlsFront(std::string certificateFile, std::string keyFile, int backendPort)
    : m_certificateFile(std::move(certificateFile)), m_keyFile(std::move(keyFile)),
      m_backendPort(backendPort)
{
}

TlsFront::~TlsFront()
{
    // The relay threads use m_context, so they must have ended before it is freed.
    stop();
    if (m_context)
        SSL_CTX_free(m_context);
}

common::Result TlsFront::start()
{
    m_context = SSL_CTX_new(TLS_server_method());
    if (!m_context ||
        SSL_CTX_use_certificate_chain_file(m_context, m_certificateFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(m_context, m_keyFile.c_str(), SSL_FILETYPE_PEM) != 1)
        return common::Result{false, "TLS front: cannot load " + m_certificateFile, -1};
    m_listenSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0 here, so the system picks a free one; getsockname() reads it back for
    // port().
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (m_listenSocket < 0 ||
        ::bind(m_listenSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listenSocket, 16) != 0 ||
        ::getsockname(m_listenSocket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return common::Result{false, "TLS front: cannot listen on loopback", -1};
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
    return common::Result{true, "", 0};
}

// The acceptor is joined first, so no relay can be added once the list is taken. A second call
// finds nothing to join and the socket at -1, and does nothing.
void TlsFront::stop()
{
    m_stop.store(true);
    if (m_acceptor.joinable())
        m_acceptor.join();
    std::vector<std::thread> relays;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        relays.swap(m_relays);
    }
    for (std::thread& relay : relays)
        relay.join();
    if (m_listenSocket >= 0) {
        ::close(m_listenSocket);
        m_listenSocket = -1;
    }
}

void TlsFront::acceptLoop()
{
    blockBrokenPipe();
    while (!m_stop.load()) {
        // The 100 ms limit lets the loop look at m_stop again when no client comes.
        if (!waitFor(m_listenSocket, POLLIN, 100))
            continue;
        int client = ::accept4(m_listenSocket, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        std::lock_guard<std::mutex> guard(m_lock);
        m_relays.emplace_back([this, client] { relay(client); });
    }
}

void TlsFront::relay(int clientSocket)
{
    blockBrokenPipe();
    SSL* ssl = SSL_new(m_context);
    SSL_set_fd(ssl, clientSocket);
    int backend = -1;
    // The handshake runs while the client socket still blocks, and the backend is contacted only
    // when it succeeded. The socket turns non-blocking afterwards, so an incomplete TLS record
    // gives SSL_ERROR_WANT_READ instead of holding up the other direction.
    if (SSL_accept(ssl) == 1 && (backend = connectLoopback(m_backendPort)) >= 0) {
        ::fcntl(clientSocket, F_SETFL, ::fcntl(clientSocket, F_GETFL) | O_NONBLOCK);
        char buffer[16384];
        bool open = true;
        while (open && !m_stop.load()) {
            pollfd entries[2] = {{clientSocket, POLLIN, 0}, {backend, POLLIN, 0}};
            // Bytes OpenSSL has already decrypted no longer show on the socket, so poll() alone
            // could wait while data is ready.
            if (SSL_pending(ssl) == 0 && ::poll(entries, 2, 100) <= 0)
                continue;
            if (SSL_pending(ssl) > 0 || entries[0].revents) {
                int got = SSL_read(ssl, buffer, sizeof buffer);
                if (got > 0) {
                    open = ::send(backend, buffer, static_cast<size_t>(got), MSG_NOSIGNAL) == got;
                } else {
                    int reason = SSL_get_error(ssl, got);
                    open = reason == SSL_ERROR_WANT_READ || reason == SSL_ERROR_WANT_WRITE;
                }
            }
            if (open && entries[1].revents) {
                ssize_t got = ::recv(backend, buffer, sizeof buffer, 0);
                if (got <= 0) {
                    open = false;
                    break;
                }
                int sent = 0;
                while (open && sent < got) {
                    // After a WANT result OpenSSL expects the same write again; sent has not
                    // moved, so pointer and length are the same.
                    int written = SSL_write(ssl, buffer + sent, static_cast<int>(got - sent));
                    if (written > 0) {
                        sent += written;
                        continue;
                    }
                    int reason = SSL_get_error(ssl, written);
                    open = (reason == SSL_ERROR_WANT_WRITE && waitFor(clientSocket, POLLOUT, 1000)) ||
                           (reason == SSL_ERROR_WANT_READ && waitFor(clientSocket, POLLIN, 1000));
                }
            }
        }
        SSL_shutdown(ssl);
    }
    ERR_clear_error();
    // SSL_set_fd() leaves the descriptor with the caller, so SSL_free() does not close the client
    // socket.
    SSL_free(ssl);
    if (backend >= 0)
        ::close(backend);
    ::close(clientSocket);
}

} // namespace counterpeer
