#include "ZelPush.h"

#include "journaler/MxLogger.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr uint16_t kLoginKind = 1;
constexpr uint16_t kHeartbeatKind = 2;
constexpr uint16_t kPushedTextKind = 6;
// A frame longer than this is a broken stream: the connection is dropped.
constexpr uint32_t kMaxFrame = 1u << 20;
// At most this many texts wait; the oldest go first when the reader does not keep up.
constexpr size_t kMaxWaiting = 1000;

CMxLoggerWrapper& logger()
{
    static CMxLoggerWrapper log("ZelPush");
    return log;
}

void putBig(std::string& out, uint32_t value, int bytes)
{
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>(value >> shift));
}

std::string frame(uint16_t kind, const std::string& body)
{
    std::string out;
    putBig(out, static_cast<uint32_t>(body.size() + 2), 4);
    putBig(out, kind, 2);
    return out + body;
}

std::string jsonText(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned char>(c));
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

std::string loginMessage(const std::string& identity1, const std::string& identity2)
{
    const std::string text =
        "{\"action\":101,\"userId\":\"" + jsonText(identity1) + "\",\"terminal\":\"" + jsonText(identity2) + "\"}";
    std::string body(4, '\0'); // serial 0
    body.push_back(1);
    for (uint32_t value : {101u, static_cast<uint32_t>(text.size())})
        for (int shift = 0; shift < 32; shift += 8)
            body.push_back(static_cast<char>(value >> shift));
    return frame(kLoginKind, body + text);
}

bool sendAll(int fd, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

int connectTo(const std::string& host, const std::string& port)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    for (addrinfo* at = found; at && fd < 0; at = at->ai_next) {
        fd = ::socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC, at->ai_protocol);
        if (fd >= 0 && ::connect(fd, at->ai_addr, at->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    return fd;
}

// One connection and its reader thread. The pipe wakes the reader when the connection closes.
class PushConnection {
public:
    PushConnection(std::string host, std::string port, std::string identity1, std::string identity2, int heartbeat)
        : m_host(std::move(host)), m_port(std::move(port)), m_identity1(std::move(identity1)),
          m_identity2(std::move(identity2)), m_heartbeat(heartbeat)
    {
        if (::pipe2(m_wake, O_CLOEXEC) != 0)
            m_wake[0] = m_wake[1] = -1;
        m_thread = std::thread([this] { run(); });
    }
    ~PushConnection()
    {
        if (m_wake[1] >= 0)
            (void)!::write(m_wake[1], "x", 1);
        m_thread.join();
        for (int fd : m_wake)
            if (fd >= 0)
                ::close(fd);
    }

    int read(char* buffer, int* length)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!buffer) {
            *length = m_waiting.empty() ? 0 : static_cast<int>(m_waiting.front().size());
            return 0;
        }
        if (m_waiting.empty() || *length < static_cast<int>(m_waiting.front().size()))
            return 1;
        const std::string& text = m_waiting.front();
        std::memcpy(buffer, text.data(), text.size());
        *length = static_cast<int>(text.size());
        m_waiting.pop_front();
        return 0;
    }

private:
    void run()
    {
        const int fd = connectTo(m_host, m_port);
        if (fd < 0) {
            MXLOG_ERROR(logger(), "push server %s:%s not reached", m_host.c_str(), m_port.c_str());
            return;
        }
        if (!sendAll(fd, loginMessage(m_identity1, m_identity2))) {
            ::close(fd);
            return;
        }
        auto lastBeat = std::chrono::steady_clock::now();
        std::string pending;
        char chunk[4096];
        for (;;) {
            pollfd fds[2] = {{fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            const int waitMs = m_heartbeat > 0 ? 1000 : -1;
            if (::poll(fds, m_wake[0] >= 0 ? 2 : 1, waitMs) < 0 && errno != EINTR)
                break;
            if (fds[1].revents)
                break;
            if (m_heartbeat > 0 && std::chrono::steady_clock::now() - lastBeat >= std::chrono::seconds(m_heartbeat)) {
                lastBeat = std::chrono::steady_clock::now();
                if (!sendAll(fd, frame(kHeartbeatKind, std::string(4, '\0'))))
                    break;
            }
            if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                break;
            pending.append(chunk, static_cast<size_t>(n));
            if (!takeFrames(pending))
                break;
        }
        MXLOG_INFO(logger(), "push connection to %s:%s closed", m_host.c_str(), m_port.c_str());
        ::close(fd);
    }

    bool takeFrames(std::string& pending)
    {
        std::vector<std::string> texts;
        const bool sound = zelpush::takeFrames(pending, texts);
        std::lock_guard<std::mutex> guard(m_lock);
        for (std::string& text : texts) {
            if (m_waiting.size() >= kMaxWaiting)
                m_waiting.pop_front();
            m_waiting.push_back(std::move(text));
        }
        return sound;
    }

    std::string m_host, m_port, m_identity1, m_identity2;
    int m_heartbeat;
    int m_wake[2] = {-1, -1};
    std::mutex m_lock;
    std::deque<std::string> m_waiting;
    std::thread m_thread;
};

std::mutex g_connectionLock;
std::unique_ptr<PushConnection> g_connection;

} // namespace

bool zelpush::takeFrames(std::string& pending, std::vector<std::string>& texts)
{
    while (pending.size() >= 6) {
        uint32_t size = 0;
        for (int i = 0; i < 4; ++i)
            size = size << 8 | static_cast<uint8_t>(pending[static_cast<size_t>(i)]);
        if (size < 2 || size > kMaxFrame) {
            MXLOG_ERROR(logger(), "push frame of length %u dropped the connection", size);
            return false;
        }
        if (pending.size() < 4 + size)
            return true;
        const uint16_t kind = static_cast<uint16_t>(static_cast<uint8_t>(pending[4]) << 8 | static_cast<uint8_t>(pending[5]));
        if (kind == kPushedTextKind && size > 2)
            texts.push_back(pending.substr(6, size - 2));
        pending.erase(0, 4 + size);
    }
    return true;
}

extern "C" {

int SetConnectInfo(const char* host, const char* port, const char* identity1, const char* identity2, int heartbeat)
{
    if (!host || !port)
        return 1;
    std::lock_guard<std::mutex> guard(g_connectionLock);
    g_connection.reset();
    g_connection = std::make_unique<PushConnection>(host, port, identity1 ? identity1 : "",
                                                    identity2 ? identity2 : "", heartbeat > 0 ? heartbeat : 0);
    return 0;
}

int ReadPushInfo(char* buffer, int* length)
{
    if (!length)
        return 1;
    std::lock_guard<std::mutex> guard(g_connectionLock);
    if (!g_connection) {
        *length = 0;
        return buffer ? 1 : 0;
    }
    return g_connection->read(buffer, length);
}

void CloseConnect()
{
    std::lock_guard<std::mutex> guard(g_connectionLock);
    g_connection.reset();
}

}
