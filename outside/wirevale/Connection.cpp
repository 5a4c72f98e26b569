/*
 * Carries frames over one TCP or TLS socket. open() connects the non-blocking socket and, for TLS,
 * has setUpTls() prepare the session before the handshake; start() then runs readLoop() on its own
 * thread, which gathers bytes, cuts frames and hands them to the frame handler. send() writes from
 * the caller's thread and shares m_ioLock with the reader. close() raises m_closing, which ends
 * both loops and suppresses the loss report, while the socket and TLS objects stay until the
 * destructor.
 */
#include "Connection.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace wirevale {
namespace {

// Takes the oldest entry of this thread's OpenSSL error queue and drops the rest, because
// leftovers would mislead a later SSL_get_error() or ERR_peek_error().
std::string sslErrorText()
{
    unsigned long code = ERR_get_error();
    if (!code)
        return "no detail from the TLS library";
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    ERR_clear_error();
    return text;
}

// A socket BIO that writes with MSG_NOSIGNAL: a server that went away must give a write error,
// not a SIGPIPE that ends the program.
int quietWrite(BIO* bio, const char* data, int length)
{
    int fd = static_cast<int>(reinterpret_cast<intptr_t>(BIO_get_data(bio)));
    BIO_clear_retry_flags(bio);
    ssize_t written = ::send(fd, data, static_cast<size_t>(length), MSG_NOSIGNAL);
    // The retry flag is what makes SSL_get_error() answer WANT_WRITE; without it a full socket
    // buffer would look like a broken connection.
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        BIO_set_retry_write(bio);
    return static_cast<int>(written);
}

// The reading twin of quietWrite(). A result of 0, the end of the stream, sets no retry flag, so
// the TLS library sees an end and not a wait.
int quietRead(BIO* bio, char* data, int length)
{
    int fd = static_cast<int>(reinterpret_cast<intptr_t>(BIO_get_data(bio)));
    BIO_clear_retry_flags(bio);
    ssize_t got = ::recv(fd, data, static_cast<size_t>(length), 0);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        BIO_set_retry_read(bio);
    return static_cast<int>(got);
}

// OpenSSL flushes the BIO during the handshake and takes anything but success as a failure, so
// flush answers 1 although nothing is buffered here. Other commands answer 0.
long quietControl(BIO*, int command, long, void*)
{
    return command == BIO_CTRL_FLUSH ? 1 : 0;
}

int quietCreate(BIO* bio)
{
    // OpenSSL refuses to read or write through a BIO that is not marked as initialised.
    BIO_set_init(bio, 1);
    return 1;
}

BIO_METHOD* quietSocketMethod()
{
    // Built once, on first use, and shared by all connections, so that only one BIO type index is
    // taken.
    static BIO_METHOD* method = [] {
        BIO_METHOD* made = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK,
                                        "socket without SIGPIPE");
        BIO_meth_set_write(made, quietWrite);
        BIO_meth_set_read(made, quietRead);
        BIO_meth_set_ctrl(made, quietControl);
        BIO_meth_set_create(made, quietCreate);
        return made;
    }();
    return method;
}

// Called by OpenSSL when it reads an encrypted key. It copies at most size bytes and returns the
// count, with no terminating zero: a phrase of 8 characters and a buffer of 1024 give 8.
int passPhraseCallback(char* buffer, int size, int, void* user)
{
    const std::string& phrase = *static_cast<const std::string*>(user);
    int length = static_cast<int>(phrase.size()) < size ? static_cast<int>(phrase.size()) : size;
    std::memcpy(buffer, phrase.data(), static_cast<size_t>(length));
    return length;
}

} // namespace

Connection::Connection(int handle, ServerEntry server, ClientCredentials credentials)
    : m_handle(handle), m_server(std::move(server)), m_credentials(std::move(credentials))
{
}

Connection::~Connection()
{
    // The reader must be stopped before the TLS objects and the descriptor it uses are released.
    close();
    if (m_reader.joinable())
        m_reader.detach(); // only when the last owner was the reading thread itself
    if (m_ssl)
        SSL_free(m_ssl);
    if (m_context)
        SSL_CTX_free(m_context);
    if (m_socket >= 0)
        ::close(m_socket);
}

// True also when poll reports only an error or a hang-up; the caller's next socket call then finds
// out which. A time-out and a failing poll both give false.
bool Connection::waitFor(short events, int timeoutMs)
{
    pollfd entry{m_socket, events, 0};
    return ::poll(&entry, 1, timeoutMs) > 0;
}

bool Connection::open(int timeoutMs, std::string& error)
{
    std::string where = m_server.host + ":" + std::to_string(m_server.port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(m_server.host.c_str(), std::to_string(m_server.port).c_str(), &hints,
                    &found) != 0 ||
        !found) {
        error = "cannot resolve " + where;
        return false;
    }
    m_socket = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0) {
        freeaddrinfo(found);
        error = std::string("no socket: ") + std::strerror(errno);
        return false;
    }
    ::fcntl(m_socket, F_SETFL, ::fcntl(m_socket, F_GETFL) | O_NONBLOCK);
    int result = ::connect(m_socket, found->ai_addr, found->ai_addrlen);
    freeaddrinfo(found);
    if (result != 0 && errno != EINPROGRESS) {
        error = "cannot connect to " + where + ": " + std::strerror(errno);
        return false;
    }
    // A non-blocking connect normally returns EINPROGRESS and finishes later; a result of 0 means
    // it is already connected, and the wait is skipped.
    if (result != 0) {
        if (!waitFor(POLLOUT, timeoutMs)) {
            error = "connecting to " + where + " timed out";
            return false;
        }
        // Becoming writable only says that the attempt is over. SO_ERROR holds its outcome, for
        // example ECONNREFUSED, which poll does not tell apart from success.
        int failure = 0;
        socklen_t size = sizeof failure;
        getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &failure, &size);
        if (failure) {
            error = "cannot connect to " + where + ": " + std::strerror(failure);
            return false;
        }
    }
    if (m_server.tls && !setUpTls(error)) {
        error = "TLS with " + where + " failed: " + error;
        return false;
    }
    if (m_server.tls) {
        for (;;) {
            // On the non-blocking socket the handshake takes several calls: each one goes as far
            // as it can, then the loop waits for the direction it asked for.
            int shaken = SSL_connect(m_ssl);
            if (shaken == 1)
                break;
            int reason = SSL_get_error(m_ssl, shaken);
            if ((reason == SSL_ERROR_WANT_READ && waitFor(POLLIN, timeoutMs)) ||
                (reason == SSL_ERROR_WANT_WRITE && waitFor(POLLOUT, timeoutMs)))
                continue;
            // A rejected certificate is looked for first, since its own reason, such as an expired
            // date, says more than the general library error.
            long verified = SSL_get_verify_result(m_ssl);
            error = "TLS handshake with " + where + " failed: " +
                    (verified != X509_V_OK ? std::string("certificate not accepted (") +
                                                 X509_verify_cert_error_string(verified) + ")"
                                           : sslErrorText());
            return false;
        }
    }
    return true;
}

bool Connection::setUpTls(std::string& error)
{
    m_context = SSL_CTX_new(TLS_client_method());
    if (!m_context) {
        error = sslErrorText();
        return false;
    }
    SSL_CTX_set_min_proto_version(m_context, TLS1_2_VERSION);
    // With this mode a client handshake fails when the server's certificate does not verify.
    // Without it the CA and name checks set up below would not stop the connection.
    SSL_CTX_set_verify(m_context, SSL_VERIFY_PEER, nullptr);
    bool trusted = m_server.caFile.empty()
                       ? SSL_CTX_set_default_verify_paths(m_context) == 1
                       : SSL_CTX_load_verify_locations(m_context, m_server.caFile.c_str(),
                                                       nullptr) == 1;
    if (!trusted) {
        error = "cannot read the CA certificates \"" + m_server.caFile + "\"";
        return false;
    }
    // The client certificate is optional: with either file name empty, or a certificate file that
    // cannot be read, the connection goes on without one.
    if (!m_credentials.certificateFile.empty() && !m_credentials.keyFile.empty() &&
        ::access(m_credentials.certificateFile.c_str(), R_OK) == 0) {
        // Must be set before the key file is loaded, as loading calls it. The user data points
        // into m_credentials, which lives as long as the context.
        SSL_CTX_set_default_passwd_cb(m_context, passPhraseCallback);
        SSL_CTX_set_default_passwd_cb_userdata(m_context, &m_credentials.keyPassPhrase);
        if (SSL_CTX_use_certificate_chain_file(m_context, m_credentials.certificateFile.c_str()) !=
                1 ||
            SSL_CTX_use_PrivateKey_file(m_context, m_credentials.keyFile.c_str(),
                                        SSL_FILETYPE_PEM) != 1) {
            error = "cannot use the client certificate \"" + m_credentials.certificateFile +
                    "\" with its key (wrong pass phrase?)";
            return false;
        }
    }
    // SSL_new() copies the context's settings, so the versions, CA and client certificate have to
    // be in place by now.
    m_ssl = SSL_new(m_context);
    if (!m_ssl) {
        error = sslErrorText();
        return false;
    }
    // A configured certificate name replaces the host in the check, for servers reached by an
    // address their certificate does not carry.
    const std::string& name =
        m_server.certificateName.empty() ? m_server.host : m_server.certificateName;
    in6_addr address6;
    in_addr address4;
    bool isAddress = inet_pton(AF_INET, name.c_str(), &address4) == 1 ||
                     inet_pton(AF_INET6, name.c_str(), &address6) == 1;
    X509_VERIFY_PARAM* check = SSL_get0_param(m_ssl);
    // An address is matched against the certificate's IP entries and a name against its DNS names.
    // Only a name is also sent as server name indication, which does not allow literal addresses.
    if (isAddress)
        X509_VERIFY_PARAM_set1_ip_asc(check, name.c_str());
    else {
        X509_VERIFY_PARAM_set1_host(check, name.c_str(), 0);
        SSL_set_tlsext_host_name(m_ssl, name.c_str());
    }
    BIO* socketBio = BIO_new(quietSocketMethod());
    if (!socketBio) {
        error = sslErrorText();
        return false;
    }
    BIO_set_data(socketBio, reinterpret_cast<void*>(static_cast<intptr_t>(m_socket)));
    // The session takes over the single BIO reference for both directions. The BIO has no destroy
    // step, so SSL_free() leaves the descriptor open and the destructor closes it.
    SSL_set_bio(m_ssl, socketBio, socketBio);
    return true;
}

void Connection::start(FrameHandler onFrame, LostHandler onLost)
{
    // Both handlers are stored before the thread starts, so the reader uses them without a lock.
    m_onFrame = std::move(onFrame);
    m_onLost = std::move(onLost);
    m_reader = std::thread([this] { readLoop(); });
}

bool Connection::send(const std::string& bytes, std::string& error)
{
    // Held until all bytes are out, so frames from different threads never mix. A false result may
    // leave part of a frame written, so the same bytes can't simply be sent again on this
    // connection.
    std::lock_guard<std::mutex> guard(m_ioLock);
    size_t sent = 0;
    while (sent < bytes.size()) {
        if (m_closing.load()) {
            error = "the connection is closed";
            return false;
        }
        ssize_t written;
        if (m_ssl) {
            // When the library wants a wait, sent is unchanged and the retry passes the same
            // bytes, as OpenSSL requires of a repeated SSL_write().
            int result = SSL_write(m_ssl, bytes.data() + sent, static_cast<int>(bytes.size() - sent));
            if (result <= 0) {
                int reason = SSL_get_error(m_ssl, result);
                if ((reason == SSL_ERROR_WANT_WRITE && waitFor(POLLOUT, 10000)) ||
                    (reason == SSL_ERROR_WANT_READ && waitFor(POLLIN, 10000)))
                    continue;
                error = "TLS write failed: " + sslErrorText();
                return false;
            }
            written = result;
        } else {
            written = ::send(m_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (written < 0) {
                if ((errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(POLLOUT, 10000))
                    continue;
                if (errno == EINTR)
                    continue;
                error = std::string("write failed: ") + std::strerror(errno);
                return false;
            }
        }
        // A plain socket may accept only part: of 10000 bytes it takes 6000, and the next turn
        // offers the remaining 4000.
        sent += static_cast<size_t>(written);
    }
    return true;
}

void Connection::readLoop()
{
    std::string pending;
    // Larger than the 16384 bytes of plain text a TLS record can hold, so one SSL_read() empties a
    // record and leaves no decrypted rest that poll could not see.
    char chunk[65536];
    std::string reason;
    bool byServer = false;
    while (!m_closing.load()) {
        // Waits without the lock, so an idle reader does not hold up send(). The 100 ms limit
        // makes it look at m_closing regularly.
        if (!waitFor(POLLIN, 100))
            continue;
        ssize_t got;
        {
            std::lock_guard<std::mutex> guard(m_ioLock);
            if (m_ssl) {
                int result = SSL_read(m_ssl, chunk, sizeof chunk);
                if (result <= 0) {
                    int code = SSL_get_error(m_ssl, result);
                    // Readable bytes need not yield data: part of a record or a protocol message
                    // ends here, and the guard is released before the next wait.
                    if (code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE)
                        continue;
                    // Counts as the server's close either with a proper TLS closing notice or when
                    // the transport ended with nothing in the error queue.
                    byServer = code == SSL_ERROR_ZERO_RETURN ||
                               (code == SSL_ERROR_SYSCALL && ERR_peek_error() == 0);
                    reason = byServer ? "the server closed the connection"
                                      : "TLS read failed: " + sslErrorText();
                    break;
                }
                got = result;
            } else {
                got = ::recv(m_socket, chunk, sizeof chunk, 0);
                if (got < 0 && (errno == EAGAIN || errno == EINTR))
                    continue;
                if (got <= 0) {
                    byServer = got == 0;
                    reason = got == 0 ? "the server closed the connection"
                                      : std::string("read failed: ") + std::strerror(errno);
                    break;
                }
            }
        }
        pending.append(chunk, static_cast<size_t>(got));
        // Reads do not follow frame borders. If 19 bytes hold a 14-byte frame and 5 bytes of the
        // next, the first turn delivers the frame and the second leaves the 5 bytes in pending for
        // the next read.
        for (;;) {
            Frame frame;
            bool complete = false;
            if (!takeFrame(pending, frame, complete)) {
                reason = "the server sent a frame of impossible length";
                goto lost;
            }
            if (!complete)
                break;
            // Runs after m_ioLock is released, so the handler may call send(), which takes that
            // same non-recursive lock.
            m_onFrame(m_handle, frame);
        }
    }
lost:
    if (!m_closing.load() && m_onLost)
        m_onLost(m_handle, byServer, reason);
}

void Connection::close()
{
    // Set before the shutdown, which wakes the reader: it then finds the flag and ends without
    // reporting a loss. The descriptor is only shut down here, so its number cannot be reused
    // while the reader still polls it.
    m_closing.store(true);
    if (m_socket >= 0)
        ::shutdown(m_socket, SHUT_RDWR);
    // From the reading thread itself (a callback closing its own channel) the thread is left
    // to end by itself; its owner joins it later from another thread.
    if (m_reader.joinable() && m_reader.get_id() != std::this_thread::get_id())
        m_reader.join();
}

} // namespace wirevale
